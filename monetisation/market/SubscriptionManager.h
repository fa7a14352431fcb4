// Subscription offer pop-ups at boot, in the game and on request. The offers
// come with work of their own; until then none is shown and subscriptions
// are off.
#pragma once

#include "monetisation/market/MarketManager.h"

namespace TBMarket::Market {

class SubscriptionManager {
public:
    static constexpr const char* kTypeName = "TBMarket.Market.SubscriptionManager";

    // The delegate outlives this manager.
    void Initialise(MarketManager::IDelegate* del) { m_delegate = del; }
    bool TryShowBootPopUp() { return false; }
    bool TryShowGamePopUp() { return false; }
    bool ShowUserRequestedFullScreenPopUp() { return false; }
    bool GetSubscriptionsEnabled() const { return false; }

private:
    // Kept for the offers to come.
    [[maybe_unused]] MarketManager::IDelegate* m_delegate = nullptr;
};

}  // namespace TBMarket::Market
