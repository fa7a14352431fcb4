// Video players: preparing from a file after the frames the decoder names,
// or never; the frame following game time until the clip's length has
// played; stopping; and the simulated decoder's view of files on disk.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/frame/Time.h"
#include "platform/objects/GameObject.h"
#include "platform/objects/Lifetime.h"
#include "platform/storage/Files.h"
#include "platform/video/FakeVideoDecoder.h"
#include "platform/video/SimulatedVideoDecoder.h"
#include "platform/video/VideoPlayer.h"
#include "tests/support/TestEngine.h"

using namespace platform;

namespace {

// Frames of 1/10 s against clips of 10 frames a second: one clip frame per
// engine frame.
constexpr float FRAME = 0.1f;

class VideoPlayerTest : public ::testing::Test {
protected:
    VideoPlayerTest() {
        // The body runs after the members below are built, so the decoder is in place before a
        // test can prepare or play anything.
        VideoDecoder::Set(m_decoder);
        // Nothing may start by itself: each test decides when preparing begins, after it has
        // chosen the clip.
        m_player.SetPlayOnAwake(false);
        m_player.SetUrl("/videos/clip.mp4");
    }

    // Members are built in the order they are declared, and the player's object needs a running
    // engine, so this one has to stay first.
    testsupport::TestEngine m_engine{FRAME};
    std::shared_ptr<FakeVideoDecoder> m_decoder = std::make_shared<FakeVideoDecoder>();
    VideoPlayer& m_player = GameObject::Create("Video").AddComponent<VideoPlayer>();
};

struct PrepareCase {
    const char* name;
    // None stands for a clip that never becomes ready.
    std::optional<int> prepareFrames;
    int framesStepped;
    bool expectPrepared;
};

// The fixture already derives from testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in a second Test base.
class VideoPrepareTest : public VideoPlayerTest, public ::testing::WithParamInterface<PrepareCase> {};

TEST_P(VideoPrepareTest, IsPreparedAfterTheDecodersFramesOrNever) {
    const PrepareCase& c = GetParam();
    // The clip must be set before Prepare, which is what opens the file: 20 frames at 10 a second.
    m_decoder->SetDefaultClip(FakeVideoDecoder::Clip(20, 10.0, c.prepareFrames));
    m_player.Prepare();
    // Preparing is not finished within the call, even for a clip that needs a single frame.
    EXPECT_FALSE(m_player.IsPrepared());
    EXPECT_EQ(m_player.GetTexture(), nullptr);
    m_engine.Step(c.framesStepped);
    EXPECT_EQ(m_player.IsPrepared(), c.expectPrepared);
    EXPECT_EQ(m_player.GetTexture() != nullptr, c.expectPrepared);
    // Until the clip is ready the player reports no texture and a count of 0, not the clip's 20
    // frames.
    EXPECT_EQ(m_player.GetFrameCount(), c.expectPrepared ? 20 : 0);
    EXPECT_EQ(m_decoder->GetOpened(), std::vector<std::string>{"/videos/clip.mp4"});
}

// Four and five steps against a clip of five frames pin the exact frame on which it turns ready.
const PrepareCase kPrepareCases[] = {
    {"OneFrameIsReadyOnTheNextFrame", 1, 1, true},
    {"FiveFramesNotAfterFour", 5, 4, false},
    {"FiveFramesAfterFive", 5, 5, true},
    {"NeverPreparesWhateverTheWait", std::nullopt, 600, false},
};

INSTANTIATE_TEST_SUITE_P(Clips, VideoPrepareTest, ::testing::ValuesIn(kPrepareCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(VideoPlayerTest, PlaysItsFramesOnGameTimeAndStopsAfterItsLength) {
    m_decoder->SetDefaultClip(FakeVideoDecoder::Clip(5, 10.0));
    // Play on an unprepared player prepares first and starts by itself once the clip is ready.
    m_player.Play();
    EXPECT_FALSE(m_player.IsPlaying()) << "still preparing";
    m_engine.Step();
    ASSERT_TRUE(m_player.IsPrepared());
    ASSERT_TRUE(m_player.IsPlaying());
    EXPECT_EQ(m_player.GetFrame(), 0);
    EXPECT_DOUBLE_EQ(m_player.GetLength(), 0.5);
    EXPECT_EQ(m_player.GetTexture()->GetWidth(), 320);

    std::vector<int64_t> frames;
    // The bound of 8 ends the loop should the player never stop by itself.
    for (int i = 0; i < 8 && m_player.IsPlaying(); ++i) {
        m_engine.Step();
        frames.push_back(m_player.GetFrame());
    }
    // Frame 0 was shown on the step that prepared the clip. Four steps bring frames 1 to 4; the
    // fifth reaches 5 x 0.1 s = 0.5 s, the whole length, so the last frame stays and playing ends.
    EXPECT_EQ(frames, (std::vector<int64_t>{1, 2, 3, 4, 4}));
    EXPECT_FALSE(m_player.IsPlaying());
}

TEST_F(VideoPlayerTest, FrozenGameTimeHoldsTheFrame) {
    m_decoder->SetDefaultClip(FakeVideoDecoder::Clip(5, 10.0));
    m_player.Play();
    m_engine.Step(3);
    const int64_t frame = m_player.GetFrame();
    // The engine goes on stepping, but game time stands still; the player counts as playing all
    // the while.
    Time::SetTimeScale(0.0f);
    m_engine.Step(10);
    EXPECT_EQ(m_player.GetFrame(), frame);
    EXPECT_TRUE(m_player.IsPlaying());
    // The scale is not the player's own but set through a static call, so it is put back here. The
    // checks above are EXPECTs, so a failing one still reaches this line.
    Time::SetTimeScale(1.0f);
}

TEST_F(VideoPlayerTest, StopEndsPlayingAndTheNextPlayPreparesAgain) {
    m_decoder->SetDefaultClip(FakeVideoDecoder::Clip(50, 10.0));
    m_player.Play();
    m_engine.Step(3);
    m_player.Stop();
    EXPECT_FALSE(m_player.IsPlaying());
    EXPECT_FALSE(m_player.IsPrepared());
    // -1 means no frame at all, as opposed to 0, the first one.
    EXPECT_EQ(m_player.GetFrame(), -1);
    m_player.Play();
    m_engine.Step();
    EXPECT_TRUE(m_player.IsPlaying());
    // Stop dropped the prepared clip, so the second Play opened the file again.
    EXPECT_EQ(m_decoder->GetOpened().size(), 2u);
}

TEST_F(VideoPlayerTest, KeepsItsAudioRouting) {
    AudioSource& source = m_player.GetGameObject().AddComponent<AudioSource>();
    EXPECT_TRUE(m_player.IsAudioTrackEnabled(0));
    EXPECT_EQ(m_player.GetTargetAudioSource(0), nullptr);
    m_player.SetAudioOutputMode(VideoAudioOutputMode::AudioSource);
    m_player.SetTargetAudioSource(0, &source);
    m_player.EnableAudioTrack(1, false);
    EXPECT_EQ(m_player.GetTargetAudioSource(0), &source);
    EXPECT_FALSE(m_player.IsAudioTrackEnabled(1));
    // The player must notice that the source is gone and give null, not a pointer to a destroyed
    // component.
    DestroyImmediate(source);
    EXPECT_EQ(m_player.GetTargetAudioSource(0), nullptr);
}

// The program's decoder: a file with bytes plays, a missing or empty one
// never becomes playable.
TEST(SimulatedVideoDecoderTest, PlaysFilesWithBytesOnly) {
    SimulatedVideoDecoder decoder;
    const std::string folder = Files::PersistentDataPath();
    const std::string full = folder + "/full.mp4";
    const std::string empty = folder + "/empty.mp4";
    ASSERT_TRUE(Files::WriteAllText(full, "video bytes"));
    ASSERT_TRUE(Files::WriteAllText(empty, ""));

    const VideoClipInfo clip = decoder.Open(full);
    EXPECT_EQ(clip.prepareFrames, 1);
    // The content is no real video, so the length is the decoder's constant and not something read
    // from the file.
    EXPECT_DOUBLE_EQ(clip.Length(), SimulatedVideoDecoder::LENGTH_SECONDS);
    EXPECT_FALSE(decoder.Open(empty).prepareFrames.has_value());
    EXPECT_FALSE(decoder.Open(folder + "/missing.mp4").prepareFrames.has_value());
    // A path that exists but is a folder counts as unplayable too.
    EXPECT_FALSE(decoder.Open(folder).prepareFrames.has_value());
}

}  // namespace
