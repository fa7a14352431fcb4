// Audio sources: how long a sound plays at a pitch and after a delay, loops,
// one-shots over the clip, stopping and silencing, and what the log records.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioLog.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/objects/GameObject.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestEngine.h"

using namespace platform;

namespace {

// Frames of 1/8 s add up exactly, so the edges below are exact.
constexpr float FRAME = 0.125f;

// Builds a clip directly, with its length in seconds, so these tests need no registered path.
std::shared_ptr<const AudioClip> MakeClip(const char* name, float length) {
    return std::make_shared<const AudioClip>(name, length);
}

// Members are initialised in the order declared, so the engine exists before the object is
// created; keep m_engine above m_source. The log is static and outlives each test, so it is
// cleared here for the event counts to start from zero. The source is only referenced, not owned,
// by the fixture.
class AudioSourceTest : public ::testing::Test {
protected:
    AudioSourceTest() : m_source(GameObject::Create("Speaker").AddComponent<AudioSource>()) { AudioLog::Clear(); }

    testsupport::TestEngine m_engine{FRAME};
    AudioSource& m_source;
};

// Both times are seconds since Play and lie one frame apart, which pins the end of the sound to a
// single frame.
struct LengthCase {
    const char* name;
    float length;
    float pitch;
    float stillPlayingAt;
    float endedBy;
};

TEST_F(AudioSourceTest, PlaysForTheClipLengthScaledByPitch) {
    const LengthCase cases[] = {
        {"pitch 1 plays the clip's length", 1.0f, 1.0f, 0.875f, 1.0f},
        {"pitch 2 plays it in half the time", 1.0f, 2.0f, 0.375f, 0.5f},
        {"pitch 0.5 takes twice as long", 1.0f, 0.5f, 1.875f, 2.0f},
        {"a negative pitch plays backwards as fast", 1.0f, -2.0f, 0.375f, 0.5f},
        {"pitch above the limit is held at 3", 3.0f, 10.0f, 0.875f, 1.0f},
    };
    // A sound lasts its length divided by the size of the pitch, held to 3 at most: 1 / 0.5 gives
    // 2 s, and 3 s at pitch 10 gives 3 / 3 = 1 s. One source serves all the cases, each having
    // ended before the next begins.
    for (const LengthCase& c : cases) {
        SCOPED_TRACE(c.name);
        m_source.SetClip(MakeClip("Tone", c.length));
        m_source.SetPitch(c.pitch);
        m_source.Play();
        m_engine.StepSeconds(c.stillPlayingAt);
        EXPECT_TRUE(m_source.IsPlaying());
        // Steps only the difference, because the engine has already moved to the first time.
        m_engine.StepSeconds(c.endedBy - c.stillPlayingAt);
        EXPECT_FALSE(m_source.IsPlaying());
    }
}

TEST_F(AudioSourceTest, ADelayInSamplesCountsAsPlayingAndPushesTheEndBack) {
    m_source.SetClip(MakeClip("Tone", 1.0f));
    // The delay is counted at the reference rate, so half of that rate is 0.5 s and the clip of 1
    // s ends at 1.5 s.
    m_source.Play(AudioClip::REFERENCE_SAMPLE_RATE / 2);
    EXPECT_TRUE(m_source.IsPlaying());
    m_engine.StepSeconds(1.375f);
    EXPECT_TRUE(m_source.IsPlaying());
    m_engine.StepSeconds(0.125f);
    EXPECT_FALSE(m_source.IsPlaying());

    const auto events = AudioLog::GetEvents();
    ASSERT_EQ(events.size(), 1u);
    // The log holds the delay in seconds, not in samples.
    EXPECT_DOUBLE_EQ(events[0].delay, 0.5);
}

TEST_F(AudioSourceTest, AChangeOfPitchPartWayAppliesToWhatIsLeft) {
    m_source.SetClip(MakeClip("Tone", 1.0f));
    m_source.Play();
    m_engine.StepSeconds(0.5f);
    // Half a second of the clip is left, which takes 0.25 s at pitch 2: still playing after one
    // frame, over after the second.
    m_source.SetPitch(2.0f);
    m_engine.StepSeconds(0.125f);
    EXPECT_TRUE(m_source.IsPlaying());
    m_engine.StepSeconds(0.125f);
    EXPECT_FALSE(m_source.IsPlaying());
}

TEST_F(AudioSourceTest, ALoopPlaysUntilStoppedOrUntilTheEndOfThePassWhenTurnedOff) {
    m_source.SetClip(MakeClip("Loop", 1.0f));
    m_source.SetLoop(true);
    m_source.Play();
    // Ten full passes and a quarter of the eleventh, so 0.75 s of the pass remains when looping is
    // turned off.
    m_engine.StepSeconds(10.25f);
    EXPECT_TRUE(m_source.IsPlaying());

    m_source.SetLoop(false);
    m_engine.StepSeconds(0.625f);
    EXPECT_TRUE(m_source.IsPlaying());
    m_engine.StepSeconds(0.125f);
    EXPECT_FALSE(m_source.IsPlaying());

    m_source.SetLoop(true);
    m_source.Play();
    // No frame runs between Stop and the check, so stopping takes effect within the call, even on
    // a loop.
    m_source.Stop();
    EXPECT_FALSE(m_source.IsPlaying());
}

TEST_F(AudioSourceTest, OneShotsPlayOverTheClipAndStopEndsThemAll) {
    auto mixer = AudioMixer::Create("Mixer");
    mixer->AddGroup("Master");
    auto sfx = mixer->AddGroup("SFX");
    sfx->SetVolume(0.5f);
    m_source.SetOutputAudioMixerGroup(sfx);
    m_source.SetVolume(0.8f);
    m_source.SetClip(MakeClip("Engine", 0.25f));
    m_source.Play();
    // The last argument scales the source's volume for this sound alone, so the log shows 0.8 *
    // 0.5 = 0.4 as its volume.
    m_source.PlayOneShot(MakeClip("Horn", 1.0f), 0.5f);

    // The clip of 0.25 s is over by now and the horn has half a second left, so only the one-shot
    // keeps the source playing.
    m_engine.StepSeconds(0.5f);
    EXPECT_TRUE(m_source.IsPlaying()) << "the one-shot outlasts the clip";
    m_source.Stop();
    EXPECT_FALSE(m_source.IsPlaying());

    const auto events = AudioLog::GetEvents();
    // One Stop ends every sound of the source and is logged once, giving three events.
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].kind, AudioEvent::Kind::Play);
    EXPECT_EQ(events[0].clip, "Engine");
    EXPECT_EQ(events[0].group, "SFX");
    EXPECT_EQ(events[0].source, "Speaker");
    EXPECT_FLOAT_EQ(events[0].volume, 0.8f);
    // The audible volume also takes in the group: 0.8 * 0.5 = 0.4, while the plain volume stays at
    // 0.8.
    EXPECT_FLOAT_EQ(events[0].audibleVolume, 0.4f);
    EXPECT_EQ(events[1].kind, AudioEvent::Kind::PlayOneShot);
    EXPECT_EQ(events[1].clip, "Horn");
    EXPECT_FLOAT_EQ(events[1].volume, 0.4f);
    EXPECT_EQ(events[2].kind, AudioEvent::Kind::Stop);
    // Compares the two times by their difference, so the test does not depend on where the
    // engine's time starts.
    EXPECT_DOUBLE_EQ(events[2].time - events[0].time, 0.5);
}

