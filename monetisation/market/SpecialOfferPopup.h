// The pop-up of one special offer: records the showing, shows the offer's
// texts, the earlier and the new price and its picture, and buys the offered
// product when its call-to-action button is pressed. A successful purchase
// closes it; anything else leaves it open.
#pragma once

#include <memory>
#include <string>

#include "core/ui/PopUpBase.h"
#include "monetisation/market/ProductManager.h"
#include "platform/objects/Cloneable.h"
#include "platform/objects/Ref.h"
#include "platform/ui/Graphics.h"

namespace platform {
class Texture2D;
}

namespace TBServer::Requests {
class ProductSpecialOffer;
}

namespace TBMarket::UI {

class SpecialOfferPopup : public platform::Cloneable<SpecialOfferPopup, TBCore::UI::PopUpBase> {
public:
    static constexpr const char* kTypeName = "TBMarket.UI.SpecialOfferPopup";
    static constexpr const char* TEMPLATE_NAME = "Prefabs/Popups/SpecialOfferPopup";
    static constexpr const char* CLOSE_TYPE_PURCHASE = "Purchase";

    using Offer = TBServer::Requests::ProductSpecialOffer;
    using Product = TBServer::Requests::Product;
    using PurchaseResult = Market::ProductManager::PurchaseResult;

    // The picture may be null.
    void Initialise(std::shared_ptr<Offer> offer, std::shared_ptr<platform::Texture2D> picture);
    void OnCTAPressed();
    void ProductPurchased(const std::shared_ptr<Product>& product, PurchaseResult result);

    const std::shared_ptr<Offer>& GetSpecialOffer() const { return m_specialOffer; }

    std::string GetTypeName() const override { return kTypeName; }
    static constexpr auto References() {
        return platform::ReferenceList(&SpecialOfferPopup::m_titleText, &SpecialOfferPopup::m_subtitleText,
                                       &SpecialOfferPopup::m_bodyText, &SpecialOfferPopup::m_offerText,
                                       &SpecialOfferPopup::m_offerDescriptorText,
                                       &SpecialOfferPopup::m_cbaButtonText, &SpecialOfferPopup::m_mainImage);
    }

    // Set by the template; any may be absent.
    platform::Ref<platform::Text> m_titleText;
    platform::Ref<platform::Text> m_subtitleText;
    platform::Ref<platform::Text> m_bodyText;
    // The earlier price and the words beside it.
    platform::Ref<platform::Text> m_offerText;
    platform::Ref<platform::Text> m_offerDescriptorText;
    platform::Ref<platform::Text> m_cbaButtonText;
    platform::Ref<platform::RawImage> m_mainImage;

private:
    void RecordShowing();
    void ShowTexts();
    void ShowPrices();
    void ShowPicture(std::shared_ptr<platform::Texture2D> picture);

    std::shared_ptr<Offer> m_specialOffer;
};

}  // namespace TBMarket::UI
