#include "game/context/GameContextHolder.h"

#include <array>
#include <cstdint>
#include <utility>

#include "platform/objects/GameObject.h"

namespace {

const GameContextHolder* SearchParents(const platform::GameObject& object) {
    for (const platform::GameObject* at = &object; at != nullptr; at = at->GetParent()) {
        const auto* holder = at->GetComponent<GameContextHolder>();
        if (holder != nullptr && holder->m_context != nullptr) return holder;
    }
    return nullptr;
}

// Components ask for their context every frame; the answer for an object
// holds while no object gains or loses a component or changes parent, so
// recent answers are kept by object (a freed object's slot goes stale with
// that change too).
struct RecentHolder {
    const platform::GameObject* object = nullptr;
    uint64_t structure = 0;
    const GameContextHolder* holder = nullptr;
};

constexpr int SLOT_BITS = 8;
std::array<RecentHolder, size_t{1} << SLOT_BITS> g_recent;

// Objects sit at allocation strides that share their low bits, so the whole
// address is mixed to pick a slot: two objects asked about every frame then
// rarely push each other out.
size_t SlotOf(const platform::GameObject& object) {
    constexpr uint64_t MIX = 0x9E3779B97F4A7C15ull;
    return static_cast<size_t>((reinterpret_cast<uintptr_t>(&object) * MIX) >> (64 - SLOT_BITS));
}

[[gnu::noinline]] const GameContextHolder* SearchAndKeep(RecentHolder& slot, const platform::GameObject& object,
                                                        uint64_t structure) {
    slot = {&object, structure, SearchParents(object)};
    return slot.holder;
}

inline const GameContextHolder* NearestHolder(const platform::GameObject& object) {
    const uint64_t structure = platform::GameObject::StructureVersion();
    RecentHolder& slot = g_recent[SlotOf(object)];
    // A holder's context is set once, right after the holder is added.
    if (slot.object == &object && slot.structure == structure &&
        (slot.holder == nullptr || slot.holder->m_context != nullptr)) {
        return slot.holder;
    }
    return SearchAndKeep(slot, object, structure);
}

}  // namespace

std::shared_ptr<GameContext> GameContextHolder::Find(const platform::GameObject& object) {
    const GameContextHolder* holder = NearestHolder(object);
    return holder != nullptr ? holder->m_context : nullptr;
}

const GameContext* GameContextHolder::FindBorrowed(const platform::GameObject& object) {
    const GameContextHolder* holder = NearestHolder(object);
    return holder != nullptr ? holder->m_context.get() : nullptr;
}

void GameContextHolder::Hand(platform::GameObject& object, std::shared_ptr<GameContext> context) {
    object.AddComponent<GameContextHolder>().m_context = std::move(context);
}
