// The game's clips registered and an audio manager over them published
// behind the facade, with sound effects on.
#pragma once

#include <memory>

#include "content/audio/GameAudio.h"
#include "core/audio/AudioManager.h"
#include "core/facade/AudioAccess.h"
#include "core/facade/Brolvane.h"
#include "core/interface/AudioInterface.h"
#include "platform/objects/GameObject.h"

namespace testsupport {

inline void StartGameAudio() {
    Content::GameAudio::RegisterClips();
    auto& audioInterface = platform::GameObject::Create("Audio").AddComponent<TBAudio::Interface::AudioInterface>();
    Content::GameAudio::Fill(audioInterface);
    auto audio = std::make_shared<TBAudio::AudioManager>();
    audio->Initialise(&audioInterface);
    TBCore::Brolvane::InitialiseAudioBrolvane(audio);
    TBCore::Brolvane::Audio()->SetSFXEnabled(true);
}

}  // namespace testsupport
