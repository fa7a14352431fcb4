// A store purchase that failed, with the store's error.
#pragma once

#include <string>

#include "analytics/schemas/BaseSchema.h"

namespace TBAnalytics::Analytics {

class IAPFailedSchema : public ClosedSchema {
public:
    static constexpr const char* EVENT_NAME = "iap_failed";

    IAPFailedSchema(const std::string& productCode, const std::string& error, const std::string& currencyCode,
                    float price);
};

}  // namespace TBAnalytics::Analytics
