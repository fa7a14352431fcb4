// The full-screen subscription offer: the weekly price with its free trial,
// the monthly price, the small print and the terms link. A subscribe button
// buys its product through the market; a successful purchase closes the
// pop-up. Opening and destruction are told on the framework's UI hub.
#pragma once

#include <memory>
#include <string>

#include "core/ui/PopUpBase.h"
#include "monetisation/market/ProductManager.h"
#include "platform/objects/Cloneable.h"
#include "platform/objects/Ref.h"
#include "platform/ui/Graphics.h"

namespace TBServer::Requests {
class Product;
}

namespace TBMarket::UI {

class SubscriptionFullScreenPopUp : public platform::Cloneable<SubscriptionFullScreenPopUp, TBCore::UI::PopUpBase> {
public:
    static constexpr const char* kTypeName = "TBMarket.UI.SubscriptionFullScreenPopUp";
    static constexpr const char* TEXT_WEEKLY = "SubscriptionPopup.SmallButtonText";
    static constexpr const char* TEXT_MONTHLY = "SubscriptionPopup.CostMonth";
    static constexpr const char* TEXT_SMALL_PRINT = "SubscriptionPopup.SmallPrintAndroid";
    static constexpr const char* TEXT_PRIVACY_POLICY = "SubscriptionPopup.PrivacyPolicy";
    static constexpr const char* TEXT_TERMS_OF_USE = "SubscriptionPopup.TermsOfUse";
    static constexpr const char* CLOSE_TYPE_WEEKLY = "Subscribe Weekly";
    static constexpr const char* CLOSE_TYPE_MONTHLY = "Subscribe Monthly";

    using Product = TBServer::Requests::Product;
    using PurchaseResult = Market::ProductManager::PurchaseResult;

    SubscriptionFullScreenPopUp() = default;
    // A copy is a new pop-up: the template's texts, no products.
    SubscriptionFullScreenPopUp(const SubscriptionFullScreenPopUp& other);

    // Fills the texts from the settings and the catalogue, then tells the UI hub.
    void Awake() override;
    // Bound to the template's buttons.
    void OnSubscribeWeeklyPressed();
    void OnSubscribeMonthlyPressed();
    void OnPrivacyAndTermsPressed();
    void OnPurchasedSubscription(const std::shared_ptr<Product>& product, PurchaseResult result);

    std::string GetTypeName() const override { return kTypeName; }
    void OnDestroy() override;
    static constexpr auto References() {
        return platform::ReferenceList(
            &SubscriptionFullScreenPopUp::m_priceStringWeekly, &SubscriptionFullScreenPopUp::m_priceStringMonthly,
            &SubscriptionFullScreenPopUp::m_smallPrint, &SubscriptionFullScreenPopUp::m_termsAndPrivacyLink);
    }

    const std::shared_ptr<Product>& GetProductWeekly() const { return m_productWeekly; }
    const std::shared_ptr<Product>& GetProductMonthly() const { return m_productMonthly; }

    // Set by the template; the terms text may be absent.
    platform::Ref<platform::Text> m_priceStringWeekly;
    platform::Ref<platform::Text> m_priceStringMonthly;
    platform::Ref<platform::Text> m_smallPrint;
    platform::Ref<platform::Text> m_termsAndPrivacyLink;

private:
    void Subscribe(const std::shared_ptr<Product>& product, const char* closeType);

    std::shared_ptr<Product> m_productWeekly;
    std::shared_ptr<Product> m_productMonthly;
};

}  // namespace TBMarket::UI
