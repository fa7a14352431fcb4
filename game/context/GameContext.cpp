/*
 * Answers a request for a collaborator with the provided part or a shared default, so callers get
 * a usable reference without null checks. Of finds the context through the nearest holder, or
 * takes Defaults, an empty context whose getters all end in Fallback.
 */
#include "game/context/GameContext.h"

#include "game/context/GameContextHolder.h"
#include "platform/objects/Component.h"
#include "platform/objects/GameObject.h"

namespace {

// The parts a context answers with when it was not given its own; they
// keep no state.
struct DefaultParts {
    ScreenFlow screens;
    Passengers passengers;
    Prizes prizes;
    FollowCamera camera;
    TrainLevel level;
    LevelPlay play;
};

// Built on first use and shared by every context, so a part added here must stay stateless too.
DefaultParts& Fallback() {
    static DefaultParts parts;
    return parts;
}

}  // namespace

GameContext::GameContext() = default;
GameContext::~GameContext() = default;

const GameContext& GameContext::Of(const platform::GameObject& object) {
    const GameContext* found = GameContextHolder::FindBorrowed(object);
    return found != nullptr ? *found : Defaults();
}

// A component not on an object has no parents to search, so it is checked before GetGameObject.
const GameContext& GameContext::Of(const platform::Component& component) {
    return component.HasGameObject() ? Of(component.GetGameObject()) : Defaults();
}

const GameContext& GameContext::Defaults() {
    static const GameContext defaults;
    return defaults;
}

ScreenFlow& GameContext::GetScreens() const { return m_screens ? *m_screens : Fallback().screens; }
Passengers& GameContext::GetPassengers() const { return m_passengers ? *m_passengers : Fallback().passengers; }
Prizes& GameContext::GetPrizes() const { return m_prizes ? *m_prizes : Fallback().prizes; }
TrainLevel& GameContext::GetLevel() const { return m_level ? *m_level : Fallback().level; }

FollowCamera& GameContext::DefaultCamera() { return Fallback().camera; }
LevelPlay& GameContext::DefaultPlay() { return Fallback().play; }

// The play is borrowed, not owned: FindPlay checks only the carrier, so the play must live at
// least as long as it.
void GameContext::Provide(LevelPlay& play, const platform::Component& carrier) {
    m_play = &play;
    m_playCarrier.Reset(&carrier);
}
