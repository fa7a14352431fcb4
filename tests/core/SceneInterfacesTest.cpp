/*
 * Puts the interface components on one object, the way the first scene does, and checks that the
 * services can find them there. A service does not ask for the concrete class: it looks up its own
 * IDelegate type on the object, and the lookup must return the very component that was added. The
 * server interface goes one step further, since it is added as a game class and found as the
 * framework's base class. Freshly added interfaces must also answer with empty values rather than
 * made-up ones.
 */
#include <gtest/gtest.h>

#include "core/interface/AudioInterface.h"
#include "core/interface/CoreInputInterface.h"
#include "core/interface/CoreUIInterface.h"
#include "game/ProjectSaveDataInterface.h"
#include "monetisation/ads/AdsInterface.h"
#include "monetisation/crosspromotion/CrossPromotionInterface.h"
#include "monetisation/market/MarketInterface.h"
#include "monetisation/rating/RatingInterface.h"
#include "platform/objects/GameObject.h"
#include "server/ServerInterface.h"
#include "settings/interface/GDPRInterface.h"
#include "settings/interface/GameSettingsInterface.h"
#include "tests/support/TestEngine.h"

namespace {

// The game's own interface, as the game scene supplies it.
class GameServerInterface : public ServerInterface {
public:
    // Counting the calls lets the test see that a call made through the framework's base pointer
    // lands in the game's override.
    void RegisterServerObjects() override { ++registrations; }
    int registrations = 0;
};

TEST(SceneInterfaces, TheFirstSceneCarriesEveryInterfaceAndTheServicesFindThemByRole) {
    testsupport::TestEngine engine;
    auto& object = platform::GameObject::Create("Bootstrap");
    object.AddComponent<TBCore::Interface::CoreUIInterface>();
    object.AddComponent<TBCore::Interface::CoreInputInterface>();
    object.AddComponent<ProjectSaveDataInterface>();
    object.AddComponent<TBAudio::Interface::AudioInterface>();
    object.AddComponent<TBGameSettings::Interface::GameSettingsInterface>();
    object.AddComponent<TBGDPR::Interface::GDPRInterface>();
    object.AddComponent<TBRating::Interface::RatingInterface>();
    auto& ads = object.AddComponent<AdsInterface>();
    auto& crossPromotion = object.AddComponent<TBCrossPromotion::Interface::CrossPromotionInterface>();
    auto& market = object.AddComponent<TBMarket::Interface::MarketInterface>();
    auto& server = object.AddComponent<GameServerInterface>();

    EXPECT_EQ(object.GetComponent<TBCrossPromotion::CrossPromotion::CrossPromotionDisplay::IDelegate>(),
              &crossPromotion);
    EXPECT_EQ(object.GetComponent<TBMarket::Market::MarketManager::IDelegate>(), &market);
    EXPECT_EQ(object.GetComponent<TBAds::Ads::AdsManager::IDelegate>(), &ads);
    EXPECT_EQ(ads.GetRewardAdBlocker(), std::nullopt);

    ServerInterface* asFramework = object.GetComponent<ServerInterface>();
    // An ASSERT, because the lines below call through this pointer and must not run on null.
    ASSERT_EQ(asFramework, &server);
    asFramework->RegisterServerObjects();
    EXPECT_EQ(server.registrations, 1);
    EXPECT_EQ(asFramework->GetForceUpgradePopUp(), std::nullopt);
    EXPECT_EQ(asFramework->GetForceABSystemTemplate(), std::nullopt);
    EXPECT_EQ(asFramework->GetClientAB(), nullptr);
}

}  // namespace
