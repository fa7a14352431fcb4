// The subscription offer: its boot and games pacing over the saved counters,
// the gates that keep it away, and the content's pop-up pressed through the
// pointer: prices and small print, the terms link, the subscribe buttons
// online and offline.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "content/localisation/LocalisationFiles.h"
#include "content/ui/SubscriptionTemplates.h"
#include "core/events/UIEvents.h"
#include "core/facade/Brolvane.h"
#include "core/localisation/TextManager.h"
#include "core/tamble/Tamble.h"
#include "core/savedata/FrameworkBuckets.h"
#include "core/savedata/SaveDataManager.h"
#include "core/stats/UseStatsManager.h"
#include "core/ui/PopUpInfo.h"
#include "monetisation/market/InventoryItemManager.h"
#include "monetisation/market/MarketInterface.h"
#include "monetisation/market/MarketManager.h"
#include "monetisation/market/SubscriptionFullScreenPopUp.h"
#include "monetisation/market/ledger/MutationHistoryManager.h"
#include "platform/device/Reachability.h"
#include "platform/device/SystemUrl.h"
#include "platform/objects/GameObject.h"
#include "platform/objects/Lifetime.h"
#include "server/requests/InventoryItem.h"
#include "tests/core/SettingsDocumentSource.h"
#include "tests/support/CoreUIWorld.h"
#include "tests/support/NamedEventRecorder.h"
#include "tests/support/TestEngine.h"
#include "tests/support/TestStorage.h"
#include "tests/support/UIWorld.h"

namespace {

using TBCore::Brolvane;
using TBCore::SaveData::BucketSubscription;
using TBGameSettings::GameSettings::SubscriptionSettings;
using TBMarket::Market::MarketManager;
using TBMarket::UI::SubscriptionFullScreenPopUp;

// Used both to fill the settings and to check the address opened, so the two cannot drift apart.
constexpr const char* TERMS = "https://quillhaven.example/terms";

// The core canvas, a save store with the statistics of use (this is boot
// 1), the content's texts and subscription template, a settings document
// with subscriptions on, and the market over the scene's interface.
class SubscriptionWorld {
public:
    // Counts left out are 0, so a test names just those it is about. A first count of 0 does not
    // hold the offer back: the EveryBoot case shows it at boot 1.
    struct Pacing {
        int firstBoots = 0;
        int loopBoots = 0;
        int firstGames = 0;
        int loopGames = 0;
    };

    explicit SubscriptionWorld(Pacing pacing, bool clientSwitch = true) {
        testsupport::UseMemoryStorage();
        Content::SubscriptionTemplates::Register();
        testsupport::StartCoreFacadeWithTexts(m_store, m_stats);

        auto settings = std::make_shared<SubscriptionSettings>();
        // Only Android's switch is turned on; the gate for the other platform's switch relies on
        // this being a separate flag.
        settings->subscriptionEnabledAndroid = true;
        settings->subscriptionProductClientIDWeekly = std::string("weekly");
        settings->subscriptionProductClientIDMonthly = std::string("monthly");
        // Must match the clientID of the item that Subscribe() hands over, or the player would not
        // count as subscribed.
        settings->subscriptionInventoryItemClientID = std::string("subscription");
        settings->firstShowAfterXBoots = pacing.firstBoots;
        settings->loopShowAfterXBoots = pacing.loopBoots;
        settings->firstShowAfterXGames = pacing.firstGames;
        settings->loopShowAfterXGames = pacing.loopGames;
        settings->privacyAndTermsLink = std::string(TERMS);
        settings->trialPeriodLength = 3;
        m_settings.Document().subscriptionSettings = settings;

        m_scene = &platform::GameObject::Create("Market").AddComponent<TBMarket::Interface::MarketInterface>();
        Content::SubscriptionTemplates::FillInterface(*m_scene);
        // This switch sits in the scene's interface, apart from the one in the settings. Both must
        // be on: the first two gate cases turn off one each and expect subscriptions to be
        // disabled.
        m_scene->m_subscriptionsClientSwitchEnabled = clientSwitch;
        // The interface is filled before the market receives it. The market keeps reading it
        // afterwards: the NoTemplate case removes the template after this call and still expects
        // no pop-up.
        m_market->Initialise(m_scene);
        Brolvane::InitialiseMarketBrolvane(m_market);
    }

