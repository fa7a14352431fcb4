// The full-screen subscription offer's template: the weekly and monthly
// buttons with their prices, the small print, the terms link and a close
// button.
#pragma once

namespace TBMarket::Interface {
class MarketInterface;
}

namespace Content {

class SubscriptionTemplates {
public:
    static constexpr const char* SUBSCRIPTION_POP_UP = "Prefabs/Popups/SubscriptionFullScreenPopUp";
    // What the price buttons read until the catalogue has the products.
    static constexpr const char* WEEKLY_TEXT = "Weekly";
    static constexpr const char* MONTHLY_TEXT = "Monthly";

    static void Register();
    // The template, with the client switch of subscriptions on.
    static void FillInterface(TBMarket::Interface::MarketInterface& market);
};

}  // namespace Content
