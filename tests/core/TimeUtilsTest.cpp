/*
 * Checks the epoch time and UTC offset helpers against a fake clock, whose settings decide each
 * expected value.
 */
#include "core/utils/time/TimeUtils.h"

#include <gtest/gtest.h>

#include "platform/frame/Clock.h"

using TBCore::Utils::TimeUtils;

TEST(TimeUtils, EpochTimeFollowsTheClock) {
    struct Case { int64_t millis; int64_t seconds; };
    // Seconds drop the remainder: 1999 ms is 1 s.
    const Case cases[] = {{0, 0}, {999, 0}, {1999, 1}, {1700000000123, 1700000000}};
    for (const Case& c : cases) {
        platform::Clock::SetFake(c.millis);
        EXPECT_EQ(TimeUtils::GetEpochTimeMills(), c.millis);
        EXPECT_EQ(TimeUtils::GetEpochTimeSeconds(), c.seconds) << c.millis;
    }
    platform::Clock::AdvanceFake(1);
    EXPECT_EQ(TimeUtils::GetEpochTimeMills(), 1700000000124);
}

TEST(TimeUtils, UtcOffsetHoursTruncateTowardZero) {
    struct Case { int minutes; int hours; };
    // -210 minutes is -3.5 hours and gives -3, where rounding down would give -4.
    const Case cases[] = {{0, 0}, {330, 5}, {-210, -3}, {825, 13}, {-30, 0}, {-600, -10}, {59, 0}};
    platform::Clock::SetFake(0);
    for (const Case& c : cases) {
        platform::Clock::SetFakeUtcOffsetMinutes(c.minutes);
        EXPECT_EQ(TimeUtils::GetUTCOffsetHours(), c.hours) << c.minutes;
    }
}
