/*
 * Records one change of a currency balance as a closed record that is complete once the
 * constructor returns. The currency kind and code are first folded into one text, then stored
 * beside the amount, the new balance and the reason.
 */
#include "analytics/schemas/CurrencyTransactionSchema.h"

namespace TBAnalytics::Analytics {

namespace Params = AnalyticParameterTypes;

CurrencyTransactionSchema::CurrencyTransactionSchema(CurrencyType currencyType, const std::string& currencyCode,
                                                     int64_t currencyValue, int64_t newBalance,
                                                     const std::string& description)
    : ClosedSchema(EVENT_NAME) {
    SetDictValue<Params::GameCurrencyType>(CurrencyTypeText(currencyType, currencyCode));
    SetDictValue<Params::GameCurrencyAdjustment>(currencyValue);
    SetDictValue<Params::GameCurrencyBalance>(newBalance);
    SetDictValue<Params::GameCurrencyContext>(description);
}

// Only HARD is tested, so any other value counts as soft. HARD ignores the code; SOFT with code
// "gems" gives "soft_currency_gems", and with an empty code plain "soft_currency", without a
// trailing underscore.
std::string CurrencyTransactionSchema::CurrencyTypeText(CurrencyType currencyType, const std::string& currencyCode) {
    if (currencyType == CurrencyType::HARD) return HARD_CURRENCY;
    if (currencyCode.empty()) return SOFT_CURRENCY;
    return std::string(SOFT_CURRENCY) + "_" + currencyCode;
}

}  // namespace TBAnalytics::Analytics
