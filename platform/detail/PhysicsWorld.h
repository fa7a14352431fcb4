// Engine-internal: the enabled colliders and bodies, the fixed-step
// simulation and the pairs touching since the last step.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "platform/render/Math.h"
#include "platform/physics/Physics.h"
#include "platform/objects/Ref.h"
#include "platform/detail/CollisionShapes.h"

namespace platform {
class Collider;
class Rigidbody;
}  // namespace platform

namespace platform::detail {

struct PhysicsWorld {
    // How much of the sliding speed a contact takes away per step.
    static constexpr float CONTACT_FRICTION = 0.3f;

    static PhysicsWorld& Get();

    void Add(Collider& collider);
    void Remove(Collider& collider);
    void Add(Rigidbody& body);
    void Remove(Rigidbody& body);
    const std::vector<Collider*>& Colliders() const { return m_colliders; }

    void Step(float step);

    Vector3 gravity = Physics::DEFAULT_GRAVITY;

private:
    // A collider in this step; its shape is worked out only for pairs that need it.
    struct Proxy {
        Collider* collider;
        Rigidbody* body;
        bool trigger;
        std::optional<Shape> shape{};
        Bounds bounds{};

        const Shape& GetShape();
    };
    struct Touch {
        Ref<Collider> first;
        Ref<Collider> second;
        bool trigger;
        Contact contact;
    };
    using PairKey = std::pair<uint64_t, uint64_t>;

    void EnsureHooked();
    void Integrate(float step);
    void GatherProxies(std::vector<Proxy>& proxies) const;
    static bool MayTouch(const Proxy& a, const Proxy& b);
    static bool IsMovingMesh(Proxy& proxy);
    void Detect(std::vector<Proxy>& proxies, std::map<PairKey, Touch>& touching);
    static void Resolve(Proxy& first, Proxy& second, const Contact& contact);
    void Report(const std::map<PairKey, Touch>& previous, const std::map<PairKey, Touch>& current) const;
    static void Deliver(const Touch& touch, bool enter);

    bool m_hooked = false;
    std::vector<Collider*> m_colliders;
    std::vector<Rigidbody*> m_bodies;
    // Integrate's copy of m_bodies, kept for its room.
    std::vector<Rigidbody*> m_integrating;
    std::map<PairKey, Touch> m_touching;
    // The proxies of the last step, emptied, kept for their room.
    std::vector<Proxy> m_proxyRoom;
};

}  // namespace platform::detail
