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

    // Puts the clock on a fake time that only moves through AdvanceFake.
    static void SetFake(int64_t epochMillis);
    // Moves the fake time on; ignored while the clock follows the system.
    static void AdvanceFake(int64_t millis);
    // Replaces the host's time zone offset until UseSystem.
    static void SetFakeUtcOffsetMinutes(int minutes);
    static bool IsFake();
    // Back to the system time and the host's time zone.
    static void UseSystem();
};

}  // namespace platform
