// The cross-promotion slots: when the interstitial, banner, boot and ambient
// slots claim a showing, with their saved counters, the cool-down and the
// device's connection, and what they put on screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/facade/CoreAccess.h"
#include "core/savedata/FrameworkBuckets.h"
#include "monetisation/crosspromotion/ui/CrossPromotionAmbient.h"
#include "monetisation/crosspromotion/ui/CrossPromotionBanner.h"
#include "monetisation/crosspromotion/ui/CrossPromotionInterstitialPopup.h"
#include "platform/objects/Lifetime.h"
#include "tests/monetisation/crosspromotion/CrossPromotionViewWorld.h"

namespace crosspromotionviews {
namespace {

using TBCore::SaveData::BucketCrossPromotion;
using TBCrossPromotion::UI::CrossPromotionAmbient;
using TBCrossPromotion::UI::CrossPromotionBanner;
using TBCrossPromotion::UI::CrossPromotionInterstitialPopup;

const std::string kVideo = "https://cdn.example/a.mp4";

// One step of a run of the advert manager's calls into the slot.
enum class Call { AskInterstitial, NetworkInterstitialShown, AskBanner };

// expect is compared for the two Ask calls and ignored for NetworkInterstitialShown, which gives
// no answer; that is why it defaults to false and Other() leaves it out.
struct Step {
    Call call;
    bool expect = false;
};

struct CounterCase {
    const char* name;
    const char* location;
    const char* customSettings;
    int savedCounter;
    bool shownBefore;
    std::vector<Step> steps;
};

class SlotCounterTest : public ::testing::TestWithParam<CounterCase> {};

TEST_P(SlotCounterTest, AnswersAsTheLocationsCountersSay) {
    const CounterCase& c = GetParam();
    CrossPromotionViewWorld world;
    // The saves are keyed by the location's name, here c.location, and not by the record id "loc"
    // that the advert points to. Both values go in before Start, so the manager and the display
    // are initialised with them in place.
    TBCore::Brolvane::Core()->SetInt(BucketCrossPromotion::CROSSPROMO_ADD_COUNTER, c.savedCounter, c.location);
    TBCore::Brolvane::Core()->SetBool(BucketCrossPromotion::CROSSPROMO_ADD_FIRST, c.shownBefore, c.location);
    world.Start();
    // No video is cached in this test, yet the cases expect true answers: whether the slot may
    // claim a showing is decided from counters and settings, without the file being on the device.
    world.Answer({{"a", "loc", "Rails", kVideo}}, {{"loc", c.location, c.customSettings}});

    std::vector<bool> answers;
    std::vector<bool> expected;
    for (const Step& step : c.steps) {
        switch (step.call) {
            case Call::AskInterstitial:
                answers.push_back(world.Display().CanShowCrossPromotionInterstitial());
                expected.push_back(step.expect);
                break;
            case Call::AskBanner:
                answers.push_back(world.Display().CanShowCrossPromotionBanner());
                expected.push_back(step.expect);
                break;
            case Call::NetworkInterstitialShown: world.Display().OtherInsterstitialShown(); break;
        }
    }
    EXPECT_EQ(answers, expected);
}

constexpr Step Ask(bool expect) { return {Call::AskInterstitial, expect}; }
constexpr Step Other() { return {Call::NetworkInterstitialShown}; }
constexpr Step Banner(bool expect) { return {Call::AskBanner, expect}; }

// In the first case adsBeforeFirst 2 holds until two network adverts have been counted; the third
// question then answers true and puts the counter back to 0. From there adsBetween 3 applies, so
// two more adverts still give false and the third gives true. The saved 10 of the restart case is
// more than adsBetween asks for, but minimumAdsBeforePerSession 1 needs an advert in this run. For
// the banner a false answer itself counts: 0 becomes 1, then 2, and the third question is true.
const CounterCase kCounterCases[] = {
    {"FirstAfterTwoThenEveryThreeMore", "Interstitial", R"({"adsBeforeFirst": 2, "adsBetween": 3})", 0, false,
     {Ask(false), Other(), Ask(false), Other(), Ask(true), Ask(false), Other(), Other(), Ask(false), Other(),
      Ask(true)}},
    {"ATrueAnswerResetsTheCounterEvenUnused", "Interstitial", R"({"adsBetween": 1})", 5, true,
     {Ask(true), Ask(false), Other(), Ask(true)}},
    {"AfterARestartTheRunNeedsItsOwnAdverts", "Interstitial", R"({"adsBetween": 1, "minimumAdsBeforePerSession": 1})",
     10, true, {Ask(false), Other(), Ask(true)}},
    {"ARefusedBannerCountsAsAnotherAdvert", "Banner", R"({"adsBeforeFirst": 2, "adsBetween": 1})", 0, false,
     {Banner(false), Banner(false), Banner(true), Banner(false), Banner(true)}},
};

INSTANTIATE_TEST_SUITE_P(Counters, SlotCounterTest, ::testing::ValuesIn(kCounterCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Offline nothing shows and no counter moves.
TEST(Slots, OfflineNoSlotShowsAndNoCounterMoves) {
    CrossPromotionViewWorld world;
    world.Start();
    // The video is cached before the device goes offline, so a missing file cannot explain why
    // nothing shows.
    world.CacheVideo(kVideo);
    world.Answer({{"i", "int", "Rails", kVideo}, {"b", "ban", "Rails", kVideo}, {"t", "boot", "Rails", kVideo},
                  {"m", "amb", "Rails", kVideo}},
                 {{"int", "Interstitial"}, {"ban", "Banner"}, {"boot", "Boot"}, {"amb", "Ambient"}});
    world.GoOffline();
    platform::GameObject& container = platform::GameObject::Create("Container", &world.Canvas().GetGameObject());

    EXPECT_FALSE(world.Display().CanShowCrossPromotionInterstitial());
    EXPECT_FALSE(world.Display().CanShowCrossPromotionBanner());
    EXPECT_FALSE(world.Display().TryShowBootPromotionInterstitial(nullptr));
    // Being offline does not refuse the ambient slot. The view is placed in the container and the
    // call returns true, but its visual container stays inactive, as the last check of the test
    // shows.
    ASSERT_TRUE(world.Display().TryShowCrossPromotionAmbient(&container.GetTransform()));
    world.Engine().Step(3);

    EXPECT_EQ(platform::FindObjectOfType<CrossPromotionInterstitialPopup>(), nullptr);
    // Interstitial and banner are checked under CROSSPROMO_ADD_COUNTER, boot and ambient under
    // CROSSPROMO_BOOT_COUNTER. Online, a refused banner would raise its counter to 1; here the
    // offline refusal leaves it at 0.
    for (const char* location : {"Interstitial", "Banner"}) {
        EXPECT_EQ(world.SavedInt(BucketCrossPromotion::CROSSPROMO_ADD_COUNTER, location), 0) << location;
    }
    for (const char* location : {"Boot", "Ambient"}) {
        EXPECT_EQ(world.SavedInt(BucketCrossPromotion::CROSSPROMO_BOOT_COUNTER, location), 0) << location;
        EXPECT_FALSE(TBCore::Brolvane::Core()->GetBool(BucketCrossPromotion::CROSSPROMO_BOOT_FIRST, false, location));
    }
    EXPECT_FALSE(platform::FindObjectOfType<TBCrossPromotion::UI::CrossPromotion>()->m_visualContainer->activeSelf());
}

// 60 s after an interstitial opened the slot still cools down; 61 s after,
// it does not.
TEST(Slots, TheInterstitialCoolsDownForItsTime) {
    CrossPromotionViewWorld world;
    world.Start();
    world.CacheVideo(kVideo);
    world.Answer({{"a", "int", "Rails", kVideo}}, {{"int", "Interstitial", R"({"coolDown": 60000})"}});
    EXPECT_FALSE(world.Display().IsCrossPromotionCoolingDown());
    // The slot is shown directly, without asking CanShowCrossPromotionInterstitial first, so it is
    // the opening that starts the cool-down and not a true answer.
    world.Display().ShowCrossPromotionInterstitial(nullptr, "before_results");
    ASSERT_NE(platform::FindObjectOfType<CrossPromotionInterstitialPopup>(), nullptr);

    // coolDown is in milliseconds, so 60000 is 60 s. At 60 s the slot still counts as cooling
    // down, so the limit itself belongs to the cool-down; the further second takes the time past
    // it.
    world.Engine().StepSeconds(60.0f);
    EXPECT_TRUE(world.Display().IsCrossPromotionCoolingDown());
    world.Engine().StepSeconds(1.0f);
    EXPECT_FALSE(world.Display().IsCrossPromotionCoolingDown());
}

struct BootCase {
    const char* name;
    const char* bootSettings;
    int savedBootCounter;
    bool shownBefore;
    bool expectShown;
    int expectSavedCounter;
};

class BootSlotTest : public ::testing::TestWithParam<BootCase> {};

// The boot location decides when; the interstitial location's advert shows,
// reported at the analytics location "boot".
TEST_P(BootSlotTest, ShowsAsTheBootCountersSay) {
    const BootCase& c = GetParam();
    CrossPromotionViewWorld world;
    TBCore::Brolvane::Core()->SetInt(BucketCrossPromotion::CROSSPROMO_BOOT_COUNTER, c.savedBootCounter, "Boot");
    TBCore::Brolvane::Core()->SetBool(BucketCrossPromotion::CROSSPROMO_BOOT_FIRST, c.shownBefore, "Boot");
    world.Start();
    world.CacheVideo(kVideo);
    // The two adverts carry different names so that the check on GetCurrentAdAnalyticName can tell
    // them apart: "Rails" belongs to the interstitial location and "Ferries" to the boot location.
    world.Answer({{"i", "int", "Rails", kVideo}, {"t", "boot", "Ferries", kVideo}},
                 {{"int", "Interstitial"}, {"boot", "Boot", c.bootSettings}});

    int finished = 0;
    EXPECT_EQ(world.Display().TryShowBootPromotionInterstitial([&finished] { ++finished; }), c.expectShown);
    // The second call is refused even where the first one showed the pop-up, and the counter is
    // read after both, so a repeated call must not count another boot.
    EXPECT_FALSE(world.Display().TryShowBootPromotionInterstitial(nullptr)) << "decided once a run";
    EXPECT_EQ(world.SavedInt(BucketCrossPromotion::CROSSPROMO_BOOT_COUNTER, "Boot"), c.expectSavedCounter);
    world.Engine().Step(2);
    auto* popUp = platform::FindObjectOfType<CrossPromotionInterstitialPopup>();
    ASSERT_EQ(popUp != nullptr, c.expectShown);
    if (popUp == nullptr) return;
    EXPECT_EQ(popUp->m_crossPromotion->GetCurrentAdAnalyticName(), "Rails");
    EXPECT_EQ(world.Analytics().Lines(),
              std::vector<std::string>{"tamble_intersitial_displayed name=Rails location=boot"});
    popUp->PressedX();
    world.Engine().Step(5);
    EXPECT_EQ(finished, 1);
}

// bootsBeforeFirst applies while nothing has been shown and bootsBetween afterwards. The saved
// count is compared before it is raised: with bootsBetween 2, a saved 1 is below 2, so the boot is
// skipped and 2 is saved; the next boot finds 2, shows and saves 0. With bootsBeforeFirst 0, a
// count of 0 is already enough, so the first boot shows.
const BootCase kBootCases[] = {
    {"NoBootsBeforeTheFirstShowsOnTheFirstBoot", R"({"bootsBeforeFirst": 0})", 0, false, true, 0},
    {"BootsBeforeTheFirstAreCounted", R"({"bootsBeforeFirst": 2})", 1, false, false, 2},
    {"TheBootAfterThemShows", R"({"bootsBeforeFirst": 2})", 2, false, true, 0},
    {"BootsBetweenAreSkipped", R"({"bootsBetween": 2})", 1, true, false, 2},
    {"TheBootAfterTheSkippedOnesShows", R"({"bootsBetween": 2})", 2, true, true, 0},
};

INSTANTIATE_TEST_SUITE_P(Boots, BootSlotTest, ::testing::ValuesIn(kBootCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Without a boot location the slot is decided for the run, showing nothing.
TEST(Slots, WithoutABootLocationTheBootSlotShowsNothing) {
    CrossPromotionViewWorld world;
    world.Start();
    world.CacheVideo(kVideo);
    world.Answer({{"i", "int", "Rails", kVideo}}, {{"int", "Interstitial"}});
    EXPECT_FALSE(world.Display().TryShowBootPromotionInterstitial(nullptr));
    world.Engine().Step();
    EXPECT_EQ(platform::FindObjectOfType<CrossPromotionInterstitialPopup>(), nullptr);
}

// The banner goes on the core canvas and reports played after one advert;
// a new banner replaces the one showing.
TEST(Slots, TheBannerPlaysOnceOnTheCoreCanvasThenReports) {
    CrossPromotionViewWorld world;
    world.Decoder().SetDefaultClip(platform::FakeVideoDecoder::Clip(5, 10.0));
    world.Start();
    world.CacheVideo(kVideo);
    // loopList would let the rotation go round again, so the single "played" shows that the banner
    // ends after one advert even when its list repeats.
    world.Answer({{"a", "ban", "Rails", kVideo}}, {{"ban", "Banner", R"({"loopList": true})"}});
    std::vector<std::string> calls;
    world.Display().ShowCrossPromotionBanner([&] { calls.push_back("played"); }, [&] { calls.push_back("failed"); });
    auto* banner = platform::FindObjectOfType<CrossPromotionBanner>();
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(banner->GetTransform().GetParent(), &world.Canvas().GetTransform());

    world.Engine().Step(20);
    EXPECT_EQ(calls, std::vector<std::string>{"played"});
    EXPECT_EQ(platform::FindObjectOfType<CrossPromotionBanner>(), nullptr);

    world.Display().ShowCrossPromotionBanner(nullptr, nullptr);
    // Called twice with no frame between them, so the second call meets a banner that is still
    // standing. The step then lets the replaced object be removed before the count.
    world.Display().ShowCrossPromotionBanner(nullptr, nullptr);
    world.Engine().Step();
    int banners = 0;
    const platform::Transform& canvas = world.Canvas().GetTransform();
    // FindObjectOfType gives a single object, which would not reveal a second banner, so the
    // canvas's children are counted.
    for (int i = 0; i < canvas.GetChildCount(); ++i) {
        banners += canvas.GetChild(i).GetGameObject().GetComponent<CrossPromotionBanner>() != nullptr ? 1 : 0;
    }
    EXPECT_EQ(banners, 1);
}

// The ambient view goes into the container only while its location can show.
TEST(Slots, TheAmbientViewNeedsALocationThatCanShow) {
    CrossPromotionViewWorld world;
    world.Start();
    platform::GameObject& container = platform::GameObject::Create("Container", &world.Canvas().GetGameObject());
    // No answer has arrived yet, so there is no "Ambient" record and the slot refuses. The next
    // two stages use a record with showAds false, then one with it true.
    EXPECT_FALSE(world.Display().TryShowCrossPromotionAmbient(&container.GetTransform()));
    Place hidden{"amb", "Ambient"};
    hidden.showAds = false;
    world.Answer({{"a", "amb", "Rails", kVideo}}, {hidden});
    EXPECT_FALSE(world.Display().TryShowCrossPromotionAmbient(&container.GetTransform()));
    world.Answer({{"a", "amb", "Rails", kVideo}}, {{"amb", "Ambient"}});
    ASSERT_TRUE(world.Display().TryShowCrossPromotionAmbient(&container.GetTransform()));
    ASSERT_EQ(container.GetTransform().GetChildCount(), 1);
    EXPECT_NE(container.GetTransform().GetChild(0).GetGameObject().GetComponent<CrossPromotionAmbient>(), nullptr);
}

// "timeBefore" 30000: the ambient view stays hidden for the first 30 s of
// the run, and plays when placed after them.
TEST(Slots, TheAmbientViewWaitsForTheRunTime) {
    CrossPromotionViewWorld world;
    world.Start();
    world.CacheVideo(kVideo);
    world.Answer({{"a", "amb", "Rails", kVideo, -1}}, {{"amb", "Ambient", R"({"timeBefore": 30000})"}});
    platform::GameObject& early = platform::GameObject::Create("Early", &world.Canvas().GetGameObject());
    // The call reports that the view was placed, not that it plays: it returns true during the
    // waiting time, and the decoder has opened no file five frames later.
    ASSERT_TRUE(world.Display().TryShowCrossPromotionAmbient(&early.GetTransform()));
    world.Engine().Step(5);
    EXPECT_TRUE(world.Decoder().GetOpened().empty());

    world.Engine().StepSeconds(30.0f);
    platform::GameObject& late = platform::GameObject::Create("Late", &world.Canvas().GetGameObject());
    ASSERT_TRUE(world.Display().TryShowCrossPromotionAmbient(&late.GetTransform()));
    world.Engine().Step(3);
    EXPECT_FALSE(world.Decoder().GetOpened().empty());
}

}  // namespace
}  // namespace crosspromotionviews
