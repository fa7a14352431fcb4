/*
 * Registers the game's clips by path and, in a separate step, equips an audio interface with a
 * mixer, four snapshots and a sound list. The two steps meet only in the path text, the folder
 * followed by the clip name, so registration should run before Fill loads the clips. A new sound
 * needs a row in the clip table and a matching line in the sound list, and the compiler does not
 * compare their names.
 */
#include "content/audio/GameAudio.h"

#include <memory>
#include <string>

#include "core/audio/AudioSoundList.h"
#include "core/interface/AudioInterface.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixer.h"

namespace Content {

namespace {

struct ClipSpec {
    const char* name;
    float length;
};

// Short cues for the interface, longer stings for rewards, loops for music.
constexpr ClipSpec kClips[] = {
    {"ButtonPositive", 0.15f},
    {"ButtonNegative", 0.15f},
    {"AutoButton", 0.2f},
    {"UpgradeButton", 0.4f},
    {"Talk", 0.8f},
    {"NewRecord", 1.5f},
    {"PrizeBoxCoins", 1.2f},
    {"PrizeBoxTopReward", 2.0f},
    {"PrizeBoxKeyUnlocked", 1.0f},
    {"MusicMain", 92.0f},
    {"MusicMenu", 64.0f},
};

// Both music loops play at this volume, while the other clips keep Clip's default of 1.
constexpr float MUSIC_VOLUME = 0.6f;

// Builds the path exactly as RegisterClips does: "Talk" becomes "Audio/Talk".
TBAudio::AudioClipReference Clip(const char* name, float volume = 1.0f) {
    return {platform::AudioClip::Load(std::string(GameAudio::CLIP_FOLDER) + name), volume};
}

std::shared_ptr<const TBAudio::AudioSoundList> BuildSoundList() {
    auto list = std::make_shared<TBAudio::AudioSoundList>();
    // Example has no clip: a placeholder entry of the list.
    list->ButtonPositive = Clip("ButtonPositive");
    list->ButtonNegative = Clip("ButtonNegative");
    list->AutoButton = Clip("AutoButton");
    list->UpgradeButton = Clip("UpgradeButton");
    list->Talk = Clip("Talk");
    list->NewRecord = Clip("NewRecord");
    list->PrizeBoxCoins = Clip("PrizeBoxCoins");
    list->PrizeBoxTopReward = Clip("PrizeBoxTopReward");
    list->PrizeBoxKeyUnlocked = Clip("PrizeBoxKeyUnlocked");
    list->MusicMain = Clip("MusicMain", MUSIC_VOLUME);
    list->MusicMenu = Clip("MusicMenu", MUSIC_VOLUME);
    // The list is handed out as pointer to const, so it can be changed only while it is being
    // built here.
    return list;
}

}  // namespace

void GameAudio::RegisterClips() {
    for (const ClipSpec& clip : kClips) {
        platform::AudioClip::Register(std::string(CLIP_FOLDER) + clip.name, clip.length);
    }
}

void GameAudio::Fill(TBAudio::Interface::AudioInterface& audioInterface) {
    // The group order is the channel order: master, music, sound effects.
    auto mixer = platform::AudioMixer::Create(MIXER_NAME);
    mixer->AddGroup(MASTER_GROUP);
    mixer->AddGroup(MUSIC_GROUP);
    mixer->AddGroup(SFX_GROUP);

    audioInterface.m_audioMixer = mixer;
    // Each snapshot sets both the music and the effects group, so switching from one to another
    // leaves no level over from before. The master group is in none of them.
    audioInterface.m_allSnapshot = mixer->AddSnapshot("All", {{MUSIC_GROUP, 1.0f}, {SFX_GROUP, 1.0f}});
    audioInterface.m_noneSnapshot = mixer->AddSnapshot("None", {{MUSIC_GROUP, 0.0f}, {SFX_GROUP, 0.0f}});
    audioInterface.m_musicSnapshot = mixer->AddSnapshot("Music", {{MUSIC_GROUP, 1.0f}, {SFX_GROUP, 0.0f}});
    audioInterface.m_sfxSnapshot = mixer->AddSnapshot("SFX", {{MUSIC_GROUP, 0.0f}, {SFX_GROUP, 1.0f}});
    audioInterface.m_audioSoundList = BuildSoundList();
}

}  // namespace Content
