/*
 * Plays one shared click when a pointer press lands on a selectable control, after ruling out the
 * frames and settings in which nothing could be heard.
 */
#include "game/ui/AudioAutoButton.h"

#include "core/audio/AudioManager.h"
#include "core/audio/AudioSoundList.h"
#include "core/facade/AudioAccess.h"
#include "core/facade/Brolvane.h"
#include "platform/ui/EventSystem.h"
#include "platform/objects/GameObject.h"
#include "platform/ui/Input.h"
#include "platform/ui/Selectables.h"

void AudioAutoButton::Update() {
    // Most frames have no press to sound.
    if (!platform::Input::GetPointerDown(0)) return;
    TBCore::Brolvane::AudioAccess* audio = TBCore::Brolvane::Audio();
    if (audio == nullptr || !audio->GetSFXEnabled()) return;
    const TBAudio::AudioSoundList* sounds = audio->GetAudioSoundList();
    // Without a sound list or a clip in it, presses stay silent.
    if (sounds == nullptr || sounds->AutoButton.audioClip == nullptr) return;
    // Tested last, so the component and tag look-ups run only for a press that could sound.
    if (!PressedOnSelectable()) return;
    audio->PlayOneShotSFX(sounds->AutoButton, 1.0f, TBAudio::AudioManager::CHANNEL_SFX, 1.0f);
}

// The event system selected the pressed control in this frame's input phase.
bool AudioAutoButton::PressedOnSelectable() {
    const platform::EventSystem* eventSystem = platform::EventSystem::current();
    if (eventSystem == nullptr) return false;
    const platform::GameObject* selected = eventSystem->GetCurrentSelectedGameObject();
    // The null test must stay first, as nothing may be selected. A selected object that isn't a
    // selectable control makes no sound.
    return selected != nullptr && selected->GetComponent<platform::Selectable>() != nullptr &&
           !selected->CompareTag(DONT_TRIGGER_AUTO_SOUND_TAG);
}
