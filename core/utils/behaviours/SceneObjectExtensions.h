// Component look-up on a scene object and up its parents.
#pragma once

#include "platform/objects/GameObject.h"

namespace TBCore::Utils {

class SceneObjectExtensions {
public:
    SceneObjectExtensions() = delete;

    // The object's own T; else the first T on its parents, nearest first;
    // else null. Active or not, every object on the way is asked.
    template <class T>
    static T* GetComponentInSelfOrFirstParent(const platform::GameObject& object) {
        for (const platform::GameObject* current = &object; current != nullptr; current = current->GetParent()) {
            if (T* found = current->GetComponent<T>()) return found;
        }
        return nullptr;
    }
};

}  // namespace TBCore::Utils
