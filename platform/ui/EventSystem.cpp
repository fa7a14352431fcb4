#include "platform/ui/EventSystem.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "platform/ui/Canvas.h"
#include "platform/frame/Engine.h"
#include "platform/objects/GameObject.h"
#include "platform/ui/Graphics.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/objects/Lifetime.h"
#include "platform/ui/RectTransform.h"
#include "platform/objects/SceneManager.h"
#include "platform/ui/Selectables.h"
#include "platform/detail/World.h"

namespace platform {

namespace {

bool IsGraphic(const Component& component) { return dynamic_cast<const Graphic*>(&component) != nullptr; }

bool IsLive(const Component& component) { return component.IsActiveAndEnabled() && !component.IsDestroyPending(); }

// Every handler is a component; the object's handlers of a kind are cast once.
template <class Handler>
Component& ComponentOf(Handler& handler) {
    return dynamic_cast<Component&>(handler);
}

template <class Handler>
bool HasHandler(const GameObject& object) {
    for (Handler* handler : object.GetComponents<Handler>()) {
        if (IsLive(ComponentOf(*handler))) return true;
    }
    return false;
}

// The object itself or its nearest parent with a handler of the kind.
template <class Handler>
GameObject* GetEventHandler(GameObject* object) {
    for (; object != nullptr; object = object->GetParent()) {
        if (HasHandler<Handler>(*object)) return object;
    }
    return nullptr;
}

// Calls every handler of the kind on the object; one that throws is logged
// and the others still hear of the press.
template <class Handler>
void Execute(GameObject& object, PointerEventData& data, void (Handler::*call)(PointerEventData&)) {
    std::vector<std::pair<Ref<Component>, Handler*>> handlers;
    for (Handler* handler : object.GetComponents<Handler>()) {
        Component& component = ComponentOf(*handler);
        if (IsLive(component)) handlers.emplace_back(&component, handler);
    }
    for (const auto& [handlerComponent, handler] : handlers) {
        Component* component = handlerComponent.Get();
        if (component == nullptr || !IsLive(*component)) continue;
        detail::World::Guarded(*component, "pointer event", [&, target = handler] { (target->*call)(data); });
    }
}

template <class Handler>
GameObject* ExecuteHierarchy(GameObject* hit, PointerEventData& data, void (Handler::*call)(PointerEventData&)) {
    GameObject* handler = GetEventHandler<Handler>(hit);
    if (handler != nullptr) Execute<Handler>(*handler, data, call);
    return handler;
}

bool HasEnabledRaycaster(const Canvas& canvas) {
    for (GraphicRaycaster* raycaster : canvas.GetGameObject().GetComponents<GraphicRaycaster>()) {
        if (raycaster->IsActiveAndEnabled()) return true;
    }
    return false;
}

bool IsTargetAt(const Graphic& graphic, Vector2 screenPoint, const Canvas*& canvasOut) {
    if (!graphic.GetRaycastTarget() || !graphic.IsActiveAndEnabled() || graphic.IsDestroyPending()) return false;
    const Canvas* canvas = graphic.GetCanvas();
    if (canvas == nullptr || !HasEnabledRaycaster(*canvas)) return false;
    const RectTransform* rect = graphic.GetRectTransform();
    if (rect == nullptr || !rect->ContainsScreenPoint(screenPoint)) return false;
    canvasOut = canvas;
    return true;
}

// Where a graphic comes in a walk of the scenes in order, each depth first
// in sibling order (a parent before its children), then its object's
// components in order.
struct WalkPlace {
    // The scene's place, then the sibling index of each object from the root down.
    std::vector<int> path;
    int componentIndex = 0;

