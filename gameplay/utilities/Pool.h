// A pool of copies of one template component: idle copies wait, inactive,
// under a default parent and are handed out oldest first; a dynamic pool
// makes a new copy when none is idle, a fixed one answers none.
#pragma once

#include <deque>

#include "platform/objects/Component.h"
#include "platform/objects/GameObject.h"
#include "platform/objects/Ref.h"

namespace TBGameplay {

class Pool {
public:
    // Makes initialSize idle copies, each named like the template's object.
    Pool(bool dynamicSize, const platform::Component& elementTemplate, int initialSize,
         platform::GameObject* defaultParent);

    // Under the default parent, keeping its world placement.
    template <class T>
    T* GetElement() {
        return GetElement<T>(nullptr, true);
    }
    // A null parent means the default parent. Null when no element is idle
    // and the pool cannot grow, or when the element is no T.
    template <class T>
    T* GetElement(platform::GameObject* newParent, bool worldPositionStays) {
        return dynamic_cast<T*>(TakeElement(newParent, worldPositionStays));
    }
    // Takes any element back, from this pool or elsewhere.
    void ReturnElement(platform::Component& element);
    // Destroys the idle elements' pooled components; their objects stay, and
    // elements handed out are not touched.
    void Clear();

    int IdleCount() const { return static_cast<int>(m_elements.size()); }

private:
    platform::Component* TakeElement(platform::GameObject* newParent, bool worldPositionStays);
    platform::Component* CreateElement();
    platform::Transform* DefaultParentTransform() const;

    std::deque<platform::Ref<platform::Component>> m_elements;
    platform::Ref<platform::Component> m_template;
    bool m_dynamicSize = false;
    platform::Ref<platform::GameObject> m_defaultParent;
};

}  // namespace TBGameplay
