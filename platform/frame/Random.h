// The engine's random source. Seeded from the system at start-up; InitState
// makes it repeatable.
#pragma once

#include <cstdint>

namespace platform {

class Random {
public:
    static void InitState(uint32_t seed);
    // Uniform in [0, 1], both ends included.
    static float Value();
    // Uniform in [minInclusive, maxExclusive); minInclusive when the range is empty.
    static int Range(int minInclusive, int maxExclusive);
    // Uniform in [min, max], both ends included.
    static float Range(float min, float max);
    // The next raw 32 random bits.
    static uint32_t NextUInt();
};

}  // namespace platform
