/*
 * Checks the order in which Bootstrap passes pause, resume and quit on to the services and to the
 * core events. The fixture boots a small scene and runs one frame, then empties the recorder, so a
 * test sees only what its own engine call causes. Reported steps and the notes written by event
 * subscribers land in one list, which shows where subscribers run relative to the services.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/events/CoreEvents.h"
#include "platform/frame/Engine.h"
#include "tests/core/BootstrapFixture.h"
#include "tests/support/TestEngine.h"
#include "tests/support/TestStorage.h"

namespace bootstraptest {
namespace {

using TBCore::Events::CoreEvents;

// The relays with the services that exist today; the others are skipped as
// absent.
class Relay : public ::testing::Test {
protected:
    // The frame step lets the first-frame work finish before the recorder is cleared; otherwise
    // its steps would appear among the relay's. EXPECT_TRUE is used because the ASSERT macros
    // return from the function, which a constructor doesn't allow.
    Relay() {
        testsupport::UseMemoryStorage();
        RegisterBootScene("BootTest", {{"Game"}}, {"Game"});
        EXPECT_TRUE(platform::SceneManager::LoadScene("BootTest"));
        m_engine.Step();
        m_steps.Clear();
    }

    // Called by the tests rather than the constructor, so start-up runs without these handlers.
    // The subscriptions are kept in members to last for the whole test.
    void NoteEvents() {
        m_high = CoreEvents::highPriorityOnApplicationPause.Subscribe(
            [this](bool pause) { m_steps.Note(std::string("high pause event ") + (pause ? "true" : "false")); });
        m_low = CoreEvents::lowPriorityOnApplicationPause.Subscribe(
            [this](bool pause) { m_steps.Note(std::string("low pause event ") + (pause ? "true" : "false")); });
        m_highQuit = CoreEvents::highPriorityOnApplicationQuit.Subscribe([this] { m_steps.Note("high quit event"); });
        m_lowQuit = CoreEvents::lowPriorityOnApplicationQuit.Subscribe([this] { m_steps.Note("low quit event"); });
    }

    // Members are destroyed in reverse order: the subscriptions go first, since their handlers
    // write to m_steps, and the recorder detaches its observer before the engine goes.
    testsupport::TestEngine m_engine;
    StepRecorder m_steps;
    TBCore::Events::Subscription m_high, m_low, m_highQuit, m_lowQuit;
};

TEST_F(Relay, PauseAndResumeReachTheServicesInOrderAndBothEventsCarryTheFlag) {
    NoteEvents();
    for (bool pause : {true, false}) {
        const std::string flag = pause ? "true" : "false";
        m_steps.Clear();

        platform::Engine::Pause(pause);

        // Each subscriber's note directly follows its event's step, with the services between the
        // two events. Resuming expects these 12 entries, pausing 13 with the save;
        // AppSuspendHasBegun is reported in both directions.
        Steps expected{
            "AnalyticsManager.AppSuspendHasBegun",
            "CoreEvents.highPriorityOnApplicationPause",
            "high pause event " + flag,
            "UseStatsManager.DoOnApplicationPause",
            "AnalyticsHandler.DoOnApplicationPause",
            "AnalyticsManager.DoOnApplicationPause",
            "AdsManager.DoOnApplicationPause",
            "GDPRManager.DoOnApplicationPause",
            "Server.DoOnApplicationPause",
            "LocalPushNotification.DoOnApplicationPause",
            "CoreEvents.lowPriorityOnApplicationPause",
            "low pause event " + flag,
        };
        // Only going to the background saves, after every pause callback.
        if (pause) expected.push_back("SaveDataManager.SaveToDisk");
        EXPECT_EQ(m_steps.Entries(), expected) << "pause " << flag;
    }
}

TEST_F(Relay, QuitReachesTheServicesInOrder) {
    NoteEvents();

    platform::Engine::Quit();

    // The first save comes after the high priority event, so it includes what those subscribers
    // changed, and before the services do their own quit work.
    EXPECT_EQ(m_steps.Entries(), (Steps{
                                     "AnalyticsManager.AppSuspendHasBegun",
                                     "CoreEvents.highPriorityOnApplicationQuit",
                                     "high quit event",
                                     "SaveDataManager.SaveToDisk",
                                     "AnalyticsHandler.DoOnApplicationQuit",
                                     "AnalyticsManager.DoOnApplicationQuit",
                                     "Server.DoOnApplicationQuit",
                                     "CoreEvents.lowPriorityOnApplicationQuit",
                                     "low quit event",
                                     // Again, for what the quit work changed.
                                     "SaveDataManager.SaveToDisk",
                                 }));
}

TEST_F(Relay, AServiceThatFailsDoesNotStopTheRestOfTheRelay) {
    NoteEvents();
    // This is the first step of the relay, and the recorder throws there. The low priority note is
    // the last one a subscriber can write, so finding it once shows the relay got to its end.
    m_steps.FailAt("AnalyticsManager.AppSuspendHasBegun");

    platform::Engine::Quit();

    EXPECT_EQ(m_steps.Count("low quit event"), 1);
}

}  // namespace
}  // namespace bootstraptest
