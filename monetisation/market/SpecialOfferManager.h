// Special offers: server-defined promotions of one product that arrive with
// the products answer. The manager downloads their pictures, picks the first
// offer that may show at a location and opens the special-offer pop-up from
// the scene side's template. The list is replaced by every products answer;
// pictures stay for the process, by offer id. Main thread only.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "monetisation/market/MarketManager.h"
#include "monetisation/market/SpecialOfferRules.h"

namespace platform {
class Texture2D;
}

namespace TBServer::Requests {
class ProductSpecialOffer;
}

namespace TBMarket::Market {

class SpecialOfferManager {
public:
    static constexpr const char* kTypeName = "TBMarket.Market.SpecialOfferManager";
    static constexpr const char* TRIGGER_TYPE_BOOT_COUNT = SpecialOfferRules::TRIGGER_TYPE_BOOT_COUNT;
    static constexpr const char* TRIGGER_TYPE_SESSION_COUNT = SpecialOfferRules::TRIGGER_TYPE_SESSION_COUNT;
    static constexpr const char* TRIGGER_TYPE_TIME_SINCE_INSTALL = SpecialOfferRules::TRIGGER_TYPE_TIME_SINCE_INSTALL;
    static constexpr const char* TRIGGER_TYPE_TIME_SINCE_LAST_OFFER =
        SpecialOfferRules::TRIGGER_TYPE_TIME_SINCE_LAST_OFFER;
    static constexpr const char* TRIGGER_TYPE_TIME_SINCE_SESSION_START =
        SpecialOfferRules::TRIGGER_TYPE_TIME_SINCE_SESSION_START;
    static constexpr const char* TRIGGER_INTERSTITIALS_WATCHED = SpecialOfferRules::TRIGGER_INTERSTITIALS_WATCHED;
    // The owner key of the picture downloads.
    static constexpr const char* IMAGE_OWNER_KEY = "SpecialOfferManager";

    using Offer = TBServer::Requests::ProductSpecialOffer;
    using Offers = std::vector<std::shared_ptr<Offer>>;

    SpecialOfferManager() = default;
    // Pictures still on their way are no longer waited for.
    ~SpecialOfferManager();
    SpecialOfferManager(const SpecialOfferManager&) = delete;
    SpecialOfferManager& operator=(const SpecialOfferManager&) = delete;

    // The product manager and the delegate outlive this manager.
    void Initialise(ProductManager& productManager, MarketManager::IDelegate* del);

    // Replaces the list, in answer order, and asks for the pictures.
    void SetSpecialOffers(Offers offers);
    void SetProductSpecialOffers(Offers offers) { SetSpecialOffers(std::move(offers)); }
    void LoadImages();
    void LoadImage(const std::shared_ptr<Offer>& offer);

    // Shows the first offer that passes at the location; false when none
    // showed.
    bool TryShowSpecialOfferAtLocation(const std::string& location, bool allowOverOtherPopup);
    bool TryToShowSpecialOfferAtLocation(const std::string& location, bool allowOverOtherPopup) {
        return TryShowSpecialOfferAtLocation(location, allowOverOtherPopup);
    }
    bool CanShowSpecialOfferAtLocation(const std::string& location) const;
    // Null offline or when no offer passes.
    std::shared_ptr<Offer> FindValidSpecialOfferAtLocation(const std::string& location) const;
    void PopupClosed() {}

    const Offers& GetSpecialOffers() const { return m_specialOffers; }
    // The offer's downloaded picture; null until it arrived.
    std::shared_ptr<platform::Texture2D> GetPicture(const std::string& offerID) const;

private:
    void AddImageForID(const std::string& offerID, std::shared_ptr<platform::Texture2D> picture);
    SpecialOfferRules::Owned OwnershipOf(const std::string& productCode) const;

    Offers m_specialOffers;
    std::map<std::string, std::shared_ptr<platform::Texture2D>> m_specialOfferTextures;
    ProductManager* m_productManager = nullptr;
    MarketManager::IDelegate* m_delegate = nullptr;
};

}  // namespace TBMarket::Market
