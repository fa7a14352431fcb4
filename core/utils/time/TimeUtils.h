// The system's time base: whole milliseconds of the UTC clock since the epoch.
#pragma once

#include <cstdint>

namespace TBCore::Utils {

class TimeUtils {
public:
    static int64_t GetEpochTimeMills();
    // Whole seconds, the fraction dropped: 1999 ms is 1 s.
    static int64_t GetEpochTimeSeconds();
    // The hour part of local time minus UTC, truncated toward zero: +5:30
    // gives 5, -3:30 gives -3.
    static int GetUTCOffsetHours();
};

}  // namespace TBCore::Utils