TEST_F(AudioSourceTest, PlaysNothingWithoutAClipOrWhileInactive) {
    testsupport::LogCapture log;
    m_source.Play();
    m_source.PlayOneShot(nullptr);
    EXPECT_FALSE(m_source.IsPlaying());
    EXPECT_TRUE(log.Contains("Play without a clip"));

    m_source.SetClip(MakeClip("Tone", 1.0f));
    m_source.GetGameObject().SetActive(false);
    m_source.Play();
    m_source.PlayOneShot(MakeClip("Horn", 1.0f));
    // The object is active again before the check, which shows that the refused sounds were
    // dropped and not held back until activation.
    m_source.GetGameObject().SetActive(true);
    EXPECT_FALSE(m_source.IsPlaying());
    EXPECT_TRUE(AudioLog::GetEvents().empty());
}

TEST_F(AudioSourceTest, DeactivatingItsObjectSilencesTheSource) {
    m_source.SetClip(MakeClip("Tone", 5.0f));
    m_source.Play();
    m_source.PlayOneShot(MakeClip("Horn", 5.0f));
    m_source.GetGameObject().SetActive(false);
    // No frame passes between the two calls and both sounds last 5 s, so only the deactivation can
    // have ended them; activating again does not resume them.
    m_source.GetGameObject().SetActive(true);
    EXPECT_FALSE(m_source.IsPlaying());
}

