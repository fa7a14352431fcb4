/*
 * Moves the registered bodies on each fixed step, finds touching colliders, pushes solid ones
 * apart and tells listeners about touches that began or ended. The first Add hooks Step into the
 * engine's FixedStep phase. Step integrates the bodies, gathers one proxy per collider, tests the
 * pairs and resolves solid contacts as it finds them, then compares the touches with those in
 * m_touching from the step before. The collider and body lists hold plain pointers, so each entry
 * must be taken out with Remove before its object goes away.
 */
#include "platform/detail/PhysicsWorld.h"

#include <algorithm>
#include <functional>
#include <set>
#include <string>

#include "platform/physics/Collider.h"
#include "platform/frame/Engine.h"
#include "platform/objects/GameObject.h"
#include "platform/frame/Log.h"
#include "platform/physics/Rigidbody.h"
#include "platform/frame/Time.h"
#include "platform/objects/Transform.h"
#include "platform/detail/Immortal.h"
#include "platform/detail/World.h"

namespace platform::detail {

namespace {

// A collider without a body and one on a kinematic body are alike here: contacts neither push them
// nor change their velocity.
bool IsMoving(const Rigidbody* body) { return body != nullptr && !body->IsKinematic(); }

// Zero acts as infinite mass, so such a side takes no share of a push; a mass of 4 gives 0.25.
float InverseMass(const Rigidbody* body) { return IsMoving(body) ? 1.0f / body->GetMass() : 0.0f; }

// A kinematic body counts as standing still, even if something else moves it.
Vector3 VelocityOf(const Rigidbody* body) { return IsMoving(body) ? body->GetVelocity() : Vector3::Zero(); }

// Components that hear contacts of this collider: on its object and on its body's object.
std::vector<std::pair<Ref<Component>, ContactListener*>> ListenersOf(const Collider& collider) {
    // The list is complete before any listener is called, so components added or removed by a
    // callback do not disturb the walk over it.
    std::vector<std::pair<Ref<Component>, ContactListener*>> listeners;
    auto collect = [&](const GameObject& object) {
        for (ContactListener* listener : object.GetComponents<ContactListener>()) {
            auto* component = dynamic_cast<Component*>(listener);
            if (!component->IsActiveAndEnabled() || component->IsDestroyPending()) continue;
            listeners.emplace_back(Ref<Component>(*component), listener);
        }
    };
    collect(collider.GetGameObject());
    const Rigidbody* body = collider.GetAttachedRigidbody();
    // A body on the collider's own object was covered by the first call; collecting it again would
    // tell its listeners twice.
    if (body != nullptr && &body->GetGameObject() != &collider.GetGameObject()) collect(body->GetGameObject());
    return listeners;
}

void Tell(const Collider& receiver, std::string_view what, const std::function<void(ContactListener&)>& call) {
    for (auto& [component, listener] : ListenersOf(receiver)) {
        // An earlier listener may have removed this one.
        if (!component || component->IsDestroyPending()) continue;
        ContactListener* target = listener;
        World::Guarded(*component, what, [&] { call(*target); });
    }
}

// Describes the touch as seen by self: the other side's objects, a normal pointing at self and
// self's velocity relative to the other. Velocities are read on delivery, so they already include
// the response from Resolve.
Collision CollisionFor(Collider& other, const Collider& self, const Contact& contact, Vector3 normalTowardsSelf) {
    Rigidbody* otherBody = other.GetAttachedRigidbody();
    return Collision{&other,
                     otherBody,
                     &other.GetGameObject(),
                     contact.point,
                     normalTowardsSelf,
                     VelocityOf(self.GetAttachedRigidbody()) - VelocityOf(otherBody)};
}

}  // namespace

PhysicsWorld& PhysicsWorld::Get() {
    // Never destroyed: colliders torn down at exit still unregister safely.
    static Immortal<PhysicsWorld> world;
    return world.Get();
}

// Adding the same collider again has no effect; a second entry would pair the collider with itself
// in Detect.
void PhysicsWorld::Add(Collider& collider) {
    EnsureHooked();
    if (std::find(m_colliders.begin(), m_colliders.end(), &collider) == m_colliders.end()) {
        m_colliders.push_back(&collider);
    }
}

void PhysicsWorld::Remove(Collider& collider) { std::erase(m_colliders, &collider); }

void PhysicsWorld::Add(Rigidbody& body) {
    EnsureHooked();
    if (std::find(m_bodies.begin(), m_bodies.end(), &body) == m_bodies.end()) m_bodies.push_back(&body);
}

void PhysicsWorld::Remove(Rigidbody& body) { std::erase(m_bodies, &body); }

void PhysicsWorld::EnsureHooked() {
    if (m_hooked) return;
    // The hook must be added only once, or every fixed step would run the simulation several
    // times.
    m_hooked = true;
    Engine::AddPhaseHook(Phase::FixedStep, [] { Get().Step(Time::fixedDeltaTime()); });
}

void PhysicsWorld::Step(float step) {
    Integrate(step);
    // The room of the last step's proxies is reused; a step started from
    // inside this one would find none and make its own.
    std::vector<Proxy> proxies = std::move(m_proxyRoom);
    GatherProxies(proxies);
    std::map<PairKey, Touch> current;
    Detect(proxies, current);
    // Clearing drops the proxies but keeps the allocated room, which then goes back for the next
    // step.
    proxies.clear();
    m_proxyRoom = std::move(proxies);
    std::map<PairKey, Touch> previous = std::move(m_touching);
    // A copy, so Report walks maps of its own even if a listener starts another step and replaces
    // m_touching.
    m_touching = current;
    // Listeners run last, so one that destroys or moves things cannot upset the step.
    Report(previous, current);
}

void PhysicsWorld::Integrate(float step) {
    // Walks a copy, so a body registered during the loop cannot invalidate it and first moves on
    // the next step.
    m_integrating = m_bodies;
    for (Rigidbody* body : m_integrating) {
        if (body->IsKinematic() || body->IsDestroyPending()) continue;
        body->Integrate(step, gravity);
    }
    m_integrating.clear();
}

// Builds the world shape on first use, so colliders that no pair needs cost nothing. Once built it
// stays for the whole step: when Resolve moves a body, later pairs still test the shape already
// stored. The bounds are valid only after this call.
const Shape& PhysicsWorld::Proxy::GetShape() {
    if (!shape) {
        shape = collider->WorldShape();
        bounds = BoundsOf(*shape);
    }
    return *shape;
}

void PhysicsWorld::GatherProxies(std::vector<Proxy>& proxies) const {
    proxies.clear();
    proxies.reserve(m_colliders.size());
    for (Collider* collider : m_colliders) {
        if (collider->IsDestroyPending()) continue;
        proxies.push_back({collider, collider->GetAttachedRigidbody(), collider->IsTrigger()});
    }
}

// Whether the pair can touch at all, before any geometry: static pairs, parts
// of one body and solid pairs where nothing moves never do.
bool PhysicsWorld::MayTouch(const Proxy& a, const Proxy& b) {
    if (a.body == nullptr && b.body == nullptr) return false;
    // Two missing bodies were ruled out above, so equal pointers mean one shared body.
    if (a.body == b.body) return false;
    // A trigger needs only a body on either side, even a kinematic one; a solid pair needs one
    // that can be pushed.
    return a.trigger || b.trigger || IsMoving(a.body) || IsMoving(b.body);
}

// Detect asks this for solid pairs only, so a mesh that is a trigger, or meets one, is still
// tested. The set remembers colliders already warned about, which keeps the log from filling up on
// every step.
bool PhysicsWorld::IsMovingMesh(Proxy& proxy) {
    static std::set<const Collider*> warned;
    if (!IsMoving(proxy.body) || !std::holds_alternative<MeshShape>(proxy.GetShape())) return false;
    if (warned.insert(proxy.collider).second) {
        Log::Warning("Physics: the mesh collider of moving body '" + proxy.collider->GetName() +
                     "' takes no contacts; use a box or sphere");
    }
    return true;
}

void PhysicsWorld::Detect(std::vector<Proxy>& proxies, std::map<PairKey, Touch>& touching) {
    for (size_t i = 0; i < proxies.size(); ++i) {
        // Starting after i visits each pair once; 100 colliders make 4950 pairs, so the cheap
        // checks come before Penetrate.
        for (size_t j = i + 1; j < proxies.size(); ++j) {
            Proxy* a = &proxies[i];
            Proxy* b = &proxies[j];
            if (!MayTouch(*a, *b)) continue;
            a->GetShape();
            b->GetShape();
            if (!a->bounds.Intersects(b->bounds)) continue;
            const bool trigger = a->trigger || b->trigger;
            if (!trigger && (IsMovingMesh(*a) || IsMovingMesh(*b))) continue;
            // Pairs are keyed and reported in instance order.
            if (b->collider->GetInstanceId() < a->collider->GetInstanceId()) std::swap(a, b);
            // After the swap the normal runs from the lower id to the higher. The key is then the
            // same on every step whatever the list order, which Report needs to recognise a
            // lasting touch.
            const auto contact = Penetrate(*a->shape, *b->shape);
            if (!contact) continue;
            if (!trigger) Resolve(*a, *b, *contact);
            // The contact is stored with the touch because the exit call, sent after the shapes
            // have parted, still passes it on.
            touching[{a->collider->GetInstanceId(), b->collider->GetInstanceId()}] =
                Touch{Ref<Collider>(a->collider), Ref<Collider>(b->collider), trigger, *contact};
        }
    }
}

// Separates the two bodies in proportion to their inverse masses, then changes their velocities if
// they are still closing in. With masses 1 and 3 and a depth of 0.4, the first moves back 0.3 and
// the second forward 0.1; against something immovable the moving body takes the full depth.
void PhysicsWorld::Resolve(Proxy& first, Proxy& second, const Contact& contact) {
    const float inverseA = InverseMass(first.body);
    const float inverseB = InverseMass(second.body);
    const float inverseSum = inverseA + inverseB;
    // With neither side movable there is nothing to push, and the divisions below would be by
    // zero.
    if (inverseSum <= 0.0f) return;
    const Vector3 n = contact.normal;
    if (inverseA > 0.0f) {
        first.body->SetPosition(first.body->GetPosition() - n * (contact.depth * inverseA / inverseSum));
    }
    if (inverseB > 0.0f) {
        second.body->SetPosition(second.body->GetPosition() + n * (contact.depth * inverseB / inverseSum));
    }

    const Vector3 relative = VelocityOf(second.body) - VelocityOf(first.body);
    const float closing = Vector3::Dot(relative, n);
    if (closing >= 0.0f) return;  // already separating
    // Sized to bring the closing speed to exactly zero, without a bounce: closing at 2 with masses
    // 1 and 3 gives 1.5, which changes the velocities along the normal by 1.5 and 0.5.
    const float impulse = -closing / inverseSum;
    const Vector3 sliding = relative - n * closing;
    const Vector3 friction = sliding * (CONTACT_FRICTION / inverseSum);
    const Vector3 total = n * impulse + friction;
    if (inverseA > 0.0f) first.body->SetVelocity(first.body->GetVelocity() - total * inverseA);
    if (inverseB > 0.0f) second.body->SetVelocity(second.body->GetVelocity() + total * inverseB);
}

// Ended touches are told before new ones, each group in key order. A pair present in both maps
// gets no call, even if its contact or trigger state has changed.
void PhysicsWorld::Report(const std::map<PairKey, Touch>& previous, const std::map<PairKey, Touch>& current) const {
    for (const auto& [key, touch] : previous) {
        if (!current.contains(key)) Deliver(touch, false);
    }
    for (const auto& [key, touch] : current) {
        if (!previous.contains(key)) Deliver(touch, true);
    }
}

void PhysicsWorld::Deliver(const Touch& touch, bool enter) {
    Collider* first = touch.first.Get();
    Collider* second = touch.second.Get();
    // If either collider is gone, neither side is told, so the remaining one gets no exit call.
    if (first == nullptr || second == nullptr) return;
    if (touch.trigger) {
        const char* what = enter ? "OnTriggerEnter" : "OnTriggerExit";
        Tell(*first, what, [&](ContactListener& l) { enter ? l.OnTriggerEnter(*second) : l.OnTriggerExit(*second); });
        Tell(*second, what, [&](ContactListener& l) { enter ? l.OnTriggerEnter(*first) : l.OnTriggerExit(*first); });
        return;
    }
    const char* what = enter ? "OnCollisionEnter" : "OnCollisionExit";
    // The stored normal points from first to second, so it is reversed for the first. Both views
    // are built before any listener runs, so what the first side's listeners do to the velocities
    // does not show in the second's.
    const Collision forFirst = CollisionFor(*second, *first, touch.contact, -touch.contact.normal);
    const Collision forSecond = CollisionFor(*first, *second, touch.contact, touch.contact.normal);
    Tell(*first, what, [&](ContactListener& l) { enter ? l.OnCollisionEnter(forFirst) : l.OnCollisionExit(forFirst); });
    Tell(*second, what,
         [&](ContactListener& l) { enter ? l.OnCollisionEnter(forSecond) : l.OnCollisionExit(forSecond); });
}

}  // namespace platform::detail
