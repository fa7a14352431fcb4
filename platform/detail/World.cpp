/*
 * Carries objects and components from creation to freed memory: waking, starting, per-frame
 * callbacks, activation changes, cloning, moving and destruction. Attached components enter a
 * registry in run order, from which the phase lists and the lists for searches are derived;
 * Register, Relist and Unregister keep these in step. Callbacks may change the very structures
 * being walked, so flags are set before a callback runs and loops use snapshots and look at the
 * flags again. Destruction has three steps: RequestDestroy marks and queues, FlushDestroys
 * delivers the last callbacks and unregisters, and FreeDestroyed releases the memory, which keeps
 * pointers readable until then.
 */
#include "platform/detail/World.h"

#include <algorithm>
#include <array>
#include <bit>
#include <string>
#include <utility>

#include "platform/frame/Guarded.h"
#include "platform/frame/Log.h"
#include "platform/detail/RoutineScheduler.h"
#include "platform/detail/SceneState.h"

namespace platform::detail {

namespace {

// Lets a loop survive callbacks that add to or remove from the owning vector. The raw pointers
// stay valid because destroyed items are parked in the dead lists until FreeDestroyed.
template <class T>
std::vector<T*> Snapshot(const std::vector<std::unique_ptr<T>>& owned) {
    std::vector<T*> copy;
    copy.reserve(owned.size());
    for (const auto& item : owned) copy.push_back(item.get());
    return copy;
}

}  // namespace

World& World::Get() {
    // Never destroyed: exit-time destructors must not run component code.
    static World* const world = std::make_unique<World>().release();
    return *world;
}

// The scene argument counts for roots only and must not be null for them; a child takes its scene,
// its activity and a pending destruction from its parent. The returned reference stays good after
// the move, as the object itself stays where it is on the heap.
GameObject& World::CreateObject(std::string name, GameObject* parent, Scene* scene) {
    if (parent != nullptr && parent->IsDestroyed()) {
        // Its memory goes at the end of the frame; a child there would go too.
        Log::Error("Creating '" + name + "' under a destroyed object; it is made a root instead");
        parent = nullptr;
        scene = &SceneForNewObjects();
    }
    auto owned = std::make_unique<GameObject>(GameObject::Key{}, std::move(name));
    GameObject& object = *owned;
    if (parent != nullptr) {
        object.m_parent = parent;
        object.m_scene = parent->m_scene;
        object.m_destroyPending = parent->m_destroyPending;
        object.m_activeInHierarchy = parent->m_activeInHierarchy;
        parent->m_children.push_back(std::move(owned));
    } else {
        object.m_scene = scene;
        object.m_activeInHierarchy = true;
        scene->m_roots.push_back(std::move(owned));
    }
    return object;
}

void World::AttachComponent(GameObject& object, std::unique_ptr<Component> owned, uint8_t phases) {
    Component& component = *owned;
    component.m_gameObject = &object;
    component.m_transform = &object.GetTransform();
    component.m_phases = phases;
    if (object.IsDestroyed()) {
        // Kept until the end of the frame so the caller's reference stays
        // valid, but never registered: it gets no callbacks.
        Log::Error("AddComponent on the destroyed object '" + object.GetName() + "' ignored");
        component.m_run.destroyPending = true;
        component.MarkDestroyed();
        m_deadComponents.push_back(std::move(owned));
        return;
    }
    // Index and order are fixed before Register sorts the component in. The index grows with each
    // attached component, which is why Register can simply append to the lists kept in creation
    // order.
    component.m_creationIndex = ++m_lastComponentIndex;
    component.m_executionOrder = component.ExecutionOrder();
    component.m_run.destroyPending = object.m_destroyPending;
    object.m_components.push_back(std::move(owned));
    object.m_lookups.clear();
    ++GameObject::s_structureVersion;
    Register(component);
    // While a batch is open, Awake is put off until the outermost EndBatch, so components built
    // together can find each other when they wake.
    if (!m_batches.empty()) {
        component.m_awakeDeferred = true;
        m_batches.back().push_back(&component);
        return;
    }
    if (object.m_activeInHierarchy && !component.m_run.destroyPending) Awaken(component);
}

// Delivers Awake once in a component's life, then OnEnable if the component is enabled, its object
// is active and OnEnable is not already in force. Calling it again is harmless, which lets
// activation, enabling and EndBatch share it without knowing what was delivered before.
void World::Awaken(Component& component) {
    // Held from before the callback, because Awake may destroy its own component; the liveness
    // record can be asked first, without touching the component.
    const auto liveness = component.GetLiveness();
    if (!component.m_awake) {
        component.m_awake = true;
        Invoke(component, &Component::Awake, "Awake");
        if (!liveness->alive || component.m_run.destroyPending) return;
    }
    if (!component.m_enabled || component.m_run.enableDelivered) return;
    if (!component.m_gameObject->m_activeInHierarchy) return;
    // Set before OnEnable runs: a callback that leads back here does not deliver it twice, and one
    // that disables the component gets its matching OnDisable.
    component.m_run.enableDelivered = true;
    Relist(component);
    QueueStart(component);
    Invoke(component, &Component::OnEnable, "OnEnable");
}

void World::QueueStart(Component& component) {
    // A component disabled and enabled again before its start is queued twice; RunStarts skips the
    // second entry because the started flag is up by then.
    if (!component.m_run.started) m_startQueue.push_back(&component);
}

// An unchanged object has unchanged children, so the walk stops there.
void World::CollectActivationChanges(GameObject& object, bool parentActive, std::vector<GameObject*>& changed) {
    const bool active = parentActive && object.m_activeSelf;
    if (active == object.m_activeInHierarchy) return;
    object.m_activeInHierarchy = active;
    changed.push_back(&object);
    for (const auto& child : object.m_children) CollectActivationChanges(*child, active, changed);
}

// Brings the activity of a tree in line with its parents. The flags of the whole tree are changed
// first and the callbacks follow, so a callback sees the final state of its parents and children.
void World::RefreshActivation(GameObject& root) {
    if (root.m_destroying) return;
    std::vector<GameObject*> changed;
    const bool parentActive = root.m_parent == nullptr || root.m_parent->m_activeInHierarchy;
    CollectActivationChanges(root, parentActive, changed);
    if (changed.empty()) return;

    // The first entry speaks for the rest: the walk goes below an object only if that object
    // changed, and a child can then change only in the same direction.
    const bool activated = changed.front()->m_activeInHierarchy;
    for (GameObject* object : changed) {
        // A callback may have flipped the object back; its own refresh has
        // then delivered what was due.
        if (object->m_activeInHierarchy != activated || object->IsDestroyed()) continue;
        for (Component* component : Snapshot(object->m_components)) {
            if (component->IsDestroyed() || object->m_activeInHierarchy != activated) continue;
            if (activated) {
                if (!component->m_run.destroyPending && !component->m_awakeDeferred) Awaken(*component);
                continue;
            }
            // Deactivating the object ends its components' routines, even those of components that
            // were disabled. Disabling a single component in SetComponentEnabled does not stop
            // them.
            RoutineScheduler::Get().StopAll(*component);
            if (component->m_run.enableDelivered) {
                component->m_run.enableDelivered = false;
                Relist(*component);
                Invoke(*component, &Component::OnDisable, "OnDisable");
            }
        }
    }
}

void World::SetComponentEnabled(Component& component, bool enabled) {
    if (component.m_enabled == enabled) return;
    // The new value is kept even where no callback is due, for instance on an inactive object;
    // Awaken reads it when the object becomes active.
    component.m_enabled = enabled;
    if (component.m_run.destroyPending || component.IsDestroyed() || component.m_gameObject == nullptr) return;
    if (enabled) {
        if (component.m_gameObject->m_activeInHierarchy && !component.m_awakeDeferred) Awaken(component);
        return;
    }
    if (component.m_run.enableDelivered) {
        component.m_run.enableDelivered = false;
        Relist(component);
        Invoke(component, &Component::OnDisable, "OnDisable");
    }
}

void World::BeginBatch() { m_batches.emplace_back(); }

void World::EndBatch() {
    std::vector<Component*> deferred = std::move(m_batches.back());
    m_batches.pop_back();
    // Lowered for the whole batch before the first Awake, so that a callback that activates or
    // enables another member can wake it right away. The loop below then finds that member awake
    // and delivers nothing twice.
    for (Component* component : deferred) component->m_awakeDeferred = false;
    if (!m_batches.empty()) {
        // Still inside an outer build: it wakes these with its own.
        for (Component* component : deferred) component->m_awakeDeferred = true;
        // With two nested builds, the inner one's components are added behind those the outer one
        // already holds, so they wake later but in the order they were attached.
        auto& outer = m_batches.back();
        outer.insert(outer.end(), deferred.begin(), deferred.end());
        return;
    }
    for (Component* component : deferred) {
        if (component->IsDestroyed() || component->m_run.destroyPending) continue;
        if (component->m_gameObject->m_activeInHierarchy) Awaken(*component);
    }
}

// Marks the components as well as the objects, because RunMembers reads only the component's own
// run flags. From here on the tree gets no more phase callbacks, though its OnDisable and
// OnDestroy are still to come.
void World::MarkTreeDestroyPending(GameObject& root) {
    root.m_destroyPending = true;
    for (const auto& component : root.m_components) component->m_run.destroyPending = true;
    for (const auto& child : root.m_children) MarkTreeDestroyPending(*child);
}

void World::RequestDestroy(Object& object) {
    // A second request for the same object is dropped here, so the queue holds it once.
    if (object.IsDestroyed() || object.IsDestroyPending()) return;
    if (auto* gameObject = dynamic_cast<GameObject*>(&object)) {
        MarkTreeDestroyPending(*gameObject);
    } else if (auto* component = dynamic_cast<Component*>(&object)) {
        component->m_run.destroyPending = true;
    } else {
        return;
    }
    m_pendingDestroys.push_back(&object);
}

void World::DestroyComponentNow(Component& component) {
    if (component.IsDestroyed() || component.m_destroying) return;
    // Guards against coming back in: an OnDisable or OnDestroy that destroys its own component
    // again returns at the check above.
    component.m_destroying = true;
    component.m_run.destroyPending = true;
    RoutineScheduler::Get().StopAll(component);
    if (component.m_run.enableDelivered) {
        component.m_run.enableDelivered = false;
        Invoke(component, &Component::OnDisable, "OnDisable");
    }
    // A component that never woke, such as one on an object that was never active, gets no
    // OnDestroy either.
    if (component.m_awake) Invoke(component, &Component::OnDestroy, "OnDestroy");
    // Stopped a second time, since OnDisable and OnDestroy may have started new routines.
    RoutineScheduler::Get().StopAll(component);
    Unregister(component);
    component.MarkDestroyed();

    auto& owned = component.m_gameObject->m_components;
    const auto it = std::find_if(owned.begin(), owned.end(), [&](const auto& c) { return c.get() == &component; });
    if (it == owned.end()) return;
    // Parked instead of freed, because a phase loop or a snapshot further up the stack may still
    // hold the pointer and read its flags.
    m_deadComponents.push_back(std::move(*it));
    owned.erase(it);
    component.m_gameObject->m_lookups.clear();
    ++GameObject::s_structureVersion;
}

// Destroys a whole tree in passes. For an object A with a child B, the order is OnDisable on A,
// OnDisable on B, OnDestroy on A, OnDestroy on B, so no component sees OnDestroy while another one
// in the tree still waits for its OnDisable.
void World::DestroyTreeNow(GameObject& root) {
    if (root.IsDestroyed() || root.m_destroying) return;
    std::vector<GameObject*> tree;
    CollectTree(root, tree);
    for (GameObject* object : tree) {
        // Set before the callbacks: RefreshActivation leaves an object alone once it is being
        // destroyed, and a nested DestroyTreeNow on a member returns at once.
        object->m_destroying = true;
        MarkTreeDestroyPending(*object);
    }
    for (GameObject* object : tree) {
        for (Component* component : Snapshot(object->m_components)) {
            if (component->IsDestroyed()) continue;
            RoutineScheduler::Get().StopAll(*component);
            if (!component->m_run.enableDelivered) continue;
            component->m_run.enableDelivered = false;
            Invoke(*component, &Component::OnDisable, "OnDisable");
        }
    }
    for (GameObject* object : tree) {
        for (Component* component : Snapshot(object->m_components)) {
            if (component->IsDestroyed() || component->m_destroying || !component->m_awake) continue;
            // Also keeps a DestroyComponentNow called from the callback from delivering OnDestroy
            // again.
            component->m_destroying = true;
            Invoke(*component, &Component::OnDestroy, "OnDestroy");
        }
    }
    // The callbacks may have added objects or components to the tree; they go
    // with it, without callbacks.
    tree.clear();
    CollectTree(root, tree);
    for (GameObject* object : tree) {
        object->m_destroying = true;
        object->m_destroyPending = true;
        object->m_activeInHierarchy = false;
        for (const auto& component : object->m_components) {
            RoutineScheduler::Get().StopAll(*component);
            component->m_run.destroyPending = true;
            component->m_run.enableDelivered = false;
            Unregister(*component);
            component->MarkDestroyed();
        }
        object->MarkDestroyed();
    }
    // The root owns its children and they own theirs, so parking the root keeps the whole tree,
    // components included, until FreeDestroyed.
    m_deadObjects.push_back(Detach(root));
}

void World::FlushDestroys() {
    // Repeats until the queue stays empty, as OnDisable and OnDestroy may request further
    // destructions; those are carried out in the same flush.
    while (!m_pendingDestroys.empty()) {
        const std::vector<Object*> batch = std::exchange(m_pendingDestroys, {});
        for (Object* object : batch) {
            // Happens when a component and its object are both queued and the object came first.
            // The flag can still be read because nothing is freed during a flush.
            if (object->IsDestroyed()) continue;
            if (auto* gameObject = dynamic_cast<GameObject*>(object)) {
                DestroyTreeNow(*gameObject);
            } else if (auto* component = dynamic_cast<Component*>(object)) {
                DestroyComponentNow(*component);
            }
        }
    }
}

void World::FreeDestroyed() {
    // Moved out first: destructors may destroy more, which waits for the next frame.
    auto objects = std::exchange(m_deadObjects, {});
    auto components = std::exchange(m_deadComponents, {});
    if (!objects.empty()) ++GameObject::s_structureVersion;
    // Components destroyed singly go first, while the objects they point to still exist.
    components.clear();
    objects.clear();
}

// Copies an object, its components and then its children, parents before children. The map pairs
// each original with its copy, and copies lists the new components in the order they were
// attached. Unless a batch is open, AttachComponent wakes a copy at once, before the rest of the
// tree exists.
GameObject& World::CloneTree(const GameObject& original, GameObject* parent, Scene* scene, CloneMap& map,
                             std::vector<Component*>& copies) {
    GameObject& copy = CreateObject(original.GetName(), parent, scene);
    copy.m_tag = original.m_tag;
    copy.m_layer = original.m_layer;
    copy.m_activeSelf = original.m_activeSelf;
    // Worked out before any component is attached, as AttachComponent decides by it whether to
    // wake. A copy of an object that is itself switched off stays asleep even under an active
    // parent.
    copy.m_activeInHierarchy = original.m_activeSelf && (parent == nullptr || parent->m_activeInHierarchy);
    original.m_transform.ResolvePending();
    copy.m_transform.m_localPosition = original.m_transform.m_localPosition;
    copy.m_transform.m_localRotation = original.m_transform.m_localRotation;
    copy.m_transform.m_localScale = original.m_transform.m_localScale;
    map.Add(original, copy);
    for (Component* component : Snapshot(original.m_components)) {
        std::unique_ptr<Component> clone;
        Guarded(*component, "Clone", [&] { clone = component->Clone(); });
        // Null both when the component has no clone hook and when the hook threw; the copy goes on
        // without that component.
        if (!clone) {
            Log::Warning("Instantiate of '" + original.GetName() + "': a component without a clone hook was not copied");
            continue;
        }
        Component& attached = *clone;
        AttachComponent(copy, std::move(clone), component->m_phases);
        map.Add(*component, attached);
        copies.push_back(&attached);
    }
    // No scene is passed, because a child takes it from its parent.
    for (GameObject* child : Snapshot(original.m_children)) CloneTree(*child, &copy, nullptr, map, copies);
    return copy;
}

// Moves an object with its tree under a new parent, or to the roots of a scene if the parent is
// null. RefreshActivation comes last because its callbacks must find parent, scene and pending
// state already settled.
void World::Reparent(GameObject& object, GameObject* parent, Scene* scene, int siblingIndex) {
    std::unique_ptr<GameObject> owned = Detach(object);
    auto& siblings = parent != nullptr ? parent->m_children : scene->m_roots;
    const auto count = static_cast<int>(siblings.size());
    // Counted after the object has left its old place. Moving the first of three siblings to index
    // 2 leaves a count of 2, so it lands at the end; a negative or too large index also means the
    // end.
    const int index = siblingIndex < 0 || siblingIndex > count ? count : siblingIndex;
    siblings.insert(siblings.begin() + index, std::move(owned));
    object.m_parent = parent;
    ++GameObject::s_structureVersion;

    std::vector<GameObject*> tree;
    CollectTree(object, tree);
    Scene* newScene = parent != nullptr ? parent->m_scene : scene;
    for (GameObject* member : tree) member->m_scene = newScene;
    if (parent != nullptr && parent->m_destroyPending) MarkTreeDestroyPending(object);
    RefreshActivation(object);
}

// Takes the object out of its owner's list and hands the ownership to the caller. It must be in
// that list, and m_scene must still name the scene it is in, so Reparent changes the scene only
// afterwards.
std::unique_ptr<GameObject> World::Detach(GameObject& object) {
    auto& siblings = object.m_parent != nullptr ? object.m_parent->m_children : object.m_scene->m_roots;
    const auto it = std::find_if(siblings.begin(), siblings.end(), [&](const auto& o) { return o.get() == &object; });
    std::unique_ptr<GameObject> owned = std::move(*it);
    siblings.erase(it);
    object.m_parent = nullptr;
    ++GameObject::s_structureVersion;
    // The world pose depends on the parent, which has just changed.
    object.m_transform.MarkWorldPoseStale();
    return owned;
}

void World::CollectTree(GameObject& root, std::vector<GameObject*>& out) {
    out.push_back(&root);
    for (const auto& child : root.m_children) CollectTree(*child, out);
}

void World::Register(Component& component) {
    const auto position = std::upper_bound(m_registry.begin(), m_registry.end(), &component, RunsBefore);
    m_registry.insert(position, &component);
    // Not started yet, so in no phase list. The newest component: last in creation order.
    if (m_matchLists.empty()) return;
    std::vector<int8_t>& verdicts = VerdictsOn(component);
    for (size_t list = 0; list < m_matchLists.size(); ++list) {
        if (Accepts(verdicts, list, component)) m_matchLists[list].members.push_back(&component);
    }
}

std::vector<int8_t>& World::VerdictsOn(const Component& component) const {
    // Kept by dynamic type, so a match function must answer alike for all components of one type.
    // The value -1 means not asked yet: with a third list added, a type's answers 1, 0 become 1,
    // 0, -1.
    std::vector<int8_t>& verdicts = m_verdicts[&typeid(component)];
    if (verdicts.size() < m_matchLists.size()) verdicts.resize(m_matchLists.size(), -1);
    return verdicts;
}

bool World::Accepts(std::vector<int8_t>& verdicts, size_t list, const Component& component) const {
    if (verdicts[list] < 0) verdicts[list] = m_matchLists[list].match(component) ? 1 : 0;
    return verdicts[list] == 1;
}

// Removes the component from everything that holds a plain pointer to it, before its memory can
// go. In the ordered lists, equal_range narrows the place and find then picks the component itself
// among those that compare equal.
void World::Unregister(Component& component) {
    const auto range = std::equal_range(m_registry.begin(), m_registry.end(), &component, RunsBefore);
    const auto it = std::find(range.first, range.second, &component);
    if (it != range.second) m_registry.erase(it);
    for (size_t phase = 0; phase < m_phaseLists.size(); ++phase) {
        PhaseList& list = m_phaseLists[phase];
        if (list.stale || (component.m_phases & PhaseBit(static_cast<FramePhase>(phase))) == 0) continue;
        // The running list stays as it is (see RunPhase) and is rebuilt before it runs again.
        if (m_runningPhase == static_cast<int>(phase)) {
            list.stale = true;
            continue;
        }
        const auto listed = std::equal_range(list.members.begin(), list.members.end(), &component, RunsBefore);
        const auto found = std::find(listed.first, listed.second, &component);
        if (found != listed.second) list.members.erase(found);
    }
    for (MatchList& list : m_matchLists) {
        const auto found = std::lower_bound(list.members.begin(), list.members.end(), &component, CreatedBefore);
        if (found != list.members.end() && *found == &component) list.members.erase(found);
    }
    // Left in the queue, the pointer would outlive the component after FreeDestroyed.
    std::erase(m_startQueue, &component);
}

// Takes the queue as it stands, so a component enabled by some other's Start waits for the next
// call. One that is not running now is dropped, and Awaken queues it again when it is enabled.
void World::RunStarts() {
    std::vector<Component*> due = std::exchange(m_startQueue, {});
    std::sort(due.begin(), due.end(), RunsBefore);
    for (Component* component : due) {
        if (component->m_run.started || component->IsDestroyed() || !IsRunning(*component)) continue;
        // Start is delivered once, even if it throws, and the component enters its phase lists
        // before the call.
        component->m_run.started = true;
        Relist(*component);
        Invoke(*component, &Component::Start, "Start");
    }
}

void World::RunPhase(FramePhase phase) {
    const auto index = static_cast<size_t>(phase);
    PhaseList& list = m_phaseLists[index];
    const uint8_t bit = PhaseBit(phase);
    if (list.stale) {
        list.members.clear();
        // The registry is already in run order, so the rebuilt list needs no sorting.
        for (Component* component : m_registry) {
            if (Listed(*component, bit)) list.members.push_back(component);
        }
        list.stale = false;
    }
    // Registry changes during the phase leave this list as it is (phases never
    // nest: no frame runs inside another); components that start or stop
    // running move the cursor with the list. Destroyed components are never
    // running, and their memory lasts until FreeDestroyed, so their flags are
    // safe to read.
    struct Running {
        World& world;
        Running(World& w, size_t phase) : world(w) {
            world.m_runningPhase = static_cast<int>(phase);
            world.m_phaseCursor = 0;
        }
        ~Running() { world.m_runningPhase = -1; }
        Running(const Running&) = delete;
        Running& operator=(const Running&) = delete;
    } running(*this, index);
    switch (phase) {
        case FramePhase::FixedUpdate: RunMembers<&Component::FixedUpdate>(list.members, bit, "FixedUpdate"); break;
        case FramePhase::Update: RunMembers<&Component::Update>(list.members, bit, "Update"); break;
        case FramePhase::LateUpdate: RunMembers<&Component::LateUpdate>(list.members, bit, "LateUpdate"); break;
    }
}

template <World::Callback callback>
void World::RunMembers(const std::vector<Component*>& members, uint8_t bit, std::string_view name) {
    // A reference, not a copy: Relist moves this cursor when a callback changes the list.
    size_t& next = m_phaseCursor;
    Component* current = nullptr;
    // Started, enable delivered, not pending destruction and not idle in this
    // phase: the four run flags read as one word.
    using Bytes = std::array<uint8_t, sizeof(Component::RunState)>;
    static_assert(sizeof(Component::RunState) == sizeof(uint32_t));
    // Compares the first three flags whole and the idle flags only in this phase's bit. With bit
    // 2, idle flags of 1 give 0 and the component is called, while 3 gives 2 and it is skipped.
    // Building both words from bytes makes the test independent of byte order.
    const auto mask = std::bit_cast<uint32_t>(Bytes{0xFF, 0xFF, 0xFF, bit});
    constexpr auto wanted = std::bit_cast<uint32_t>(Bytes{1, 1, 0, 0});
    // One guard around the loop, not one per call: after a throw it is logged
    // and the loop goes on with the next component.
    while (next < members.size()) {
        RunGuarded(
            [&] {
                while (next < members.size()) {
                    // Advanced before the call, so a component that throws is not tried again, and
                    // index and size are read afresh each round because the callback may have
                    // grown the list.
                    Component& component = *members[next++];
                    current = &component;
                    if ((std::bit_cast<uint32_t>(component.m_run) & mask) == wanted) (component.*callback)();
                }
            },
            [&](std::optional<std::string_view> reason) {
                LogFailure(*current, name, reason.value_or(UNKNOWN_EXCEPTION));
            });
    }
}

void World::SetIdle(Component& component, FramePhase phase, bool idle) {
    const uint8_t bit = PhaseBit(phase);
    // Touches one phase only: idle flags of 1 with bit 2 become 3 when set and go back to 1 when
    // cleared.
    component.m_run.idlePhases = static_cast<uint8_t>(idle ? component.m_run.idlePhases | bit : component.m_run.idlePhases & ~bit);
    Relist(component);
}

// Puts the component into, or takes it out of, the lists of its phases according to its present
// flags. It has to follow changes of the started, enabled or idle flags, or a component would miss
// its callbacks.
void World::Relist(Component& component) {
    for (size_t index = 0; index < m_phaseLists.size(); ++index) {
        const uint8_t bit = PhaseBit(static_cast<FramePhase>(index));
        if ((component.m_phases & bit) == 0) continue;
        PhaseList& list = m_phaseLists[index];
        // A stale list is rebuilt with the flags before it runs (and may hold
        // components freed since); one running now holds only live ones.
        const bool running = m_runningPhase == static_cast<int>(index);
        if (list.stale && !running) continue;
        auto& members = list.members;
        const auto range = std::equal_range(members.begin(), members.end(), &component, RunsBefore);
        const auto found = std::find(range.first, range.second, &component);
        const bool listed = found != range.second;
        const bool wanted = Listed(component, bit);
        if (!wanted && listed) {
            const auto at = static_cast<size_t>(found - members.begin());
            members.erase(found);
            // With the cursor at 3, removing entry 1 moves the next component from 3 to 2, and the
            // cursor follows so that none is skipped.
            if (running && at < m_phaseCursor) --m_phaseCursor;
        } else if (wanted && !listed) {
            // A started component that is not pending destruction is registered.
            const auto at = static_cast<size_t>(range.first - members.begin());
            members.insert(range.first, &component);
            // With the cursor at 3, an insertion at 1 moves it to 4, so the current component is
            // not called twice. The new one has missed its turn in this phase, whereas one
            // inserted at the cursor or behind it still runs.
            if (running && at < m_phaseCursor) ++m_phaseCursor;
        }
    }
}

void World::ForEachLive(const std::function<void(Component&)>& action, bool runningOnly) {
    // Components added by the action are not visited, and those it destroys are skipped by the
    // flags. Nothing is guarded here: an exception from the action ends the walk.
    const std::vector<Component*> snapshot = m_registry;
    for (Component* component : snapshot) {
        if (component->IsDestroyed() || component->m_run.destroyPending) continue;
        if (runningOnly && !IsRunning(*component)) continue;
        action(*component);
    }
}

// The first search with a function builds its list; from then on Register and Unregister maintain
// it, so later searches do not go through the registry. Lists are told apart by the function's
// address.
const std::vector<Component*>& World::Matching(bool (*match)(const Component&)) const {
    const auto it = std::find_if(m_matchLists.begin(), m_matchLists.end(),
                                 [match](const MatchList& list) { return list.match == match; });
    if (it != m_matchLists.end()) return it->members;
    const size_t index = m_matchLists.size();
    MatchList& list = m_matchLists.emplace_back(MatchList{match, {}});
    for (Component* component : m_registry) {
        if (Accepts(VerdictsOn(*component), index, *component)) list.members.push_back(component);
    }
    // The registry is in run order, but searches answer in creation order, and Unregister relies
    // on that order too.
    std::sort(list.members.begin(), list.members.end(), CreatedBefore);
    return list.members;
}

// Returns the component created first among those on active objects, or null. Whether the
// component itself is enabled is not looked at.
Component* World::FindFirst(bool (*match)(const Component&)) const {
    for (Component* component : Matching(match)) {
        if (component->m_gameObject->m_activeInHierarchy) return component;
    }
    return nullptr;
}

std::vector<Component*> World::FindAll(bool (*match)(const Component&)) const {
    const std::vector<Component*>& members = Matching(match);
    std::vector<Component*> found;
    for (size_t i = 0; i < members.size(); ++i) {
        Component* component = members[i];
        if (!component->m_gameObject->m_activeInHierarchy) continue;
        // Room for the rest once there is a first: none when nothing is active.
        if (found.empty()) found.reserve(members.size() - i);
        found.push_back(component);
    }
    return found;
}

// Climbs from each active match towards the top instead of searching the tree below the root, so
// the cost depends on the number of matches and their depth. A match on the root itself counts.
bool World::AnyActiveBelow(bool (*match)(const Component&), const GameObject& root) const {
    for (const Component* component : Matching(match)) {
        const GameObject* object = component->m_gameObject;
        if (!object->m_activeInHierarchy) continue;
        for (const GameObject* at = object; at != nullptr; at = at->m_parent) {
            if (at == &root) return true;
        }
    }
    return false;
}

// An exception from the callback ends here as a log entry, so the steps after the call, such as
// unregistering, still take place.
void World::Invoke(Component& component, Callback callback, std::string_view what) {
    RunGuarded([&] { (component.*callback)(); }, [&](std::optional<std::string_view> reason) {
        LogFailure(component, what, reason.value_or(UNKNOWN_EXCEPTION));
    });
}

void World::Guarded(const Component& component, std::string_view what, const std::function<void()>& action) {
    RunGuarded(action, [&](std::optional<std::string_view> reason) {
        LogFailure(component, what, reason.value_or(UNKNOWN_EXCEPTION));
    });
}

void World::LogFailure(const Component& component, std::string_view what, std::string_view error) {
    std::string message;
    // A Start that throws on a component named Door is logged as: Start of 'Door' threw, followed
    // by the reason.
    message.append(what).append(" of '").append(component.GetName()).append("' threw: ").append(error);
    Log::Error(message);
}

}  // namespace platform::detail
