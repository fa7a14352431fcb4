// The audio manager's channels: one per mixer group, plays with and without
// force, callbacks one clip length later, stops, volumes set at once or faded
// on game time, one-shots and the free sound.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/audio/AudioChannel.h"
#include "platform/objects/Lifetime.h"
#include "platform/objects/SceneManager.h"
#include "platform/frame/Time.h"
#include "tests/core/AudioFixture.h"

namespace {

using namespace audiotest;
using Kind = platform::AudioEvent::Kind;

// Channel numbers double as indexes: the same value selects the channel in a play call, in
// GetChannel and in the world's Source.
constexpr int MUSIC = AudioManager::CHANNEL_MUSIC;
constexpr int SFX = AudioManager::CHANNEL_SFX;

// Every test gets its own audio world. Sounds are requested through Access, time moves only when
// the engine is stepped, and results are read from the sources or from the logged audio events.
class AudioChannels : public ::testing::Test {
protected:
    AudioWorld m_world;
};

TEST_F(AudioChannels, OneChannelPerMixerGroupInMixerOrderSurvivingSceneLoads) {
    AudioManager& manager = m_world.Manager();
    ASSERT_EQ(manager.GetChannelCount(), 3);
    const char* names[] = {"Master Channel (0)", "Music Channel (1)", "SFX Channel (2)"};
    const char* groups[] = {"Master", "Music", "SFX"};
    for (int i = 0; i < 3; ++i) {
        TBAudio::AudioChannel* channel = manager.GetChannel(i);
        ASSERT_NE(channel, nullptr);
        EXPECT_EQ(channel->GetName(), names[i]);
        EXPECT_EQ(channel->GetAudioSource()->GetOutputAudioMixerGroup()->GetName(), groups[i]);
    }

    // The new scene creates nothing, so a channel found after the load must have survived from
    // before it.
    platform::SceneManager::RegisterScene("Empty", [](platform::Scene&) {});
    ASSERT_TRUE(platform::SceneManager::LoadScene("Empty"));
    m_world.m_engine.Step();
    EXPECT_NE(manager.GetChannel(MUSIC), nullptr);
    // Three channels use numbers 0 to 2. The first number past the end gives null.
    EXPECT_EQ(manager.GetChannel(3), nullptr);
}

// The third argument is force and the fourth is loop. Two seconds outlast both clips, so the
// ignored callback would have run by then if the refused play had kept it.
TEST_F(AudioChannels, APlayWithoutForceOnAPlayingChannelIsIgnoredWithItsCallback) {
    int first = 0;
    int ignored = 0;
    m_world.Access().PlayMusic(MakeClip("Theme", 1.0f), 0, false, false, [&first] { ++first; }, MUSIC, 1.0f);
    m_world.Access().PlayMusic(MakeClip("Other", 0.25f), 0, false, false, [&ignored] { ++ignored; }, MUSIC, 1.0f);
    m_world.m_engine.StepSeconds(2.0f);

    EXPECT_EQ(first, 1);
    EXPECT_EQ(ignored, 0);
    const auto plays = EventsOf(Kind::Play);
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(plays[0].clip, "Theme");
    EXPECT_EQ(plays[0].group, "Music");
}

// A forced play replaces the held callback but does not cancel the wait already running. "Long"
// starts at 0 s and "Next" at 0.5 s, so the waits end at 1.0 s and 1.5 s.
TEST_F(AudioChannels, AForcedPlayRestartsTheChannelAndTakesOverTheCallback) {
    std::vector<std::string> calls;
    m_world.Access().PlaySFX(MakeClip("Long", 1.0f), 0, true, false, [&calls] { calls.push_back("long"); }, SFX, 1.0f);
    m_world.m_engine.StepSeconds(0.5f);
    m_world.Access().PlaySFX(MakeClip("Next", 1.0f, 0.5f), 0, true, false, [&calls] { calls.push_back("next"); },
                             SFX, 1.0f);
    EXPECT_EQ(m_world.Source(SFX).GetClip()->GetName(), "Next");
    // The clip reference carries its own volume, here 0.5, and the play applies it to the source.
    EXPECT_FLOAT_EQ(m_world.Source(SFX).GetVolume(), 0.5f);

    // The first play's wait ends first, but calls the callback held now.
    m_world.m_engine.StepSeconds(0.625f);
    EXPECT_EQ(calls, (std::vector<std::string>{"next"}));
    // The clock moves from 1.125 s to 1.625 s, past the end of the second wait at 1.5 s, so "next"
    // is called again and "long" never is.
    m_world.m_engine.StepSeconds(0.5f);
    EXPECT_EQ(calls, (std::vector<std::string>{"next", "next"}));
}

// The callback belongs to the play, not to each pass of the loop. It is absent at 0.875 s, has run
// by 1.125 s, and does not repeat in five more seconds.
TEST_F(AudioChannels, ALoopingClipKeepsPlayingAndCallsBackOnceAfterOneLength) {
    int calls = 0;
    m_world.Access().PlayMusic(MakeClip("Loop", 1.0f), 0, false, true, [&calls] { ++calls; }, MUSIC, 1.0f);
    m_world.m_engine.StepSeconds(0.875f);
    EXPECT_EQ(calls, 0);
    m_world.m_engine.StepSeconds(0.25f);
    EXPECT_EQ(calls, 1);
    m_world.m_engine.StepSeconds(5.0f);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(m_world.Source(MUSIC).IsPlaying());
    EXPECT_TRUE(m_world.Source(MUSIC).GetLoop());
}

TEST_F(AudioChannels, ACallbackMayStartTheNextPlayOnItsOwnChannel) {
    int plays = 0;
    // The function captures itself by reference to be able to pass itself on, so it must stay
    // alive while the engine steps. Callbacks come at about 0.5, 1.0 and 1.5 s. The first two
    // start another track and the third stops the chain.
    std::function<void()> next = [this, &plays, &next] {
        // Force is set so that the new play is accepted even if the channel still counts as
        // playing when the callback runs.
        if (++plays < 3) m_world.Access().PlayMusic(MakeClip("Track", 0.5f), 0, true, false, next, MUSIC, 1.0f);
    };
    m_world.Access().PlayMusic(MakeClip("Track", 0.5f), 0, true, false, next, MUSIC, 1.0f);
    m_world.m_engine.StepSeconds(3.0f);
    EXPECT_EQ(plays, 3);
    EXPECT_EQ(EventsOf(Kind::Play).size(), 3u);
}

// Numbers outside 0 to 2 must leave every channel alone, while a valid stop silences that channel
// only.
TEST_F(AudioChannels, StopEndsTheClipAndItsOneShotsAndIgnoresNumbersOutsideTheList) {
    m_world.Access().PlaySFX(MakeClip("Engine", 5.0f), 0, true, true, nullptr, SFX, 1.0f);
    m_world.Access().PlayOneShotSFX(MakeClip("Horn", 5.0f), 1.0f, SFX, 1.0f);
    m_world.Access().PlayMusic(MakeClip("Theme", 5.0f), 0, true, true, nullptr, MUSIC, 1.0f);
    m_world.Access().Stop(-1);
    m_world.Access().Stop(7);
    EXPECT_TRUE(m_world.Source(SFX).IsPlaying());

    m_world.Access().Stop(SFX);
    EXPECT_FALSE(m_world.Source(SFX).IsPlaying());
    EXPECT_TRUE(m_world.Source(MUSIC).IsPlaying());
    // One event also shows that the two ignored stops logged nothing, and that the clip and its
    // one-shot end with a single stop.
    EXPECT_EQ(EventsOf(Kind::Stop).size(), 1u);
}

TEST_F(AudioChannels, SetChannelVolumeSetsTheSourceAtOnce) {
    m_world.Access().SetChannelVolume(MUSIC, 0.25f);
    EXPECT_FLOAT_EQ(m_world.Source(MUSIC).GetVolume(), 0.25f);
    // Neither 9 nor -1 names a channel, so the set and the fade are both dropped and the music
    // volume stays at 0.25.
    m_world.Access().SetChannelVolume(9, 0.5f);
    m_world.Access().SetChannelVolumeInTime(-1, 0.5f, 1.0f);
    m_world.m_engine.Step();
    EXPECT_FLOAT_EQ(m_world.Source(MUSIC).GetVolume(), 0.25f);
}

// The volume falls from 1 to 0 over 0.5 s in steps of 0.25, so one frame is 0.125 s of game time.
// The first step is taken inside the call itself, which is why 0.75 is read before any frame runs.
TEST_F(AudioChannels, AFadeFollowsGameTimeAndEndsExactlyOnItsTarget) {
    m_world.Manager();
    m_world.m_engine.Step();  // a frame before, so the call's own step counts a whole frame
    m_world.Access().SetChannelVolumeInTime(MUSIC, 0.0f, 0.5f);

    std::vector<float> volumes{m_world.Source(MUSIC).GetVolume()};
    for (int frame = 0; frame < 3; ++frame) {
        m_world.m_engine.Step();
        volumes.push_back(m_world.Source(MUSIC).GetVolume());
    }
    // Quarters are exact in binary floating point, so the lists can be compared without a
    // tolerance.
    EXPECT_EQ(volumes, (std::vector<float>{0.75f, 0.5f, 0.25f, 0.0f}));

    m_world.m_engine.Step();  // the fade's last step, which ends it
    // A fade that was still alive would pull this value back towards 0 during the next four
    // frames.
    m_world.Source(MUSIC).SetVolume(0.5f);
    m_world.m_engine.Step(4);
    EXPECT_FLOAT_EQ(m_world.Source(MUSIC).GetVolume(), 0.5f);
}

TEST_F(AudioChannels, AFadeHoldsWhileGameTimeIsFrozenAndTheNextPlaySetsTheVolumeAnew) {
    m_world.Manager();
    m_world.m_engine.Step();
    m_world.Access().SetChannelVolumeInTime(SFX, 0.0f, 1.0f);
    // Read after the call, because the fade's first step may already have lowered the volume.
    const float started = m_world.Source(SFX).GetVolume();
    platform::Time::SetTimeScale(0.0f);
    m_world.m_engine.Step(8);
    EXPECT_FLOAT_EQ(m_world.Source(SFX).GetVolume(), started);
    platform::Time::SetTimeScale(1.0f);

    // The fade lasts one second, or eight frames, so after two frames it is still unfinished when
    // the forced play sets the clip's own 0.9.
    m_world.m_engine.Step(2);
    m_world.Access().PlaySFX(MakeClip("Ding", 0.25f, 0.9f), 0, true, false, nullptr, SFX, 1.0f);
    EXPECT_FLOAT_EQ(m_world.Source(SFX).GetVolume(), 0.9f);
}

// The one-shot's volume is the clip's 0.5 times the requested 0.5, giving 0.25. Pitch belongs to
// the source, so 1.5 also applies to the engine clip, which stays assigned.
TEST_F(AudioChannels, AOneShotPlaysOverTheClipAndItsPitchThenAppliesToTheSource) {
    m_world.Access().PlaySFX(MakeClip("Engine", 5.0f), 0, true, true, nullptr, SFX, 1.0f);
    m_world.Access().PlayOneShotSFX(MakeClip("Horn", 0.5f, 0.5f), 0.5f, SFX, 1.5f);

    const auto oneShots = EventsOf(Kind::PlayOneShot);
    ASSERT_EQ(oneShots.size(), 1u);
    EXPECT_EQ(oneShots[0].clip, "Horn");
    EXPECT_FLOAT_EQ(oneShots[0].volume, 0.25f);
    EXPECT_FLOAT_EQ(m_world.Source(SFX).GetPitch(), 1.5f);
    EXPECT_EQ(m_world.Source(SFX).GetClip()->GetName(), "Engine");
}

// Without a channel the sound has no mixer group, and neither the clip's 0.3 nor the one-shot's
// 0.5 lowers it. The second call uses 3, the first number past the list.
TEST_F(AudioChannels, NumbersOutsideTheListPlayAFreeSoundAtFullVolume) {
    int calls = 0;
    m_world.Access().PlaySFX(MakeClip("Coin", 0.25f, 0.3f), 0, true, false, [&calls] { ++calls; },
                             AudioManager::CHANNEL_ONESHOT, 1.0f);
    m_world.Access().PlayOneShotSFX(MakeClip("Chime", 0.25f, 0.3f), 0.5f, 3, 2.0f);
    m_world.m_engine.StepSeconds(1.0f);

    const auto free = EventsOf(Kind::PlayClipAtPoint);
    ASSERT_EQ(free.size(), 2u);
    EXPECT_EQ(free[0].clip, "Coin");
    EXPECT_EQ(free[1].clip, "Chime");
    for (const auto& event : free) {
        EXPECT_TRUE(event.group.empty());
        EXPECT_FLOAT_EQ(event.audibleVolume, 1.0f);
    }
    EXPECT_EQ(calls, 0) << "a free sound calls nothing back";
}

// Tries the free sound and both channels, since each path has to check for the absent clip itself
// or be guarded before it.
TEST_F(AudioChannels, AReferenceWithoutAClipPlaysNothingAndCallsNothing) {
    int calls = 0;
    const AudioClipReference empty;
    for (int channel : {AudioManager::CHANNEL_ONESHOT, MUSIC, SFX}) {
        m_world.Access().PlaySFX(empty, 0, true, false, [&calls] { ++calls; }, channel, 1.0f);
        m_world.Access().PlayOneShotSFX(empty, 1.0f, channel, 1.0f);
    }
    m_world.m_engine.StepSeconds(1.0f);
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(platform::AudioLog::GetEvents().empty());
}

TEST_F(AudioChannels, ADestroyedChannelPlaysNothingAndTheOthersGoOn) {
    AudioManager& manager = m_world.Manager();
    platform::Destroy(manager.GetChannel(MUSIC)->GetGameObject());
    // Destruction takes effect by the end of this step. The slot then reads as null, and the later
    // channel keeps its number, so SFX still finds its own source.
    m_world.m_engine.Step();
    EXPECT_EQ(manager.GetChannel(MUSIC), nullptr);

    m_world.Access().PlayMusic(MakeClip("Theme", 1.0f), 0, true, false, nullptr, MUSIC, 1.0f);
    m_world.Access().SetChannelVolumeInTime(MUSIC, 0.0f, 1.0f);
    m_world.Access().Stop(MUSIC);
    m_world.Access().PlaySFX(MakeClip("Ding", 1.0f), 0, true, false, nullptr, SFX, 1.0f);
    const auto plays = EventsOf(Kind::Play);
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(plays[0].clip, "Ding");
}

// Builds its own world instead of using the fixture, because it needs the option without a
// delegate. With no channels every number lies outside the list, so music falls back to a free
// sound.
TEST(AudioWithoutDelegate, HasNoChannelsPlaysFreeSoundsAndKeepsBothSwitchesOn) {
    AudioWorld world(AudioWorld::Options{.withDelegate = false});
    EXPECT_EQ(world.Manager().GetChannelCount(), 0);
    EXPECT_EQ(world.Access().GetAudioSoundList(), nullptr);
    EXPECT_TRUE(world.Access().GetMusicEnabled());
    EXPECT_TRUE(world.Access().GetSFXEnabled());

    world.Access().PlayMusic(MakeClip("Theme", 1.0f), 0, true, true, nullptr, MUSIC, 1.0f);
    // Both switches start on, and a change is still remembered without a delegate.
    world.Access().SetSFXEnabled(false);
    world.Access().SetChannelVolumeInTime(MUSIC, 0.0f, 1.0f);
    EXPECT_EQ(EventsOf(Kind::PlayClipAtPoint).size(), 1u);
    EXPECT_FALSE(world.Access().GetSFXEnabled());
}

}  // namespace
