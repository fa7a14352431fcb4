/*
 * Forwards to the component's own StartRoutine and StopRoutine; the handle from Run is what Stop
 * takes.
 */
#include "core/utils/behaviours/RoutineHelper.h"

#include <utility>

namespace TBCore::Utils {

platform::RoutineHandle RoutineHelper::Run(platform::Routine routine) { return StartRoutine(std::move(routine)); }

void RoutineHelper::Stop(platform::RoutineHandle handle) { StopRoutine(handle); }

}  // namespace TBCore::Utils
