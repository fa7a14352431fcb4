// The game's sounds: the clips (by resource path), the mixer with its master,
// music and sound-effect groups and the four snapshots the switches choose
// between, and the sound list naming the clips.
#pragma once

namespace TBAudio::Interface {
class AudioInterface;
}

namespace Content {

class GameAudio {
public:
    static constexpr const char* CLIP_FOLDER = "Audio/";
    static constexpr const char* MIXER_NAME = "GameMixer";
    static constexpr const char* MASTER_GROUP = "Master";
    static constexpr const char* MUSIC_GROUP = "Music";
    static constexpr const char* SFX_GROUP = "SFX";

    // The clips, under CLIP_FOLDER.
    static void RegisterClips();
    // A new mixer, its snapshots and the sound list into the interface's fields.
    static void Fill(TBAudio::Interface::AudioInterface& audioInterface);
};

}  // namespace Content
