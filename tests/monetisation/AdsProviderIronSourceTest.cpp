// The mediation adapter against the scriptable SDK: each kind's preparation
// with the consent answer first, the ready, capped and available answers,
// banner sizes and positions, and every SDK report turned into its provider
// event on a later frame.
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "content/configs/AdsSdkConfigContent.h"
#include "core/events/Subscription.h"
#include "monetisation/ads/AdsProviderIronSource.h"
#include "monetisation/ads/AdsSdkConfig.h"
#include "platform/ads/AdMediationEventRelay.h"
#include "platform/ads/FakeAdMediationSdk.h"
#include "platform/objects/GameObject.h"
#include "platform/objects/Resources.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestEngine.h"

namespace {

using TBAds::Ads::AdPlacement;
using TBAds::Ads::AdsManager;
using TBAds::Ads::AdsProviderBase;
using TBAds::Ads::AdsProviderIronSource;
using platform::ads::FakeAdMediationSdk;
using Lines = std::vector<std::string>;

// This has to equal the key in the configuration that AdsSdkConfigContent registers, since the
// consent test expects it at each unit start. The malformed cases further down vary it by letter
// case and by one extra character.
constexpr const char* kShippedKey = "0a1b2c3d";

// A case's name with its letters and digits only, as test names must be.
template <class Case>
std::string CaseName(const testing::TestParamInfo<Case>& info) {
    // "no answer yet" becomes "noansweryet". Two names in one table that differ only in spaces or
    // punctuation would come out the same, and the test framework refuses duplicate test names.
    std::string name;
    for (const char* p = info.param.name; *p != '\0'; ++p) {
        // The cast matters because isalnum is undefined for negative values, which a plain char
        // can hold.
        if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
    }
    return name;
}

// Every one of the provider contract's 27 events, written down as raised.
class ProviderEventLog {
public:
    // The events are static members of the provider base, so the log hears whichever provider
    // raises them, not one chosen adapter. The handlers capture this, so a log has to stay where
    // it was made while it is subscribed. A new contract event needs its own line here, or the
    // tests that expect exact lists will not notice it.
    ProviderEventLog() {
        using B = AdsProviderBase;
        Note(B::OnInterstitialAdReadyEvent, "InterstitialAdReady");
        NoteText(B::OnInterstitialAdLoadFailedEvent, "InterstitialAdLoadFailed");
        Note(B::OnInterstitialAdShowSucceededEvent, "InterstitialAdShowSucceeded");
        NoteText(B::OnInterstitialAdShowFailedEvent, "InterstitialAdShowFailed");
        Note(B::OnInterstitialAdClickedEvent, "InterstitialAdClicked");
        Note(B::OnInterstitialAdOpenedEvent, "InterstitialAdOpened");
        NoteText(B::OnInterstitialAdClosedEvent, "InterstitialAdClosed");
        Note(B::OnBannerAdLoadedEvent, "BannerAdLoaded");
        NoteText(B::OnBannerAdLoadFailedEvent, "BannerAdLoadFailed");
        Note(B::OnBannerAdClickedEvent, "BannerAdClicked");
        Note(B::OnBannerAdScreenPresentedEvent, "BannerAdScreenPresented");
        Note(B::OnBannerAdScreenDismissedEvent, "BannerAdScreenDismissed");
        Note(B::OnBannerAdLeftApplicationEvent, "BannerAdLeftApplication");
        Note(B::OnRewardedVideoAdOpenedEvent, "RewardedVideoAdOpened");
        NotePlacement(B::OnRewardedVideoAdRewardedEvent, "RewardedVideoAdRewarded");
        // This is the one event with a bool argument, so it is subscribed in place instead of
        // through a helper.
        m_tokens.push_back(B::OnRewardedVideoAvailabilityChangedEvent.Subscribe([this](bool available) {
            Add(std::string("RewardedVideoAvailabilityChanged ") + (available ? "true" : "false"));
        }));
        Note(B::OnRewardedVideoAdClosedEvent, "RewardedVideoAdClosed");
        Note(B::OnRewardedVideoAdStartedEvent, "RewardedVideoAdStarted");
        Note(B::OnRewardedVideoAdEndedEvent, "RewardedVideoAdEnded");
        NoteCode(B::OnRewardedVideoAdShowFailedEvent, "RewardedVideoAdShowFailed");
        NotePlacement(B::OnRewardedVideoAdClickedEvent, "RewardedVideoAdClicked");
        Note(B::OnRewardedVideoAdSkippedEvent, "RewardedVideoAdSkipped");
        Note(B::OnPlayableVideoAdStartedEvent, "PlayableVideoAdStarted");
        Note(B::OnPlayableVideoAdClosedEvent, "PlayableVideoAdClosed");
        NotePlacement(B::OnPlayableVideoAdRewardedEvent, "PlayableVideoAdRewarded");
        NotePlacement(B::OnPlayableVideoAdClickedEvent, "PlayableVideoAdClicked");
        NoteCode(B::OnPlayableVideoAdShowFailedEvent, "PlayableVideoAdShowFailed");
    }

