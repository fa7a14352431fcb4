/*
 * Forwards haptic pulses and the on/off switch to the haptics manager. Each call tests the manager
 * reference first, so pulses are dropped and both queries answer false while there is none.
 */
#include "core/facade/HapticsAccess.h"

#include "core/facade/AssignIfEmpty.h"
#include "core/haptics/HapticsManager.h"

namespace TBCore {

Brolvane::HapticsAccess::HapticsAccess(platform::Ref<TBHaptics::Haptics::HapticsManager> hapticsManager) {
    FacadeDetail::AssignIfEmpty(m_hapticsManager, std::move(hapticsManager));
}

void Brolvane::HapticsAccess::Trigger(HapticType hapticType) {
    if (!m_hapticsManager) return;
    m_hapticsManager->Trigger(hapticType);
}

void Brolvane::HapticsAccess::TriggerBurst(int hapticBurstAmount, float timeBetweenHapticsBurst,
                                           HapticType hapticType, bool useRealTime) {
    // The whole burst is dropped here, not delayed until a manager appears.
    if (!m_hapticsManager) return;
    m_hapticsManager->TriggerBurst(hapticBurstAmount, timeBetweenHapticsBurst, hapticType, useRealTime);
}

bool Brolvane::HapticsAccess::GetSupported() const {
    if (!m_hapticsManager) return false;
    return m_hapticsManager->GetSupported();
}

bool Brolvane::HapticsAccess::GetEnabled() const {
    if (!m_hapticsManager) return false;
    return m_hapticsManager->GetEnabled();
}

void Brolvane::HapticsAccess::SetEnabled(bool enabled) {
    // The choice isn't remembered without a manager: after SetEnabled(true), GetEnabled still
    // answers false.
    if (!m_hapticsManager) return;
    m_hapticsManager->SetEnabled(enabled);
}

}  // namespace TBCore
