// A destination of typed analytics records. The schema hub hands every
// finished record to each registered provider and tells them when the
// session flushes and when the app is being suspended.
#pragma once

#include <string>

#include "analytics/schemas/BaseSchema.h"
#include "core/utils/formats/Decimal.h"

namespace TBAnalytics::Analytics {

class BaseProvider {
public:
    virtual ~BaseProvider() = default;

    virtual void StartSession() = 0;
    // Deliver or keep what is still held; the app may be about to stop.
    virtual void FlushSession() = 0;
    // The record is borrowed for the call: a provider that keeps it keeps a
    // copy of its values (GetDataHastable).
    virtual void LogEventInternal(BaseSchema& baseSchema) = 0;
    virtual void ProductPurchasedInternal(const TBCore::Utils::Decimal& price, const std::string& currencyCode,
                                          const std::string& productCode, const std::string& transactionID,
                                          const std::string& receipt);
    // True from the start of a pause or quit, false again on resume.
    virtual void AppSuspendHasBegun(bool suspend);

    void LogEvent(BaseSchema& baseSchema);
    void ProductPurchased(const TBCore::Utils::Decimal& price, const std::string& currencyCode, const std::string& productCode,
                          const std::string& transactionID, const std::string& receipt);
};

}  // namespace TBAnalytics::Analytics
