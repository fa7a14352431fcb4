#include "core/utils/time/TimeUtils.h"

#include "platform/frame/Clock.h"

namespace TBCore::Utils {

int64_t TimeUtils::GetEpochTimeMills() { return platform::Clock::NowEpochMillis(); }

int64_t TimeUtils::GetEpochTimeSeconds() { return GetEpochTimeMills() / 1000; }

int TimeUtils::GetUTCOffsetHours() {
    // Integer division truncates toward zero, as the hour part should.
    return platform::Clock::UtcOffsetMinutes() / 60;
}

}  // namespace TBCore::Utils
