// Decides when the full-screen subscription pop-up may show: at boot once
// enough boots have passed since the last showing, after enough games in one
// boot, or when the player asks. Every gate answers false quietly:
// subscriptions switched off by the client or the server, no template, an
// already subscribed player, pacing not met. The showing counters live in the
// save store; the games counter of this boot lives here. Main thread only.
#pragma once

#include <optional>
#include <string>

#include "monetisation/market/MarketManager.h"

namespace TBMarket::Market {

class SubscriptionManager {
public:
    static constexpr const char* kTypeName = "TBMarket.Market.SubscriptionManager";
    // The "location" of the shown event.
    static constexpr const char* LOCATION_BOOT = "boot";
    static constexpr const char* LOCATION_AFTER_X = "after_x";

    // The delegate and the market outlive this manager; the market answers
    // whether the player is subscribed.
    void Initialise(MarketManager::IDelegate* del, const MarketManager& market);

    // The client switch and the server's Android switch are both on.
    bool GetSubscriptionsEnabled() const;
    // None without a document or its subscription group.
    std::optional<std::string> GetSubscriptionInventoryItemClientID() const;
    bool CanShowPopupCommon() const;

    bool TryShowBootPopUp();
    bool TryShowGamesPlayedPopUp();
    // Counts nothing and reports nothing.
    bool ShowUserRequestedSubscriptionFullScreenPopUp();

private:
    // False, with nothing counted, when the pop-up could not be made.
    bool ShowBootPopup();
    bool ShowGamePopUp();
    bool OpenPopUp() const;

    MarketManager::IDelegate* m_delegate = nullptr;
    const MarketManager* m_market = nullptr;
    // The plays of this boot when the games or the requested pop-up last showed.
    int m_gamesPopupLastShowGamePlayed = 0;
};

}  // namespace TBMarket::Market
