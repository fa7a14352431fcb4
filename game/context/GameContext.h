// The game's collaborators, one small interface per concept: screens and
// results, passengers, prizes, the follow camera, what the train needs of
// the level, and the level in play. The game scene builds one and hands it
// on; tests build their own. A part that is not provided answers with its
// defaults.
//
// Handing rule: a component reads the context of the nearest
// GameContextHolder at or above its object when it needs it; the game scene
// puts one on its root, and whoever makes a tree outside it (the game
// manager's train and level scenes) puts one on that tree's root.
#pragma once

#include <memory>

#include "game/context/FollowCamera.h"
#include "game/context/LevelPlay.h"
#include "game/context/Passengers.h"
#include "game/context/Prizes.h"
#include "game/context/ScreenFlow.h"
#include "game/context/TrainLevel.h"
#include "platform/objects/Ref.h"

namespace platform {
class Component;
class GameObject;
}  // namespace platform

class GameContext {
public:
    GameContext();
    ~GameContext();
    GameContext(const GameContext&) = delete;
    GameContext& operator=(const GameContext&) = delete;

    // The context of the nearest holder at or above object (the component's
    // own), else the defaults.
    static const GameContext& Of(const platform::GameObject& object);
    static const GameContext& Of(const platform::Component& component);
    // Every part at its default.
    static const GameContext& Defaults();

    ScreenFlow& GetScreens() const;
    Passengers& GetPassengers() const;
    Prizes& GetPrizes() const;
    FollowCamera& GetCamera() const { return m_camera ? *m_camera : DefaultCamera(); }
    TrainLevel& GetLevel() const;
    LevelPlay& GetPlay() const {
        LevelPlay* play = FindPlay();
        return play != nullptr ? *play : DefaultPlay();
    }
    // The provided level in play; null when none is (or its carrier is gone).
    LevelPlay* FindPlay() const { return m_playCarrier ? m_play : nullptr; }

    // Owned parts; null goes back to the default.
    void Provide(std::unique_ptr<ScreenFlow> screens) { m_screens = std::move(screens); }
    void Provide(std::unique_ptr<Passengers> passengers) { m_passengers = std::move(passengers); }
    void Provide(std::unique_ptr<Prizes> prizes) { m_prizes = std::move(prizes); }
    void Provide(std::unique_ptr<FollowCamera> camera) { m_camera = std::move(camera); }
    void Provide(std::unique_ptr<TrainLevel> level) { m_level = std::move(level); }
    // The level in play carried by a component (the game manager): the
    // defaults answer again once the component is destroyed.
    void Provide(LevelPlay& play, const platform::Component& carrier);

private:
    static FollowCamera& DefaultCamera();
    static LevelPlay& DefaultPlay();

    std::unique_ptr<ScreenFlow> m_screens;
    std::unique_ptr<Passengers> m_passengers;
    std::unique_ptr<Prizes> m_prizes;
    std::unique_ptr<FollowCamera> m_camera;
    std::unique_ptr<TrainLevel> m_level;
    platform::Ref<const platform::Component> m_playCarrier;
    LevelPlay* m_play = nullptr;
};
