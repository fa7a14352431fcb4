// The advertising identifier answers on a later frame, with what the device
// reports at that moment.
#include "platform/device/AdvertisingId.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/device/EngineAnalytics.h"
#include "tests/support/TestEngine.h"

namespace {

using platform::AdvertisingId;

// Checks that device services answer the way callers rely on. Identifier requests are queued and
// each is answered once, on the next frame, with the answer set at that time and not at the time
// of the request. The analytics switches keep their values when a call fails.
TEST(AdvertisingId, AnswersOncePerRequestOnTheNextFrame) {
    testsupport::TestEngine engine;
    AdvertisingId::SetAnswer({"id-1", false, ""});
    std::vector<std::string> answers;
    const auto record = [&answers](std::string id, bool tracking, std::string error) {
        answers.push_back(id + (tracking ? " on" : " off") + (error.empty() ? "" : " " + error));
    };
    AdvertisingId::RequestAdvertisingIdentifierAsync(record);
    AdvertisingId::RequestAdvertisingIdentifierAsync(record);
    EXPECT_TRUE(answers.empty());
    // Changed after both requests but before the step, so "id-2 on" in both answers shows when the
    // value is read.
    AdvertisingId::SetAnswer({"id-2", true, ""});

    engine.Step();
    EXPECT_EQ(answers, (std::vector<std::string>{"id-2 on", "id-2 on"}));
    engine.Step(3);
    EXPECT_EQ(answers.size(), 2u);
    EXPECT_EQ(AdvertisingId::GetRequestCount(), 2);
}

// Failing is turned off again because the switches are static and outlive the test. The refused
// call asked for false, and that switch must still be true.
TEST(EngineAnalytics, SwitchesHoldWhatTheyWereSetToAndFailWithoutChanging) {
    platform::EngineAnalytics::SetAnalyticsEnabled(false);
    platform::EngineAnalytics::SetLimitUserTracking(true);
    platform::EngineAnalytics::SetFailing(true);
    EXPECT_THROW(platform::EngineAnalytics::SetPerformanceReportingEnabled(false), std::runtime_error);
    platform::EngineAnalytics::SetFailing(false);

    const platform::EngineAnalytics::Switches expected{false, true, true, true};
    EXPECT_EQ(platform::EngineAnalytics::GetSwitches(), expected);
}

}  // namespace
