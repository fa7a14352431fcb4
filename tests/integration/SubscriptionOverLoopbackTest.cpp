// Three launches of the game on one data folder, through the whole start-up,
// against the local peer (whose settings switch subscriptions on, first at
// the third boot) and the simulated store. The first two boots show no
// offer; the third shows it at start-up, a tap on the weekly button buys the
// subscription through the store, the offer closes and the player counts as
// subscribed, so no offer shows any more.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>

#include "content/RegisterContent.h"
#include "content/scenes/BootScene.h"
#include "core/facade/Brolvane.h"
#include "core/facade/MarketAccess.h"
#include "monetisation/market/SpecialOfferPopup.h"
#include "monetisation/market/SubscriptionFullScreenPopUp.h"
#include "platform/device/Reachability.h"
#include "platform/frame/Engine.h"
#include "platform/objects/GameObject.h"
#include "platform/objects/Lifetime.h"
#include "platform/objects/SceneManager.h"
#include "platform/storage/Files.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/storage/SecretStore.h"
#include "platform/ui/Selectables.h"
#include "server/requests/Product.h"
#include "server/server/Server.h"
#include "tests/support/BackendPeer.h"
#include "tests/support/LoopbackLaunch.h"
#include "tests/support/Relaunch.h"
#include "tests/support/TestStorage.h"
#include "tests/support/UIWorld.h"

namespace {

using TBMarket::UI::SpecialOfferPopup;
using TBMarket::UI::SubscriptionFullScreenPopUp;
using Report = testsupport::LaunchReport;

constexpr const char* LAUNCH_VARIABLE = "QH_SUBSCRIPTION_LAUNCH";
constexpr const char* ROOT_VARIABLE = "QH_SUBSCRIPTION_ROOT";
constexpr const char* PEER_VARIABLE = "QH_SUBSCRIPTION_PEER";
constexpr const char* TEST_NAME = "SubscriptionOverLoopback.TheThirdBootOffersItAndAWeeklyPurchaseSubscribes";

std::string ReportPath(const std::string& root, int launch) {
    return root + "/subscription-launch-" + std::to_string(launch) + ".txt";
}

// The game as the program starts it, on this data folder and this back end.
class Launch : public testsupport::PeerLaunch {
public:
    using PeerLaunch::PeerLaunch;

    static TBCore::Brolvane::MarketAccess& Market() { return *TBCore::Brolvane::Market(); }

    static bool StorePriced(const char* clientID) {
        const auto product = Market().GetProductWithClientID(clientID);
        return product != nullptr && product->localizedPrice == "$0.99";
    }

    static SubscriptionFullScreenPopUp* Offer() { return platform::FindObjectOfType<SubscriptionFullScreenPopUp>(); }

    // Closes the start screen's special offers, which the peer's products
    // answer brings and which open over the subscription offer, as a player
    // would through their close buttons.
    bool CloseSpecialOffers() {
        for (int tries = 0; tries < 5; ++tries) {
            SpecialOfferPopup* popUp = platform::FindObjectOfType<SpecialOfferPopup>();
            if (popUp == nullptr) return true;
            for (const platform::Button* button : popUp->GetGameObject().GetComponentsInChildren<platform::Button>()) {
                if (button->GetGameObject().GetName() == "CloseButton") {
                    testsupport::UIWorld::Tap(testsupport::UIWorld::CentreOf(*button));
                }
            }
            m_engine.Step(40);
        }
        return platform::FindObjectOfType<SpecialOfferPopup>() == nullptr;
    }

};

// Boots, lets the catalogue and the store's prices arrive, and on the offer's
// boot buys the weekly subscription through it.
void PlayLaunch(const std::string& root, const std::string& peerUrl, int launch) {
    Launch game(root, peerUrl);
    Report report;
    // The peer's settings, which switch subscriptions on, and the store's prices.
    report["priced"] = game.StepUntil(
        [] { return Launch::Market().GetSubscriptionsEnabled() && Launch::StorePriced("subscription_weekly"); });
    game.StepUntil([] { return platform::FindObjectOfType<SpecialOfferPopup>() != nullptr; }, std::chrono::seconds(2));
    game.CloseSpecialOffers();
    platform::Ref<SubscriptionFullScreenPopUp> offer(Launch::Offer());
    report["offered"] = static_cast<bool>(offer);
    if (offer) {
        report["weekly_product"] = offer->GetProductWeekly() != nullptr;
        report["trial_in_text"] =
            offer->m_priceStringWeekly->GetText().find("3 days free") != std::string::npos;
        platform::Transform* weekly = offer->GetTransform().Find("Panel/SubscribeWeeklyButton");
        if (weekly != nullptr) {
            testsupport::UIWorld::Tap(
                testsupport::UIWorld::CentreOf(*weekly->GetGameObject().GetComponent<platform::RectTransform>()));
        }
        report["closed_after_purchase"] = game.StepUntil([&] { return !offer; });
    }
    report["subscribed"] = offer || report["offered"] ? game.StepUntil([] { return Launch::Market().GetSubscribed(); })
                                                      : Launch::Market().GetSubscribed();
    report["offered_on_request"] = Launch::Market().ShowUserRequestedSubscriptionFullScreenPopUp();
    // The app goes to the background: the save, the preferences and the
    // back-end cache are written, so the next boot starts from the catalogue.
    platform::Engine::Pause(true);
    testsupport::WriteLaunchReport(ReportPath(root, launch), report);
}

TEST(SubscriptionOverLoopback, TheThirdBootOffersItAndAWeeklyPurchaseSubscribes) {
    if (const char* launch = std::getenv(LAUNCH_VARIABLE)) {
        PlayLaunch(std::getenv(ROOT_VARIABLE), std::getenv(PEER_VARIABLE), std::atoi(launch));
        return;
    }
    testsupport::TempDataRoot root;
    testsupport::BackendPeer peer(std::string(QH_CONTENT_DIR) + "/../tools/quillhaven-backend/data");
    // No cross-promotion: its boot interstitial would cover the offer's buttons.
    peer.SetFault({.endpoint = "cross-promotion", .status = 500});
    const auto run = [&](int launch) {
        const testsupport::ProcessEnd end = testsupport::RunThisTestAgain(
            TEST_NAME, {std::string(LAUNCH_VARIABLE) + "=" + std::to_string(launch),
                        std::string(ROOT_VARIABLE) + "=" + root.Path(),
                        std::string(PEER_VARIABLE) + "=" + peer.BaseUrl(), "TMPDIR=" + root.Path()});
        EXPECT_EQ(end.exitCode, 0) << "launch " << launch << ", signal " << end.signal;
        return testsupport::ReadLaunchReport(ReportPath(root.Path(), launch));
    };

    // Not subscribed, and not offered before the third boot; the player's
    // own request would have shown it.
    const Report before{{"priced", 1}, {"offered", 0}, {"subscribed", 0}, {"offered_on_request", 1}};
    EXPECT_EQ(run(1), before);
    EXPECT_EQ(run(2), before);
    EXPECT_EQ(run(3), (Report{{"priced", 1},
                              {"offered", 1},
                              {"weekly_product", 1},
                              {"trial_in_text", 1},
                              {"closed_after_purchase", 1},
                              {"subscribed", 1},
                              {"offered_on_request", 0}}));
}

}  // namespace
