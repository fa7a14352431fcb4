// A loaded scene: a name and the root objects it owns.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace platform {

namespace detail {
struct World;
struct SceneAccess;
}
class GameObject;

class Scene {
public:
    const std::string& GetName() const { return m_name; }
    // Distinct for every scene loaded in the process.
    int GetHandle() const { return m_handle; }
    bool IsLoaded() const { return m_loaded; }
    int GetRootCount() const { return static_cast<int>(m_roots.size()); }
    std::vector<GameObject*> GetRootGameObjects() const;

    Scene(std::string name, int handle) : m_name(std::move(name)), m_handle(handle) {}
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;
    ~Scene();

private:
    friend struct detail::World;
    friend struct detail::SceneAccess;
    friend class Transform;

    std::string m_name;
    int m_handle;
    bool m_loaded = false;
    std::vector<std::unique_ptr<GameObject>> m_roots;
};

}  // namespace platform
