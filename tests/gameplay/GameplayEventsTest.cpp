// The gameplay hub: each raiser reaches its own event's subscribers only, the
// outcome of a level arrives as given, and tokens govern subscriptions.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "gameplay/events/GameplayEvents.h"

namespace {

using TBCore::Events::Subscription;

// Checks the hub of static gameplay events by pairing each argument-free event with the function
// meant to raise it. The tests walk that table to subscribe, raise and compare what was heard,
// which exposes a raiser wired to the wrong event. GameComplete carries a status and so is tested
// apart from the table. The events are shared by the whole process, so a subscription left behind
// by one test would be visible to the next; the tokens held as locals keep each test's handlers to
// itself.
struct HubEvent {
    const char* name;
    // A reference, so copies of an entry still refer to the one static event. It also allows
    // Subscribe to be called through a const HubEvent.
    GameplayEvents::BasicEvent& event;
    std::function<void()> send;
};

// An event without an argument that is added to the hub needs a row here, or the tests below will
// pass without covering it.
std::vector<HubEvent> BasicEvents() {
    return {
        {"DummyEvent", GameplayEvents::DummyEvent, GameplayEvents::SendDummyEvent},
        {"FireworksEvent", GameplayEvents::FireworksEvent, GameplayEvents::SendFireworksEvent},
        {"CrossedFinishLineEvent", GameplayEvents::CrossedFinishLineEvent,
         GameplayEvents::SendCrossedFinishLineEvent},
        {"TutorialTriggered", GameplayEvents::TutorialTriggered, GameplayEvents::SendTutorialTriggeredoEvent},
        {"TutorialShowTouchToGo", GameplayEvents::TutorialShowTouchToGo,
         GameplayEvents::SendTutorialShowTouchToGoEvent},
        {"TutorialClearAll", GameplayEvents::TutorialClearAll, GameplayEvents::SendTutorialClearAllEvent},
        {"TrainSwapped", GameplayEvents::TrainSwapped, GameplayEvents::SendTrainSwappedEvent},
        {"ClaimedEarnings", GameplayEvents::ClaimedEarnings, GameplayEvents::SendClaimedEarnings},
        {"LevelComplete", GameplayEvents::LevelComplete, GameplayEvents::SendLevelCompleteEvent},
        {"StageComplete", GameplayEvents::StageComplete, GameplayEvents::SendStageCompleteEvent},
        {"GameOver", GameplayEvents::GameOver, GameplayEvents::SendGameOverEvent},
        {"RestartedGame", GameplayEvents::RestartedGame, GameplayEvents::SendRestartGameEvent},
        {"GameStarted", GameplayEvents::GameStarted, GameplayEvents::SendGameStartedEvent},
    };
}

TEST(GameplayEvents, EachRaiserReachesOnlyItsOwnEvent) {
    const std::vector<HubEvent> events = BasicEvents();
    // Declared before the tokens, so the list outlives the subscriptions whose handlers write to
    // it.
    std::vector<std::string> heard;
    std::vector<Subscription> tokens;
    for (const HubEvent& e : events) {
        // The name is copied into the handler, which therefore doesn't depend on the loop
        // variable.
        tokens.push_back(e.event.Subscribe([&heard, name = std::string(e.name)] { heard.push_back(name); }));
    }
    int completes = 0;
    Subscription complete = GameplayEvents::GameComplete.Subscribe([&completes](LevelCompleteStatus) { ++completes; });

    for (const HubEvent& e : events) {
        heard.clear();
        e.send();
        // Comparing the whole list catches three mistakes at once: nothing heard, the wrong event
        // heard, or the right one heard twice.
        EXPECT_EQ(heard, std::vector<std::string>{e.name}) << e.name;
    }
    EXPECT_EQ(completes, 0);
}

TEST(GameplayEvents, RaisingWithNobodySubscribedOrAfterTheLastLeftDoesNothing) {
    // Raising an event that has no handlers must simply return.
    for (const HubEvent& e : BasicEvents()) e.send();
    GameplayEvents::SendGameComplete(LevelCompleteStatus::LEVEL_COMPLETE);

    int calls = 0;
    for (const HubEvent& e : BasicEvents()) {
        Subscription token = e.event.Subscribe([&calls] { ++calls; });
        token.Unsubscribe();
        e.send();
        // A count of zero proves more than silence: the entry is really removed, and no earlier
        // test has left one on this event.
        EXPECT_EQ(e.event.SubscriberCount(), 0u) << e.name;
    }
    EXPECT_EQ(calls, 0);
}

TEST(GameplayEvents, GameCompleteCarriesTheStatusAsGiven) {
    std::vector<LevelCompleteStatus> received;
    Subscription token =
        GameplayEvents::GameComplete.Subscribe([&received](LevelCompleteStatus status) { received.push_back(status); });
    // Sending the failure first and then the success shows that the status is passed on unchanged
    // and that the order of the raises is kept.
    GameplayEvents::SendGameComplete(LevelCompleteStatus::LEVEL_FAIL);
    GameplayEvents::SendGameComplete(LevelCompleteStatus::LEVEL_COMPLETE);
    EXPECT_EQ(received, (std::vector<LevelCompleteStatus>{LevelCompleteStatus::LEVEL_FAIL,
                                                           LevelCompleteStatus::LEVEL_COMPLETE}));
    // Pins the numeric values, so reordering the enumerators is noticed by anyone who relies on
    // the numbers.
    EXPECT_EQ(static_cast<int>(LevelCompleteStatus::LEVEL_FAIL), 0);
    EXPECT_EQ(static_cast<int>(LevelCompleteStatus::LEVEL_COMPLETE), 1);
}

TEST(GameplayEvents, HandlersRunInSubscriptionOrderAndATwiceSubscribedOneRunsTwice) {
    std::vector<std::string> calls;
    // Kept in a variable so that the very same delegate can be subscribed twice, with a different
    // handler in between to make the order visible.
    const GameplayEvents::BasicDelegate started = [&calls] { calls.push_back("train"); };
    Subscription first = GameplayEvents::GameStarted.Subscribe(started);
    Subscription timer = GameplayEvents::GameStarted.Subscribe([&calls] { calls.push_back("timer"); });
    Subscription second = GameplayEvents::GameStarted.Subscribe(started);
    GameplayEvents::SendGameStartedEvent();
    EXPECT_EQ(calls, (std::vector<std::string>{"train", "timer", "train"}));

    // Both "train" entries hold equal delegates, so the token has to identify its own entry.
    // Removing the first one instead would leave "timer", "train".
    second.Unsubscribe();
    calls.clear();
    GameplayEvents::SendGameStartedEvent();
    EXPECT_EQ(calls, (std::vector<std::string>{"train", "timer"}));
}

// A subscriber whose component is destroyed while the event is being raised
// still hears this raise, and none after it.
TEST(GameplayEvents, LeavingDuringARaiseTakesEffectFromTheNextRaise) {
    int laterCalls = 0;
    Subscription later;
    // Captures the token by reference while it is still empty; it is filled on the next line,
    // before anything is raised. Subscribing the leaver first makes it run ahead of the handler it
    // removes.
    Subscription leaver = GameplayEvents::RestartedGame.Subscribe([&later] { later.Unsubscribe(); });
    later = GameplayEvents::RestartedGame.Subscribe([&laterCalls] { ++laterCalls; });
    GameplayEvents::SendRestartGameEvent();
    EXPECT_EQ(laterCalls, 1);
    // The count stays at 1, so the removal made during the first raise has taken effect by now.
    GameplayEvents::SendRestartGameEvent();
    EXPECT_EQ(laterCalls, 1);
}

}  // namespace
