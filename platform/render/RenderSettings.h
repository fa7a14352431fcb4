// The scene's lighting and fog settings, one set for the whole world.
#pragma once

#include "platform/render/Color.h"

namespace platform {

class RenderSettings {
public:
    static Color ambientLight();
    static void SetAmbientLight(Color color);

    static bool fog();
    static void SetFog(bool enabled);
    static Color fogColor();
    static void SetFogColor(Color color);
    // Linear fog: none nearer than the start, full beyond the end.
    static float fogStartDistance();
    static void SetFogStartDistance(float distance);
    static float fogEndDistance();
    static void SetFogEndDistance(float distance);
};

}  // namespace platform
