// The revenue facts of one advert impression as the mediation network reports
// them. Empty texts and missing numbers are left out of the record.
#pragma once

#include <optional>
#include <string>

#include "analytics/schemas/BaseSchema.h"

namespace TBAnalytics::Analytics {

class AdImpressionSchema : public ClosedSchema {
public:
    static constexpr const char* EVENT_NAME = "ad_impression";

    AdImpressionSchema(const std::string& appVersion, const std::string& adUnitID, const std::string& adUnitName,
                       const std::string& adUnitFormat, const std::string& impressionID, const std::string& currency,
                       std::optional<double> publisherRevenue, const std::string& adGroupID,
                       const std::string& adGroupName, const std::string& adGroupType,
                       std::optional<int> adGroupPriority, const std::string& country, const std::string& precision,
                       const std::string& networkName, const std::string& networkPlacementID,
                       const std::string& mopubJson);
};

}  // namespace TBAnalytics::Analytics
