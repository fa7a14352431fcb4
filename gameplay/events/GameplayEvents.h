// The gameplay hub: how the parts of a level that do not hold each other
// (the game's screens, manager, train, track, tutorial and camera; the
// toolkit's upgrade button) tell each other that something happened.
// Subscribers keep the token while their component lives; raising an event
// nobody subscribed does nothing.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>

#include "core/events/Event.h"
#include "gameplay/events/LevelCompleteStatus.h"

class GameplayEvents {
public:
    using BasicEvent = TBCore::Events::Event<>;
    using LevelCompleteEvent = TBCore::Events::Event<LevelCompleteStatus>;

    using BasicDelegate = std::function<void()>;
    using LevelCompleteDelegate = std::function<void(LevelCompleteStatus status)>;
    using IntDelegate = std::function<void(int integer)>;
    using StringDelegate = std::function<void(std::string text)>;
    using BoolDelegate = std::function<void(bool boolean)>;
    using FloatDelegate = std::function<void(float floatValue)>;
    using LongDelegate = std::function<void(int64_t longInteger)>;

    GameplayEvents() = default;

    static BasicEvent& DummyEvent;
    static BasicEvent& FireworksEvent;
    static BasicEvent& CrossedFinishLineEvent;
    static BasicEvent& TutorialTriggered;
    static BasicEvent& TutorialShowTouchToGo;
    static BasicEvent& TutorialClearAll;
    static BasicEvent& TrainSwapped;
    static LevelCompleteEvent& GameComplete;
    static BasicEvent& ClaimedEarnings;
    static BasicEvent& LevelComplete;
    static BasicEvent& StageComplete;
    static BasicEvent& GameOver;
    static BasicEvent& RestartedGame;
    static BasicEvent& GameStarted;

    static void SendDummyEvent();
    static void SendFireworksEvent();
    static void SendCrossedFinishLineEvent();
    static void SendTutorialTriggeredoEvent();
    static void SendTutorialShowTouchToGoEvent();
    static void SendTutorialClearAllEvent();
    static void SendTrainSwappedEvent();
    static void SendGameComplete(LevelCompleteStatus status);
    static void SendClaimedEarnings();
    static void SendLevelCompleteEvent();
    static void SendStageCompleteEvent();
    static void SendGameOverEvent();
    static void SendRestartGameEvent();
    static void SendGameStartedEvent();
};

static_assert(std::is_same_v<GameplayEvents::BasicEvent::Callback, GameplayEvents::BasicDelegate>);
static_assert(std::is_same_v<GameplayEvents::LevelCompleteEvent::Callback, GameplayEvents::LevelCompleteDelegate>);
