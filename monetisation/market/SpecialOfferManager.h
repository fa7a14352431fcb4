// Special offers: the products answer's offers, shown as pop-ups at the
// game's locations. The offers come with work of their own; until then the
// manager holds no offer and shows nothing.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "monetisation/market/MarketManager.h"

namespace TBServer::Requests {
class ProductSpecialOffer;
}

namespace TBMarket::Market {

class SpecialOfferManager {
public:
    static constexpr const char* kTypeName = "TBMarket.Market.SpecialOfferManager";

    // The product manager and the delegate outlive this manager.
    void Initialise(ProductManager& productManager, MarketManager::IDelegate* del) {
        m_productManager = &productManager;
        m_delegate = del;
    }
    // The products answer's offers; none is kept yet.
    void SetProductSpecialOffers(const std::vector<std::shared_ptr<TBServer::Requests::ProductSpecialOffer>>&) {}
    bool TryToShowSpecialOfferAtLocation(const std::string& /*location*/, bool /*allowOverOtherPopups*/) {
        return false;
    }

private:
    // Kept for the offers to come.
    [[maybe_unused]] ProductManager* m_productManager = nullptr;
    [[maybe_unused]] MarketManager::IDelegate* m_delegate = nullptr;
};

}  // namespace TBMarket::Market
