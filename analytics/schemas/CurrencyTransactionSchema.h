// A change of a currency balance: which currency, by how much, the balance
// after it and why.
#pragma once

#include <cstdint>
#include <string>

#include "analytics/schemas/BaseSchema.h"

namespace TBAnalytics::Analytics {

class CurrencyTransactionSchema : public ClosedSchema {
public:
    static constexpr const char* EVENT_NAME = "currency_transaction";
    static constexpr const char* HARD_CURRENCY = "hard_currency";
    static constexpr const char* SOFT_CURRENCY = "soft_currency";

    enum class CurrencyType { SOFT = 0, HARD = 1 };

    // A soft currency with a code is written as "soft_currency_" + code.
    CurrencyTransactionSchema(CurrencyType currencyType, const std::string& currencyCode, int64_t currencyValue,
                              int64_t newBalance, const std::string& description);

private:
    static std::string CurrencyTypeText(CurrencyType currencyType, const std::string& currencyCode);
};

}  // namespace TBAnalytics::Analytics
