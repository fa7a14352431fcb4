// Creating, copying, finding and destroying scene objects.
#pragma once

#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "platform/objects/Component.h"
#include "platform/objects/GameObject.h"
#include "platform/objects/Object.h"
#include "platform/objects/Ref.h"

namespace platform {

// Deferred to the end of the frame: code after the call still sees a live
// object, which gets no further callbacks. A game object goes with its
// children and components. Destroying twice is harmless.
void Destroy(Object& object);
// Removes one component now (OnDisable when enabled, OnDestroy when awake);
// its object stays. Refs read null at once; the memory lives until the end of
// the frame, so a component may destroy itself from inside its own callback.
void DestroyImmediate(Component& component);
// Keeps the object's whole root tree across single-mode scene loads.
void DontDestroyOnLoad(GameObject& object);
inline void DontDestroyOnLoad(Component& component) { DontDestroyOnLoad(component.GetGameObject()); }

// Maps objects of an original tree to their copies during Instantiate.
// Anything outside the copied tree maps to itself.
class CloneMap {
public:
    Object* MapObject(const Object* original) const;
    GameObject* Map(const GameObject* original) const { return static_cast<GameObject*>(MapObject(original)); }
    Transform* Map(const Transform* original) const;
    template <class T>
        requires std::is_base_of_v<Component, T>
    T* Map(const T* original) const {
        Object* mapped = MapObject(original);
        auto* copy = dynamic_cast<T*>(mapped);
        return copy ? copy : const_cast<T*>(original);
    }
    template <class T>
    Ref<T> Map(const Ref<T>& original) const {
        return Ref<T>(Map(original.Get()));
    }

    void Add(const Object& original, Object& copy) { m_copies[&original] = &copy; }

private:
    std::unordered_map<const Object*, Object*> m_copies;
};

// A copy of a live object tree. Names, tags, layers, active flags, transforms
// and every component with a clone hook are copied; the root's name gets
// "(Clone)" appended. With a parent the original's local
// transform values are kept unless instantiateInWorldSpace; without one the
// copy is a root of the active scene at the original's world pose.
GameObject& Instantiate(const GameObject& original, GameObject* parent = nullptr, bool instantiateInWorldSpace = false);
// The component of the copy that corresponds to original.
template <class T>
    requires std::is_base_of_v<Component, T>
T* Instantiate(const T& original, GameObject* parent = nullptr, bool instantiateInWorldSpace = false);
// Builds the template registered in Resources at this path; null (logged)
// when there is none.
GameObject* Instantiate(std::string_view templatePath, GameObject* parent = nullptr);

namespace detail {
using ComponentMatch = bool (*)(const Component&);
// Components on active objects of the loaded scenes, in creation order.
Component* FindFirstComponent(ComponentMatch match);
std::vector<Component*> FindAllComponents(ComponentMatch match);
// Every matching component, on active objects or not, in creation order. The
// list changes with the registry: read it where no component comes or goes.
const std::vector<Component*>& MatchingComponents(ComponentMatch match);
Component* InstantiateMatching(const Component& original, GameObject* parent, bool instantiateInWorldSpace);
}  // namespace detail

namespace detail {
// A component the type test accepted, as a T.
template <class T>
T* AsFound(Component* component) {
    if constexpr (std::is_base_of_v<Component, T>) {
        return static_cast<T*>(component);
    } else {
        return dynamic_cast<T*>(component);
    }
}
}  // namespace detail

// The first (in creation order) T on an active object of the loaded scenes,
// including objects whose destruction is pending; null when there is none.
template <class T>
T* FindObjectOfType() {
    return detail::AsFound<T>(detail::FindFirstComponent(
        [](const Component& component) { return dynamic_cast<const T*>(&component) != nullptr; }));
}
template <class T>
std::vector<T*> FindObjectsOfType() {
    const std::vector<Component*>& all = detail::MatchingComponents(
        [](const Component& candidate) { return dynamic_cast<const T*>(&candidate) != nullptr; });
    std::vector<T*> found;
    for (size_t i = 0; i < all.size(); ++i) {
        Component* component = all[i];
        if (!component->GetGameObject().activeInHierarchy()) continue;
        // Room for the rest once there is a first: none when nothing is active.
        if (found.empty()) found.reserve(all.size() - i);
        found.push_back(detail::AsFound<T>(component));
    }
    return found;
}

template <class T>
    requires std::is_base_of_v<Component, T>
T* Instantiate(const T& original, GameObject* parent, bool instantiateInWorldSpace) {
    return dynamic_cast<T*>(detail::InstantiateMatching(original, parent, instantiateInWorldSpace));
}

}  // namespace platform