    // Taking empties the log, so a second call returns just what was raised since the first. The
    // report tests use this to check before and after a frame separately.
    Lines Take() { return std::exchange(m_lines, {}); }

private:
    void Add(std::string line) { m_lines.push_back(std::move(line)); }
    void Note(TBCore::Events::Event<>& event, std::string name) {
        // The name is captured by value because the parameter is gone by the time the event is
        // raised.
        m_tokens.push_back(event.Subscribe([this, name] { Add(name); }));
    }
    void NoteText(TBCore::Events::Event<const std::string&>& event, std::string name) {
        // The brackets keep an empty text visible: a closed interstitial is written as
        // "InterstitialAdClosed []".
        m_tokens.push_back(event.Subscribe([this, name](const std::string& text) { Add(name + " [" + text + "]"); }));
    }
    void NoteCode(TBCore::Events::Event<int, const std::string&>& event, std::string name) {
        m_tokens.push_back(event.Subscribe([this, name](int code, const std::string& text) {
            // Code and text stay apart as the event delivers them, so 520 with "No internet
            // connection" gives "RewardedVideoAdShowFailed 520 [No internet connection]".
            Add(name + " " + std::to_string(code) + " [" + text + "]");
        }));
    }
    void NotePlacement(TBCore::Events::Event<const AdPlacement&>& event, std::string name) {
        m_tokens.push_back(event.Subscribe([this, name](const AdPlacement& p) { Add(name + " " + p.ToString()); }));
    }

    // The subscriptions are kept for as long as the log, whose handlers write into m_lines.
    std::vector<TBCore::Events::Subscription> m_tokens;
    Lines m_lines;
};

// The manager's scene object, the scripted SDK as the agent, and an adapter
// made on it with the shipped key.
class AdapterWorld {
public:
    // The adapter is made in the body, after the configuration is registered and the fake is set
    // as the SDK, so both are in place before its constructor runs.
    AdapterWorld() {
        Content::AdsSdkConfigContent::Register();
        platform::ads::AdMediationSdk::Set(sdk);
        adapter = std::make_unique<AdsProviderIronSource>();
    }
    // The body runs before the members are destroyed, so the global SDK is cleared while the
    // adapter still exists. The members then go in reverse order: adapter, this world's hold on
    // the fake, and the engine last.
    ~AdapterWorld() { platform::ads::AdMediationSdk::Set(nullptr); }

    // Init and the three kinds the adapter serves, as the waterfall runs them.
    void Prepare() {
        // Init comes first because it puts the event relay on the manager's object. Each Deal call
        // then prepares one kind, and a kind left out does not report.
        adapter->Init(&managerObject);
        adapter->DealInterstial();
        adapter->DealRewards();
        adapter->DealBanners();
        adapter->DealPlayable();
        // The user id, consent and unit starts are dropped here, so a test that calls Prepare can
        // compare the whole call list with its own actions alone.
        sdk->ClearCalls();
    }

