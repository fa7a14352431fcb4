// The kinds of haptic pulse game code asks for.
#pragma once

#include <cstdint>

namespace TBHaptics::Haptics {

enum class HapticType : int32_t {
    SELECTION = 0,
    LIGHT = 1,
    MEDIUM = 2,
    HEAVY = 3,
    NOTIFICATION = 4,
    SUCCESS = 5,
    WARNING = 6,
    FAIL = 7,
};

}  // namespace TBHaptics::Haptics