    // A start-up of the same install: one more boot counted.
    void Boot() { m_stats->Initialise(*m_store); }
    // Raises the saved count of plays, which the games pacing is measured against.
    void Play() { m_stats->RecordANewPlay(); }

    // Follows the pointer without a check, so it cannot be used once a test has set the group to
    // null, as the NoSettingsGroup case does.
    SubscriptionSettings& Settings() { return *m_settings.Document().subscriptionSettings; }

    // The shown pop-up, after its first frames; null when none is up.
    SubscriptionFullScreenPopUp* PopUp() {
        // Looking for the pop-up moves the game on by 30 frames, so this is not a plain query: ask
        // the market first, then call it.
        m_engine.Step(30);
        return platform::FindObjectOfType<SubscriptionFullScreenPopUp>();
    }

    // Closes the shown pop-up and lets it go.
    void Dismiss() {
        // With nothing on screen this just steps the frames, so the pacing loops can call it after
        // a refusal as well.
        if (SubscriptionFullScreenPopUp* popUp = platform::FindObjectOfType<SubscriptionFullScreenPopUp>()) {
            popUp->Close();
        }
        m_engine.Step(30);
    }

    // A press at the centre of the shown pop-up's object at this path.
    void Tap(const std::string& path) {
        auto* popUp = platform::FindObjectOfType<SubscriptionFullScreenPopUp>();
        // A failed ASSERT leaves this helper, not the test that called it. The failure is recorded
        // and the test carries on without the press.
        ASSERT_NE(popUp, nullptr);
        platform::Transform* target = popUp->GetTransform().Find(path);
        ASSERT_NE(target, nullptr) << path;
        // The press goes through the pointer at the object's centre, so anything lying over the
        // button would take it, as it would for a player.
        testsupport::UIWorld::Tap(
            testsupport::UIWorld::CentreOf(*target->GetGameObject().GetComponent<platform::RectTransform>()));
    }

    // The player owns the item that proves a subscription.
    void Subscribe() {
        auto item = std::make_shared<TBServer::Requests::InventoryItem>();
        item->clientID = std::string("subscription");
        item->code = std::string("subscription");
        // The item is made known first and then one of it is credited. Clearing either step would
        // leave the AlreadySubscribed gate without its proof.
        m_market->GetInventoryItemManager()->SetInventoryItems({item}, {}, {}, {});
        m_market->GetMutationHistoryManager()->DoInventoryTransaction("subscription", 1);
    }

