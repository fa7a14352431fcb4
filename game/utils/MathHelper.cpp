#include "game/utils/MathHelper.h"

#include <algorithm>

float MathHelper::MapFloatUnclamped(float value, float inMin, float inMax, float outMin, float outMax) {
    return (value - inMin) * (outMax - outMin) / (inMax - inMin) + outMin;
}

float MathHelper::MapFloatClamped(float value, float inMin, float inMax, float outMin, float outMax) {
    const float mapped = MapFloatUnclamped(value, inMin, inMax, outMin, outMax);
    return std::clamp(mapped, std::min(outMin, outMax), std::max(outMin, outMax));
}

int64_t MathHelper::LongPower(int64_t A, uint64_t n) {
    // Unsigned arithmetic wraps where signed overflow would be undefined;
    // the bits are those of the repeated signed product.
    uint64_t result = 1;
    uint64_t base = static_cast<uint64_t>(A);
    while (n > 0) {
        if ((n & 1u) != 0) result *= base;
        base *= base;
        n >>= 1u;
    }
    return static_cast<int64_t>(result);
}
