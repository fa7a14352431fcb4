// The answer an optimisation model gave to one question, and the treatment
// group the player is in.
#pragma once

#include <string>

#include "analytics/schemas/BaseSchema.h"

namespace TBAnalytics::Analytics {

class MLOptimiseSchema : public ClosedSchema {
public:
    static constexpr const char* EVENT_NAME = "ml_optimise";

    MLOptimiseSchema(const std::string& mlName, const std::string& mlValue, const std::string& mlQuestion,
                     const std::string& mlTreatmentGroup);
};

}  // namespace TBAnalytics::Analytics
