// Sessions, foreground time and plays, with the whole start-up booted and
// pause and resume coming through the engine, on the fake clock.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/events/CoreEvents.h"
#include "core/facade/CoreAccess.h"
#include "core/savedata/FrameworkBuckets.h"
#include "core/stats/UseStatsManager.h"
#include "core/tamble/Tamble.h"
#include "core/utils/time/TimeUtils.h"
#include "platform/frame/Clock.h"
#include "platform/frame/Engine.h"
#include "tests/core/BootstrapFixture.h"
#include "tests/support/TestEngine.h"
#include "tests/support/TestStorage.h"

namespace {

using Keys = TBCore::SaveData::BucketUseStats;
using TBCore::Brolvane;
using TBCore::Stats::UseStatsManager;
using TBCore::Utils::JsonValue;
using Param = TBAnalytics::Analytics::AnalyticsHandler::Param;

// Reads the fake clock, so the value changes only when the clock is moved and can be compared
// exactly.
int64_t Now() { return TBCore::Utils::TimeUtils::GetEpochTimeMills(); }

// Gives each test a start-up of its own. The engine is a member, so it already exists when the
// constructor body loads the scene and steps, and m_stats is released before it.
class UseStatsSession : public ::testing::Test {
protected:
    UseStatsSession() {
        // Storage has to be in place before the scene loads, since the start-up already reads and
        // writes the counters.
        testsupport::UseMemoryStorage();
        bootstraptest::RegisterBootScene("BootTest", {}, {});
        // EXPECT is used because the ASSERT macros return from the function, which a constructor
        // does not allow.
        EXPECT_TRUE(platform::SceneManager::LoadScene("BootTest"));
        m_engine.Step();
        m_stats = Brolvane::Core()->GetUseStats();
    }

    // The default of -1 keeps a key that was never saved apart from a saved 0.
    static int64_t Stored(const char* key) { return Brolvane::Core()->GetLong(key, -1); }
    static int StoredInt(const char* key) { return Brolvane::Core()->GetInt(key, -1); }

