/*
 * Records one model answer as four texts, complete on construction. The arguments share one type,
 * so swapping two of them still compiles and puts the values under the wrong keys.
 */
#include "analytics/schemas/MLOptimiseSchema.h"

namespace TBAnalytics::Analytics {

namespace Params = AnalyticParameterTypes;

MLOptimiseSchema::MLOptimiseSchema(const std::string& mlName, const std::string& mlValue,
                                   const std::string& mlQuestion, const std::string& mlTreatmentGroup)
    : ClosedSchema(EVENT_NAME) {
    SetDictValue<Params::GameMLName>(mlName);
    SetDictValue<Params::GameMLValue>(mlValue);
    SetDictValue<Params::GameMLQuestion>(mlQuestion);
    SetDictValue<Params::GameMLTreatmentGroup>(mlTreatmentGroup);
}

}  // namespace TBAnalytics::Analytics
