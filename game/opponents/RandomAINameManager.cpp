/*
 * Hands out opponent names from two lists that live as long as the program and share one position.
 * Shuffling reorders the lists but leaves the position alone, so the next pick carries on from the
 * same place in the new order.
 */
#include "game/opponents/RandomAINameManager.h"

#include <cstdint>

#include "core/utils/tasks/ListExtensions.h"
#include "game/opponents/RandomAINames.h"
#include "platform/frame/Random.h"

void RandomAINameManager::ShuffleList(int newSeed) {
    if (newSeed > 0) platform::Random::InitState(static_cast<uint32_t>(newSeed));
    Lists& lists = State();
    TBCore::Utils::ListExtensions::Shuffle(lists.names);
    TBCore::Utils::ListExtensions::Shuffle(lists.restrictedNames);
}

std::string RandomAINameManager::GetRandomName() { return Pick(State().names); }

std::string RandomAINameManager::GetRandomNameRestricted() { return Pick(State().restrictedNames); }

RandomAINameManager::Lists& RandomAINameManager::State() {
    static Lists lists{0, std::vector<std::string>(RandomAINames::NAMES.begin(), RandomAINames::NAMES.end()),
                       std::vector<std::string>(RandomAINames::RESTRICTED_NAMES.begin(),
                                                RandomAINames::RESTRICTED_NAMES.end())};
    return lists;
}

std::string RandomAINameManager::Pick(const std::vector<std::string>& list) {
    Lists& lists = State();
    const int size = static_cast<int>(list.size());
    // The remainder covers a position left by the longer list: 260 in a list of 255 reads entry 5,
    // and the position then goes back to 0. The list must not be empty.
    std::string name = list[static_cast<size_t>(lists.currentIndex % size)];
    lists.currentIndex += 1;
    if (lists.currentIndex >= size) lists.currentIndex = 0;
    return name;
}
