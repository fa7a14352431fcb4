// A step of progress the player bought or reached, such as an upgrade.
#pragma once

#include <string>

#include "analytics/schemas/BaseSchema.h"

namespace TBAnalytics::Analytics {

class ProgressionSchema : public ClosedSchema {
public:
    static constexpr const char* EVENT_NAME = "progression";

    explicit ProgressionSchema(const std::string& itemName);

    void SetDescription(const std::string& desc);
    void SetValue(int val);
};

}  // namespace TBAnalytics::Analytics
