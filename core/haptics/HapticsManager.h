// Short vibration feedback: on request by haptic type, in bursts of pulses at
// random gaps, and by itself whenever the player presses a selectable UI
// element. The player's on/off switch lives in the haptics bucket and is read
// on every use. A component on the "Haptics" object that the start-up makes;
// reached through the facade's haptics access.
#pragma once

#include <memory>

#include "core/haptics/HapticType.h"
#include "core/haptics/HapticsBase.h"
#include "platform/objects/Component.h"
#include "platform/frame/Routine.h"

namespace TBHaptics::Haptics {

class HapticsManager : public platform::Component {
public:
    using HapticType = TBHaptics::Haptics::HapticType;

    static constexpr const char* kTypeName = "TBHaptics.Haptics.HapticsManager";
    // Presses on objects with this tag give no automatic pulse.
    static constexpr const char* DONT_TRIGGER_HAPTIC_TAG = "DontTriggerHaptic";

    // Makes the phone's backend and asks it once whether it is supported.
    void Initialise();
    // Initialise with a backend of the caller's choosing (none: supported,
    // but no pulse is ever given).
    void Initialise(std::unique_ptr<HapticsBase> haptics);

    // True while nothing was saved, and without a save store.
    bool GetEnabled() const;
    // Dropped without a save store.
    void SetEnabled(bool enabled);
    bool GetSupported() const { return m_supported; }

    // A pulse when there is a backend, it is supported and the switch is on.
    void Trigger(HapticType type);
    // hapticBurstAmount pulses, each checked as Trigger checks it, each
    // followed by a wait of timeBetweenHapticsBurst times a fresh random
    // number in [0, 1), on real time or game time. Nothing for 0 or less.
    void TriggerBurst(int hapticBurstAmount, float timeBetweenHapticsBurst, HapticType hapticType, bool useRealTime);

    // The automatic pulse for a press on a selectable element.
    void Update() override;

private:
    platform::Routine Burst(int hapticBurstAmount, float timeBetweenHapticsBurst, HapticType hapticType,
                            bool useRealTime);
    bool PressedSelectable() const;

    std::unique_ptr<HapticsBase> m_haptics;
    bool m_supported = false;
};

}  // namespace TBHaptics::Haptics
