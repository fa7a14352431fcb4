// Engine-internal: the live objects and their lifecycle. Everything that
// changes a component's or object's lifecycle state goes through here, so the
// rules (who gets which callback when) live in one place.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "platform/objects/Component.h"
#include "platform/objects/Lifetime.h"
#include "platform/objects/GameObject.h"
#include "platform/objects/Scene.h"

namespace platform::detail {

struct World {
    using Callback = void (Component::*)();

    static World& Get();

    // Object and component creation.
    uint64_t NextInstanceId() { return ++m_lastInstanceId; }
    GameObject& CreateObject(std::string name, GameObject* parent, Scene* scene);
    // phases: the frame phases the component's class has work in.
    void AttachComponent(GameObject& object, std::unique_ptr<Component> component, uint8_t phases);

    // Activation: recomputes activeInHierarchy below root and delivers
    // Awake/OnEnable or OnDisable to the components whose state changed.
    void RefreshActivation(GameObject& root);
    void SetComponentEnabled(Component& component, bool enabled);
    static bool IsRunning(const Component& component) {
        return component.m_run.enableDelivered && !component.m_run.destroyPending;
    }

    // Deferral of Awake while a scene, template or clone is being built.
    void BeginBatch();
    void EndBatch();
    // Holds a batch open for a scope, also when a builder throws.
    class Batch {
    public:
        Batch() { Get().BeginBatch(); }
        ~Batch() { Get().EndBatch(); }
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;
    };

    // Destruction.
    void RequestDestroy(Object& object);
    void DestroyComponentNow(Component& component);
    void DestroyTreeNow(GameObject& root);
    // Runs pending destroys until none is left.
    void FlushDestroys();
    // Frees destroyed objects; only where no callback can be on the stack.
    void FreeDestroyed();

    // A copy of original's tree under parent (or at a root of scene); the
    // copied components are attached, to wake when the current batch ends.
    GameObject& CloneTree(const GameObject& original, GameObject* parent, Scene* scene, CloneMap& map,
                          std::vector<Component*>& copies);

    // Hierarchy.
    void Reparent(GameObject& object, GameObject* parent, Scene* scene, int siblingIndex = -1);
    static std::unique_ptr<GameObject> Detach(GameObject& object);
    static void CollectTree(GameObject& root, std::vector<GameObject*>& out);

    // Phase dispatch.
    void RunStarts();
    // Calls the phase's callback on every started, running component whose
    // class has work in it, in registry order. The phase visits the
    // components listed when it began: one added during it waits for the
    // next, one destroyed or disabled during it is passed over.
    void RunPhase(FramePhase phase);
    // A component's callback in phase has nothing to do for now (idle), or
    // has again; its phase list drops or takes it back at once, also while
    // the phase runs (see Component::SetUpdateIdle).
    void SetIdle(Component& component, FramePhase phase, bool idle);
    void ForEachLive(const std::function<void(Component&)>& action, bool runningOnly);
    // Components on active objects that match accepts, first or all in
    // creation order. match answers from the component's class alone, so
    // what it accepts is kept per match and follows the registry.
    Component* FindFirst(bool (*match)(const Component&)) const;
    std::vector<Component*> FindAll(bool (*match)(const Component&)) const;
    // Every component match accepts, on active objects or not, in creation
    // order; kept until the registry changes.
    const std::vector<Component*>& Matching(bool (*match)(const Component&)) const;
    // Whether a component that match accepts sits on an active object at or
    // below root.
    bool AnyActiveBelow(bool (*match)(const Component&), const GameObject& root) const;

    // Calls component.*callback; an exception is logged with the object's name.
    static void Invoke(Component& component, Callback callback, std::string_view what);
    static void Guarded(const Component& component, std::string_view what, const std::function<void()>& action);
    static void LogFailure(const Component& component, std::string_view what, std::string_view error);

    World() = default;

private:
    // RunPhase's loop, for one callback known at compile time.
    template <Callback callback>
    void RunMembers(const std::vector<Component*>& members, uint8_t bit, std::string_view name);
    void Awaken(Component& component);
    void Register(Component& component);
    void Unregister(Component& component);
    void QueueStart(Component& component);
    // Whether the component belongs in the list of the phase with this bit:
    // its class has work there, it is not idle there, and it has started and
    // runs.
    static bool Listed(const Component& component, uint8_t bit) {
        return (component.m_phases & bit) != 0 && (component.m_run.idlePhases & bit) == 0 && component.m_run.started &&
               IsRunning(component);
    }
    // Takes the component into the phase lists it now belongs in and out of
    // the others, at once, also while a phase runs; called when its flags change.
    void Relist(Component& component);
    static void MarkTreeDestroyPending(GameObject& root);
    static void CollectActivationChanges(GameObject& object, bool parentActive, std::vector<GameObject*>& changed);
    // Registry order: execution order, then creation.
    static bool RunsBefore(const Component* a, const Component* b) {
        return a->m_executionOrder != b->m_executionOrder ? a->m_executionOrder < b->m_executionOrder
                                                          : a->m_creationIndex < b->m_creationIndex;
    }

    uint64_t m_lastInstanceId = 0;
    uint64_t m_lastComponentIndex = 0;
    // Sorted by execution order, then creation index.
    std::vector<Component*> m_registry;
    std::vector<Component*> m_startQueue;
    // Per phase, the registry's components that are listed there (see
    // Listed), in registry order, kept as flags change; rebuilt from the
    // registry before a phase that finds it stale.
    struct PhaseList {
        std::vector<Component*> members;
        bool stale = true;
    };
    std::array<PhaseList, FRAME_PHASE_COUNT> m_phaseLists;
    // The phase running now and the next place in its list.
    int m_runningPhase = -1;
    size_t m_phaseCursor = 0;

public:
    // See GameObject::StructureVersion.

private:
    struct MatchList {
        bool (*match)(const Component&);
        std::vector<Component*> members;  // in creation order
    };
    static bool CreatedBefore(const Component* a, const Component* b) { return a->m_creationIndex < b->m_creationIndex; }
    mutable std::vector<MatchList> m_matchLists;
    // Per class met, each match list's verdict on it (by the list's place;
    // -1 not asked yet): a match answers from the class alone, so it is
    // asked once per class.
    mutable std::unordered_map<const std::type_info*, std::vector<int8_t>> m_verdicts;
    std::vector<int8_t>& VerdictsOn(const Component& component) const;
    bool Accepts(std::vector<int8_t>& verdicts, size_t list, const Component& component) const;
    std::vector<std::vector<Component*>> m_batches;
    std::vector<Object*> m_pendingDestroys;
    std::vector<std::unique_ptr<GameObject>> m_deadObjects;
    std::vector<std::unique_ptr<Component>> m_deadComponents;
};

}  // namespace platform::detail