TEST_F(AudioSourceTest, VolumeAndPitchRefuseWhatIsNotFinite) {
    testsupport::LogCapture log;
    m_source.SetVolume(1.5f);
    EXPECT_FLOAT_EQ(m_source.GetVolume(), 1.0f);
    m_source.SetVolume(-0.5f);
    EXPECT_FLOAT_EQ(m_source.GetVolume(), 0.0f);
    // Finite volumes are clamped to 0 to 1, but a value that is not finite changes nothing: the
    // volume stays at the 0 just set and the pitch at its initial 1.
    m_source.SetVolume(std::numeric_limits<float>::quiet_NaN());
    m_source.SetPitch(std::numeric_limits<float>::infinity());
    EXPECT_FLOAT_EQ(m_source.GetVolume(), 0.0f);
    EXPECT_FLOAT_EQ(m_source.GetPitch(), 1.0f);
    EXPECT_TRUE(log.Contains("volume that is not finite ignored"));
    EXPECT_TRUE(log.Contains("pitch that is not finite ignored"));
}

TEST_F(AudioSourceTest, AFreeSoundGoesToNoGroupAtTheVolumeAsked) {
    AudioSource::PlayClipAtPoint(MakeClip("Coin", 0.5f), Vector3{3.0f, 0.0f, 1.0f});
    // A null clip is passed over without an event, so the log holds the coin alone.
    AudioSource::PlayClipAtPoint(nullptr, Vector3::Zero());

    const auto events = AudioLog::GetEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].kind, AudioEvent::Kind::PlayClipAtPoint);
    EXPECT_EQ(events[0].clip, "Coin");
    EXPECT_TRUE(events[0].group.empty());
    EXPECT_TRUE(events[0].source.empty());
    EXPECT_FLOAT_EQ(events[0].audibleVolume, 1.0f);
}

TEST(AudioClipTest, ClipsLoadByPathIgnoringCaseAndAreNamedByTheirLastSegment) {
    testsupport::LogCapture log;
    AudioClip::Register("Audio/Whistle", 1.25f);
    // A negative length does not prevent registration; the clip loads with length 0.
    AudioClip::Register("Audio/Broken", -1.0f);

    const auto whistle = AudioClip::Load("audio/WHISTLE");
    ASSERT_NE(whistle, nullptr);
    // The name keeps the case given at registration, not that of the path asked for.
    EXPECT_EQ(whistle->GetName(), "Whistle");
    EXPECT_FLOAT_EQ(whistle->GetLength(), 1.25f);
    EXPECT_EQ(AudioClip::Load("Audio/Broken")->GetLength(), 0.0f);
    EXPECT_EQ(AudioClip::Load("Audio/Missing"), nullptr);
    EXPECT_TRUE(log.Contains("no clip at 'Audio/Missing'"));
}

TEST(AudioLogTest, KeepsOnlyTheLatestEvents) {
    AudioLog::Clear();
    auto clip = MakeClip("Tick", 0.1f);
    // Goes five past the limit, so the log has to drop events to stay at its size. These sounds
    // need neither a source nor the fixture's engine.
    for (size_t i = 0; i < AudioLog::MAX_EVENTS + 5; ++i) AudioSource::PlayClipAtPoint(clip, Vector3::Zero());
    EXPECT_EQ(AudioLog::GetEvents().size(), AudioLog::MAX_EVENTS);
}

}  // namespace
