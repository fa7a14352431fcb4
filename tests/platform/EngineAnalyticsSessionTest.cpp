// The engine's analytics session through the engine's pause and resume: one
// id per session, the same across a short pause, a new one after a long
// pause, already in place when the resume reaches the components.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/frame/Clock.h"
#include "platform/objects/Component.h"
#include "platform/frame/Engine.h"
#include "platform/device/EngineAnalytics.h"
#include "platform/objects/GameObject.h"
#include "tests/support/TestEngine.h"

namespace {

using platform::Engine;
using platform::EngineAnalytics;

// Notes the session id each resume shows it.
struct SeesResumes : platform::Component {
    std::vector<int64_t> seen;
    void OnApplicationPause(bool paused) override {
        if (!paused) seen.push_back(EngineAnalytics::GetSessionId());
    }
};

void PauseFor(int64_t millis) {
    Engine::Pause(true);
    platform::Clock::AdvanceFake(millis);
    Engine::Pause(false);
}

TEST(EngineAnalyticsSession, ALongPauseBeginsANewSessionAndAShortOneGoesOn) {
    testsupport::TestEngine engine;
    auto& listener = platform::GameObject::Create("listener").AddComponent<SeesResumes>();
    const int64_t first = EngineAnalytics::GetSessionId();
    EXPECT_GT(first, 0);
    engine.StepSeconds(5.0f);
    EXPECT_EQ(EngineAnalytics::GetSessionId(), first);

    PauseFor(EngineAnalytics::NEW_SESSION_AFTER_PAUSE_MILLIS - 1);
    EXPECT_EQ(EngineAnalytics::GetSessionId(), first);

    PauseFor(EngineAnalytics::NEW_SESSION_AFTER_PAUSE_MILLIS);
    const int64_t second = EngineAnalytics::GetSessionId();
    EXPECT_GT(second, 0);
    EXPECT_NE(second, first);

    // Two pauses in a row measure from the first; a resume without a pause
    // changes nothing.
    Engine::Pause(true);
    platform::Clock::AdvanceFake(EngineAnalytics::NEW_SESSION_AFTER_PAUSE_MILLIS / 2);
    Engine::Pause(true);
    platform::Clock::AdvanceFake(EngineAnalytics::NEW_SESSION_AFTER_PAUSE_MILLIS / 2);
    Engine::Pause(false);
    const int64_t third = EngineAnalytics::GetSessionId();
    EXPECT_NE(third, second);
    platform::Clock::AdvanceFake(EngineAnalytics::NEW_SESSION_AFTER_PAUSE_MILLIS);
    Engine::Pause(false);
    EXPECT_EQ(EngineAnalytics::GetSessionId(), third);

    EXPECT_EQ(listener.seen, (std::vector<int64_t>{first, second, third, third}));
}

}  // namespace
