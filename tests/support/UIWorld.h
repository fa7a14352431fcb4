// Builds small UI scenes for tests: an event system, canvases and boxes
// placed by their rectangle in the parent's units, and presses through the
// pointer as a player makes them.
#pragma once

#include <ostream>
#include <string>

#include "platform/ui/Canvas.h"
#include "platform/objects/GameObject.h"
#include "platform/ui/Graphics.h"
#include "platform/render/Math.h"
#include "platform/ui/Rect.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectables.h"

namespace platform {

// Readable values in test failures.
inline void PrintTo(const Vector2& value, std::ostream* out) { *out << "(" << value.x << ", " << value.y << ")"; }
inline void PrintTo(const Vector3& value, std::ostream* out) {
    *out << "(" << value.x << ", " << value.y << ", " << value.z << ")";
}
inline void PrintTo(const Rect& value, std::ostream* out) {
    *out << "(x " << value.x << ", y " << value.y << ", " << value.width << " x " << value.height << ")";
}

}  // namespace platform

namespace testsupport {

class UIWorld {
public:
    // Makes an event system when none is current.
    UIWorld();

    // A root canvas with a rectangle and a raycaster.
    static platform::Canvas& AddCanvas(const std::string& name, int sortingOrder = 0,
                                       platform::GameObject* parent = nullptr);
    // A child whose rectangle is area, from the parent's lower-left corner.
    static platform::RectTransform& AddRect(const std::string& name, platform::GameObject& parent,
                                            platform::Rect area);
    // A rectangle with an image: a raycast target that handles nothing.
    static platform::Image& AddImage(const std::string& name, platform::GameObject& parent, platform::Rect area);
    // An image with a button that counts its clicks.
    static platform::Button& AddButton(const std::string& name, platform::GameObject& parent, platform::Rect area,
                                       int& clicks);

    // Down and up at the point between two frames, then one frame.
    static void Tap(platform::Vector2 point, int pointer = 0);
    static void Press(platform::Vector2 point, int pointer = 0);
    static void Release(platform::Vector2 point, int pointer = 0);
    // The centre of the rectangle on screen.
    static platform::Vector2 CentreOf(const platform::Component& component);
};

}  // namespace testsupport
