// Small numeric helpers of the game's code base.
#pragma once

#include <cstdint>

class MathHelper {
public:
    // value mapped from [inMin, inMax] onto [outMin, outMax], not clamped.
    static float MapFloatUnclamped(float value, float inMin, float inMax, float outMin, float outMax);
    // The same, clamped to the output range (either order of its ends).
    static float MapFloatClamped(float value, float inMin, float inMax, float outMin, float outMax);
    // A to the power n with 64-bit wrap-around; n = 0 gives 1. Squares its
    // way there, which wraps exactly as n repeated multiplications do.
    static int64_t LongPower(int64_t A, uint64_t n);
};
