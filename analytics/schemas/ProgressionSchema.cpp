/*
 * Records a progress step by item name. Description and value are optional, and must be set before
 * the record is sent, since a closed record goes out at once.
 */
#include "analytics/schemas/ProgressionSchema.h"

namespace TBAnalytics::Analytics {

namespace Params = AnalyticParameterTypes;

ProgressionSchema::ProgressionSchema(const std::string& itemName) : ClosedSchema(EVENT_NAME) {
    SetDictValue<Params::AppActionType>(itemName);
}

void ProgressionSchema::SetDescription(const std::string& desc) { SetDictValue<Params::AppActionContext>(desc); }

void ProgressionSchema::SetValue(int val) { SetDictValue<Params::AppActionValue>(val); }

}  // namespace TBAnalytics::Analytics
