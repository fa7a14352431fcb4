// A node of a scene: a name, tag, layer, active flag and transform, owning its
// components and its children. Scenes own their root objects.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/objects/Component.h"
#include "platform/objects/Object.h"
#include "platform/objects/Transform.h"

namespace platform {

class Scene;

class GameObject final : public Object {
public:
    static constexpr const char* UNTAGGED = "Untagged";

    // A new active object: a child of parent (in its scene) or, without one,
    // a root of the scene being built or else of the active scene.
    static GameObject& Create(std::string name, GameObject* parent = nullptr);

    ~GameObject() override;

    const std::string& GetTag() const { return m_tag; }
    void SetTag(std::string tag) { m_tag = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return m_tag == tag; }
    int GetLayer() const { return m_layer; }
    void SetLayer(int layer) { m_layer = layer; }

    // Activation wakes and enables components synchronously; deactivation
    // disables them and stops their routines. Children follow.
    void SetActive(bool active);
    bool activeSelf() const { return m_activeSelf; }
    bool activeInHierarchy() const { return m_activeInHierarchy; }
    bool IsDestroyPending() const override { return m_destroyPending; }

    Transform& GetTransform() { return m_transform; }
    const Transform& GetTransform() const { return m_transform; }
    GameObject* GetParent() const { return m_parent; }
    Scene& GetScene() const { return *m_scene; }

    // Constructs T (a Component) with args and attaches it; on an active
    // object its Awake and OnEnable run before this returns. The reference
    // stays valid until the end of the frame even if Awake destroys the
    // component; hold a Ref to check across that.
    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>, "T must derive from platform::Component");
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T& added = *component;
        Attach(std::move(component), detail::PhasesOf<T>());
        return added;
    }

    // First component that is a T (dynamic_cast), in the order added.
    template <class T>
    T* GetComponent() const {
        const std::vector<void*>& found = Lookup<T>();
        return found.empty() ? nullptr : static_cast<T*>(found.front());
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        const std::vector<void*>& found = Lookup<T>();
        std::vector<T*> typed;
        typed.reserve(found.size());
        for (void* match : found) typed.push_back(static_cast<T*>(match));
        return typed;
    }
    // Self first, then the parents, nearest first. Inactive objects are
    // skipped unless includeInactive.
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const {
        for (const GameObject* object = this; object != nullptr; object = object->m_parent) {
            if (!includeInactive && !object->m_activeInHierarchy) continue;
            if (auto* match = object->GetComponent<T>()) return match;
        }
        return nullptr;
    }
    // Self first, then the descendants depth first in sibling order.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !m_activeInHierarchy) return nullptr;
        if (auto* match = GetComponent<T>()) return match;
        for (const auto& child : m_children) {
            if (auto* match = child->GetComponentInChildren<T>(includeInactive)) return match;
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> found;
        CollectInChildren(found, includeInactive);
        return found;
    }

    // Changes whenever any object gains or loses a component or changes
    // parent: a look-up along the parents made at one value holds while it
    // stays.
    static uint64_t StructureVersion() { return s_structureVersion; }

    int GetComponentCount() const { return static_cast<int>(m_components.size()); }
    Component& GetComponentAt(int index) const { return *m_components.at(static_cast<size_t>(index)); }

    GameObject(const GameObject&) = delete;

private:
    friend struct detail::World;
    friend class Transform;
    struct Key {};

public:
    // Use Create; the key keeps construction inside the engine.
    GameObject(Key, std::string name);

private:
    void Attach(std::unique_ptr<Component> component, uint8_t phases);
    template <class T>
    void CollectInChildren(std::vector<T*>& found, bool includeInactive) const {
        if (!includeInactive && !m_activeInHierarchy) return;
        for (void* match : Lookup<T>()) found.push_back(static_cast<T*>(match));
        for (const auto& child : m_children) child->CollectInChildren(found, includeInactive);
    }

    // The components that are a T, in the order added, cast once and kept
    // until the components change. The reference lasts until the next look-up.
    template <class T>
    const std::vector<void*>& Lookup() const {
        const void* type = &kLookupKey<std::remove_cv_t<T>>;
        for (const TypedLookup& lookup : m_lookups) {
            if (lookup.type == type) return lookup.found;
        }
        std::vector<void*> found;
        for (const auto& component : m_components) {
            if (auto* match = dynamic_cast<std::remove_cv_t<T>*>(component.get())) found.push_back(match);
        }
        m_lookups.push_back({type, std::move(found)});
        return m_lookups.back().found;
    }
    // Its address stands for T.
    template <class T>
    static constexpr char kLookupKey = 0;
    struct TypedLookup {
        const void* type;
        std::vector<void*> found;
    };

    Transform m_transform;
    std::string m_tag = UNTAGGED;
    int m_layer = 0;
    bool m_activeSelf = true;
    bool m_activeInHierarchy = false;
    bool m_destroyPending = false;
    bool m_destroying = false;
    Scene* m_scene = nullptr;
    GameObject* m_parent = nullptr;
    std::vector<std::unique_ptr<GameObject>> m_children;
    std::vector<std::unique_ptr<Component>> m_components;
    // Cleared whenever m_components changes.
    mutable std::vector<TypedLookup> m_lookups;

    // Counted up by the world (see StructureVersion).
    static inline uint64_t s_structureVersion = 1;
};

}  // namespace platform
