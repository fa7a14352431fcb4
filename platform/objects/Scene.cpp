/*
 * Lists a scene's roots as borrowed pointers in a separate vector, which later root changes leave
 * intact.
 */
#include "platform/objects/Scene.h"

#include "platform/objects/GameObject.h"

namespace platform {

// GameObject must be complete here to delete the roots.
Scene::~Scene() = default;

std::vector<GameObject*> Scene::GetRootGameObjects() const {
    std::vector<GameObject*> roots;
    roots.reserve(m_roots.size());
    for (const auto& root : m_roots) roots.push_back(root.get());
    return roots;
}

}  // namespace platform
