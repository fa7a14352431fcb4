// Shows or hides its object by whether the player owns the no-ads product:
// with m_noAdsWillTurnOff set the object shows until the purchase (a buy
// button, an advert frame), without it only afterwards (a thank-you badge).
// It looks again whenever the market reports the catalogue, the inventory or
// a completed store purchase; a no-ads bought for coins shows at the next
// of these.
#pragma once

#include "core/events/Subscription.h"
#include "platform/objects/Cloneable.h"
#include "platform/objects/Component.h"

namespace TBMarket::UI {

class PurchasedNoAdsControlsActive : public platform::Cloneable<PurchasedNoAdsControlsActive> {
public:
    static constexpr const char* kTypeName = "TBMarket.UI.PurchasedNoAdsControlsActive";

    PurchasedNoAdsControlsActive() = default;
    // A copy listens on its own once it starts.
    PurchasedNoAdsControlsActive(const PurchasedNoAdsControlsActive& other)
        : Cloneable(other), m_noAdsWillTurnOff(other.m_noAdsWillTurnOff) {}

    void HandleMarketUpdated() { CheckVisibility(); }
    void CheckVisibility();

    void Start() override;
    void OnDestroy() override;

    // Set by the template.
    bool m_noAdsWillTurnOff = false;

private:
    TBCore::Events::Subscription m_onProductsFetched;
    TBCore::Events::Subscription m_onInventoryFetched;
    TBCore::Events::Subscription m_onProductPurchased;
};

}  // namespace TBMarket::UI