    testsupport::TestEngine m_engine;
    std::shared_ptr<UseStatsManager> m_stats;
};

struct SessionCase {
    const char* name;
    int64_t foregroundMillis;
    bool reported;
};

// The cases share one start-up, so the saved total grows from case to case: 800, then 1800, then
// 6800 ms. Sessions too short to report still count towards it.
TEST_F(UseStatsSession, APauseAddsTheForegroundTimeSinceTheResumeAndReportsLongSessions) {
    ASSERT_NE(m_stats, nullptr);
    const SessionCase cases[] = {
        {"800 ms: too short to report", 800, false},
        {"1000 ms: still too short", 1000, false},
        {"5 s", 5000, true},
    };
    for (const SessionCase& c : cases) {
        const int64_t before = Stored(Keys::ACCUMULATIVE_SESSION_TIME);
        // A resume sets the session start anew, even with no pause before it. In the first case
        // this keeps the time since start-up out of the sum.
        platform::Engine::Pause(false);
        const int64_t start = Now();
        platform::Clock::AdvanceFake(c.foregroundMillis);

        platform::Engine::Pause(true);

        // Before the first pause the total may be missing and read as -1, so it is raised to 0
        // before adding.
        EXPECT_EQ(Stored(Keys::ACCUMULATIVE_SESSION_TIME), std::max<int64_t>(before, 0) + c.foregroundMillis)
            << c.name;
        EXPECT_EQ(Stored(Keys::SESSION_FINISHED_TIME_STAMP), Now()) << c.name;
        // The session start stays until the next resume, so this is what the
        // pause just sent.
        const auto parameters = m_stats->GetSessionEventParameters(Now());
        // Exactly 1000 ms still gives no parameters, so a session has to be longer than that to be
        // reported.
        ASSERT_EQ(parameters.has_value(), c.reported) << c.name;
        if (!parameters) continue;
        std::vector<std::string> names;
        for (const Param& parameter : *parameters) names.push_back(parameter.name);
        // The order is part of the check, and the lines below rely on it when they pick values by
        // position.
        EXPECT_EQ(names, (std::vector<std::string>{"start_time", "end_time", "session_length", "ad_showing"}));
        EXPECT_EQ((*parameters)[0].value, JsonValue(start));
        EXPECT_EQ((*parameters)[1].value, JsonValue(Now()));
        EXPECT_EQ((*parameters)[2].value, JsonValue(c.foregroundMillis));
        EXPECT_EQ((*parameters)[3].value, JsonValue(false));
    }
}

// A pause does not move the session start. The second one measures 5000 + 2000 = 7000 ms from the
// same resume and adds all of it, so the first 5000 ms are in the total twice.
TEST_F(UseStatsSession, TwoPausesWithoutAResumeBothMeasureFromTheSameStart) {
    platform::Engine::Pause(false);
    platform::Clock::AdvanceFake(5000);
    platform::Engine::Pause(true);
    platform::Clock::AdvanceFake(2000);
    platform::Engine::Pause(true);

    EXPECT_EQ(Stored(Keys::ACCUMULATIVE_SESSION_TIME), 5000 + 7000);
}

// No resume comes before this pause, so the start must have been set during start-up. The bound is
// 3000 or more because the frame stepped by the fixture may have taken time as well.
TEST_F(UseStatsSession, TheFirstSessionRunsFromStartUp) {
    platform::Clock::AdvanceFake(3000);
    const int64_t sinceStartUp = m_stats->GetTimeSinceSessionStartTime();
    EXPECT_GE(sinceStartUp, 3000);

    platform::Engine::Pause(true);

    EXPECT_EQ(Stored(Keys::ACCUMULATIVE_SESSION_TIME), sinceStartUp);
}

// Three pauses and two resumes give 2: neither the session that began at start-up nor a pause is
// counted. Resuming does not touch the number of boots either.
TEST_F(UseStatsSession, OnlyResumesCountAsSessions) {
    for (int i = 0; i < 2; ++i) {
        platform::Engine::Pause(true);
        platform::Engine::Pause(false);
    }
    platform::Engine::Pause(true);

    EXPECT_EQ(m_stats->GetNumberOfSessions(), 2);
    EXPECT_EQ(StoredInt(Keys::SESSION_COUNT_THIS_VERSION), 2);
    EXPECT_EQ(m_stats->GetNumberOfBoots(), 1);
}

// One finished session of 4000 ms plus 2500 ms of the running one makes 6500 ms. In seconds that
// is 6, as the rest is not rounded up.
TEST_F(UseStatsSession, TheTimeReadersAddTheCurrentSessionToTheFinishedOnes) {
    platform::Engine::Pause(false);
    platform::Clock::AdvanceFake(4000);
    platform::Engine::Pause(true);
    platform::Engine::Pause(false);
    platform::Clock::AdvanceFake(2500);

    EXPECT_EQ(m_stats->GetTimeSinceSessionStartTime(), 2500);
    EXPECT_EQ(m_stats->GetAccumulativeSessionTime(), 6500);
    EXPECT_EQ(m_stats->GetAccumulativeSessionTimeSeconds(), 6);
    // The start-up ran on a clock beginning at EPOCH_MILLIS, which is the install time expected
    // here.
    EXPECT_EQ(m_stats->GetTimeSinceInstallTime(), Now() - testsupport::TestEngine::EPOCH_MILLIS);
}

TEST_F(UseStatsSession, PlaysAreCountedForThisStartUpAndInTotalAndAnnounced) {
    int announced = 0;
    // The callback refers to the local counter, so the subscription is declared after it and
    // leaves scope first.
    auto subscription = TBCore::Events::CoreEvents::newPlayRecorded.Subscribe([&announced] { ++announced; });

    m_stats->RecordANewPlay();
    m_stats->RecordANewPlay();
    // The static shortcut must reach the same counters and the same event as the two direct calls,
    // giving 3 everywhere.
    Tamble::RecordNewPlay();

    EXPECT_EQ(m_stats->GetNumberOfPlaysThisBoot(), 3);
    EXPECT_EQ(m_stats->GetTotalNumberOfPlays(), 3);
    EXPECT_EQ(announced, 3);
}

// An expected name of nullopt means that no item of that kind may be found.
struct TopMostCase {
    const char* name;
    std::vector<UseStatsManager::VisibleCandidate> candidates;  // last canvas child first
    std::optional<std::string> popUp;
    std::optional<std::string> screen;
};

// The flag at the end marks a pop-up. It decides which of the two results a candidate competes
// for.
UseStatsManager::VisibleCandidate PopUp(const char* name, int layer, int order) {
    return {{layer, order, name}, true};
}
UseStatsManager::VisibleCandidate Screen(const char* name, int layer, int order) {
    return {{layer, order, name}, false};
}

// Pop-ups and screens are ranked apart, so one of each can win. The layer is compared first: layer
// 2 with order 0 beats layer 1 with order 50. The list starts with the last canvas child, so on a
// full tie the candidate met first has to stay.
TEST(UseStatsTopMost, TheHighestLayerThenOrderWinsAndTiesKeepTheLaterChild) {
    const TopMostCase cases[] = {
        {"nothing on the canvas", {}, std::nullopt, std::nullopt},
        {"a pop-up over a screen on the same layer and order",
         {PopUp("PopUpSettings", 0, 0), Screen("HomeScreen", 0, 0)}, "PopUpSettings", "HomeScreen"},
        {"a higher layer wins over a higher order",
         {Screen("Low", 1, 50), Screen("High", 2, 0)}, std::nullopt, "High"},
        {"an equal layer and a higher order wins",
         {PopUp("Under", 3, 1), PopUp("Over", 3, 2)}, "Over", std::nullopt},
        {"a full tie keeps the child later in the canvas",
         {PopUp("Later", 3, 2), PopUp("Earlier", 3, 2)}, "Later", std::nullopt},
        {"a lower candidate never replaces the best",
         {Screen("Best", 5, 5), Screen("Lower", 5, 4), Screen("Lowest", 4, 9)}, std::nullopt, "Best"},
    };
    for (const TopMostCase& c : cases) {
        const UseStatsManager::TopMostItems topMost = UseStatsManager::FindTopMostItems(c.candidates);
        // Reduces the found item to its name, or to nullopt when there is none, so that both
        // outcomes compare with the table in one check.
        EXPECT_EQ(topMost.popUp ? std::optional(topMost.popUp->itemName) : std::nullopt, c.popUp) << c.name;
        EXPECT_EQ(topMost.screen ? std::optional(topMost.screen->itemName) : std::nullopt, c.screen) << c.name;
    }
}

}  // namespace
