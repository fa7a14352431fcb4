// The device screen: size in pixels, density and the safe area that notches
// and rounded corners leave free. Headless, these are whatever was last set
// (a portrait phone by default), so tests choose the device they need.
#pragma once

#include <functional>

#include "platform/ui/Rect.h"

namespace platform {

class Screen {
public:
    static constexpr int DEFAULT_WIDTH = 1080;
    static constexpr int DEFAULT_HEIGHT = 1920;
    static constexpr float DEFAULT_DPI = 420.0f;

    static int width();
    static int height();
    static float dpi();
    // In pixels from the lower-left corner; the whole screen until one is set.
    static Rect safeArea();

    // Sizes below 1 pixel are refused (logged). Tells the change handlers
    // when the size differs.
    static void SetResolution(int width, int height);
    // Refused (logged) unless positive and finite.
    static void SetDpi(float dpi);
    // Refused (logged) when not finite or of negative size.
    static void SetSafeArea(Rect area);
    // The safe area follows the whole screen again.
    static void ResetSafeArea();

    // Called after every change of size; the id removes the handler.
    static int AddSizeChangedHandler(std::function<void()> handler);
    static void RemoveSizeChangedHandler(int id);
};

}  // namespace platform
