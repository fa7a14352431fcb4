/*
 * Neither widget keeps a copy of its setting: a press writes the flipped value through the facade,
 * then Refresh reads it back and turns one of two objects on and the other off. If the facade has
 * no haptics or audio service, a press changes nothing and the off object is shown.
 */
#include "gameplay/touch/ToggleWidgets.h"

#include "core/facade/AudioAccess.h"
#include "core/facade/Brolvane.h"
#include "core/facade/HapticsAccess.h"
#include "platform/objects/Lifetime.h"

namespace TBGameplay {

namespace {

void ShowState(const platform::Ref<platform::GameObject>& on, const platform::Ref<platform::GameObject>& off,
               bool isOn) {
    if (platform::GameObject* object = on.Get()) object->SetActive(isOn);
    if (platform::GameObject* object = off.Get()) object->SetActive(!isOn);
}

}  // namespace

void HapticToggleWidget::OnHapticTogglePressed() {
    if (TBCore::Brolvane::HapticsAccess* haptics = TBCore::Brolvane::Haptics()) {
        haptics->SetEnabled(!haptics->GetEnabled());
    }
    Refresh();
}

void HapticToggleWidget::Refresh() {
    const TBCore::Brolvane::HapticsAccess* haptics = TBCore::Brolvane::Haptics();
    ShowState(m_on, m_off, haptics != nullptr && haptics->GetEnabled());
}

void SoundToggleWidget::OnMusicTooglePressed() {
    if (TBCore::Brolvane::AudioAccess* audio = TBCore::Brolvane::Audio()) {
        // Music alone decides the new state of both: with music on and effects off, a press turns
        // both off.
        const bool enabled = !audio->GetMusicEnabled();
        audio->SetMusicEnabled(enabled);
        audio->SetSFXEnabled(enabled);
    }
    Refresh();
}

void SoundToggleWidget::Refresh() {
    const TBCore::Brolvane::AudioAccess* audio = TBCore::Brolvane::Audio();
    ShowState(m_on, m_off, audio != nullptr && audio->GetMusicEnabled());
}

}  // namespace TBGameplay
