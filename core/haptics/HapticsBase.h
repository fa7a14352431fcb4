// A platform's haptic backend: whether it can give pulses, and one pulse.
#pragma once

namespace TBHaptics::Haptics {

class HapticsBase {
public:
    virtual ~HapticsBase() = default;

    virtual bool IsSupported() = 0;
    // The haptic type's number; a backend may give every type the same pulse.
    virtual void Trigger(int type) = 0;
};

}  // namespace TBHaptics::Haptics
