#include "game/context/GameContextHolder.h"

#include <utility>

#include "platform/objects/GameObject.h"

namespace {

const GameContextHolder* NearestHolder(const platform::GameObject& object) {
    for (const platform::GameObject* at = &object; at != nullptr; at = at->GetParent()) {
        const auto* holder = at->GetComponent<GameContextHolder>();
        if (holder != nullptr && holder->m_context != nullptr) return holder;
    }
    return nullptr;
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
