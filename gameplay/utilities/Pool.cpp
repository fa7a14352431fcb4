/*
 * Keeps idle copies in a queue of references: returned elements join at the back and TakeElement
 * draws from the front. Copies come from CreateElement, both when the pool is first filled and
 * when a dynamic pool runs dry. The queue holds idle elements and no record of those handed out,
 * so callers must give elements back through ReturnElement.
 */
#include "gameplay/utilities/Pool.h"

#include "platform/objects/Lifetime.h"
#include "platform/objects/Transform.h"

namespace TBGameplay {

Pool::Pool(bool dynamicSize, const platform::Component& elementTemplate, int initialSize,
           platform::GameObject* defaultParent)
    : m_template(const_cast<platform::Component*>(&elementTemplate)),
      m_dynamicSize(dynamicSize),
      m_defaultParent(defaultParent) {
    for (int i = 0; i < initialSize; ++i) {
        platform::Component* element = CreateElement();
        // A null copy ends the filling early, so the pool may start with fewer than initialSize
        // elements.
        if (element == nullptr) break;
        element->GetGameObject().SetActive(false);
        m_elements.emplace_back(element);
    }
}

// Return an element once for each time it is taken: the queue is not searched for duplicates, so a
// second return would queue it twice.
void Pool::ReturnElement(platform::Component& element) {
    element.GetTransform().SetParent(DefaultParentTransform(), true);
    m_elements.emplace_back(&element);
    element.GetGameObject().SetActive(false);
}

void Pool::Clear() {
    while (!m_elements.empty()) {
        if (platform::Component* element = m_elements.front().Get()) platform::Destroy(*element);
        m_elements.pop_front();
    }
}

// Elements destroyed while idle are passed over.
platform::Component* Pool::TakeElement(platform::GameObject* newParent, bool worldPositionStays) {
    platform::Component* element = nullptr;
    // An entry is popped whether or not its element still exists, so dead references leave the
    // queue here; until then IdleCount includes them.
    while (element == nullptr && !m_elements.empty()) {
        element = m_elements.front().Get();
        m_elements.pop_front();
    }
    if (element == nullptr && m_dynamicSize) element = CreateElement();
    if (element == nullptr) return nullptr;
    platform::Transform* parent = newParent != nullptr ? &newParent->GetTransform() : DefaultParentTransform();
    element->GetTransform().SetParent(parent, worldPositionStays);
    // Activated after the move, so the object wakes under its new parent.
    element->GetGameObject().SetActive(true);
    return element;
}

// Null once the template is gone.
platform::Component* Pool::CreateElement() {
    const platform::Component* original = m_template.Get();
    if (original == nullptr) return nullptr;
    platform::Component* element = platform::Instantiate(*original, m_defaultParent.Get(), false);
    if (element == nullptr) return nullptr;
    element->GetGameObject().SetName(original->GetGameObject().GetName());
    return element;
}

platform::Transform* Pool::DefaultParentTransform() const {
    platform::GameObject* parent = m_defaultParent.Get();
    return parent != nullptr ? &parent->GetTransform() : nullptr;
}

}  // namespace TBGameplay