    // The engine is declared first so that it exists before the scene object is created and
    // outlives the other members.
    testsupport::TestEngine engine;
    // This is a reference: the world does not delete the object itself.
    platform::GameObject& managerObject = platform::GameObject::Create("AdsManager");
    // Ownership is shared with the global SDK slot, and tests use this pointer to script answers
    // and send reports.
    std::shared_ptr<FakeAdMediationSdk> sdk = std::make_shared<FakeAdMediationSdk>();
    std::unique_ptr<AdsProviderIronSource> adapter;
};

TEST(AdsProviderIronSource, IsAlwaysUsableAndAnswersWithinTheCall) {
    int answers = 0;
    bool usable = false;
    // No engine is made here, so the answer has to come inside the call. Counting the answers also
    // catches a callback that runs twice.
    AdsProviderIronSource::CanUseProvider([&](bool canUse) {
        ++answers;
        usable = canUse;
    });
    EXPECT_EQ(answers, 1);
    EXPECT_TRUE(usable);
    // A caller may pass no callback; the check is that the call returns.
    AdsProviderIronSource::CanUseProvider(nullptr);
}

TEST(AdsProviderIronSource, InitSetsTheUserIdAndPutsTheEventRelayOnTheManagersObject) {
    AdapterWorld world;
    EXPECT_EQ(world.adapter->GetProviderName(), "IronSource");
    world.adapter->Init(&world.managerObject);
    EXPECT_NE(world.managerObject.GetComponent<platform::ads::AdMediationEventRelay>(), nullptr);
    // Setting the user id is the one SDK call that Init makes; no unit starts yet. The assertion
    // stops the test here on a mismatch, because the next lines index the first call.
    ASSERT_EQ(world.sdk->Calls().size(), 1u);
    EXPECT_TRUE(world.sdk->Calls()[0].starts_with("user id "));
    // The id itself is not fixed by the test, so it is checked for being non-empty rather than for
    // a value.
    EXPECT_GT(world.sdk->Calls()[0].size(), std::string("user id ").size());
}

// The before step runs between Init and the first Deal call. The expected list covers the SDK
// calls from that point up to and including the test's final SetConsent(true).
struct ConsentCase {
    const char* name;
    std::function<void(AdsProviderIronSource&)> before;
    Lines expected;
};

// The test framework finds this overload through the argument's namespace and prints the name in
// place of the struct's raw bytes. It has to stay in the same namespace as ConsentCase.
void PrintTo(const ConsentCase& c, std::ostream* out) { *out << c.name; }

// With no answer, the first Deal call sends "consent false" itself before starting its unit. An
// answer given earlier goes out at once and is not repeated at the start, so each list holds one
// consent line before the units. The closing "consent true" is the test's own later answer.
const ConsentCase kConsentCases[] = {
    {"no answer yet",
     [](AdsProviderIronSource&) {},
     {"consent false", "init interstitial", "init rewarded video", "init banner", "consent true"}},
    {"consent given",
     [](AdsProviderIronSource& a) { a.SetConsent(true); },
     {"consent true", "init interstitial", "init rewarded video", "init banner", "consent true"}},
    {"consent refused",
     [](AdsProviderIronSource& a) { a.SetConsent(false); },
     {"consent false", "init interstitial", "init rewarded video", "init banner", "consent true"}},
};

class AdapterConsent : public testing::TestWithParam<ConsentCase> {};

// The playable kind prepares nothing; the later answer goes straight through.
TEST_P(AdapterConsent, TheSdkHearsAConsentAnswerBeforeItFirstStartsAndEveryLaterOne) {
    const ConsentCase& c = GetParam();
    AdapterWorld world;
    world.adapter->Init(&world.managerObject);
    // This drops the user id call made by Init, which the expected lists leave out.
    world.sdk->ClearCalls();
    c.before(*world.adapter);
    world.adapter->DealInterstial();
    world.adapter->DealRewards();
    world.adapter->DealBanners();
    world.adapter->DealPlayable();
    world.adapter->SetConsent(true);
    EXPECT_EQ(world.sdk->Calls(), c.expected);
    // The three entries are the interstitial, rewarded and banner starts, each given the same key.
    // A fourth would mean that the playable kind had started a unit.
    EXPECT_EQ(world.sdk->AppKeys(), Lines(3, kShippedKey));
}

// The generator turns the case names into valid test names, so a single case can be picked by
// name.
INSTANTIATE_TEST_SUITE_P(Cases, AdapterConsent, testing::ValuesIn(kConsentCases),
                         CaseName<ConsentCase>);

TEST(AdsProviderIronSource, TheApplicationKeyIsNeverLogged) {
    testsupport::LogCapture log;
    // The capture is made before the world, so lines logged while the adapter is constructed are
    // checked as well.
    AdapterWorld world;
    world.Prepare();
    world.adapter->ShowInterstitial("before_results");
    // A few frames pass so that anything logged after the calls themselves is also captured.
    world.engine.Step(3);
    for (const auto& line : log.Lines()) EXPECT_EQ(line.message.find(kShippedKey), std::string::npos) << line.message;
}

// An absent key, upper-case letters, nine characters instead of eight and text that is not JSON
// are all refused the same way: one log line and no unit start.
TEST(AdsProviderIronSource, WithoutAWellFormedKeyNoUnitStartsAndTheLogSaysSoWithoutAKey) {
    const struct {
        const char* name;
        const char* asset;
    } cases[] = {
        {"no key", R"({"mediation": {}})"},
        {"upper-case key", R"({"mediation": {"appKey": "0A1B2C3D"}})"},
        {"key too long", R"({"mediation": {"appKey": "0a1b2c3d4"}})"},
        {"not an object", "appKey"},
    };
    for (const auto& c : cases) {
        testsupport::LogCapture log;
        AdapterWorld world;
        // The world's constructor has already registered the shipped configuration, so the case's
        // text has to replace it after that and before DealInterstial, the first call here that
        // needs the key.
        platform::Resources::RegisterText(TBAds::Ads::AdsSdkConfig::RESOURCE_PATH, c.asset);
        world.adapter->DealInterstial();
        // The consent answer still goes out although the unit never starts, because it is sent
        // ahead of the start. Init is not called here, so no user id line appears.
        EXPECT_EQ(world.sdk->Calls(), Lines{"consent false"}) << c.name;
        EXPECT_FALSE(world.sdk->IsInitialized(platform::ads::AdUnit::Interstitial)) << c.name;
        EXPECT_TRUE(log.Contains("mediation application key is missing or malformed")) << c.name;
        // A rejected key stays out of the log too. Of the four assets, the upper-case one holds
        // this text.
        EXPECT_FALSE(log.Contains("0A1B2C3D")) << c.name;
    }
}

TEST(AdsProviderIronSource, InterstitialsLoadOnlyWhenNoneIsLoadedAndShowOnlyWhenOneIs) {
    AdapterWorld world;
    world.Prepare();
    auto& sdk = *world.sdk;
    auto& adapter = *world.adapter;

    // With nothing loaded, LoadInterstitial asks for a load, and ShowInterstitial asks for another
    // in place of showing. That gives two equal lines and no show line.
    sdk.SetInterstitialReady(false);
    EXPECT_FALSE(adapter.IsInterstitialReady());
    adapter.LoadInterstitial();
    adapter.ShowInterstitial("before_results");
    EXPECT_EQ(sdk.Calls(), (Lines{"load interstitial", "load interstitial"})) << "nothing loaded: shows nothing";

    sdk.ClearCalls();
    sdk.SetInterstitialReady(true);
    EXPECT_TRUE(adapter.IsInterstitialReady());
    // An interstitial is already loaded, so this makes no SDK call. The single show line expected
    // below proves it.
    adapter.LoadInterstitial();
    adapter.ShowInterstitial("after_results");
    EXPECT_EQ(sdk.Calls(), Lines{"show interstitial after_results"});

    // Capping belongs to one placement name, so capping "after_results" leaves "before_results"
    // open.
    sdk.SetInterstitialCapped("after_results", true);
    EXPECT_TRUE(adapter.IsInterstitialPlacementCapped("after_results"));
    EXPECT_FALSE(adapter.IsInterstitialPlacementCapped("before_results"));
}

TEST(AdsProviderIronSource, RewardedAvailabilityHonoursCappingOnlyForANamedPlacement) {
    const struct {
        const char* name;
        bool available;
        bool capped;
        const char* location;
        bool expected;
    } cases[] = {
        {"available, not capped", true, false, "results_double", true},
        {"available, capped", true, true, "results_double", false},
        {"not available, not capped", false, false, "results_double", false},
        {"available, empty location ignores capping", true, true, "", true},
        {"not available, empty location", false, true, "", false},
    };
    // One world serves all the cases, which works because each one sets the availability and both
    // capping flags again.
    AdapterWorld world;
    world.Prepare();
    for (const auto& c : cases) {
        world.sdk->SetRewardedVideoAvailable(c.available);
        world.sdk->SetRewardedVideoCapped("results_double", c.capped);
        // The empty name is capped as well. Without this, the empty-location case could pass
        // because the fake reports no cap, rather than because the adapter skips the capping
        // check.
        world.sdk->SetRewardedVideoCapped("", c.capped);
        EXPECT_EQ(world.adapter->IsRewardedVideoAvailable(c.location), c.expected) << c.name;
    }
    // The last case left videos unavailable, yet the show call still reaches the SDK. Unlike
    // ShowInterstitial, this method leaves the availability check to its caller.
    world.adapter->ShowRewardedVideo("results_triple");
    world.adapter->OnAppPause(true);
    world.adapter->OnAppPause(false);
    // The exact list also shows that the availability questions above leave no entry among the
    // calls.
    EXPECT_EQ(world.sdk->Calls(), (Lines{"show rewarded video results_triple", "pause true", "pause false"}));
}

TEST(AdsProviderIronSource, BannersLoadWithTheStoredSizeAndPosition) {
    using Size = AdsManager::BannerSize;
    using Position = AdsManager::BannerPosition;
    // The cases build on each other, because one adapter keeps its size and position throughout.
    // The unknown size sets no position and still expects "top" from the case before it, and
    // "bottom again" expects the standard size left by the unknown one. Moving or removing a case
    // changes what the later ones should expect.
    const struct {
        const char* name;
        std::function<void(AdsProviderIronSource&)> set;
        const char* expected;
    } cases[] = {
        {"as made", [](AdsProviderIronSource&) {}, "load banner standard bottom REGULAR"},
        {"large", [](AdsProviderIronSource& a) { a.SetBannerSize(Size::LARGE); }, "load banner large bottom"},
        {"back to regular", [](AdsProviderIronSource& a) { a.SetBannerSize(Size::REGULAR); },
         "load banner standard bottom REGULAR"},
        {"rectangular", [](AdsProviderIronSource& a) { a.SetBannerSize(Size::RECTANGULAR); },
         "load banner rectangle bottom RECTANGULAR"},
        {"smart at the top",
         [](AdsProviderIronSource& a) {
             a.SetBannerSize(Size::SMART);
             a.SetBannerPosition(Position::TOP);
         },
         "load banner smart top"},
        {"an unknown size is the standard one", [](AdsProviderIronSource& a) { a.SetBannerSize(static_cast<Size>(9)); },
         "load banner standard top REGULAR"},
        {"bottom again", [](AdsProviderIronSource& a) { a.SetBannerPosition(Position::BOTTOM); },
         "load banner standard bottom REGULAR"},
    };
    AdapterWorld world;
    world.Prepare();
    for (const auto& c : cases) {
        // Clearing first means that the next check sees calls made by the setters alone.
        world.sdk->ClearCalls();
        c.set(*world.adapter);
        // The setters just store their values. An SDK call made from one would show up here,
        // before the load.
        EXPECT_TRUE(world.sdk->Calls().empty()) << c.name << ": takes effect at the next load";
        world.adapter->LoadBanner();
        EXPECT_EQ(world.sdk->Calls(), Lines{c.expected}) << c.name;
    }
    world.sdk->ClearCalls();
    world.adapter->DestroyBanner();
    EXPECT_EQ(world.sdk->Calls(), Lines{"destroy banner"});
}

// Each case sends one report and names the one line that ProviderEventLog should write for it.
struct ReportCase {
    const char* name;
    std::function<void(FakeAdMediationSdk&)> send;
    std::string expected;
};

// This keeps failure output to the case name, as the overload for the consent cases does.
void PrintTo(const ReportCase& c, std::ostream* out) { *out << c.name; }

// Errors reach the provider events in three shapes. A load failure passes the description alone,
// so code 509 with "No fill" gives "[No fill]". An interstitial show failure joins code and text
// into "509 : Show Fail". A rewarded show failure keeps the code as a separate number, so that 520
// can be told from the rest.
const ReportCase kReportCases[] = {
    {"interstitial ready", [](FakeAdMediationSdk& s) { s.SendInterstitialAdReady(); }, "InterstitialAdReady"},
    {"interstitial load failed", [](FakeAdMediationSdk& s) { s.SendInterstitialAdLoadFailed({509, "No fill"}); },
     "InterstitialAdLoadFailed [No fill]"},
    {"interstitial show succeeded", [](FakeAdMediationSdk& s) { s.SendInterstitialAdShowSucceeded(); },
     "InterstitialAdShowSucceeded"},
    {"interstitial show failed", [](FakeAdMediationSdk& s) { s.SendInterstitialAdShowFailed({509, "Show Fail"}); },
     "InterstitialAdShowFailed [509 : Show Fail]"},
    {"interstitial clicked", [](FakeAdMediationSdk& s) { s.SendInterstitialAdClicked(); }, "InterstitialAdClicked"},
    {"interstitial opened", [](FakeAdMediationSdk& s) { s.SendInterstitialAdOpened(); }, "InterstitialAdOpened"},
    {"interstitial closed", [](FakeAdMediationSdk& s) { s.SendInterstitialAdClosed(); }, "InterstitialAdClosed []"},
    {"banner loaded", [](FakeAdMediationSdk& s) { s.SendBannerAdLoaded(); }, "BannerAdLoaded"},
    {"banner load failed", [](FakeAdMediationSdk& s) { s.SendBannerAdLoadFailed({510, "No fill"}); },
     "BannerAdLoadFailed [No fill]"},
    {"banner clicked", [](FakeAdMediationSdk& s) { s.SendBannerAdClicked(); }, "BannerAdClicked"},
    {"banner screen presented", [](FakeAdMediationSdk& s) { s.SendBannerAdScreenPresented(); },
     "BannerAdScreenPresented"},
    {"banner screen dismissed", [](FakeAdMediationSdk& s) { s.SendBannerAdScreenDismissed(); },
     "BannerAdScreenDismissed"},
    {"banner left the application", [](FakeAdMediationSdk& s) { s.SendBannerAdLeftApplication(); },
     "BannerAdLeftApplication"},
    {"rewarded opened", [](FakeAdMediationSdk& s) { s.SendRewardedVideoAdOpened(); }, "RewardedVideoAdOpened"},
    {"rewarded closed", [](FakeAdMediationSdk& s) { s.SendRewardedVideoAdClosed(); }, "RewardedVideoAdClosed"},
    {"rewarded became available", [](FakeAdMediationSdk& s) { s.SendRewardedVideoAvailabilityChanged(true); },
     "RewardedVideoAvailabilityChanged true"},
    {"rewarded became unavailable", [](FakeAdMediationSdk& s) { s.SendRewardedVideoAvailabilityChanged(false); },
     "RewardedVideoAvailabilityChanged false"},
    {"rewarded started", [](FakeAdMediationSdk& s) { s.SendRewardedVideoAdStarted(); }, "RewardedVideoAdStarted"},
    {"rewarded ended", [](FakeAdMediationSdk& s) { s.SendRewardedVideoAdEnded(); }, "RewardedVideoAdEnded"},
    {"rewarded rewarded", [](FakeAdMediationSdk& s) { s.SendRewardedVideoAdRewarded({"results_double", "Coins", 2}); },
     "RewardedVideoAdRewarded results_double : Coins : 2"},
    {"rewarded show failed without a connection",
     [](FakeAdMediationSdk& s) { s.SendRewardedVideoAdShowFailed({520, "No internet connection"}); },
     "RewardedVideoAdShowFailed 520 [No internet connection]"},
    {"rewarded show failed", [](FakeAdMediationSdk& s) { s.SendRewardedVideoAdShowFailed({509, "Show Fail"}); },
     "RewardedVideoAdShowFailed 509 [Show Fail]"},
    {"rewarded clicked", [](FakeAdMediationSdk& s) { s.SendRewardedVideoAdClicked({"results_triple", "Coins", 3}); },
     "RewardedVideoAdClicked results_triple : Coins : 3"},
};

// The fixture holds no state; the test body makes a fresh world for each report.
class AdapterReports : public testing::TestWithParam<ReportCase> {};

// Exactly one contract event per report, never within the SDK's call; the
// adapter never raises the skipped or any playable event.
TEST_P(AdapterReports, EachSdkReportRaisesItsProviderEventOnTheNextFrame) {
    const ReportCase& c = GetParam();
    AdapterWorld world;
    world.Prepare();
    // The log is made after Prepare, so an event raised during preparation cannot be counted as
    // the answer to the report.
    ProviderEventLog events;
    c.send(*world.sdk);
    // The report has been sent but no frame has run, so nothing may have been raised yet.
    EXPECT_TRUE(events.Take().empty());
    world.engine.Step();
    // Comparing the whole list catches a second event as well as a wrong one.
    EXPECT_EQ(events.Take(), Lines{c.expected});
}

INSTANTIATE_TEST_SUITE_P(Reports, AdapterReports, testing::ValuesIn(kReportCases),
                         CaseName<ReportCase>);

TEST(AdsProviderIronSource, OnlyThePreparedKindsReportAndAGoneAdapterHearsNothing) {
    AdapterWorld world;
    world.adapter->Init(&world.managerObject);
    // Only the rewarded kind is prepared, so the interstitial and banner reports sent below raise
    // nothing.
    world.adapter->DealRewards();
    ProviderEventLog events;
    world.sdk->SendInterstitialAdReady();
    world.sdk->SendBannerAdLoaded();
    world.sdk->SendRewardedVideoAdOpened();
    world.engine.Step();
    EXPECT_EQ(events.Take(), Lines{"RewardedVideoAdOpened"});

    // The report is sent while the adapter is alive and is still waiting for its frame when the
    // adapter is destroyed. The frame has to drop it, because delivering it would reach a
    // destroyed object.
    world.sdk->SendRewardedVideoAdClosed();
    world.adapter.reset();
    world.engine.Step();
    EXPECT_TRUE(events.Take().empty());
}

}  // namespace
