// Start-up brings audio and haptics up from the first scene: the content's
// mixer and sound list behind the audio access, the switches a previous run
// saved, and the "Haptics" object behind the haptics access.
#include <gtest/gtest.h>

#include "content/RegisterContent.h"
#include "content/scenes/BootScene.h"
#include "core/facade/HapticsAccess.h"
#include "core/haptics/HapticsManager.h"
#include "platform/device/DeviceMemory.h"
#include "platform/device/Haptics.h"
#include "platform/objects/Lifetime.h"
#include "platform/objects/SceneManager.h"
#include "tests/core/AudioFixture.h"

namespace {

using namespace audiotest;
using TBHaptics::Haptics::HapticsManager;

// The clip events, haptic pulses and stored preferences outlive a single test, so the constructor
// resets them; the exact counts the tests expect depend on that. No audio manager is made here: it
// appears only when Boot loads the scene.
class AudioStartUp : public ::testing::Test {
protected:
    AudioStartUp() {
        testsupport::UseMemoryStorage();
        platform::AudioLog::Clear();
        platform::HapticFeedback::ClearPulses();
        platform::DeviceMemory::SetSystemMemorySize(4096);
    }

    // Content has to be registered before the load, since that is what makes the scene's name
    // known. ASSERT_TRUE returns from Boot alone, so after a failed load the calling test still
    // runs on, with the failure recorded.
    void Boot() {
        RegisterContent();
        ASSERT_TRUE(platform::SceneManager::LoadScene(Content::BootScene::NAME));
        m_engine.Step();
    }

    testsupport::TestEngine m_engine{FRAME};
};

TEST_F(AudioStartUp, TheButtonsOfTheSoundListPlayOnTheSoundEffectsChannel) {
    Boot();
    Brolvane::AudioAccess* audio = Brolvane::Audio();
    ASSERT_NE(audio, nullptr);
    const TBAudio::AudioSoundList* sounds = audio->GetAudioSoundList();
    ASSERT_NE(sounds, nullptr);
    // A sound list entry may carry no clip, as Example does; the entries checked below must have
    // one.
    EXPECT_EQ(sounds->Example.audioClip, nullptr);
    ASSERT_NE(sounds->ButtonPositive.audioClip, nullptr);
    EXPECT_NE(sounds->MusicMain.audioClip, nullptr);

    audio->PlaySFX(sounds->ButtonPositive, 0, true, false, nullptr, AudioManager::CHANNEL_SFX, 1.0f);
    const auto plays = EventsOf(platform::AudioEvent::Kind::Play);
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(plays[0].clip, "ButtonPositive");
    EXPECT_EQ(plays[0].group, "SFX");
    EXPECT_EQ(plays[0].source, "SFX Channel (2)");
    EXPECT_FLOAT_EQ(plays[0].audibleVolume, 1.0f);
}

// The store is gone before Boot runs, so the switch can reach the start-up only through the
// preferences.
TEST_F(AudioStartUp, TheSwitchesAPreviousRunSavedChooseTheMix) {
    {
        auto store = LoadStore();
        store->SetBool(BucketAudio::SFX_ENABLED, "", false);
        store->SaveToDisk();
        platform::PlayerPrefs::Save();
    }
    Boot();
    EXPECT_TRUE(Brolvane::Audio()->GetMusicEnabled());
    EXPECT_FALSE(Brolvane::Audio()->GetSFXEnabled());

    const TBAudio::AudioSoundList* sounds = Brolvane::Audio()->GetAudioSoundList();
    // A switched-off channel still plays: the event is logged at audible volume 0, which is why
    // two plays are expected rather than one.
    Brolvane::Audio()->PlaySFX(sounds->ButtonNegative, 0, true, false, nullptr, AudioManager::CHANNEL_SFX, 1.0f);
    Brolvane::Audio()->PlayMusic(sounds->MusicMenu, 0, true, true, nullptr, AudioManager::CHANNEL_MUSIC, 1.0f);
    const auto plays = EventsOf(platform::AudioEvent::Kind::Play);
    ASSERT_EQ(plays.size(), 2u);
    EXPECT_FLOAT_EQ(plays[0].audibleVolume, 0.0f);
    // Any volume above zero passes, so the check doesn't depend on the exact level the content
    // gives this clip.
    EXPECT_GT(plays[1].audibleVolume, 0.0f);
}

TEST_F(AudioStartUp, HapticsSitOnTheirOwnObjectBehindTheHapticsAccess) {
    Boot();
    HapticsManager* manager = platform::FindObjectOfType<HapticsManager>();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->GetName(), "Haptics");
    ASSERT_NE(Brolvane::Haptics(), nullptr);
    EXPECT_TRUE(Brolvane::Haptics()->GetSupported());
    // One trigger must give one pulse, counted from the list the constructor emptied.
    Brolvane::Haptics()->Trigger(TBHaptics::Haptics::HapticType::SUCCESS);
    EXPECT_EQ(platform::HapticFeedback::GetPulses().size(), 1u);
}

}  // namespace
