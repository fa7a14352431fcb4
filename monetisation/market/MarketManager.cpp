#include "monetisation/market/MarketManager.h"

namespace TBMarket::Market {

void MarketManager::Initialise(IDelegate* del) {
    m_delegate = del;
    m_productManager = std::make_unique<ProductManager>();
}

int MarketManager::GetBalanceForCurrency(const std::string& /*currencyCode*/) const { return 0; }

bool MarketManager::CanAffordProduct(const std::shared_ptr<Product>& /*product*/) const { return false; }

void MarketManager::DoCurrencyTransaction(const std::string& /*currencyCode*/, int /*amount*/,
                                          const std::string& /*description*/) {}

bool MarketManager::HasPurchasedNoAds() const { return false; }

bool MarketManager::HasPurchasedProduct(const std::shared_ptr<Product>& /*product*/) const { return false; }

bool MarketManager::GetSubscribed() const { return false; }

bool MarketManager::HasPurchasedProductWithClientID(const std::string& /*clientID*/) const { return false; }

std::shared_ptr<MarketManager::Product> MarketManager::GetProductWithClientID(const std::string& /*clientID*/) const {
    return nullptr;
}

std::shared_ptr<MarketManager::Product> MarketManager::GetProductWithCode(const std::string& /*code*/) const {
    return nullptr;
}

void MarketManager::BuyNoAds(PurchaseCallback /*finishedCallback*/) {}

void MarketManager::BuyProduct(std::shared_ptr<Product> /*product*/, PurchaseCallback /*finishedCallback*/) {}

void MarketManager::RestorePurchases(PurchaseCallback /*finishedCallback*/) {}

void MarketManager::TryToShowSpecialOfferAtLocation(const std::string& /*location*/, bool /*allowOverOtherPopups*/) {}

bool MarketManager::TryShowGameSubscriptionPopUp() { return false; }

bool MarketManager::ShowUserRequestedSubscriptionFullScreenPopUp() { return false; }

bool MarketManager::GetSubscriptionsEnabled() const { return false; }

bool MarketManager::TryShowBootSubscriptionPopUp() { return false; }

}  // namespace TBMarket::Market
