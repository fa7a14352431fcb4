/*
 * Records a failed purchase under the same product, currency and price keys as a completed one,
 * with the error text added as context; the event name separates the two.
 */
#include "analytics/schemas/IAPFailedSchema.h"

namespace TBAnalytics::Analytics {

namespace Params = AnalyticParameterTypes;

IAPFailedSchema::IAPFailedSchema(const std::string& productCode, const std::string& error,
                                 const std::string& currencyCode, float price)
    : ClosedSchema(EVENT_NAME) {
    SetDictValue<Params::AppIAPContext>(error);
    SetDictValue<Params::AppIAPID>(productCode);
    SetDictValue<Params::AppIAPCurrency>(currencyCode);
    SetDictValue<Params::AppIAPPrice>(price);
}

}  // namespace TBAnalytics::Analytics
