/*
 * Checks the answers that the facade's access objects give when the services behind them are null,
 * or are present but unable to work. The heart is a table of named cases, each a function that
 * drives one AccessWorld and says whether it behaved as if the service were absent. The table runs
 * twice, first with every service null and then with some of them filled in, and both runs must
 * pass the same checks. Each case gets a world of its own, so its callback count starts at zero
 * and nothing carries over from the case before.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/facade/AdsAccess.h"
#include "core/facade/AnalyticsAccess.h"
#include "core/facade/AudioAccess.h"
#include "core/facade/CoreAccess.h"
#include "core/facade/CrossPromotionAccess.h"
#include "core/facade/GameSettingsAccess.h"
#include "core/facade/HapticsAccess.h"
#include "core/facade/LocalisationAccess.h"
#include "core/facade/MarketAccess.h"
#include "core/facade/RatingAccess.h"
#include "monetisation/rating/RatingsManager.h"
#include "core/facade/ServerAccess.h"
#include "core/ui/CoreUI.h"
#include "monetisation/crosspromotion/CrossPromotionDisplay.h"
#include "monetisation/crosspromotion/CrossPromotionManager.h"
#include "monetisation/market/MarketManager.h"
#include "server/clientab/ClientABTestSystem.h"
#include "tests/core/BrolvaneTestServices.h"

namespace {

using TBCore::Brolvane;
using testsupport::Placeholder;

// The analytics calls choose an open record by its C++ type, so the cases need a concrete subclass
// of OpenSchema to name as the template argument.
class PopupRecord : public TBAnalytics::Analytics::OpenSchema {
public:
    PopupRecord() : OpenSchema("player_popup") {}
};

// Access objects over absent services, or over plain-object services that
// are there but whose classes are not built yet. Component services (device
// settings, input, adverts, haptics), the save store, the local
// notifications, the audio manager and the text manager (built; their own
// suites cover them) are missing in both;
// the core UI is a real one without a delegate.
struct AccessWorld {
    // Builds the access objects directly instead of publishing them through the facade's
    // Initialise functions. A published slot keeps its first object, so only direct construction
    // lets every case start with new ones.
    explicit AccessWorld(bool withServices) {
        // The argument is built in both modes and dropped when services are not wanted. The
        // parameter is auto so that each call returns the shared_ptr type it was given, with
        // nullptr converted to that type.
        auto maybe = [withServices](auto service) { return withServices ? service : nullptr; };
        // Arguments go by position, so a null in the wrong place would silently test another
        // service. With services on, only the use statistics and the core UI are present here.
        core = std::make_unique<Brolvane::CoreAccess>(
            nullptr,  // the save store is built; its own suites cover it
            maybe(Placeholder<TBCore::Stats::UseStatsManager>()), nullptr,
            nullptr,  // the local notifications are built; their own suite covers them
            maybe(std::make_shared<TBCore::UI::CoreUI>()),
            nullptr,
            nullptr);  // the connection manager is built; its own suite covers it
        // The A/B test system is a real object, while the player handler is raw placeholder
        // storage. The player queries must therefore answer without calling into the handler, in
        // the second run as well as the first.
        server = std::make_unique<Brolvane::ServerAccess>(nullptr,  // the back-end client is built; its suites cover it
                                                          maybe(std::make_shared<TBServer::ClientAB::ClientABTestSystem>()),
                                                          maybe(Placeholder<TBServer::Player::PlayerHandler>()));
        // Null in both runs, like the adverts, audio, haptics and localisation below, so the
        // second run repeats the first for these cases.
        analytics = std::make_unique<Brolvane::AnalyticsAccess>(nullptr, nullptr);
        ads = std::make_unique<Brolvane::AdsAccess>(nullptr);
        audio = std::make_unique<Brolvane::AudioAccess>(nullptr);
        haptics = std::make_unique<Brolvane::HapticsAccess>(nullptr);
        localisation = std::make_unique<Brolvane::LocalisationAccess>(nullptr);
        // The settings manager is built; its own suite covers it.
        gameSettings = std::make_unique<Brolvane::GameSettingsAccess>(nullptr);
        // Both services are real but get no set-up after construction, so in the second run the
        // two TryShow calls have to find for themselves that there is nothing to show.
        crossPromotion = std::make_unique<Brolvane::CrossPromotionAccess>(
            maybe(std::make_shared<TBCrossPromotion::CrossPromotion::CrossPromotionManager>()),
            maybe(std::make_shared<TBCrossPromotion::CrossPromotion::CrossPromotionDisplay>()));
        // A rating manager without its scene side.
        rating = std::make_unique<Brolvane::RatingAccess>(maybe(std::make_shared<TBRating::Rating::RatingsManager>()));
        // The market is built; its own suite covers it.
        market = std::make_unique<Brolvane::MarketAccess>(nullptr);
    }

    // The world owns its access objects and frees them when the case ends. Cases borrow them
    // through the AccessWorld reference and must not keep a pointer past their return.
    std::unique_ptr<Brolvane::CoreAccess> core;
    std::unique_ptr<Brolvane::ServerAccess> server;
    std::unique_ptr<Brolvane::AnalyticsAccess> analytics;
    std::unique_ptr<Brolvane::AdsAccess> ads;
    std::unique_ptr<Brolvane::AudioAccess> audio;
    std::unique_ptr<Brolvane::HapticsAccess> haptics;
    std::unique_ptr<Brolvane::LocalisationAccess> localisation;
    std::unique_ptr<Brolvane::GameSettingsAccess> gameSettings;
    std::unique_ptr<Brolvane::CrossPromotionAccess> crossPromotion;
    std::unique_ptr<Brolvane::RatingAccess> rating;
    std::unique_ptr<Brolvane::MarketAccess> market;
    // Callbacks handed to the access objects count here; none may run.
    int callbacks = 0;
};

// One row of the table. The check takes the world as an argument instead of capturing it, which
// lets the same row serve both runs.
struct AnswerCase {
    // Printed when the check fails. It is the only thing that tells one row from another in the
    // output, so keep it specific.
    const char* operation;
    // Returns true when the access object behaved as if its service were absent. Rows whose calls
    // return nothing just return true, and so prove only that the calls come back without a crash
    // or an exception.
    std::function<bool(AccessWorld&)> answersAsAbsent;
};

const std::vector<AnswerCase>& Cases() {
    using Phase = TBAnalytics::Analytics::AnalyticsHandler::ProgressPhase;
    using State = TBAnalytics::Analytics::AnalyticsHandler::ProgressState;
    using Haptic = TBHaptics::Haptics::HapticType;
    // Built on the first call and then shared by both runs. The outer lambdas capture nothing, so
    // no row can carry state from one world to the next.
    static const std::vector<AnswerCase> cases = {
        {"Core.GetInt answers the default", [](AccessWorld& w) { return w.core->GetInt("K", 7, "sub") == 7; }},
        {"Core.SetInt stores nothing",
         [](AccessWorld& w) {
             // Writes 3 and reads back with a default of 7. The two must differ: if the value had
             // been stored the read would give 3, so an answer of 7 shows that the write was
             // dropped.
             w.core->SetInt("K", 3, "sub");
             return w.core->GetInt("K", 7, "sub") == 7;
         }},
        {"Core.GetLong answers the default", [](AccessWorld& w) { return w.core->GetLong("K", -5, "") == -5; }},
        {"Core.SetLong stores nothing",
         [](AccessWorld& w) {
             // Leaves out the sub-key that the int case passes, so the shorter form of the call is
             // covered too. A stored -5 would show up against the default of 0.
             w.core->SetLong("K", -5);
             return w.core->GetLong("K", 0) == 0;
         }},
        {"Core.GetFloat answers the default", [](AccessWorld& w) { return w.core->GetFloat("K", 1.5f) == 1.5f; }},
        {"Core.SetFloat stores nothing",
         [](AccessWorld& w) {
             // Both 2.0 and 1.5 are exact in binary, so comparing with == needs no tolerance.
             w.core->SetFloat("K", 2.0f);
             return w.core->GetFloat("K", 1.5f) == 1.5f;
         }},
        {"Core.GetBool answers the default", [](AccessWorld& w) { return w.core->GetBool("K", true) == true; }},
        {"Core.SetBool stores nothing",
         [](AccessWorld& w) {
             // Writes true and reads with a default of false. With true as the default the check
             // would pass even if the value had been stored.
             w.core->SetBool("K", true);
             return w.core->GetBool("K", false) == false;
         }},
        {"Core.GetString answers the default", [](AccessWorld& w) { return w.core->GetString("K", "d") == "d"; }},
        {"Core.SetString stores nothing",
         [](AccessWorld& w) {
             w.core->SetString("K", "v");
             return w.core->GetString("K", "d") == "d";
         }},
        {"Core.GetList answers a new empty list",
         [](AccessWorld& w) {
             // The list written is not empty, so an empty answer means that nothing was kept. The
             // element type is spelled out because it cannot be deduced from a braced list.
             w.core->SetList<std::string>("K", {"a", "b"});
             return w.core->GetList<std::string>("K").empty();
         }},
        {"Core.GetDictionary answers a new empty dictionary",
         [](AccessWorld& w) {
             // Works like the list case, with one entry written and none expected back.
             w.core->SetDictionary<std::string, int>("K", {{"a", 1}});
             return w.core->GetDictionary<std::string, int>("K").empty();
         }},
        {"Core.DeleteKey and SaveBucketData do nothing",
         [](AccessWorld& w) {
             // Neither call gives an answer to compare, so this row passes as long as both return
             // normally.
             w.core->DeleteKey("K", "sub");
             w.core->SaveBucketData();
             return true;
         }},
        {"Core.DeviceGetLanguageCode answers none",
         [](AccessWorld& w) { return w.core->DeviceGetLanguageCode() == std::nullopt; }},
        {"Core.DeviceGetRegion answers none", [](AccessWorld& w) { return w.core->DeviceGetRegion() == std::nullopt; }},
        {"Core.CreateLocalPushNotification does nothing",
         [](AccessWorld& w) {
             w.core->CreateLocalPushNotification(60000, "title", "body", "key");
             return true;
         }},
        {"Core.ShowPopUpInfo calls nothing back",
         [](AccessWorld& w) {
             // In the first run there is no core UI at all, in the second there is one without a
             // delegate. The callback must stay uncalled in both, so a caller cannot rely on it to
             // continue.
             w.core->ShowPopUpInfo([&w] { ++w.callbacks; }, std::nullopt);
             return w.callbacks == 0;
         }},
        {"Core.GetCanvas answers none", [](AccessWorld& w) { return w.core->GetCanvas() == nullptr; }},
        {"Core.CheckForConnectionToPlay lets play begin",
         [](AccessWorld& w) { return w.core->CheckForConnectionToPlay([&w] { ++w.callbacks; }) && w.callbacks == 0; }},
        {"Core.IsAirplaneMode answers false", [](AccessWorld& w) { return !w.core->IsAirplaneMode(); }},
        {"Core touch queries answer false for every finger",
         [](AccessWorld& w) {
             // Tries finger indices 0 to 4 and fails at the first one that reports a press, a
             // release or a hold.
             for (int finger = 0; finger < 5; ++finger) {
                 if (w.core->GetMouseButtonDown(finger) || w.core->GetMouseButtonUp(finger) ||
                     w.core->GetMouseButton(finger)) {
                     return false;
                 }
             }
             return true;
         }},

        {"Server.AddRequest answers no key and calls nothing back",
         [](AccessWorld& w) {
             // Takes one argument of any type, so a single counter fits all three callback
             // parameters even where their types differ.
             auto count = [&w](auto&&) { ++w.callbacks; };
             // The request is null, so the call must return before reading it. The && evaluates
             // AddRequest first, which means a callback run during the call is already counted
             // when the right-hand side is read.
             return w.server->AddRequest(nullptr, "group", count, count, count, 0, -1.0f).empty() && w.callbacks == 0;
         }},
        {"Server.WriteOutCache does nothing",
         [](AccessWorld& w) {
             w.server->WriteOutCache();
             return true;
         }},
        {"Server.GetHasAuthPlayer answers false", [](AccessWorld& w) { return !w.server->GetHasAuthPlayer(); }},
        {"Server.GetPlayerID answers none", [](AccessWorld& w) { return w.server->GetPlayerID() == std::nullopt; }},
        {"Server.GetIsLiveEnvironment answers false", [](AccessWorld& w) { return !w.server->GetIsLiveEnvironment(); }},
        {"Server.GetClientABGroupIDFromTestID answers the empty text",
         [](AccessWorld& w) { return w.server->GetClientABGroupIDFromTestID("test").empty(); }},

        {"Analytics named events go nowhere",
         [](AccessWorld& w) {
             // Goes through the three forms of SendEvent: a name alone, one parameter, and a list.
             // The list repeats the key "p" on purpose, as a duplicate must not raise anything
             // either.
             w.analytics->SendEvent("e");
             w.analytics->SendEvent("e", "p", 1);
             w.analytics->SendEvent("e", {{"p", 1}, {"p", 2}});
             w.analytics->SendProgressionEvent(1, 0, Phase::LEVEL_PROGRESS, State::START, -1);
             w.analytics->SetPlayerID("player");
             return true;
         }},
        {"Analytics.AddEventWithKey answers -1",
         [](AccessWorld& w) { return w.analytics->AddEventWithKey(std::make_shared<PopupRecord>()) == -1; }},
        {"Analytics.GetOrJoinEvent answers none",
         [](AccessWorld& w) {
             // Adds a record and closes it both by type and by key 0 before asking, so these calls
             // must also cope with missing hubs. Both lookups must then answer null instead of
             // making a new record.
             w.analytics->AddEvent(std::make_shared<PopupRecord>());
             w.analytics->CloseEvent<PopupRecord>();
             w.analytics->CloseEventWithKey<PopupRecord>(0);
             return w.analytics->GetOrJoinEvent<PopupRecord>() == nullptr &&
                    w.analytics->GetOrJoinEventWithKey<PopupRecord>(0) == nullptr;
         }},

        {"Ads cannot show and call nothing back",
         [](AccessWorld& w) {
             // Here an absent manager differs from a live one without providers. The live one ends
             // each request at once through the callback, while with no manager neither callback
             // runs.
             w.ads->ShowInterstitialAd("before_results", [&w] { ++w.callbacks; });
             w.ads->ShowRewardAd("double", [&w](auto) { ++w.callbacks; });
             w.ads->SetBannerAdsEnabled(true);
             w.ads->SetBannerSizeToRegular();
             w.ads->SetBannerSizeToRectangular();
             return !w.ads->CanShowInterstitialAd("before_results") && !w.ads->CanShowRewardAd("double") &&
                    !w.ads->IsAdShowing() && w.callbacks == 0;
         }},

        {"Audio plays nothing and calls nothing back",
         [](AccessWorld& w) {
             const TBAudio::AudioClipReference clip;
             // The trailing callback is what matters in this call and the next. No sound ever
             // starts, so none can end and raise the count.
             w.audio->PlaySFX(clip, 0, true, false, [&w] { ++w.callbacks; }, 2, 1.0f);
             w.audio->PlayMusic(clip, 0, true, true, [&w] { ++w.callbacks; }, 1, 1.0f);
             w.audio->PlayOneShotSFX(clip, 1.0f, -1, 1.0f);
             w.audio->SetChannelVolume(1, 0.5f);
             w.audio->SetChannelVolumeInTime(1, 0.0f, 0.5f);
             w.audio->Stop(1);
             // Both switches are turned on before they are read. A false answer below then means
             // that the setting was dropped, not merely that it was never made.
             w.audio->SetSFXEnabled(true);
             w.audio->SetMusicEnabled(true);
             return w.callbacks == 0 && w.audio->GetAudioSoundList() == nullptr && !w.audio->GetSFXEnabled() &&
                    !w.audio->GetMusicEnabled();
         }},

        {"Haptics answer unsupported and disabled",
         [](AccessWorld& w) {
             w.haptics->Trigger(Haptic::SELECTION);
             w.haptics->TriggerBurst(3, 0.2f, Haptic::LIGHT, false);
             // Asks for haptics to be on, so that the false from GetEnabled shows the request had
             // no effect.
             w.haptics->SetEnabled(true);
             return !w.haptics->GetSupported() && !w.haptics->GetEnabled();
         }},

        {"Localisation answers the empty text",
         [](AccessWorld& w) { return w.localisation->GetLocalisedString("Section.Name").empty(); }},
        {"GameSettings answers no document",
         [](AccessWorld& w) { return w.gameSettings->GetGameSettings() == nullptr; }},
        {"CrossPromotion shows nothing",
         [](AccessWorld& w) {
             // The ambient call is also given a null argument, which has to be tolerated whether
             // or not the services are there.
             return !w.crossPromotion->TryShowCrossPromotionBootInterstitial() &&
                    !w.crossPromotion->TryShowCrossPromotionAmbient(nullptr);
         }},
        {"Rating does nothing",
         [](AccessWorld& w) {
             // In the second run a real RatingsManager is reached, but it has no scene side to
             // show a pop-up with. The call only has to return.
             w.rating->TryShowRatingPopUp();
             return true;
         }},

        {"Market owns nothing and knows no product",
         [](AccessWorld& w) {
             // Adds 10 coins before the balance is read, so an answer of 0 shows that the
             // transaction left no trace.
             w.market->DoCurrencyTransaction("coins", 10, "test");
             w.market->TryToShowSpecialOfferAtLocation("shop", true);
             // Null products are passed on purpose: the ownership and affordability queries must
             // answer false without reading them.
             return w.market->GetBalanceForCurrency("coins") == 0 && !w.market->CanAffordProduct(nullptr) &&
                    !w.market->HasPurchasedNoAds() && !w.market->HasPurchasedProduct(nullptr) &&
                    !w.market->GetSubscribed() && !w.market->HasPurchasedProductWithClientID("no_ads") &&
                    w.market->GetProductWithClientID("no_ads") == nullptr &&
                    w.market->GetProductWithCode("P1") == nullptr && !w.market->TryShowGameSubscriptionPopUp() &&
                    !w.market->ShowUserRequestedSubscriptionFullScreenPopUp() && !w.market->GetSubscriptionsEnabled();
         }},
        {"Market purchases never call back",
         [](AccessWorld& w) {
             // Takes two arguments of any type, to fit the purchase and the restore callbacks
             // alike.
             auto count = [&w](auto, auto) { ++w.callbacks; };
             // With no market the request is dropped without even a failure result. Code that
             // waits for this callback before going on would wait for good.
             w.market->BuyNoAds(count);
             w.market->BuyProduct(nullptr, count);
             w.market->RestorePurchases(count);
             return w.callbacks == 0;
         }},
    };
    return cases;
}

void ExpectAbsentAnswers(bool withServices) {
    for (const AnswerCase& answerCase : Cases()) {
        // Built inside the loop because a case may raise the callback count. One world shared by
        // all cases would let a single stray callback fail the later ones too.
        AccessWorld world(withServices);
        // EXPECT rather than ASSERT, so one failing row does not hide the rows after it.
        EXPECT_TRUE(answerCase.answersAsAbsent(world)) << answerCase.operation;
    }
}

TEST(BrolvaneAccess, AbsentServicesGiveTheirFixedAnswers) { ExpectAbsentAnswers(false); }

// Only the services wrapped in maybe differ from the first run. The facade must not begin to
// answer differently just because a handle is no longer null.
TEST(BrolvaneAccess, ServicesNotYetBuiltGiveTheSameAnswers) { ExpectAbsentAnswers(true); }

// GetUseStats is the exception to the fixed answers, as it returns the handle itself and so
// differs between the two runs. Only the pointer is compared, because the object behind it is
// placeholder storage.
TEST(BrolvaneAccess, UseStatsIsHandedOutAsHeld) {
    EXPECT_EQ(AccessWorld(false).core->GetUseStats(), nullptr);
    AccessWorld world(true);
    EXPECT_NE(world.core->GetUseStats(), nullptr);
}

// A missing id and an empty one are separate inputs that must both count as no player. Only "p-1"
// passes.
TEST(BrolvaneAccess, OnlyANonEmptyPlayerIdCountsAsAuthPlayer) {
    struct IdCase {
        std::optional<std::string> playerId;
        bool expected;
    };
    const IdCase cases[] = {{std::nullopt, false}, {std::string(), false}, {std::string("p-1"), true}};
    for (const IdCase& idCase : cases) {
        // Called on the class itself, so the rule is checked without a ServerAccess or any service
        // behind it.
        EXPECT_EQ(Brolvane::ServerAccess::IsAuthPlayerId(idCase.playerId), idCase.expected)
            << idCase.playerId.value_or("<none>");
    }
}

}  // namespace
