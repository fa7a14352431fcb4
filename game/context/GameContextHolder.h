// Carries a game context for its object and every object below it (see
// GameContext for who puts one where).
#pragma once

#include <memory>

#include "game/context/GameContext.h"
#include "platform/objects/Component.h"

namespace platform {
class GameObject;
}

class GameContextHolder : public platform::Component {
public:
    static constexpr const char* kTypeName = "GameContextHolder";

    std::shared_ptr<GameContext> m_context;

    // The context of the nearest holder at or above object, inactive ones
    // included; null when there is none.
    static std::shared_ptr<GameContext> Find(const platform::GameObject& object);
    // The same, borrowed: it lives as long as that holder keeps it.
    static const GameContext* FindBorrowed(const platform::GameObject& object);
    // Puts a holder carrying context on object.
    static void Hand(platform::GameObject& object, std::shared_ptr<GameContext> context);
};
