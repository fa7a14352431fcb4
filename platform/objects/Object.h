// Base of everything that lives in a scene: game objects and their components.
// An object knows its name and whether it has been destroyed; weak handles
// (Ref) share a small liveness token with it so they can tell once it is gone.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace platform {

namespace detail {
struct World;
// Shared between an object and every Ref to it; cleared when the object's
// destruction completes.
struct Liveness {
    bool alive = true;
};
}  // namespace detail

class Object {
public:
    virtual ~Object();
    Object& operator=(const Object&) = delete;

    // A component's name is the name of its game object.
    virtual const std::string& GetName() const;
    virtual void SetName(std::string name);

    // Unique per object for the whole process, increasing with creation.
    uint64_t GetInstanceId() const { return m_instanceId; }

    // True once destruction has completed (end of frame for Destroy, at once
    // for DestroyImmediate); a Ref to the object then reads null.
    bool IsDestroyed() const { return !m_liveness->alive; }
    // True from the Destroy request on; the object gets no further callbacks.
    virtual bool IsDestroyPending() const = 0;

    const std::shared_ptr<const detail::Liveness>& GetLiveness() const { return m_livenessView; }

protected:
    explicit Object(std::string name = {});
    // Copies the name only: the copy is a new, live object with its own token.
    Object(const Object& other);

private:
    friend struct detail::World;

    void MarkDestroyed() { m_liveness->alive = false; }

    std::string m_name;
    uint64_t m_instanceId;
    std::shared_ptr<detail::Liveness> m_liveness;
    std::shared_ptr<const detail::Liveness> m_livenessView;
};

}  // namespace platform
