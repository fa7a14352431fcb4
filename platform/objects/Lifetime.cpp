/*
 * Copies object trees and forwards destruction and component searches to the world. Both the
 * object and the component form of Instantiate go through CopyTree, which clones the tree, then
 * lets each cloned component swap its references using the map of originals to copies. The
 * component form then uses that same map to find its counterpart.
 */
#include "platform/objects/Lifetime.h"

#include <string>

#include "platform/frame/Log.h"
#include "platform/objects/Resources.h"
#include "platform/objects/Scene.h"
#include "platform/detail/SceneState.h"
#include "platform/detail/World.h"

namespace platform {

namespace {

// The map outlives the copying so that a caller can still look up the counterpart of one
// component.
struct Copy {
    GameObject* root;
    CloneMap map;
};

Copy CopyTree(const GameObject& original, GameObject* parent, bool instantiateInWorldSpace) {
    detail::World& world = detail::World::Get();
    Copy copy{nullptr, {}};
    std::vector<Component*> components;
    {
        // The batch closes with this block, after name, pose and references are set and before the
        // copy is returned.
        detail::World::Batch batch;
        Scene* scene = parent != nullptr ? nullptr : &detail::SceneForNewObjects();
        GameObject& root = world.CloneTree(original, parent, scene, copy.map, components);
        root.SetName(original.GetName() + "(Clone)");
        const Transform& from = original.GetTransform();
        Transform& to = root.GetTransform();
        // Under a parent with the flag off, the cloned local values stand. Otherwise position and
        // rotation are set to the original's world values; scale is not adjusted here.
        if (parent == nullptr || instantiateInWorldSpace) {
            to.SetPosition(from.GetPosition());
            to.SetRotation(from.GetRotation());
        }
        // Runs after the whole tree is cloned, so a reference to an object later in the tree
        // already finds its copy.
        for (Component* component : components) {
            detail::World::Guarded(*component, "RemapReferences", [&] { component->RemapReferences(copy.map); });
        }
        copy.root = &root;
    }
    return copy;
}

}  // namespace

void Destroy(Object& object) { detail::World::Get().RequestDestroy(object); }

void DestroyImmediate(Component& component) { detail::World::Get().DestroyComponentNow(component); }

void DontDestroyOnLoad(GameObject& object) {
    GameObject& root = object.GetTransform().GetRoot().GetGameObject();
    Scene& keep = detail::DontDestroyOnLoadScene();
    // A root already kept or already destroyed needs no move and no warning.
    if (&root.GetScene() == &keep || root.IsDestroyed()) return;
    if (root.IsDestroyPending()) {
        Log::Warning("DontDestroyOnLoad of '" + root.GetName() + "' ignored: it is being destroyed");
        return;
    }
    detail::World::Get().Reparent(root, nullptr, &keep);
}

Object* CloneMap::MapObject(const Object* original) const {
    if (original == nullptr) return nullptr;
    const auto found = m_copies.find(original);
    return found != m_copies.end() ? found->second : const_cast<Object*>(original);
}

Transform* CloneMap::Map(const Transform* original) const {
    if (original == nullptr) return nullptr;
    // Goes by way of the game object, so the transform of an object outside the copied tree comes
    // back unchanged.
    return &Map(&original->GetGameObject())->GetTransform();
}

GameObject& Instantiate(const GameObject& original, GameObject* parent, bool instantiateInWorldSpace) {
    return *CopyTree(original, parent, instantiateInWorldSpace).root;
}

GameObject* Instantiate(std::string_view templatePath, GameObject* parent) {
    return Resources::Instantiate(templatePath, parent);
}

namespace detail {

Component* FindFirstComponent(ComponentMatch match) { return World::Get().FindFirst(match); }

std::vector<Component*> FindAllComponents(ComponentMatch match) { return World::Get().FindAll(match); }

const std::vector<Component*>& MatchingComponents(ComponentMatch match) { return World::Get().Matching(match); }

Component* InstantiateMatching(const Component& original, GameObject* parent, bool instantiateInWorldSpace) {
    const Copy copy = CopyTree(original.GetGameObject(), parent, instantiateInWorldSpace);
    Object* mapped = copy.map.MapObject(&original);
    // Getting the original back means the component has no copy in the map, so the answer is null
    // rather than a component of the source tree.
    return mapped != &original ? dynamic_cast<Component*>(mapped) : nullptr;
}

}  // namespace detail

}  // namespace platform
