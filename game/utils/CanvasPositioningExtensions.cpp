/*
 * Converts world, viewport and screen points into positions measured from a canvas's centre, and
 * turns random viewport points into world points. World and screen points first become viewport
 * coordinates, then share ViewportToCanvasPosition for the centring and scaling. A missing camera,
 * canvas rectangle or screen size yields a fallback value instead of an error.
 */
#include "game/utils/CanvasPositioningExtensions.h"

#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/frame/Random.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Screen.h"

using platform::Vector3;

namespace {

platform::Vector2 CanvasSize(const platform::Canvas& canvas) {
    const platform::RectTransform* rect = canvas.GetRectTransform();
    // A zero size makes every converted point collapse onto the canvas centre.
    return rect != nullptr ? rect->GetRect().size() : platform::Vector2{};
}

}  // namespace

Vector3 CanvasPositioningExtensions::WorldToCanvasPosition(const platform::Canvas& canvas, Vector3 worldPosition,
                                                           const platform::Camera* camera) {
    if (camera == nullptr) camera = platform::Camera::main();
    if (camera == nullptr) return Vector3::Zero();
    return ViewportToCanvasPosition(canvas, camera->WorldToViewportPoint(worldPosition));
}

Vector3 CanvasPositioningExtensions::ViewportToCanvasPosition(const platform::Canvas& canvas,
                                                              Vector3 viewportPosition) {
    const platform::Vector2 size = CanvasSize(canvas);
    // On an 800 by 600 canvas, viewport (0.75, 0.5) becomes (0.25, 0) here and (200, 0) after
    // scaling.
    const Vector3 centred = viewportPosition - Vector3{0.5f, 0.5f, 0.0f};
    return {centred.x * size.x, centred.y * size.y, 0.0f};
}

Vector3 CanvasPositioningExtensions::ScreenToCanvasPosition(const platform::Canvas& canvas, Vector3 screenPosition) {
    const float width = static_cast<float>(platform::Screen::width());
    const float height = static_cast<float>(platform::Screen::height());
    if (width <= 0.0f || height <= 0.0f) return Vector3::Zero();
    return ViewportToCanvasPosition(canvas, {screenPosition.x / width, screenPosition.y / height, 0.0f});
}

Vector3 CanvasPositioningExtensions::GetRandomVisableWorldPoint(float zPos) {
    const platform::Camera* camera = platform::Camera::main();
    if (camera == nullptr) return {0.0f, 0.0f, zPos};
    const float x = platform::Random::Value();
    const float y = platform::Random::Value();
    Vector3 point = camera->ViewportToWorldPoint({x, y, 0.0f});
    // Replaced only after the conversion, so x and y stay those found at depth 0 whatever zPos is.
    point.z = zPos;
    return point;
}
