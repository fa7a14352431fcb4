// Delivers presses to the UI. Each frame, in the input phase, every pointer
// that went down or up is hit-tested against the canvases: the press goes to
// the top-most raycast-target graphic under it, whatever lies beneath, and
// from there to the nearest handler on that object or its parents. A press
// that ends over the handler it began on is a click. Pressing a selectable
// makes it the selected object; pressing anything else clears the selection.
//
// Top-most means: the higher sorting layer value, then the higher sorting
// order (of the canvas that sorts the graphic's canvas), then the later in
// hierarchy order (later siblings draw on top; objects kept across scene
// loads draw above the loaded scenes). A graphic is a target only while it is
// active, enabled and marked as a raycast target, sits under an enabled
// canvas whose object carries an enabled raycaster (a nested canvas needs
// its own), and has a rectangle that holds the point.
//
// Layout groups are laid out before each hit test (LayoutGroup.h).
//
// The first enabled event system is the current one; only it dispatches.
#pragma once

#include <array>
#include <vector>

#include "platform/objects/Component.h"
#include "platform/ui/Input.h"
#include "platform/ui/PointerEvents.h"
#include "platform/objects/Ref.h"

namespace platform {

class Graphic;

struct RaycastResult {
    Graphic* graphic = nullptr;
    int sortingLayerValue = 0;
    int sortingOrder = 0;
    // Place in hierarchy order; higher draws later, on top.
    int depth = 0;
};

class EventSystem : public Component {
public:
    static EventSystem* current();

    GameObject* GetCurrentSelectedGameObject() const { return m_selected.Get(); }
    void SetSelectedGameObject(GameObject* selected) { m_selected.Reset(selected); }

    // Every raycast target under the point, top-most first.
    static std::vector<RaycastResult> RaycastAll(Vector2 screenPoint);
    // The top-most raycast target under the point, or null.
    static Graphic* Raycast(Vector2 screenPoint);

    // One frame of dispatch; the engine runs it for the current event system.
    void Process();

    void OnEnable() override;
    void OnDisable() override;

private:
    void ProcessPointer(int index);
    void ProcessPress(PointerEventData& data, GameObject* hit);
    void ProcessRelease(PointerEventData& data, GameObject* hit);
    void DeselectIfSelectionChanged(GameObject* hit);

    std::array<PointerEventData, Input::MAX_POINTERS> m_pointers;
    // The pointers whose data has been written since it was last cleared,
    // one bit per index.
    unsigned m_pointersUsed = 0;
    Ref<GameObject> m_selected;

    static inline Ref<EventSystem> s_current;
};

}  // namespace platform
