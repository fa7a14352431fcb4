// The shared routine carrier: plain-object services (the back-end queue, the
// cache write, web images, fades, adverts) run their timed routines on it.
// It lives for the process, independent of the scene.
#pragma once

#include "core/utils/behaviours/MonoSingleton.h"
#include "platform/frame/Routine.h"

namespace TBCore::Utils {

class RoutineHelper : public MonoSingleton<RoutineHelper> {
public:
    static constexpr const char* kTypeName = "TBCore.Utils.RoutineHelper";

    // Starts the routine on the carrier; its first step runs now.
    platform::RoutineHandle Run(platform::Routine routine);
    void Stop(platform::RoutineHandle handle);

    void Init() override {}
};

}  // namespace TBCore::Utils
