// Positions on a UI canvas for world points, viewport points and screen
// points: the world-anchored interface places its elements with these.
#pragma once

#include "platform/render/Math.h"

namespace platform {
class Camera;
class Canvas;
}  // namespace platform

class CanvasPositioningExtensions {
public:
    // Relative to the canvas centre, z = 0. A null camera means the main
    // camera; without any camera the canvas centre.
    static platform::Vector3 WorldToCanvasPosition(const platform::Canvas& canvas, platform::Vector3 worldPosition,
                                                   const platform::Camera* camera = nullptr);
    // (viewport - (0.5, 0.5, 0)) scaled by the canvas rectangle's width and height.
    static platform::Vector3 ViewportToCanvasPosition(const platform::Canvas& canvas,
                                                      platform::Vector3 viewportPosition);
    static platform::Vector3 ScreenToCanvasPosition(const platform::Canvas& canvas, platform::Vector3 screenPosition);
    // The main camera's world point of a random viewport point at depth 0,
    // with z replaced; the origin at that z without a main camera.
    static platform::Vector3 GetRandomVisableWorldPoint(float zPos);
};