    bool operator<(const WalkPlace& other) const {
        if (path != other.path) return path < other.path;
        return componentIndex < other.componentIndex;
    }
};

WalkPlace PlaceInWalk(const Graphic& graphic, int sceneIndex) {
    const GameObject& object = graphic.GetGameObject();
    WalkPlace place;
    int depth = 1;
    for (const GameObject* at = &object; at != nullptr; at = at->GetParent()) ++depth;
    place.path.reserve(static_cast<size_t>(depth));
    for (const GameObject* at = &object; at != nullptr; at = at->GetParent()) {
        place.path.push_back(at->GetTransform().GetSiblingIndex());
    }
    place.path.push_back(sceneIndex);
    std::reverse(place.path.begin(), place.path.end());
    for (int i = 0; i < object.GetComponentCount(); ++i) {
        if (&object.GetComponentAt(i) == &graphic) place.componentIndex = i;
    }
    return place;
}

struct PlacedHit {
    RaycastResult result;
    WalkPlace place;
};

// The hits in walk order, each with its object's rank in that order as depth.
std::vector<RaycastResult> InWalkOrder(std::vector<PlacedHit> hits) {
    if (hits.size() > 1) {
        std::sort(hits.begin(), hits.end(), [](const PlacedHit& a, const PlacedHit& b) { return a.place < b.place; });
    }
    std::vector<RaycastResult> ordered;
    ordered.reserve(hits.size());
    int depth = -1;
    const GameObject* previous = nullptr;
    for (const PlacedHit& hit : hits) {
        const GameObject* object = &hit.result.graphic->GetGameObject();
        if (object != previous) ++depth;
        previous = object;
        ordered.push_back(hit.result);
        ordered.back().depth = depth;
    }
    return ordered;
}

bool IsAbove(const RaycastResult& a, const RaycastResult& b) {
    if (a.sortingLayerValue != b.sortingLayerValue) return a.sortingLayerValue > b.sortingLayerValue;
    if (a.sortingOrder != b.sortingOrder) return a.sortingOrder > b.sortingOrder;
    return a.depth > b.depth;
}

void InstallDispatch() {
    static const int hook = Engine::AddPhaseHook(Phase::Input, [] {
        if (EventSystem* eventSystem = EventSystem::current()) eventSystem->Process();
    });
    (void)hook;
}

}  // namespace

EventSystem* EventSystem::current() { return s_current.Get(); }

std::vector<RaycastResult> EventSystem::RaycastAll(Vector2 screenPoint) {
    // A press lands on what stands under it now, also when a group's
    // children changed since the last frame's layout.
    HorizontalOrVerticalLayoutGroup::LayOutAll();
    const std::vector<Scene*> loaded = SceneManager::GetLoadedScenes();
    const Scene* const kept = &SceneManager::GetDontDestroyOnLoadScene();
    // The loaded scenes in order, then the kept one.
    const auto sceneIndex = [&](const Scene* scene) -> std::optional<int> {
        const auto at = std::find(loaded.begin(), loaded.end(), scene);
        if (at != loaded.end()) return static_cast<int>(at - loaded.begin());
        if (scene == kept) return static_cast<int>(loaded.size());
        return std::nullopt;
    };
    // Every graphic on an active object is a candidate; only the few under
    // the point need their place in the hierarchy.
    // Read in place: nothing below adds or removes a component.
    std::vector<PlacedHit> placed;
    for (Component* component : detail::MatchingComponents(&IsGraphic)) {
        auto* graphic = static_cast<Graphic*>(component);
        // Most graphics take no presses.
        if (!graphic->GetRaycastTarget() || !graphic->GetGameObject().activeInHierarchy()) continue;
        const std::optional<int> scene = sceneIndex(&graphic->GetGameObject().GetScene());
        if (!scene) continue;
        const Canvas* canvas = nullptr;
        if (!IsTargetAt(*graphic, screenPoint, canvas)) continue;
        const Canvas& sorting = canvas->GetSortingCanvas();
        placed.push_back({{graphic, sorting.GetSortingLayerValue(), sorting.GetSortingOrder(), 0},
                          PlaceInWalk(*graphic, *scene)});
    }
    std::vector<RaycastResult> hits = InWalkOrder(std::move(placed));
    if (hits.size() > 1) std::stable_sort(hits.begin(), hits.end(), IsAbove);
    return hits;
}

Graphic* EventSystem::Raycast(Vector2 screenPoint) {
    const std::vector<RaycastResult> hits = RaycastAll(screenPoint);
    return hits.empty() ? nullptr : hits.front().graphic;
}

void EventSystem::Process() {
    // A finger with no press open that neither went down nor up has nothing to do.
    const unsigned changed = Input::PointersWentDownOrUp();
    for (int index = 0; index < Input::MAX_POINTERS; ++index) {
        if ((((m_pointersUsed | changed) >> index) & 1u) != 0) ProcessPointer(index);
    }
}

void EventSystem::OnEnable() {
    InstallDispatch();
    if (!s_current) s_current.Reset(this);
}

void EventSystem::OnDisable() {
    if (s_current.Get() != this) return;
    s_current.Reset();
    for (EventSystem* other : FindObjectsOfType<EventSystem>()) {
        if (other != this && other->IsActiveAndEnabled() && !other->IsDestroyPending()) {
            s_current.Reset(other);
            return;
        }
    }
}

void EventSystem::ProcessPointer(int index) {
    PointerEventData& data = m_pointers[static_cast<size_t>(index)];
    const unsigned bit = 1u << index;
    const bool wentDown = Input::GetPointerDown(index);
    const bool wentUp = Input::GetPointerUp(index);
    if (!wentDown && !wentUp) {
        // A reset input releases fingers without an up: the press is dropped.
        if ((m_pointersUsed & bit) != 0 && !Input::GetPointerHeld(index)) {
            data = PointerEventData{};
            m_pointersUsed &= ~bit;
        }
        return;
    }
    m_pointersUsed |= bit;
    data.pointerId = index;
    data.position = Input::GetPointerPosition(index);
    Graphic* graphic = Raycast(data.position);
    GameObject* hit = graphic != nullptr ? &graphic->GetGameObject() : nullptr;
    data.pointerCurrentRaycast.Reset(hit);
    if (wentDown) ProcessPress(data, hit);
    if (wentUp) ProcessRelease(data, hit);
}

void EventSystem::ProcessPress(PointerEventData& data, GameObject* hit) {
    data.pressPosition = data.position;
    data.eligibleForClick = true;
    DeselectIfSelectionChanged(hit);
    GameObject* pressed = ExecuteHierarchy<IPointerDownHandler>(hit, data, &IPointerDownHandler::OnPointerDown);
    if (pressed == nullptr) pressed = GetEventHandler<IPointerClickHandler>(hit);
    data.pointerPress.Reset(pressed);
}

void EventSystem::ProcessRelease(PointerEventData& data, GameObject* hit) {
    if (GameObject* pressed = data.pointerPress.Get()) {
        Execute<IPointerUpHandler>(*pressed, data, &IPointerUpHandler::OnPointerUp);
        GameObject* clickHandler = GetEventHandler<IPointerClickHandler>(hit);
        if (data.eligibleForClick && clickHandler == pressed) {
            Execute<IPointerClickHandler>(*pressed, data, &IPointerClickHandler::OnPointerClick);
        }
    }
    data.eligibleForClick = false;
    data.pointerPress.Reset();
}

void EventSystem::DeselectIfSelectionChanged(GameObject* hit) {
    GameObject* selectable = GetEventHandler<Selectable>(hit);
    if (selectable != m_selected.Get()) SetSelectedGameObject(nullptr);
}

}  // namespace platform
