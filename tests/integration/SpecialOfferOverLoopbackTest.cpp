// Three launches of the game on one data folder, through the whole start-up,
// against the local peer and the simulated store. The peer's products carry
// two offers: no-ads without a picture from the third boot on, listed first,
// and the gold livery with a picture the peer serves, from the first boot.
// The first launch fetches the catalogue and the picture. The second one's
// start screen shows the gold livery's offer with its picture; a press on
// its buy button buys it through the store and closes it, and a press on the
// start screen's no-ads button buys no-ads and hides the no-ads controls.
// The third one's start screen offers nothing (both products are owned) and
// its no-ads controls are hidden once the catalogue is there again.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "content/RegisterContent.h"
#include "content/game/ScreenTemplates.h"
#include "content/scenes/BootScene.h"
#include "core/facade/Brolvane.h"
#include "core/facade/MarketAccess.h"
#include "core/webimages/WebImage.h"
#include "core/ui/PopUpBase.h"
#include "game/ui/StartScreen.h"
#include "monetisation/market/SpecialOfferPopup.h"
#include "platform/device/Reachability.h"
#include "platform/frame/Engine.h"
#include "platform/objects/GameObject.h"
#include "platform/objects/SceneManager.h"
#include "platform/render/Texture2D.h"
#include "platform/storage/Files.h"
#include "platform/storage/PlayerPrefs.h"
#include "platform/storage/SecretStore.h"
#include "platform/ui/Selectables.h"
#include "server/requests/Product.h"
#include "server/requests/ProductSpecialOffer.h"
#include "server/server/Server.h"
#include "tests/support/BackendPeer.h"
#include "tests/support/LoopbackLaunch.h"
#include "tests/support/Relaunch.h"
#include "tests/support/TestStorage.h"
#include "tests/support/UIWorld.h"

namespace {

using TBMarket::UI::SpecialOfferPopup;
using Report = testsupport::LaunchReport;

constexpr const char* LAUNCH_VARIABLE = "QH_OFFER_LAUNCH";
constexpr const char* ROOT_VARIABLE = "QH_OFFER_ROOT";
constexpr const char* PEER_VARIABLE = "QH_OFFER_PEER";
constexpr const char* TEST_NAME =
    "SpecialOfferOverLoopback.TheStartScreenOffersTheLiveryWithItsPictureUntilBoughtAndNoAdsHidesItsControls";
constexpr const char* PICTURE_PATH = "/images/256x128.png";

std::string ReportPath(const std::string& root, int launch) {
    return root + "/offer-launch-" + std::to_string(launch) + ".txt";
}

// The picture's address under the peer, as the start-up sets the base.
std::string PictureAddress(std::string peerUrl) {
    while (!peerUrl.empty() && peerUrl.back() == '/') peerUrl.pop_back();
    return peerUrl + PICTURE_PATH;
}

class Launch : public testsupport::PeerLaunch {
public:
    using PeerLaunch::PeerLaunch;

    // Going to the background saves every changed bucket and the preferences.
    static void Leave() {
        platform::Engine::Pause(true);
        platform::PlayerPrefs::Save();
    }

    static TBCore::Brolvane::MarketAccess& Market() { return *TBCore::Brolvane::Market(); }

    static bool Priced(const std::string& clientID) {
        const auto product = Market().GetProductWithClientID(clientID);
        return product != nullptr && product->localizedPrice == "$0.99";
    }

    static const platform::GameObject* FindNamed(const std::string& name) {
        for (const platform::RectTransform* rect : platform::FindObjectsOfType<platform::RectTransform>()) {
            if (rect->GetGameObject().GetName() == name) return &rect->GetGameObject();
        }
        return nullptr;
    }

    // A press where the player sees the button, through the pointer.
    static bool TapButton(const platform::GameObject& root, const std::string& name) {
        for (const platform::Button* button : root.GetComponentsInChildren<platform::Button>()) {
            if (button->GetGameObject().GetName() != name) continue;
            testsupport::UIWorld::Tap(testsupport::UIWorld::CentreOf(*button));
            return true;
        }
        return false;
    }

    // Answers every pop-up still open (the consent question of a later boot)
    // through its own button, as a player does before going on; false when
    // one stays.
    bool AnswerOpenPopUps() {
        for (int tries = 0; tries < 10; ++tries) {
            const auto open = platform::FindObjectsOfType<TBCore::UI::PopUpBase>();
            if (open.empty()) return true;
            const platform::GameObject& top = open.back()->GetGameObject();
            if (!TapButton(top, "NoThanks") && !TapButton(top, "CloseButton")) return false;
            Step(40);
        }
        return platform::FindObjectsOfType<TBCore::UI::PopUpBase>().empty();
    }

