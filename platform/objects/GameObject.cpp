/*
 * Hands creation, activation changes and component attachment to the world, while the destructor
 * fixes the order in which an object's own parts go.
 */
#include "platform/objects/GameObject.h"

#include "platform/detail/SceneState.h"
#include "platform/detail/World.h"

namespace platform {

GameObject& GameObject::Create(std::string name, GameObject* parent) {
    // With a parent no scene is looked up; null goes to the world instead.
    Scene* scene = parent != nullptr ? nullptr : &detail::SceneForNewObjects();
    return detail::World::Get().CreateObject(std::move(name), parent, scene);
}

GameObject::GameObject(Key, std::string name) : Object(std::move(name)), m_transform(*this) {}

GameObject::~GameObject() {
    // Components first, while their object (and its children) still exist.
    m_lookups.clear();
    m_components.clear();
    m_children.clear();
}


void GameObject::SetActive(bool active) {
    // Neither an unchanged flag nor an object being torn down starts an activation pass.
    if (m_activeSelf == active || m_destroying) return;
    m_activeSelf = active;
    detail::World::Get().RefreshActivation(*this);
}

void GameObject::Attach(std::unique_ptr<Component> component, uint8_t phases) {
    detail::World::Get().AttachComponent(*this, std::move(component), phases);
}

}  // namespace platform
