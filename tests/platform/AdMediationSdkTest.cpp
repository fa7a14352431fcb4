// The ad-mediation seam: reports reach listeners on a later frame through the
// event relay, and the simulated network's four ways for adverts to end.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/ads/AdMediationEventRelay.h"
#include "platform/ads/AdMediationSdk.h"
#include "platform/ads/FakeAdMediationSdk.h"
#include "platform/ads/SimulatedAdMediationSdk.h"
#include "platform/frame/Time.h"
#include "platform/objects/GameObject.h"
#include "platform/objects/Lifetime.h"
#include "tests/support/TestEngine.h"

namespace {

using namespace platform::ads;
using Lines = std::vector<std::string>;

// Writes each report down as "T what", T the seconds since `start` to a tenth.
class Recorder final : public InterstitialListener, public RewardedVideoListener, public BannerListener {
public:
    // With the default start the stamps count from the engine's own zero. A test that compares
    // whole lines passes the current real time instead, so that its stamps begin at 0.0.
    explicit Recorder(double start = 0.0) : m_start(start) {}

    // The texts below are compared word for word with the expected lists in kModeCases, so
    // changing one means changing those lists as well.
    void OnInterstitialAdReady() override { Add("interstitial ready"); }
    void OnInterstitialAdLoadFailed(const AdError& e) override { Add("interstitial load failed " + Text(e)); }
    void OnInterstitialAdShowSucceeded() override { Add("interstitial show succeeded"); }
    void OnInterstitialAdShowFailed(const AdError& e) override { Add("interstitial show failed " + Text(e)); }
    void OnInterstitialAdClicked() override { Add("interstitial clicked"); }
    void OnInterstitialAdOpened() override { Add("interstitial opened"); }
    void OnInterstitialAdClosed() override { Add("interstitial closed"); }

    void OnRewardedVideoAdOpened() override { Add("rewarded opened"); }
    void OnRewardedVideoAdClosed() override { Add("rewarded closed"); }
    // Written out as words because streaming or converting a bool to text would give 1 or 0.
    void OnRewardedVideoAvailabilityChanged(bool available) override {
        Add(std::string("rewarded available ") + (available ? "true" : "false"));
    }
    void OnRewardedVideoAdStarted() override { Add("rewarded started"); }
    void OnRewardedVideoAdEnded() override { Add("rewarded ended"); }
    void OnRewardedVideoAdRewarded(const AdPlacementInfo& p) override { Add("rewarded rewarded " + Text(p)); }
    void OnRewardedVideoAdShowFailed(const AdError& e) override { Add("rewarded show failed " + Text(e)); }
    void OnRewardedVideoAdClicked(const AdPlacementInfo& p) override { Add("rewarded clicked " + Text(p)); }

    void OnBannerAdLoaded() override { Add("banner loaded"); }
    void OnBannerAdLoadFailed(const AdError& e) override { Add("banner load failed " + Text(e)); }
    void OnBannerAdClicked() override { Add("banner clicked"); }
    void OnBannerAdScreenPresented() override { Add("banner presented"); }
    void OnBannerAdScreenDismissed() override { Add("banner dismissed"); }
    void OnBannerAdLeftApplication() override { Add("banner left application"); }

    // Refers to the live list, so it grows as the engine is stepped; a copy is needed to compare
    // an earlier moment.
    const Lines& Reports() const { return m_lines; }

private:
    // Gives, for example, "520 No internet connection".
    static std::string Text(const AdError& e) { return std::to_string(e.code) + " " + e.description; }
    // Placement, reward name and amount, as in "results_double Reward 1".
    static std::string Text(const AdPlacementInfo& p) {
        return p.placementName + " " + p.rewardName + " " + std::to_string(p.rewardAmount);
    }
    // Uses real time, not game time, so the stamps still advance when the time scale is 0.
    // Rounding to a tenth hides the small delay before the frame that delivers a report: 5.03 s
    // becomes 50.3, then 50, and is written as "5.0".
    void Add(const std::string& what) {
        const double seconds = std::round((platform::Time::realtimeSinceStartupAsDouble() - m_start) * 10.0) / 10.0;
        char stamp[32];
        std::snprintf(stamp, sizeof stamp, "%.1f ", seconds);
        m_lines.push_back(stamp + what);
    }

