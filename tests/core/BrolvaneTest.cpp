/*
 * Checks how the facade publishes its access objects: a slot is null until its Initialise function
 * runs, and the first publication then stays for good. One test walks a table of slots and
 * publishes each twice, comparing addresses only. Two more look behind the pointer for core and
 * analytics, to show that the services of a second publication are not taken over either. The
 * slots are static, so every test here needs them unfilled when it starts, for example by running
 * in a process of its own.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "analytics/AnalyticsHandler.h"
#include "analytics/AnalyticsManager.h"
#include "core/facade/AdsAccess.h"
#include "core/facade/AnalyticsAccess.h"
#include "core/facade/AudioAccess.h"
#include "core/facade/Brolvane.h"
#include "core/facade/CoreAccess.h"
#include "core/facade/CrossPromotionAccess.h"
#include "core/facade/GDPRAccess.h"
#include "core/facade/GameSettingsAccess.h"
#include "core/facade/HapticsAccess.h"
#include "core/facade/LocalisationAccess.h"
#include "core/facade/MarketAccess.h"
#include "core/facade/RatingAccess.h"
#include "core/facade/ServerAccess.h"
#include "tests/core/BrolvaneTestServices.h"
#include "monetisation/crosspromotion/CrossPromotionDisplay.h"
#include "monetisation/crosspromotion/CrossPromotionManager.h"
#include "monetisation/market/MarketManager.h"

namespace {

using TBCore::Brolvane;
using testsupport::Placeholder;

// One slot of the facade: how to publish it and how to read it back.
struct Slot {
    // Goes into the scoped trace, so a failure inside the loop says which slot it belongs to.
    const char* name;
    // Creates new services on each run where it passes any, so the second publication really does
    // offer different ones.
    std::function<void()> publish;
    // The access classes share no type the table could use, so the pointers are returned as const
    // void*. That is enough for comparing identity, and nothing is read through them.
    std::function<const void*()> get;
};

// Adverts and haptics are published with a null service. Their slots must still become non-null,
// because it is the access object that fills a slot, not the service.
std::vector<Slot> AllSlots() {
    return {
        {"Ads", [] { Brolvane::InitialiseAdsBrolvane(nullptr); }, [] { return Brolvane::Ads(); }},
        {"Analytics",
         [] {
             Brolvane::InitialiseAnalyticsBrolvane(std::make_shared<TBAnalytics::Analytics::AnalyticsHandler>(),
                                                   std::make_shared<TBAnalytics::Analytics::AnalyticsManager>());
         },
         [] { return Brolvane::Analytics(); }},
        {"Audio", [] { Brolvane::InitialiseAudioBrolvane(Placeholder<TBAudio::AudioManager>()); },
         [] { return Brolvane::Audio(); }},
        {"Core",
         [] {
             // Placeholders stand in for services here, since this table never calls an operation
             // that would reach them.
             Brolvane::InitialiseCoreBrolvane(Placeholder<TBCore::SaveData::SaveDataManager>(),
                                              Placeholder<TBCore::Stats::UseStatsManager>(), nullptr,
                                              Placeholder<TBCore::Utils::LocalPushNotification>(),
                                              Placeholder<TBCore::UI::CoreUI>(),
                                              Placeholder<TBCore::Network::NetworkSettingsManager>(), nullptr);
         },
         [] { return Brolvane::Core(); }},
        {"CrossPromotion",
         [] {
             Brolvane::InitialiseCrossPromotionBrolvane(
                 std::make_shared<TBCrossPromotion::CrossPromotion::CrossPromotionManager>(),
                 std::make_shared<TBCrossPromotion::CrossPromotion::CrossPromotionDisplay>());
         },
         [] { return Brolvane::CrossPromotion(); }},
        {"GameSettings",
         [] {
             Brolvane::InitialiseGameSettingsBrolvane(
                 Placeholder<TBGameSettings::GameSettings::GameSettingsManager>());
         },
         [] { return Brolvane::GameSettings(); }},
        {"GDPR", [] { Brolvane::InitialiseGDPRBrolvane(Placeholder<TBGDPR::GDPR::GDPRManager>()); },
         [] { return Brolvane::GDPR(); }},
        {"Haptics", [] { Brolvane::InitialiseHapticsBrolvane(nullptr); },
         [] { return Brolvane::Haptics(); }},
        {"Localisation",
         [] {
             Brolvane::InitialiseLocalisationBrolvane(Placeholder<TBLocalisation::Localisation::TextManager>());
         },
         [] { return Brolvane::Localisation(); }},
        {"Market", [] { Brolvane::InitialiseMarketBrolvane(std::make_shared<TBMarket::Market::MarketManager>()); },
         [] { return Brolvane::Market(); }},
        {"Rating", [] { Brolvane::InitialiseRatingBrolvane(Placeholder<TBRating::Rating::RatingsManager>()); },
         [] { return Brolvane::Rating(); }},
        {"Server",
         [] {
             Brolvane::InitialiseServerBrolvane(Placeholder<TBServer::Server::Server>(),
                                                Placeholder<TBServer::ClientAB::ClientABTestSystem>(),
                                                Placeholder<TBServer::Player::PlayerHandler>());
         },
         [] { return Brolvane::Server(); }},
    };
}

TEST(Brolvane, EverySlotIsNullUntilPublishedThenKeepsItsFirstAccessObject) {
    // Guards against Instance returning a new object on each call, which would make the two
    // addresses differ.
    EXPECT_EQ(&Brolvane::Instance(), &Brolvane::Instance());
    for (const Slot& slot : AllSlots()) {
        SCOPED_TRACE(slot.name);
        EXPECT_EQ(slot.get(), nullptr);
        slot.publish();
        const void* first = slot.get();
        // Stops here if nothing was published. Otherwise the last check could pass by comparing
        // null with null.
        ASSERT_NE(first, nullptr);
        // The second publication must be ignored without an error and leave the address as it was.
        slot.publish();
        EXPECT_EQ(slot.get(), first);
    }
}

TEST(Brolvane, SecondCorePublicationKeepsTheFirstServices) {
    // Each placeholder has storage of its own, so the two handles have different addresses and the
    // test can tell which one was kept.
    auto firstStats = Placeholder<TBCore::Stats::UseStatsManager>();
    auto secondStats = Placeholder<TBCore::Stats::UseStatsManager>();
    Brolvane::InitialiseCoreBrolvane(nullptr, firstStats, nullptr, nullptr, nullptr, nullptr, nullptr);
    // Brings a save store that the first call lacked. It must not fill that gap: a read through it
    // would reach placeholder storage, while without a store GetInt answers its default of 7.
    Brolvane::InitialiseCoreBrolvane(Placeholder<TBCore::SaveData::SaveDataManager>(), secondStats, nullptr,
                                     nullptr, nullptr, nullptr, nullptr);

    ASSERT_NE(Brolvane::Core(), nullptr);
    EXPECT_EQ(Brolvane::Core()->GetUseStats(), firstStats);
    // The second call brought a save store, but the first access object has none.
    EXPECT_EQ(Brolvane::Core()->GetInt("BUCKET_KEY", 7), 7);
}

TEST(Brolvane, SecondAnalyticsPublicationKeepsTheFirstHubs) {
    // The test keeps both handlers so that it can look at them directly, beyond what the access
    // object shows.
    auto firstHandler = std::make_shared<TBAnalytics::Analytics::AnalyticsHandler>();
    auto secondHandler = std::make_shared<TBAnalytics::Analytics::AnalyticsHandler>();
    Brolvane::InitialiseAnalyticsBrolvane(firstHandler, std::make_shared<TBAnalytics::Analytics::AnalyticsManager>());
    Brolvane::InitialiseAnalyticsBrolvane(secondHandler, std::make_shared<TBAnalytics::Analytics::AnalyticsManager>());

    Brolvane::Analytics()->SetPlayerID("player-1");
    // The id set through the facade turns up in the first handler only. The second stays without
    // one, so it was neither used instead nor served alongside.
    EXPECT_EQ(firstHandler->GetUserId(), std::optional<std::string>("player-1"));
    EXPECT_EQ(secondHandler->GetUserId(), std::nullopt);
}

}  // namespace
