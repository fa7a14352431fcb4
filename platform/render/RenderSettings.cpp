/*
 * Holds one set of lighting and fog values for the whole program, which the static getters and
 * setters reach through Current(). Values are stored as given and stay until set again.
 */
#include "platform/render/RenderSettings.h"

namespace platform {

namespace {

struct Settings {
    Color ambientLight{0.2f, 0.2f, 0.2f, 1.0f};
    bool fog = false;
    Color fogColor{0.5f, 0.5f, 0.5f, 1.0f};
    float fogStart = 0.0f;
    float fogEnd = 300.0f;
};

Settings& Current() {
    // Built with the defaults above on the first call, so even code running during static
    // initialisation finds it ready.
    static Settings settings;
    return settings;
}

}  // namespace

Color RenderSettings::ambientLight() { return Current().ambientLight; }
void RenderSettings::SetAmbientLight(Color color) { Current().ambientLight = color; }
bool RenderSettings::fog() { return Current().fog; }
void RenderSettings::SetFog(bool enabled) { Current().fog = enabled; }
Color RenderSettings::fogColor() { return Current().fogColor; }
void RenderSettings::SetFogColor(Color color) { Current().fogColor = color; }
float RenderSettings::fogStartDistance() { return Current().fogStart; }
void RenderSettings::SetFogStartDistance(float distance) { Current().fogStart = distance; }
float RenderSettings::fogEndDistance() { return Current().fogEnd; }
void RenderSettings::SetFogEndDistance(float distance) { Current().fogEnd = distance; }

}  // namespace platform
