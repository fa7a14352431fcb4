// The phone's backend: the operating system's key-press feedback on the
// app's view, for every haptic type. Devices with less than 1024 MB of memory
// count as unsupported.
#pragma once

#include <cstdint>

#include "core/haptics/HapticsBase.h"

namespace TBHaptics::Haptics {

class HapticsAndroid : public HapticsBase {
public:
    static constexpr int MIN_SUPPORTED_MEMORY_MB = 1024;

    // Reads the key-press feedback constant once.
    HapticsAndroid();

    bool IsSupported() override;
    // The type is not passed on; the pulse's result is not used.
    void Trigger(int type) override;

private:
    int32_t HapticFeedbackConstantsKey;
};

}  // namespace TBHaptics::Haptics
