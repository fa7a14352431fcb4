// The named-event provider of the install-attribution service: it connects
// the SDK once at start and reports store purchases as transactions.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "analytics/Provider.h"
#include "platform/vendor/AttributionSdk.h"

namespace TBAnalytics::Analytics {

class TenjinProvider final : public Provider {
public:
    static constexpr const char* NAME = "Tenjin";

    // What a store receipt carries for the attribution service.
    struct StoreReceipt {
        std::optional<std::string> receiptData;
        std::optional<std::string> signature;
    };

    // Takes the SDK instance of the configured API key and connects it.
    TenjinProvider();

    // One transaction of quantity 1 at the price as a double. A receipt in
    // the store's form gives the receipt data and its signature; any other
    // receipt gives the transaction id. Throws as ParseReceipt does.
    void ProductPurchasedInternal(const TBCore::Utils::Decimal& price, const std::string& currencyCode,
                                  const std::string& productCode, const std::string& transactionID,
                                  const std::string& receipt) override;

    // The receipt is outside input. None when it is not a JSON object.
    // Otherwise its text member "Payload" must hold a JSON object whose
    // members "json" and "signature", where present, are texts; anything
    // else throws std::runtime_error.
    static std::optional<StoreReceipt> ParseReceipt(std::string_view receipt);

private:
    std::shared_ptr<platform::vendor::AttributionSdk> m_sdk;
};

}  // namespace TBAnalytics::Analytics