    double m_start;
    Lines m_lines;
};

// One recorder is registered for all three kinds of advert, so their reports land in a single list
// and their order relative to each other can be checked.
void Listen(AdMediationSdk& sdk, const std::shared_ptr<Recorder>& recorder) {
    sdk.AddInterstitialListener(recorder);
    sdk.AddRewardedVideoListener(recorder);
    sdk.AddBannerListener(recorder);
}

// Goes through the life of a relay in order: none yet, one alive, a listener that has gone, and
// the relay destroyed. A report must reach a listener only in the second stage, and there only
// after a step.
TEST(AdMediationSdk, ReportsArriveOnALaterFrameAndOnlyThroughALiveRelay) {
    testsupport::TestEngine engine;
    auto sdk = std::make_shared<FakeAdMediationSdk>();
    auto recorder = std::make_shared<Recorder>();
    Listen(*sdk, recorder);

    sdk->SendInterstitialAdReady();
    engine.Step();
    EXPECT_TRUE(recorder->Reports().empty()) << "no relay: the report is dropped";

    // The relay is a component, so it lives as long as its game object and ends when that object
    // is destroyed below.
    auto& object = platform::GameObject::Create("AdsManager");
    object.AddComponent<AdMediationEventRelay>();
    // Two reports of different kinds are sent before one step, to show that both arrive in that
    // step and in the order sent.
    sdk->SendRewardedVideoAdShowFailed({520, "No internet connection"});
    sdk->SendBannerAdLoaded();
    EXPECT_TRUE(recorder->Reports().empty()) << "reports never arrive within the call";
    engine.Step();
    // An ASSERT, because the next two lines index into the list and must not run if it is shorter.
    // They search for the text and leave the stamp out.
    ASSERT_EQ(recorder->Reports().size(), 2u);
    EXPECT_NE(recorder->Reports()[0].find("rewarded show failed 520 No internet connection"), std::string::npos);
    EXPECT_NE(recorder->Reports()[1].find("banner loaded"), std::string::npos);

    // Gives up the test's pointer to the recorder, so the next report goes out for a listener that
    // is gone. The step has to get through without touching it.
    recorder.reset();
    sdk->SendInterstitialAdClosed();
    engine.Step();  // a listener that is gone is skipped

    // The step that follows lets the destruction go through before another report is sent.
    platform::Destroy(object);
    engine.Step();
    // A fresh listener is needed because the first is gone; without one, silence would prove
    // nothing about the relay.
    auto late = std::make_shared<Recorder>();
    Listen(*sdk, late);
    sdk->SendInterstitialAdOpened();
    engine.Step();
    EXPECT_TRUE(late->Reports().empty()) << "the relay was destroyed";
}

// One way for adverts to end, with the complete list of reports it must produce, in order and with
// their stamps.
struct ModeCase {
    // Also becomes part of the test's name, so it must be unique in the table after its spaces are
    // replaced.
    const char* name;
    AdvertMode mode;
    // Game time speed. At 0 the game stands still, yet the expected stamps are the same as at 1,
    // so adverts have to run on real time.
    float timeScale;
    Lines expected;
};

// Each case plays one interstitial, one rewarded video and one banner:
// loads at 0 s, the interstitial shown at 2 s, the rewarded video at 6 s.
const ModeCase kModeCases[] = {
    {"finished",
     AdvertMode::Finished,
     1.0f,
     {"1.0 rewarded available true", "1.0 interstitial ready", "1.0 banner loaded", "2.0 interstitial opened",
      "2.0 interstitial show succeeded", "5.0 interstitial closed", "6.0 rewarded available false",
      "6.0 rewarded opened", "6.0 rewarded started", "9.0 rewarded ended",
      "9.0 rewarded rewarded results_double Reward 1", "9.0 rewarded closed", "10.0 rewarded available true"}},
    {"finished while the game is frozen",
     AdvertMode::Finished,
     0.0f,
     {"1.0 rewarded available true", "1.0 interstitial ready", "1.0 banner loaded", "2.0 interstitial opened",
      "2.0 interstitial show succeeded", "5.0 interstitial closed", "6.0 rewarded available false",
      "6.0 rewarded opened", "6.0 rewarded started", "9.0 rewarded ended",
      "9.0 rewarded rewarded results_double Reward 1", "9.0 rewarded closed", "10.0 rewarded available true"}},
    {"skipped",
     AdvertMode::Skipped,
     1.0f,
     {"1.0 rewarded available true", "1.0 interstitial ready", "1.0 banner loaded", "2.0 interstitial opened",
      "2.0 interstitial show succeeded", "5.0 interstitial closed", "6.0 rewarded available false",
      "6.0 rewarded opened", "6.0 rewarded started", "9.0 rewarded closed", "10.0 rewarded available true"}},
    {"failing",
     AdvertMode::Failing,
     1.0f,
     {"1.0 rewarded available true", "1.0 interstitial ready", "1.0 banner load failed 510 Banner failed to load",
      "2.0 interstitial show failed 509 Ad failed to play", "6.0 rewarded available false",
      "6.0 rewarded show failed 509 Ad failed to play", "7.0 rewarded available true"}},
    {"none available",
     AdvertMode::NoneAvailable,
     1.0f,
     {"1.0 interstitial load failed 509 No ads to show", "1.0 banner load failed 509 No ads to show",
      "2.0 interstitial show failed 509 No ads to show", "6.0 rewarded show failed 509 No ads to show"}},
};

class SimulatedNetwork : public testing::TestWithParam<ModeCase> {};

// The same calls are made in every mode, so differences between the lists come from the mode
// alone. The waits are 2 s, 4 s and 4.5 s, which puts the interstitial at 2 s, the rewarded video
// at 6 s and the end at 10.5 s.
TEST_P(SimulatedNetwork, AdvertsLoadPlayAndEndAsTheModeSays) {
    const ModeCase& c = GetParam();
    testsupport::TestEngine engine;
    platform::Time::SetTimeScale(c.timeScale);
    // Has to exist before the first report goes out, since reports without a relay are dropped.
    platform::GameObject::Create("AdsManager").AddComponent<AdMediationEventRelay>();
    auto sdk = std::make_shared<SimulatedAdMediationSdk>(c.mode);
    // The start is taken just before the loads, which makes them second 0 of the expected lists.
    auto recorder = std::make_shared<Recorder>(platform::Time::realtimeSinceStartupAsDouble());
    Listen(*sdk, recorder);

    // Comes before the loads because a unit that is not initialised loads nothing. The rewarded
    // video has no load call of its own: it becomes available by itself 1 s after this.
    sdk->Init("0a1b2c3d", {AdUnit::Interstitial, AdUnit::RewardedVideo, AdUnit::Banner});
    sdk->LoadInterstitial();
    sdk->LoadBanner(BannerSize::Standard, BannerPosition::Bottom, "REGULAR");
    engine.StepSeconds(2.0f);
    // NoneAvailable is the one mode without an advert to show. In Failing mode the interstitial
    // and the rewarded video still load and report ready, and go wrong only when shown.
    const bool fills = c.mode != AdvertMode::NoneAvailable;
    EXPECT_EQ(sdk->IsInterstitialReady(), fills);
    EXPECT_EQ(sdk->IsRewardedVideoAvailable(), fills);
    EXPECT_FALSE(sdk->IsInterstitialPlacementCapped("after_results"));
    EXPECT_FALSE(sdk->IsRewardedVideoPlacementCapped("results_double"));

    sdk->ShowInterstitial("after_results");
    // An interstitial opened at 2 s closes at 5 s, so it is over before the rewarded video starts
    // at 6 s.
    engine.StepSeconds(4.0f);
    sdk->ShowRewardedVideo("results_double");
    // The video runs from 6 s to 9 s and the next one becomes available at 10 s, so 4.5 s is long
    // enough to catch that last report.
    engine.StepSeconds(4.5f);

    // Comparing the whole list means that a missing, extra, late or reordered report fails the
    // case.
    EXPECT_EQ(recorder->Reports(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Modes, SimulatedNetwork, testing::ValuesIn(kModeCases),
                         [](const testing::TestParamInfo<ModeCase>& info) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, so "none available" has to become "none_available".
                             std::string name = info.param.name;
                             for (char& ch : name) {
                                 if (ch == ' ') ch = '_';
                             }
                             return name;
                         });

// First loads without any initialisation, then initialises the banner alone and destroys it while
// its load is still under way. Both halves must end with no reports at all.
TEST(SimulatedNetwork, NothingLoadsBeforeItsUnitIsInitialisedAndADestroyedBannerNeverReports) {
    testsupport::TestEngine engine;
    platform::GameObject::Create("AdsManager").AddComponent<AdMediationEventRelay>();
    auto sdk = std::make_shared<SimulatedAdMediationSdk>();
    auto recorder = std::make_shared<Recorder>(platform::Time::realtimeSinceStartupAsDouble());
    Listen(*sdk, recorder);

    sdk->LoadInterstitial();
    sdk->LoadBanner(BannerSize::Large, BannerPosition::Top, std::nullopt);
    // A load normally answers after 1 s, so 2 s of silence shows that these requests were not
    // merely slow.
    engine.StepSeconds(2.0f);
    EXPECT_TRUE(recorder->Reports().empty());
    EXPECT_FALSE(sdk->IsRewardedVideoAvailable());

    sdk->Init("0a1b2c3d", {AdUnit::Banner});
    EXPECT_TRUE(sdk->IsInitialized(AdUnit::Banner));
    // Units are initialised one by one; the banner being ready says nothing about the
    // interstitial.
    EXPECT_FALSE(sdk->IsInitialized(AdUnit::Interstitial));
    sdk->LoadBanner(BannerSize::Large, BannerPosition::Top, std::nullopt);
    // Called before the load has had time to answer. The 2 s that follow go past the moment when
    // the banner would have reported.
    sdk->DestroyBanner();
    engine.StepSeconds(2.0f);
    EXPECT_TRUE(recorder->Reports().empty());
}

}  // namespace
