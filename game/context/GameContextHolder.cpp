#include "game/context/GameContextHolder.h"

#include <utility>

#include "platform/objects/GameObject.h"

std::shared_ptr<GameContext> GameContextHolder::Find(const platform::GameObject& object) {
    for (const platform::GameObject* at = &object; at != nullptr; at = at->GetParent()) {
        const auto* holder = at->GetComponent<GameContextHolder>();
        if (holder != nullptr && holder->m_context != nullptr) return holder->m_context;
    }
    return nullptr;
}

void GameContextHolder::Hand(platform::GameObject& object, std::shared_ptr<GameContext> context) {
    object.AddComponent<GameContextHolder>().m_context = std::move(context);
}
