/*
 * Checks ownership once at start and again on three market events, switching its own object on or
 * off. The subscriptions last until the object is destroyed, so a hidden object can still show
 * itself again.
 */
#include "monetisation/market/PurchasedNoAdsControlsActive.h"

#include "core/facade/Brolvane.h"
#include "core/facade/MarketAccess.h"
#include "monetisation/market/MarketEvents.h"
#include "platform/objects/GameObject.h"

namespace TBMarket::UI {

void PurchasedNoAdsControlsActive::Start() {
    using Events::MarketEvents;
    CheckVisibility();
    m_onProductsFetched = MarketEvents::ProductsFetched.Subscribe([this] { HandleMarketUpdated(); });
    m_onInventoryFetched = MarketEvents::InventoryFetched.Subscribe([this] { HandleMarketUpdated(); });
    m_onProductPurchased = MarketEvents::ProductPurchased.Subscribe([this] { HandleMarketUpdated(); });
}

void PurchasedNoAdsControlsActive::OnDestroy() {
    m_onProductsFetched = {};
    m_onInventoryFetched = {};
    m_onProductPurchased = {};
}

void PurchasedNoAdsControlsActive::CheckVisibility() {
    const TBCore::Brolvane::MarketAccess* market = TBCore::Brolvane::Market();
    const bool owned = market != nullptr && market->HasPurchasedNoAds();
    // Without a market the product counts as not owned. With the flag set, not owned gives false
    // != true, so the object shows; owned gives true != true, so it hides.
    GetGameObject().SetActive(owned != m_noAdsWillTurnOff);
}

}  // namespace TBMarket::UI
