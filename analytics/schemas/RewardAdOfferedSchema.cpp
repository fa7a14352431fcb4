/*
 * Keeps a count of offers in an open record. The setter replaces the count, so each offer reads
 * it, adds one and stores it.
 */
#include "analytics/schemas/RewardAdOfferedSchema.h"

namespace TBAnalytics::Analytics {

RewardAdOfferedSchema::RewardAdOfferedSchema() : OpenSchema(EVENT_NAME) {}

int RewardAdOfferedSchema::GetOfferedCount() const {
    return GetDictValue<AnalyticParameterTypes::AppAdValue, int>();
}

void RewardAdOfferedSchema::SetOfferedCount(int count) { SetDictValue<AnalyticParameterTypes::AppAdValue>(count); }

}  // namespace TBAnalytics::Analytics