    // The engine comes first so that it is built before the other members and destroyed after
    // them.
    testsupport::TestEngine m_engine;
    testsupport::UIWorld m_ui;
    std::shared_ptr<TBCore::SaveData::SaveDataManager> m_store = std::make_shared<TBCore::SaveData::SaveDataManager>();
    std::shared_ptr<TBCore::Stats::UseStatsManager> m_stats = std::make_shared<TBCore::Stats::UseStatsManager>();
    settingsdoc::SettingsDocumentSource m_settings;
    // Shared with the facade, so calls made through either reach the same market.
    std::shared_ptr<MarketManager> m_market = std::make_shared<MarketManager>();
    // Not owned: it points to the component on the game object made in the constructor.
    TBMarket::Interface::MarketInterface* m_scene = nullptr;
};

// Reachability is set through a static call and is not part of a world, so a test can change it
// while a pop-up is open. Online is played as a local network.
void GoOnline(bool online) {
    platform::Reachability::SetInternetReachability(online ? platform::NetworkReachability::ReachableViaLocalAreaNetwork
                                                           : platform::NetworkReachability::NotReachable);
}

// One row of the boot pacing table. The length of shownAtBoots also gives the expected saved
// counter and number of events.
struct BootCase {
    const char* name;
    int firstBoots;
    int loopBoots;
    std::vector<int> shownAtBoots;
};

// GoogleTest finds this by argument-dependent lookup and prints the name in place of the struct's
// raw bytes.
void PrintTo(const BootCase& test, std::ostream* out) { *out << test.name; }

class SubscriptionBootPacing : public ::testing::TestWithParam<BootCase> {};

// Asked once at every boot, as start-up asks.
TEST_P(SubscriptionBootPacing, ShowsAtTheBootsItsPacingNames) {
    const BootCase& test = GetParam();
    SubscriptionWorld world({.firstBoots = test.firstBoots, .loopBoots = test.loopBoots});
    testsupport::NamedEventRecorder events;
    std::vector<int> shown;
    for (int boot = 1; boot <= 8; ++boot) {
        // The constructor has already counted boot 1. Counting again on the first pass would shift
        // the results by one: a first showing at boot 3 would be noted as 2.
        if (boot > 1) world.Boot();
        const bool answered = world.m_market->TryShowBootSubscriptionPopUp();
        const bool onScreen = world.PopUp() != nullptr;
        // The answer must agree with the screen both ways: no true without a pop-up, and no pop-up
        // after false.
        EXPECT_EQ(answered, onScreen) << "boot " << boot;
        if (answered) shown.push_back(boot);
        // Clears the screen before the next boot; a pop-up left open would be found again and
        // taken for a new showing.
        world.Dismiss();
    }
    EXPECT_EQ(shown, test.shownAtBoots);
    // The saved counter must move once per showing and stay put on a refusal.
    EXPECT_EQ(world.m_store->GetInt(BucketSubscription::BOOT_POPUP_TIMES_SHOWN, "", 0),
              static_cast<int>(test.shownAtBoots.size()));
    // Builds as many equal lines as there were showings: {3, 5, 7} expects three, and an empty
    // list expects no event.
    EXPECT_EQ(events.Lines(), std::vector<std::string>(test.shownAtBoots.size(),
                                                       "subscription_popup_shown location=boot"));
}

// With 3 and 2 the offer shows at 3, then 3 + 2 = 5 and 7; the next would be 9, past the eight
// boots played. With 1 and 3 it shows at 1, 4 and 7. A first boot of 9 is never reached.
INSTANTIATE_TEST_SUITE_P(
    Pacing, SubscriptionBootPacing,
    ::testing::Values(BootCase{"FirstAtThreeThenEveryTwo", 3, 2, {3, 5, 7}},
                      BootCase{"FirstAtOnceThenEveryThree", 1, 3, {1, 4, 7}},
                      BootCase{"EveryBoot", 0, 1, {1, 2, 3, 4, 5, 6, 7, 8}},
                      BootCase{"NeverBeforeItsFirstBoot", 9, 1, {}}),
    [](const ::testing::TestParamInfo<BootCase>& info) { return std::string(info.param.name); });

// The games counterpart of BootCase, with play numbers in place of boots.
struct GamesCase {
    const char* name;
    int firstGames;
    int loopGames;
    std::vector<int> shownAfterPlays;
};

void PrintTo(const GamesCase& test, std::ostream* out) { *out << test.name; }

class SubscriptionGamesPacing : public ::testing::TestWithParam<GamesCase> {};

// Asked after every play of one boot; the loop counts from the play of the
// last showing.
TEST_P(SubscriptionGamesPacing, ShowsAfterThePlaysItsPacingNames) {
    const GamesCase& test = GetParam();
    // All plays fall within boot 1, and the boot offer is never asked for, so the events seen come
    // from the games pacing alone.
    SubscriptionWorld world({.firstGames = test.firstGames, .loopGames = test.loopGames});
    testsupport::NamedEventRecorder events;
    std::vector<int> shown;
    for (int play = 1; play <= 10; ++play) {
        world.Play();
        // Asked after the play is recorded, so the number noted is the count the market saw.
        if (world.m_market->TryShowGameSubscriptionPopUp()) shown.push_back(play);
        world.Dismiss();
    }
    EXPECT_EQ(shown, test.shownAfterPlays);
    // Games showings have a counter of their own, separate from the boot one.
    EXPECT_EQ(world.m_store->GetInt(BucketSubscription::GAME_POPUP_TIMES_SHOWN, "", 0),
              static_cast<int>(test.shownAfterPlays.size()));
    EXPECT_EQ(events.Lines(), std::vector<std::string>(test.shownAfterPlays.size(),
                                                       "subscription_popup_shown location=after_x"));
}

// With 2 and 3 the offer shows after 2, 5 and 8 plays; 11 would be next, past the ten played. With
// 4 and 1 it shows after each play from 4 to 10, seven in all. A first count of 11 stays out of
// reach.
INSTANTIATE_TEST_SUITE_P(
    Pacing, SubscriptionGamesPacing,
    ::testing::Values(GamesCase{"FirstAfterTwoThenEveryThree", 2, 3, {2, 5, 8}},
                      GamesCase{"FirstAfterFourThenEveryOne", 4, 1, {4, 5, 6, 7, 8, 9, 10}},
                      GamesCase{"NeverBeforeItsFirstCount", 11, 1, {}}),
    [](const ::testing::TestParamInfo<GamesCase>& info) { return std::string(info.param.name); });

// A request of the player's own shows at once and counts nothing, but the
// games pacing counts from it.
TEST(SubscriptionOffer, ARequestedShowingCountsNothingButMovesTheGamesPacingOn) {
    // The first and loop counts are both 2, so the second half expects the same result whichever
    // of them applies after the request.
    SubscriptionWorld world({.firstBoots = 1, .firstGames = 2, .loopGames = 2});
    testsupport::NamedEventRecorder events;
    // Two plays make the games offer due, so the refusal further down can be put down to the
    // requested showing.
    world.Play();
    world.Play();
    EXPECT_TRUE(world.m_market->ShowUserRequestedSubscriptionFullScreenPopUp());
    EXPECT_NE(world.PopUp(), nullptr);
    world.Dismiss();
    // A requested showing sends no shown event, unlike the boot and games ones.
    EXPECT_TRUE(events.Lines().empty());
    EXPECT_EQ(world.m_store->GetInt(BucketSubscription::BOOT_POPUP_TIMES_SHOWN, "", 0), 0);
    EXPECT_EQ(world.m_store->GetInt(BucketSubscription::GAME_POPUP_TIMES_SHOWN, "", 0), 0);

    EXPECT_FALSE(world.m_market->TryShowGameSubscriptionPopUp()) << "no play since the requested showing";
    // The request came at play 2, so the offer is due again at 2 + 2 = 4, which these two plays
    // reach.
    world.Play();
    world.Play();
    EXPECT_TRUE(world.m_market->TryShowGameSubscriptionPopUp());
}

// A way to keep the offer away, and what GetSubscriptionsEnabled() should still say: a missing
// template or an existing subscription stops the pop-ups while subscriptions stay enabled.
struct GateCase {
    const char* name;
    bool clientSwitch;
    std::function<void(SubscriptionWorld&)> shut;
    bool enabled;
};

void PrintTo(const GateCase& test, std::ostream* out) { *out << test.name; }

class SubscriptionGates : public ::testing::TestWithParam<GateCase> {};

// Every gate answers false quietly: nothing shows and nothing is counted.
TEST_P(SubscriptionGates, KeepEveryPopUpAwayAndCountNothing) {
    const GateCase& test = GetParam();
    SubscriptionWorld world({}, test.clientSwitch);
    // Runs on a finished world, after the market was initialised, so these gates must be looked at
    // when the offer is asked for. The client switch alone goes in through the constructor.
    test.shut(world);
    EXPECT_EQ(world.m_market->GetSubscriptionsEnabled(), test.enabled);
    EXPECT_FALSE(world.m_market->TryShowBootSubscriptionPopUp());
    EXPECT_FALSE(world.m_market->TryShowGameSubscriptionPopUp());
    EXPECT_FALSE(world.m_market->ShowUserRequestedSubscriptionFullScreenPopUp());
    // One look after all three requests is enough, since nothing is dismissed in between.
    EXPECT_EQ(world.PopUp(), nullptr);
    EXPECT_EQ(world.m_store->GetInt(BucketSubscription::BOOT_POPUP_TIMES_SHOWN, "", 0), 0);
    EXPECT_EQ(world.m_store->GetInt(BucketSubscription::GAME_POPUP_TIMES_SHOWN, "", 0), 0);
}

// The first four rows switch subscriptions off as a whole, so the last field is false; the other
// two leave them enabled and stop the showing itself.
INSTANTIATE_TEST_SUITE_P(
    Shut, SubscriptionGates,
    ::testing::Values(
        GateCase{"ClientSwitchOff", false, [](SubscriptionWorld&) {}, false},
        GateCase{"ServerSwitchOff", true, [](SubscriptionWorld& w) { w.Settings().subscriptionEnabledAndroid = false; },
                 false},
        GateCase{"OnlyTheOtherPlatformsSwitchOn", true,
                 [](SubscriptionWorld& w) {
                     // Turning on the other platform's switch must not make up for Android's own.
                     w.Settings().subscriptionEnabledAndroid = false;
                     w.Settings().subscriptionEnabledIOS = true;
                 },
                 false},
        GateCase{"NoSettingsGroup", true,
                 [](SubscriptionWorld& w) { w.m_settings.Document().subscriptionSettings = nullptr; }, false},
        GateCase{"NoTemplate", true,
                 [](SubscriptionWorld& w) { w.m_scene->m_templateSubscriptionFullScreen = std::nullopt; }, true},
        GateCase{"AlreadySubscribed", true, [](SubscriptionWorld& w) { w.Subscribe(); }, true}),
    [](const ::testing::TestParamInfo<GateCase>& info) { return std::string(info.param.name); });

// Without the catalogue's products the price texts stay as the template has
// them; the small print and the terms line are the localised texts. The
// pop-up's life is told on the UI hub.
TEST(SubscriptionOffer, ThePopUpShowsTheTextsAndTellsItsOpeningAndClosing) {
    // A first count of 1 makes the offer due at the boot the constructor has already counted, so
    // it can be asked for straight away.
    SubscriptionWorld world({.firstBoots = 1});
    int opened = 0;
    int closed = 0;
    // The handlers write to the two counters by reference; the counters are declared first and so
    // outlive the subscriptions.
    const auto onOpened = TBCore::Events::UIEvents::SubscriptionOpened.Subscribe([&] { ++opened; });
    const auto onClosed = TBCore::Events::UIEvents::SubscriptionClosed.Subscribe([&] { ++closed; });

    ASSERT_TRUE(world.m_market->TryShowBootSubscriptionPopUp());
    SubscriptionFullScreenPopUp* popUp = world.PopUp();
    ASSERT_NE(popUp, nullptr);
    EXPECT_EQ(popUp->m_priceStringWeekly->GetText(), Content::SubscriptionTemplates::WEEKLY_TEXT);
    EXPECT_EQ(popUp->m_priceStringMonthly->GetText(), Content::SubscriptionTemplates::MONTHLY_TEXT);
    EXPECT_EQ(popUp->m_smallPrint->GetText(), Tamble::GetLocalisedText(SubscriptionFullScreenPopUp::TEXT_SMALL_PRINT));
    // Compared with the literal text, not with a lookup, so a missing or changed translation would
    // fail here.
    EXPECT_EQ(popUp->m_termsAndPrivacyLink->GetText(), "Privacy policy, Terms of use >");
    EXPECT_EQ(opened, 1);
    // Checked before the dismissal, so the single closing counted below can come only from it.
    EXPECT_EQ(closed, 0);

    world.Dismiss();
    EXPECT_EQ(platform::FindObjectOfType<SubscriptionFullScreenPopUp>(), nullptr);
    EXPECT_EQ(closed, 1);
}

// The terms link opens the settings' address; only web, mail and store
// links reach the system.
TEST(SubscriptionOffer, TappingTheTermsLinkOpensTheSettingsAddressOnlyWhenItIsALink) {
    SubscriptionWorld world({.firstBoots = 1});
    ASSERT_TRUE(world.m_market->TryShowBootSubscriptionPopUp());
    ASSERT_NE(world.PopUp(), nullptr);

    world.Tap("Panel/TermsLink");
    EXPECT_EQ(platform::SystemUrl::GetOpened(), std::vector<std::string>{TERMS});

    // Changed while the pop-up is open: the link is read from the settings at the tap, not kept
    // from the opening.
    world.Settings().privacyAndTermsLink = std::string("javascript:alert(1)");
    world.Tap("Panel/TermsLink");
    world.Settings().privacyAndTermsLink = std::nullopt;
    world.Tap("Panel/TermsLink");
    // Still the one entry from the first tap: neither the script address nor the missing link
    // added another.
    EXPECT_EQ(platform::SystemUrl::GetOpened(), std::vector<std::string>{TERMS});
    EXPECT_NE(world.PopUp(), nullptr) << "the link leaves the offer open";
}

// Offline a subscribe button only says there is no connection. Online, with
// no such product in the catalogue, it records the choice and buys nothing:
// the offer stays open.
TEST(SubscriptionOffer, TappingSubscribeOfflineShowsTheNoticeAndOnlineWithoutTheProductBuysNothing) {
    SubscriptionWorld world({.firstBoots = 1});
    const testsupport::NamedEventRecorder records;
    ASSERT_TRUE(world.m_market->TryShowBootSubscriptionPopUp());
    SubscriptionFullScreenPopUp* popUp = world.PopUp();
    ASSERT_NE(popUp, nullptr);
    // No catalogue was loaded, so the product named in the settings cannot be found.
    EXPECT_EQ(popUp->GetProductWeekly(), nullptr);

    // Set after the pop-up has opened, so the button has to check the connection when it is
    // pressed.
    GoOnline(false);
    world.Tap("Panel/SubscribeWeeklyButton");
    EXPECT_NE(platform::FindObjectOfType<TBCore::UI::PopUpInfo>(), nullptr);
    // The notice is closed and given its frames to go, so that it is neither in the way of the
    // next tap nor found by the check that no new one appeared.
    platform::FindObjectOfType<TBCore::UI::PopUpInfo>()->Close();
    world.m_engine.Step(30);

    GoOnline(true);
    world.Tap("Panel/SubscribeMonthlyButton");
    EXPECT_EQ(platform::FindObjectOfType<TBCore::UI::PopUpInfo>(), nullptr);
    // No purchase was started, so nothing is left waiting for an answer from the store.
    EXPECT_EQ(world.m_market->GetProductManager()->GetPurchaseInProgress(), nullptr);
    EXPECT_NE(world.PopUp(), nullptr);
    // Must hold before the next line follows the pointer. The recorded choice is then the monthly
    // one, the later of the two taps.
    ASSERT_NE(popUp->GetSchema(), nullptr);
    EXPECT_EQ(*popUp->GetSchema()->GetDataDictionary().Find("app_action_context"),
              TBCore::Utils::JsonValue(SubscriptionFullScreenPopUp::CLOSE_TYPE_MONTHLY));
}

}  // namespace
