/*
 * Records a completed purchase in one step, storing product code, currency and price; the price
 * stays a float because the base does not convert between kinds.
 */
#include "analytics/schemas/IAPCompleteSchema.h"

namespace TBAnalytics::Analytics {

namespace Params = AnalyticParameterTypes;

IAPCompleteSchema::IAPCompleteSchema(const std::string& productCode, const std::string& currencyCode, float price)
    : ClosedSchema(EVENT_NAME) {
    SetDictValue<Params::AppIAPID>(productCode);
    SetDictValue<Params::AppIAPCurrency>(currencyCode);
    SetDictValue<Params::AppIAPPrice>(price);
}

}  // namespace TBAnalytics::Analytics
