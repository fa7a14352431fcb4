#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analytics/AnalyticsHandler.h"
#include "tests/support/LogCapture.h"

namespace {

using TBAnalytics::Analytics::AnalyticsHandler;
using Param = AnalyticsHandler::Param;

constexpr const char* kErrorLine = "Analytic event level_end with Param array contained errors. ";

TEST(AnalyticsHandler, ParameterNameGivenTwiceIsLoggedAndNothingReachesTheCaller) {
    AnalyticsHandler handler;
    handler.Initialize(std::string("player-1"));
    testsupport::LogCapture log;

    handler.SendEvent("level_end", std::vector<Param>{{"coins", 5}, {"level", 2}, {"coins", 7}});

    ASSERT_TRUE(log.Contains(kErrorLine));
    EXPECT_TRUE(log.Contains(std::string(kErrorLine) + "An item with the same key has already been added. Key: coins"));
    EXPECT_TRUE(log.Any(platform::LogLevel::Error));
}

TEST(AnalyticsHandler, WellFormedEventsLogNothing) {
    AnalyticsHandler handler;
    testsupport::LogCapture log;

    handler.SendEvent("before_initialise");
    handler.Initialize(std::nullopt);
    handler.SendEvent("level_end", std::vector<Param>{{"coins", int64_t{5}}, {"won", true}, {"where", "a/b-c d"}});
    handler.SendEvent("level_end", "coins", int64_t{5});
    handler.SendEvent("no_params", std::vector<Param>{});
    handler.SendProgressionEvent(3, 1, AnalyticsHandler::ProgressPhase::LEVEL_PROGRESS,
                                 AnalyticsHandler::ProgressState::COMPLETE, -1);

    EXPECT_TRUE(log.Lines().empty());
}

TEST(AnalyticsHandler, KeepsTheLatestUserId) {
    AnalyticsHandler handler;
    EXPECT_FALSE(handler.IsInitialised());
    handler.Initialize(std::nullopt);
    EXPECT_TRUE(handler.IsInitialised());
    EXPECT_EQ(handler.GetUserId(), std::nullopt);
    handler.SetUserId("player-9");
    EXPECT_EQ(handler.GetUserId(), std::optional<std::string>("player-9"));
}

}  // namespace
