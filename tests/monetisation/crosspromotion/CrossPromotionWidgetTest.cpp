// The cross-promotion views: how often the ambient view plays an advert
// before the rotation moves on, the static picture after a video that is
// not playable in time, the interstitial's close button counted down on real
// time, a tap on an advert through the pointer, an advert that cannot play,
// and a location's record kept while its advert plays.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "monetisation/ads/AdEvents.h"
#include "monetisation/crosspromotion/ui/CrossPromotion.h"
#include "monetisation/crosspromotion/ui/CrossPromotionAmbient.h"
#include "monetisation/crosspromotion/ui/CrossPromotionBanner.h"
#include "monetisation/crosspromotion/ui/CrossPromotionInterstitialPopup.h"
#include "platform/device/SystemUrl.h"
#include "platform/frame/Time.h"
#include "platform/objects/Lifetime.h"
#include "platform/objects/Ref.h"
#include "server/requests/CrossPromotionAd.h"
#include "tests/monetisation/crosspromotion/CrossPromotionViewWorld.h"

namespace crosspromotionviews {
namespace {

using TBCrossPromotion::UI::CrossPromotion;
using TBCrossPromotion::UI::CrossPromotionAmbient;
using TBCrossPromotion::UI::CrossPromotionBanner;
using TBCrossPromotion::UI::CrossPromotionInterstitialPopup;

const std::string kVideoA = "https://cdn.example/a.mp4";
const std::string kVideoB = "https://cdn.example/b.mp4";

// Starts the world with video A cached and shows it in the ambient slot, in a
// new container on the canvas: the container, or null when the slot refused.
platform::GameObject* ShowCachedAmbient(CrossPromotionViewWorld& world) {
    world.Start();
    world.CacheVideo(kVideoA);
    world.Answer({{"a", "amb", "Rails", kVideoA, -1}}, {{"amb", "Ambient"}});
    world.Engine().Step();
    platform::GameObject& container = platform::GameObject::Create("Container", &world.Canvas().GetGameObject());
    return world.Display().TryShowCrossPromotionAmbient(&container.GetTransform()) ? &container : nullptr;
}

// Half a second a play: 5 frames at 10 a second.
platform::VideoClipInfo ShortClip(std::optional<int> prepareFrames = 1) {
    return platform::FakeVideoDecoder::Clip(5, 10.0, prepareFrames);
}

// The files the decoder was asked to open, as the adverts' letters.
std::string Plays(const platform::FakeVideoDecoder& decoder) {
    std::string plays;
    for (const std::string& path : decoder.GetOpened()) {
        if (path == CrossPromotionViewWorld::VideoFile(kVideoA)) {
            plays += "A";
        } else {
            plays += path == CrossPromotionViewWorld::VideoFile(kVideoB) ? "B" : "?";
        }
    }
    return plays;
}

struct LoopCase {
    const char* name;
    int loopCount;
    const char* expectPlays;
    int expectIndex;
};

class AmbientLoopTest : public ::testing::TestWithParam<LoopCase> {};

// An advert with loop count n plays n + 1 times before the rotation moves on;
// a negative count repeats it for as long as the view stands.
TEST_P(AmbientLoopTest, PlaysTheAdvertItsLoopsThenMovesTheRotation) {
    const LoopCase& c = GetParam();
    CrossPromotionViewWorld world;
    world.Decoder().SetDefaultClip(ShortClip());
    world.Start();
    world.CacheVideo(kVideoA);
    world.CacheVideo(kVideoB);
    world.Answer({{"a", "amb", "Rails", kVideoA, c.loopCount}, {"b", "amb", "Ferries", kVideoB, 0}},
                 {{"amb", "Ambient", R"({"loopList": true})"}});
    world.Engine().Step();

    platform::GameObject& container = platform::GameObject::Create("Container", &world.Canvas().GetGameObject());
    ASSERT_TRUE(world.Display().TryShowCrossPromotionAmbient(&container.GetTransform()));
    for (int frame = 0; frame < 200 && Plays(world.Decoder()).size() < 6; ++frame) world.Engine().Step();

    EXPECT_EQ(Plays(world.Decoder()).substr(0, 6), c.expectPlays);
    EXPECT_EQ(world.Location("Ambient")->GetIndex(), c.expectIndex);
    EXPECT_EQ(world.SavedInt("CrossPromotionLocIndex", "Ambient"), c.expectIndex);
}

const LoopCase kLoopCases[] = {
    {"LoopCountTwoPlaysThreeTimes", 2, "AAABAA", 0},
    {"LoopCountZeroPlaysOnce", 0, "ABABAB", 0},
    {"NegativeLoopCountRepeatsForEver", -1, "AAAAAA", 0},
};

INSTANTIATE_TEST_SUITE_P(Loops, AmbientLoopTest, ::testing::ValuesIn(kLoopCases),
                         [](const auto& info) { return std::string(info.param.name); });

// After AAAB the rotation has wrapped to A and A is playing again: the
// index moved on when A's last loop began and again after B.
TEST(AmbientLoop, TheRotationIndexMovesWhenTheLastLoopBegins) {
    CrossPromotionViewWorld world;
    world.Decoder().SetDefaultClip(ShortClip());
    world.Start();
    world.CacheVideo(kVideoA);
    world.CacheVideo(kVideoB);
    world.Answer({{"a", "amb", "Rails", kVideoA, 2}, {"b", "amb", "Ferries", kVideoB, 0}},
                 {{"amb", "Ambient", R"({"loopList": true})"}});
    world.Engine().Step();
    platform::GameObject& container = platform::GameObject::Create("Container", &world.Canvas().GetGameObject());
    ASSERT_TRUE(world.Display().TryShowCrossPromotionAmbient(&container.GetTransform()));

    std::vector<std::string> indexAtEachPlay;
    size_t seen = 0;
    for (int frame = 0; frame < 200 && seen < 5; ++frame) {
        world.Engine().Step();
        if (world.Decoder().GetOpened().size() > seen) {
            seen = world.Decoder().GetOpened().size();
            indexAtEachPlay.push_back(std::to_string(world.Location("Ambient")->GetIndex()));
        }
    }
    EXPECT_EQ(indexAtEachPlay, (std::vector<std::string>{"0", "0", "1", "0", "0"}));
}

struct WaitCase {
    const char* name;
    int64_t maxAdDownloadTimeMs;
    std::optional<int> prepareFrames;
    bool expectVideo;
};

class VideoWaitTest : public ::testing::TestWithParam<WaitCase> {};

// A video that is not playable within the longest wait gives way to the
// advert's picture, shown in white; one that is ready in time shows its own
// frames.
TEST_P(VideoWaitTest, FallsBackToThePictureAfterTheLongestWait) {
    const WaitCase& c = GetParam();
    CrossPromotionViewWorld world;
    world.Settings().maxAdDownloadTime = c.maxAdDownloadTimeMs;
    world.Decoder().SetDefaultClip(platform::FakeVideoDecoder::Clip(600, 10.0, c.prepareFrames));
    world.Start();
    world.CacheVideo(kVideoA);
    world.Answer({{"a", "int", "Rails", kVideoA, 0, "pictures/a.png"}}, {{"int", "Interstitial"}});

    ASSERT_EQ(CrossPromotionManager::MaxWaitTime(), c.maxAdDownloadTimeMs / 1000);
    world.Display().ShowCrossPromotionInterstitial(nullptr, "before_results");
    auto* popUp = platform::FindObjectOfType<CrossPromotionInterstitialPopup>();
    ASSERT_NE(popUp, nullptr);
    CrossPromotion& widget = *popUp->m_crossPromotion;
    world.Engine().Step(60);

    platform::VideoPlayer* player = widget.GetVideoPlayer();
    ASSERT_NE(player, nullptr);
    const auto& shown = widget.m_image->GetTexture();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown == player->GetTexture(), c.expectVideo);
    EXPECT_EQ(player->IsPlaying(), c.expectVideo);
    EXPECT_EQ(shown->GetEncodedBytes().empty(), c.expectVideo) << "the picture keeps its bytes";
    EXPECT_EQ(widget.m_image->GetColor(), platform::Color::White());
    EXPECT_TRUE(widget.m_visualContainer->activeSelf());
}

const WaitCase kWaitCases[] = {
    {"ReadyWithinTheWaitPlays", 2000, 15, true},
    {"ReadyJustAfterTheWaitShowsThePicture", 2000, 25, false},
    {"NeverReadyShowsThePicture", 2000, std::nullopt, false},
    {"NoWaitAllowedPlaysWhatIsReadyNextFrame", 0, 1, true},
    {"NoWaitAllowedGivesUpOnASlowerVideo", 0, 2, false},
};

INSTANTIATE_TEST_SUITE_P(Waits, VideoWaitTest, ::testing::ValuesIn(kWaitCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The picture replaces the video only once the wait is over: before it,
// nothing is shown.
TEST(VideoWait, ThePictureComesOnlyAfterTheWait) {
    CrossPromotionViewWorld world;
    world.Settings().maxAdDownloadTime = 2000;
    world.Decoder().SetDefaultClip(platform::FakeVideoDecoder::NeverPrepared());
    world.Start();
    world.CacheVideo(kVideoA);
    world.Answer({{"a", "int", "Rails", kVideoA, 0, "pictures/a.png"}}, {{"int", "Interstitial"}});
    world.Display().ShowCrossPromotionInterstitial(nullptr, "before_results");
    CrossPromotion& widget = *platform::FindObjectOfType<CrossPromotionInterstitialPopup>()->m_crossPromotion;

    world.Engine().Step(19);
    EXPECT_EQ(widget.m_image->GetTexture(), nullptr);
    EXPECT_FALSE(widget.m_visualContainer->activeSelf());
    world.Engine().Step(3);
    ASSERT_NE(widget.m_image->GetTexture(), nullptr);
    EXPECT_TRUE(widget.m_visualContainer->activeSelf());
}

// The ambient view fades its video in over the first half second and out
// over the last, on the fixed step's frames.
TEST(AmbientFade, TheVideoFadesInAndOut) {
    CrossPromotionViewWorld world;
    platform::Time::SetFixedDeltaTime(0.1f);
    world.Decoder().SetDefaultClip(platform::FakeVideoDecoder::Clip(20, 10.0));
    platform::GameObject* container = ShowCachedAmbient(world);
    ASSERT_NE(container, nullptr);
    world.Engine().Step(2);
    auto* widget = platform::FindObjectOfType<CrossPromotion>();
    ASSERT_NE(widget, nullptr);
    ASSERT_NE(widget->GetVideoPlayer(), nullptr);

    std::vector<float> alphas;
    for (int i = 0; i < 20; ++i) {
        alphas.push_back(widget->m_image->GetColor().a);
        world.Engine().Step();
    }
    EXPECT_FLOAT_EQ(alphas[0], 0.0f);
    EXPECT_LT(alphas[1], alphas[2]);
    EXPECT_LT(alphas[2], alphas[3]);
    EXPECT_FLOAT_EQ(alphas[10], 1.0f);
    EXPECT_LT(alphas[19], 0.5f);
}

// Counted down on real time: the timer shows 3, 2 and 1, and the close icon
// comes after three seconds even while the game's time stands still.
TEST(InterstitialPopUp, TheCloseButtonComesAfterItsDelayOnRealTime) {
    CrossPromotionViewWorld world;
    world.Decoder().SetDefaultClip(platform::FakeVideoDecoder::Clip(600, 10.0));
    world.Start();
    world.CacheVideo(kVideoA);
    world.Answer({{"a", "int", "Rails", kVideoA}}, {{"int", "Interstitial", R"({"delayBeforeClose": 3000})"}});
    platform::Time::SetTimeScale(0.0f);
    world.Display().ShowCrossPromotionInterstitial(nullptr, "before_results");
    auto* popUp = platform::FindObjectOfType<CrossPromotionInterstitialPopup>();
    ASSERT_NE(popUp, nullptr);

    std::vector<std::string> shown;
    for (int frame = 0; frame < 40; ++frame) {
        const std::string text = popUp->m_closeButtonTimerObject->activeSelf()
                                     ? popUp->m_closeButtonTimerText->GetText()
                                     : std::string("X");
        if (shown.empty() || shown.back() != text) shown.push_back(text);
        world.Engine().Step();
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"3", "2", "1", "X"}));
    EXPECT_TRUE(popUp->m_closeButtonIconObject->activeSelf());
    platform::Time::SetTimeScale(1.0f);
}

// A tap on the advert opens the promoted game's store page, closes the
// pop-up (which hands the caller back) and reports the click with the
// advert's name.
TEST(InterstitialPopUp, ATapOnTheAdvertOpensItsStorePage) {
    CrossPromotionViewWorld world;
    world.Decoder().SetDefaultClip(platform::FakeVideoDecoder::Clip(600, 10.0));
    world.Start();
    world.CacheVideo(kVideoA);
    Advert advert{"a", "int", "Rails", kVideoA};
    advert.actionUrl = "market://details?id=com.maker.rails";
    world.Answer({advert}, {{"int", "Interstitial"}});
    int finished = 0;
    world.Display().ShowCrossPromotionInterstitial([&finished] { ++finished; }, "before_results");
    world.Engine().Step(3);
    auto* popUp = platform::FindObjectOfType<CrossPromotionInterstitialPopup>();
    ASSERT_NE(popUp, nullptr);

    testsupport::UIWorld::Tap(testsupport::UIWorld::CentreOf(*popUp->m_crossPromotion->m_image));
    world.Engine().Step(10);

    EXPECT_EQ(platform::SystemUrl::GetOpened(), std::vector<std::string>{"market://details?id=com.maker.rails"});
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(platform::FindObjectOfType<CrossPromotionInterstitialPopup>(), nullptr);
    EXPECT_EQ(world.Analytics().Lines(),
              (std::vector<std::string>{"tamble_intersitial_displayed name=Rails location=before_results",
                                        "tamble_intersitial_clicked name=Rails location=before_results"}));
}

// An action address of another scheme is never opened.
TEST(InterstitialPopUp, AnActionAddressOfAnotherSchemeIsRefused) {
    CrossPromotionViewWorld world;
    world.Decoder().SetDefaultClip(platform::FakeVideoDecoder::Clip(600, 10.0));
    world.Start();
    world.CacheVideo(kVideoA);
    Advert advert{"a", "int", "Rails", kVideoA};
    advert.actionUrl = "intent://run#Intent;scheme=x;end";
    world.Answer({advert}, {{"int", "Interstitial"}});
    world.Display().ShowCrossPromotionInterstitial(nullptr, "before_results");
    world.Engine().Step(3);
    auto* popUp = platform::FindObjectOfType<CrossPromotionInterstitialPopup>();
    ASSERT_NE(popUp, nullptr);
    testsupport::UIWorld::Tap(testsupport::UIWorld::CentreOf(*popUp->m_crossPromotion->m_image));
    EXPECT_TRUE(platform::SystemUrl::GetOpened().empty());
}

// Without a video or a picture there is nothing to show: the pop-up closes
// itself and the caller is handed back once.
TEST(InterstitialPopUp, AnAdvertWithNothingToShowClosesThePopUp) {
    CrossPromotionViewWorld world;
    world.Start();
    world.Answer({{"a", "int", "Rails", "", 0, "pictures/broken.png"}}, {{"int", "Interstitial"}});
    int finished = 0;
    world.Display().ShowCrossPromotionInterstitial([&finished] { ++finished; }, "before_results");
    world.Engine().Step(10);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(platform::FindObjectOfType<CrossPromotionInterstitialPopup>(), nullptr);
}

// A banner whose advert cannot play (the device went offline) reports
// played once, while its object still stands, then goes.
TEST(Banner, AnAdvertThatCannotPlayReportsPlayedOnceBeforeItsObjectGoes) {
    CrossPromotionViewWorld world;
    world.Start();
    world.CacheVideo(kVideoA);
    world.Answer({{"a", "ban", "Rails", kVideoA}}, {{"ban", "Banner"}});
    std::vector<std::string> calls;
    platform::Ref<CrossPromotionBanner> banner;
    world.Display().ShowCrossPromotionBanner(
        [&] {
            calls.push_back(banner && !banner->GetGameObject().IsDestroyPending() ? "played, banner standing"
                                                                                   : "played, banner gone");
        },
        [&] { calls.push_back("failed"); });
    banner.Reset(platform::FindObjectOfType<CrossPromotionBanner>());
    ASSERT_TRUE(banner);
    world.GoOffline();
    world.Engine().Step(2);

    EXPECT_EQ(calls, std::vector<std::string>{"played, banner standing"});
    EXPECT_FALSE(banner);
}

// While the ambient view plays the location's advert a new answer leaves the
// location's record as it was; it takes effect once the view is gone.
TEST(AmbientView, ANewRecordWaitsUntilTheViewStopsPlaying) {
    CrossPromotionViewWorld world;
    world.Decoder().SetDefaultClip(ShortClip());
    platform::GameObject* container = ShowCachedAmbient(world);
    ASSERT_NE(container, nullptr);
    world.Engine().Step(3);
    ASSERT_NE(platform::FindObjectOfType<CrossPromotion>()->GetVideoPlayer(), nullptr);

    Place muted{"amb", "Ambient"};
    muted.mute = true;
    world.Answer({{"a", "amb", "Rails", kVideoA, -1}}, {muted});
    EXPECT_FALSE(world.Location("Ambient")->GetMuted());

    platform::Destroy(*container);
    world.Engine().Step();
    EXPECT_EQ(world.Location("Ambient")->GetPlayHolds(), 0);
    EXPECT_TRUE(world.Location("Ambient")->GetMuted());
}

// An unmuted video plays through an audio source that falls silent while
// another advert shows.
TEST(AmbientView, ItsSoundIsMutedWhileAnotherAdvertShows) {
    CrossPromotionViewWorld world;
    world.Decoder().SetDefaultClip(platform::FakeVideoDecoder::Clip(600, 10.0));
    platform::GameObject* container = ShowCachedAmbient(world);
    ASSERT_NE(container, nullptr);
    world.Engine().Step(3);
    CrossPromotion& widget = *platform::FindObjectOfType<CrossPromotion>();
    ASSERT_NE(widget.GetAudioSource(), nullptr);
    EXPECT_EQ(widget.GetVideoPlayer()->GetTargetAudioSource(0), widget.GetAudioSource());

    TBAds::Ads::AdEvents::SendAdStartedShowEvent();
    EXPECT_TRUE(widget.GetAudioSource()->GetMute());
    TBAds::Ads::AdEvents::SendAdShownEvent("before_results");
    EXPECT_FALSE(widget.GetAudioSource()->GetMute());
}

}  // namespace
}  // namespace crosspromotionviews
