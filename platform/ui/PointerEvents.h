// A press as the UI sees it, and the interfaces a component implements to
// hear of presses on its object or on the objects below it.
#pragma once

#include "platform/objects/GameObject.h"
#include "platform/render/Math.h"
#include "platform/objects/Ref.h"

namespace platform {

struct PointerEventData {
    int pointerId = 0;
    // In screen pixels from the lower-left corner.
    Vector2 position;
    Vector2 pressPosition;
    // The top-most raycast-target graphic's object under the pointer, if any.
    Ref<GameObject> pointerCurrentRaycast;
    // The object that took the press: the nearest one, from the hit object
    // up, with a down handler, else with a click handler.
    Ref<GameObject> pointerPress;
    // Cleared when the press ends elsewhere, so no click follows.
    bool eligibleForClick = false;
};

class IPointerDownHandler {
public:
    virtual void OnPointerDown(PointerEventData& eventData) = 0;

protected:
    ~IPointerDownHandler() = default;
};

class IPointerUpHandler {
public:
    virtual void OnPointerUp(PointerEventData& eventData) = 0;

protected:
    ~IPointerUpHandler() = default;
};

// Called when a press ends over the same handler it began on.
class IPointerClickHandler {
public:
    virtual void OnPointerClick(PointerEventData& eventData) = 0;

protected:
    ~IPointerClickHandler() = default;
};

}  // namespace platform
