/*
 * Gives one fixed key-press pulse through the platform's haptic feedback whatever type is asked
 * for, and judges support by the device's system memory alone.
 */
#include "core/haptics/HapticsAndroid.h"

#include "platform/device/DeviceMemory.h"
#include "platform/device/Haptics.h"

namespace TBHaptics::Haptics {

HapticsAndroid::HapticsAndroid() : HapticFeedbackConstantsKey(platform::HapticFeedback::VIRTUAL_KEY) {}

bool HapticsAndroid::IsSupported() {
    // The bound is inclusive: a device reporting exactly 1024 counts as supported.
    return platform::DeviceMemory::GetSystemMemorySize() >= MIN_SUPPORTED_MEMORY_MB;
}

void HapticsAndroid::Trigger(int /*type*/) {
    platform::HapticFeedback::PerformHapticFeedback(HapticFeedbackConstantsKey);
}

}  // namespace TBHaptics::Haptics
