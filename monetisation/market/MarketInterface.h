// The first scene's market interface, handed to the market manager: the
// special-offer and subscription pop-up templates and the client switch of
// subscriptions, set by the scene's builder.
#pragma once

#include <optional>
#include <string>

#include "monetisation/market/MarketManager.h"
#include "platform/objects/Component.h"

namespace TBMarket::Interface {

class MarketInterface : public platform::Component, public Market::MarketManager::IDelegate {
public:
    std::optional<std::string> GetSpecialOfferTemplate() const override { return m_templateSpecialOffer; }
    std::optional<std::string> GetSubscriptionFullScreenTemplate() const override {
        return m_templateSubscriptionFullScreen;
    }
    bool GetSubscriptionsClientSwitchEnabled() const override { return m_subscriptionsClientSwitchEnabled; }

    std::optional<std::string> m_templateSpecialOffer;
    std::optional<std::string> m_templateSubscriptionFullScreen;
    bool m_subscriptionsClientSwitchEnabled = false;
};

}  // namespace TBMarket::Interface
