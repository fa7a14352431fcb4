// A store purchase that went through.
#pragma once

#include <string>

#include "analytics/schemas/BaseSchema.h"

namespace TBAnalytics::Analytics {

class IAPCompleteSchema : public ClosedSchema {
public:
    static constexpr const char* EVENT_NAME = "iap_complete";

    IAPCompleteSchema(const std::string& productCode, const std::string& currencyCode, float price);
};

}  // namespace TBAnalytics::Analytics
