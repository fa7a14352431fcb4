// The market's hub: the catalogue, inventory, bank and currencies arrived or
// changed, or a store purchase completed. Used through its statics only; each
// sender raises its event only when it has subscribers.
#pragma once

#include "core/events/Event.h"

namespace TBMarket::Events {

class MarketEvents {
public:
    MarketEvents() = delete;

    // The store's prices were merged into the catalogue.
    static TBCore::Events::Event<>& ProductsFetched;
    // A store purchase completed on the device.
    static TBCore::Events::Event<>& ProductPurchased;
    // The inventory item catalogue was set.
    static TBCore::Events::Event<>& InventoryItemsFetched;
    // A fresh inventory answer arrived.
    static TBCore::Events::Event<>& InventoryFetched;
    // A fresh bank answer arrived.
    static TBCore::Events::Event<>& BankFetched;
    // A currency's balance changed (a currencies answer, a journalled bank record).
    static TBCore::Events::Event<>& CurrencyUpdated;

    static void SendProductsFetchedEvent();
    static void SendProductPurchasedEvent();
    static void SendInventoryItemsFetchedEvent();
    static void SendInventoryFetchedEvent();
    static void SendBankFetchedEvent();
    static void SendEventCurrencyUpdate();
};

}  // namespace TBMarket::Events