    static bool ControlsShown() {
        const platform::GameObject* controls = FindNamed(Content::ScreenTemplates::NO_ADS_CONTROLS);
        return controls != nullptr && controls->activeInHierarchy();
    }

};

void FetchCatalogueAndPicture(const std::string& root, const std::string& peerUrl) {
    Launch game(root, peerUrl);
    Report report;
    report["catalogue"] = game.StepUntil([] { return Launch::Priced("gold_livery"); });
    const std::string pictureFile =
        TBCore::Utils::WebImage::GetCacheFilePath(TBCore::Utils::WebImage::GetHashCodeInt64(PictureAddress(peerUrl)));
    report["picture_kept"] = game.StepUntil([&] { return std::filesystem::exists(pictureFile); });
    game.Step(2);
    Launch::Leave();
    testsupport::WriteLaunchReport(ReportPath(root, 1), report);
}

void BuyTheOfferAndNoAds(const std::string& root, const std::string& peerUrl) {
    Launch game(root, peerUrl);
    Report report;
    report["start_screen"] = game.StepUntil([] { return platform::FindObjectOfType<StartScreen>() != nullptr; });
    game.Step(2);
    const SpecialOfferPopup* popUp = platform::FindObjectOfType<SpecialOfferPopup>();
    report["offer_shown"] = popUp != nullptr;
    if (popUp != nullptr) {
        report["offer_is_gold_livery"] = popUp->GetSpecialOffer()->objectID == "offer-gold-livery";
        const auto& picture = popUp->m_mainImage->GetTexture();
        report["picture_width"] = picture != nullptr ? picture->GetWidth() : 0;
        report["title_shown"] = popUp->m_titleText->GetText() == "Gold livery";
    }
    report["controls_shown_before"] = Launch::ControlsShown();
    report["priced"] = game.StepUntil([] { return Launch::Priced("gold_livery") && Launch::Priced("no_ads"); });

    report["buy_pressed"] = popUp != nullptr && Launch::TapButton(popUp->GetGameObject(), "OfferBuyButton");
    report["closed_after_purchase"] =
        game.StepUntil([] { return platform::FindObjectOfType<SpecialOfferPopup>() == nullptr; });
    report["livery_owned"] = Launch::Market().HasPurchasedProductWithClientID("gold_livery");

    const platform::GameObject* controls = Launch::FindNamed(Content::ScreenTemplates::NO_ADS_CONTROLS);
    report["other_pop_ups_answered"] = game.AnswerOpenPopUps();
    report["no_ads_pressed"] =
        controls != nullptr && Launch::TapButton(*controls, Content::ScreenTemplates::NO_ADS_BUTTON);
    report["controls_hidden_after_purchase"] = game.StepUntil([] { return !Launch::ControlsShown(); });
    report["no_ads_owned"] = Launch::Market().HasPurchasedNoAds();
    Launch::Leave();
    testsupport::WriteLaunchReport(ReportPath(root, 2), report);
}

void OfferNothingMore(const std::string& root, const std::string& peerUrl) {
    Launch game(root, peerUrl);
    Report report;

    report["start_screen"] = game.StepUntil([] { return platform::FindObjectOfType<StartScreen>() != nullptr; });
    game.Step(2);
    report["offer_shown"] = platform::FindObjectOfType<SpecialOfferPopup>() != nullptr;
    report["controls_hidden"] = game.StepUntil([] { return !Launch::ControlsShown(); });
    report["owned_again"] = Launch::Market().HasPurchasedNoAds() &&
                            Launch::Market().HasPurchasedProductWithClientID("gold_livery");
    testsupport::WriteLaunchReport(ReportPath(root, 3), report);
}

TEST(SpecialOfferOverLoopback,
     TheStartScreenOffersTheLiveryWithItsPictureUntilBoughtAndNoAdsHidesItsControls) {
    if (const char* launch = std::getenv(LAUNCH_VARIABLE)) {
        const std::string which(launch);
        if (which == "1") FetchCatalogueAndPicture(std::getenv(ROOT_VARIABLE), std::getenv(PEER_VARIABLE));
        if (which == "2") BuyTheOfferAndNoAds(std::getenv(ROOT_VARIABLE), std::getenv(PEER_VARIABLE));
        if (which == "3") OfferNothingMore(std::getenv(ROOT_VARIABLE), std::getenv(PEER_VARIABLE));
        return;
    }
    testsupport::TempDataRoot root;
    testsupport::BackendPeer peer(std::string(QH_CONTENT_DIR) + "/../tools/quillhaven-backend/data");
    // No cross-promotion: its boot interstitial would cover the start screen's buttons.
    peer.SetFault({.endpoint = "cross-promotion", .status = 500});
    const auto run = [&](int launch) {
        const testsupport::ProcessEnd end = testsupport::RunThisTestAgain(
            TEST_NAME, {std::string(LAUNCH_VARIABLE) + "=" + std::to_string(launch),
                        std::string(ROOT_VARIABLE) + "=" + root.Path(),
                        std::string(PEER_VARIABLE) + "=" + peer.BaseUrl(), "TMPDIR=" + root.Path()});
        EXPECT_EQ(end.exitCode, 0) << "launch " << launch << ", signal " << end.signal;
        return testsupport::ReadLaunchReport(ReportPath(root.Path(), launch));
    };

    EXPECT_EQ(run(1), (Report{{"catalogue", 1}, {"picture_kept", 1}}));
    EXPECT_EQ(run(2), (Report{{"start_screen", 1},
                              {"offer_shown", 1},
                              {"offer_is_gold_livery", 1},
                              {"picture_width", 256},
                              {"title_shown", 1},
                              {"controls_shown_before", 1},
                              {"priced", 1},
                              {"buy_pressed", 1},
                              {"closed_after_purchase", 1},
                              {"livery_owned", 1},
                              {"other_pop_ups_answered", 1},
                              {"no_ads_pressed", 1},
                              {"controls_hidden_after_purchase", 1},
                              {"no_ads_owned", 1}}));
    EXPECT_EQ(run(3), (Report{{"start_screen", 1}, {"offer_shown", 0}, {"controls_hidden", 1}, {"owned_again", 1}}));
}

}  // namespace
