/*
 * Gates each haptic pulse behind three checks: a backend, its support answer cached at Initialise,
 * and the saved switch. Bursts run as a routine that calls the same Trigger for each pulse, so
 * switching haptics off in mid-burst silences the rest. Update turns pointer presses on selectable
 * elements into selection pulses, asked for through the facade. Initialise has to run first, since
 * no pulse is given without a backend.
 */
#include "core/haptics/HapticsManager.h"

#include <cstdint>
#include <random>
#include <utility>

#include "core/facade/Brolvane.h"
#include "core/facade/CoreAccess.h"
#include "core/facade/HapticsAccess.h"
#include "core/haptics/HapticsAndroid.h"
#include "core/savedata/FrameworkBuckets.h"
#include "platform/ui/EventSystem.h"
#include "platform/objects/GameObject.h"
#include "platform/ui/Input.h"
#include "platform/frame/Random.h"
#include "platform/ui/Selectables.h"

namespace TBHaptics::Haptics {

namespace {

using TBCore::SaveData::BucketHaptic;

// Uniform in [0, 1): 24 random bits, which a float holds exactly.
float NextBelowOne(std::minstd_rand& random) {
    // The generator yields at most 2147483646, which fits 31 bits. Dropping the low 7 leaves 24,
    // so the largest result is 16777215 / 16777216, still below 1.
    const uint32_t bits = (static_cast<uint32_t>(random()) >> 7) & 0xFFFFFFu;
    return static_cast<float>(bits) / 16777216.0f;
}

}  // namespace

void HapticsManager::Initialise() { Initialise(std::make_unique<HapticsAndroid>()); }

void HapticsManager::Initialise(std::unique_ptr<HapticsBase> haptics) {
    m_haptics = std::move(haptics);
    m_supported = m_haptics == nullptr || m_haptics->IsSupported();
}

bool HapticsManager::GetEnabled() const {
    TBCore::Brolvane::CoreAccess* core = TBCore::Brolvane::Core();
    return core == nullptr || core->GetBool(BucketHaptic::HAPTIC_ENABLED, true);
}

void HapticsManager::SetEnabled(bool enabled) {
    if (TBCore::Brolvane::CoreAccess* core = TBCore::Brolvane::Core()) {
        core->SetBool(BucketHaptic::HAPTIC_ENABLED, enabled);
    }
}

void HapticsManager::Trigger(HapticType type) {
    // The cached checks come first, so the saved switch is read only when a pulse could be given.
    if (m_haptics == nullptr || !m_supported || !GetEnabled()) return;
    m_haptics->Trigger(static_cast<int>(type));
}

void HapticsManager::TriggerBurst(int hapticBurstAmount, float timeBetweenHapticsBurst, HapticType hapticType,
                                  bool useRealTime) {
    StartRoutine(Burst(hapticBurstAmount, timeBetweenHapticsBurst, hapticType, useRealTime));
}

void HapticsManager::Update() {
    // The pointer first: the setting is a save-data read, and most frames have no press.
    if (!platform::Input::GetPointerDown(0) || !GetEnabled()) return;
    if (!PressedSelectable()) return;
    if (TBCore::Brolvane::HapticsAccess* haptics = TBCore::Brolvane::Haptics()) haptics->Trigger(HapticType::SELECTION);
}

platform::Routine HapticsManager::Burst(int hapticBurstAmount, float timeBetweenHapticsBurst, HapticType hapticType,
                                        bool useRealTime) {
    // Seeded from the engine's source, so a seeded engine repeats its bursts.
    std::minstd_rand random(platform::Random::NextUInt());
    for (int i = 0; i < hapticBurstAmount; ++i) {
        Trigger(hapticType);
        // A wait follows each pulse, the last included. With a gap of 0.2 and a draw of 0.5 it
        // lasts 0.1 seconds.
        const float wait = timeBetweenHapticsBurst * NextBelowOne(random);
        if (useRealTime) {
            co_await platform::WaitForSecondsRealtime{wait};
        } else {
            co_await platform::WaitForSeconds{wait};
        }
    }
}

// Judges the press by the event system's current selection, not by the pointer's position. The tag
// matters only once the object has proved selectable.
bool HapticsManager::PressedSelectable() const {
    platform::EventSystem* events = platform::EventSystem::current();
    if (events == nullptr) return false;
    platform::GameObject* selected = events->GetCurrentSelectedGameObject();
    if (selected == nullptr || selected->GetComponent<platform::Selectable>() == nullptr) return false;
    return !selected->CompareTag(DONT_TRIGGER_HAPTIC_TAG);
}

}  // namespace TBHaptics::Haptics
