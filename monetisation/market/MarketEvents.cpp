/*
 * Defines the market's events and the senders that raise them. Each event object sits in a
 * file-local static, MarketEvents exposes a reference to it, and each sender passes that reference
 * to RaiseIfHeard.
 */
#include "monetisation/market/MarketEvents.h"

namespace TBMarket::Events {

namespace {
using TBCore::Events::Event;
using TBCore::Events::NeverDestroyed;

// constinit demands constant initialisation, so these objects are set up before the dynamic
// initialisers of other files run.
constinit NeverDestroyed<Event<>> s_productsFetched;
constinit NeverDestroyed<Event<>> s_productPurchased;
constinit NeverDestroyed<Event<>> s_inventoryItemsFetched;
constinit NeverDestroyed<Event<>> s_inventoryFetched;
constinit NeverDestroyed<Event<>> s_bankFetched;
constinit NeverDestroyed<Event<>> s_currencyUpdated;

// With no subscribers the call does nothing: the event is not queued, and a later subscriber does
// not hear it.
void RaiseIfHeard(const Event<>& event) {
    if (event.SubscriberCount() > 0) event.Raise();
}
}  // namespace

Event<>& MarketEvents::ProductsFetched = s_productsFetched.Get();
Event<>& MarketEvents::ProductPurchased = s_productPurchased.Get();
Event<>& MarketEvents::InventoryItemsFetched = s_inventoryItemsFetched.Get();
Event<>& MarketEvents::InventoryFetched = s_inventoryFetched.Get();
Event<>& MarketEvents::BankFetched = s_bankFetched.Get();
Event<>& MarketEvents::CurrencyUpdated = s_currencyUpdated.Get();

void MarketEvents::SendProductsFetchedEvent() { RaiseIfHeard(ProductsFetched); }
void MarketEvents::SendProductPurchasedEvent() { RaiseIfHeard(ProductPurchased); }
void MarketEvents::SendInventoryItemsFetchedEvent() { RaiseIfHeard(InventoryItemsFetched); }
void MarketEvents::SendInventoryFetchedEvent() { RaiseIfHeard(InventoryFetched); }
void MarketEvents::SendBankFetchedEvent() { RaiseIfHeard(BankFetched); }
void MarketEvents::SendEventCurrencyUpdate() { RaiseIfHeard(CurrencyUpdated); }

}  // namespace TBMarket::Events
