/*
 * Shows or hides a purchase button and starts the purchase when it is pressed. Start, both market
 * events and the purchase's own answer lead to Refresh, which works out afresh whether the product
 * is on offer, so no shown state is stored here.
 */
#include "gameplay/touch/NoAdsButton.h"

#include <optional>

#include "analytics/AnalyticsVocabulary.h"
#include "core/facade/Brolvane.h"
#include "core/facade/MarketAccess.h"
#include "core/tamble/Tamble.h"
#include "monetisation/market/MarketEvents.h"
#include "platform/objects/GameObject.h"
#include "platform/device/Reachability.h"
#include "platform/objects/Ref.h"
#include "settings/gamesettings/GameSettings.h"

namespace TBGameplay {

void NoAdsButton::Awake() {
    using TBMarket::Events::MarketEvents;
    // Held until OnDestroy rather than dropped on hiding, so that a later event can bring a hidden
    // button back.
    m_onProductsFetched = MarketEvents::ProductsFetched.Subscribe([this] { Refresh(); });
    m_onProductPurchased = MarketEvents::ProductPurchased.Subscribe([this] { Refresh(); });
}

void NoAdsButton::OnDestroy() {
    BaseBehaviour::OnDestroy();
    // Both handlers capture a bare this, so the subscriptions must not outlive the object.
    m_onProductsFetched = {};
    m_onProductPurchased = {};
}

void NoAdsButton::Refresh() { GetGameObject().SetActive(IsOffered()); }

bool NoAdsButton::IsOffered() {
    // Ownership is tested first, so an owner never sees the button whatever the settings say.
    if (Tamble::HasPurchasedNoAds()) return false;
    return Tamble::GetSettingsGroup(&Tamble::GameSettings::gameplaySettings)->showNoAds;
}

void NoAdsButton::OnNoAdsPurchasePress() {
    if (platform::Reachability::GetInternetReachability() == platform::NetworkReachability::NotReachable) {
        Tamble::ShowPopUpInfo(nullptr, std::nullopt);
        return;
    }
    // Sent before the market is looked up, so a press is reported even when there is no market to
    // buy from; a press made offline is not.
    Tamble::SendEvent(TBAnalytics::Analytics::Events::NO_ADS_PRESSED);
    TBCore::Brolvane::MarketAccess* market = TBCore::Brolvane::Market();
    if (market == nullptr) return;
    // The store may answer after the button is gone.
    platform::Ref<NoAdsButton> self(this);
    market->BuyNoAds([self](const auto&, auto) {
        if (self) self->Refresh();
    });
}

}  // namespace TBGameplay
