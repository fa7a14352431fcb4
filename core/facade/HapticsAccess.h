// Haptic pulses and the player's haptics switch.
#pragma once

#include "core/facade/Brolvane.h"
#include "core/haptics/HapticType.h"
#include "platform/objects/Ref.h"

namespace TBCore {

// Game code can fire pulses without checking for support first, since a missing manager turns each
// call into a no-op.
class Brolvane::HapticsAccess {
public:
    using HapticType = TBHaptics::Haptics::HapticType;

    explicit HapticsAccess(platform::Ref<TBHaptics::Haptics::HapticsManager> hapticsManager);

    void Trigger(HapticType hapticType);
    void TriggerBurst(int hapticBurstAmount, float timeBetweenHapticsBurst, HapticType hapticType, bool useRealTime);
    bool GetSupported() const;
    // False means either switched off or no manager; GetSupported has the same double meaning.
    bool GetEnabled() const;
    void SetEnabled(bool enabled);

private:
    platform::Ref<TBHaptics::Haptics::HapticsManager> m_hapticsManager;
};

}  // namespace TBCore
