// The wall clock behind epoch time and file times. Tests and the frame loop
// put it on a fake time that only moves when told.
#pragma once

#include <cstdint>

namespace platform {

class Clock {
public:
    // Milliseconds since 1970-01-01 UTC.
    static int64_t NowEpochMillis();
    // Local time minus UTC, in minutes, at the current clock time.
    static int UtcOffsetMinutes();

    static void SetFake(int64_t epochMillis);
    static void AdvanceFake(int64_t millis);
    static void SetFakeUtcOffsetMinutes(int minutes);
    static bool IsFake();
    static void UseSystem();
};

}  // namespace platform
