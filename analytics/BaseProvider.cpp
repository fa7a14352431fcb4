/*
 * Supplies the non-virtual entry points of a provider: LogEvent and ProductPurchased pass their
 * arguments on unchanged to virtual hooks that a destination overrides.
 */
#include "analytics/BaseProvider.h"

namespace TBAnalytics::Analytics {

// Does nothing by default, so a provider with no use for purchases need not override it;
// LogEventInternal has no such default.
void BaseProvider::ProductPurchasedInternal(const TBCore::Utils::Decimal& /*price*/, const std::string& /*currencyCode*/,
                                            const std::string& /*productCode*/,
                                            const std::string& /*transactionID*/, const std::string& /*receipt*/) {}

void BaseProvider::AppSuspendHasBegun(bool /*suspend*/) {}

void BaseProvider::LogEvent(BaseSchema& baseSchema) { LogEventInternal(baseSchema); }

void BaseProvider::ProductPurchased(const TBCore::Utils::Decimal& price, const std::string& currencyCode, const std::string& productCode,
                                    const std::string& transactionID, const std::string& receipt) {
    ProductPurchasedInternal(price, currencyCode, productCode, transactionID, receipt);
}

}  // namespace TBAnalytics::Analytics
