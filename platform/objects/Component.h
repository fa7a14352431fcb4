// Behaviour attached to a game object. The engine calls the virtual callbacks
// below in its frame phases; each has an empty default, and FixedUpdate,
// Update and LateUpdate reach only components whose class overrides them.
//
// Life of a component:
// - Constructed by GameObject::AddComponent (its object is not reachable in
//   the constructor: do set-up in Awake).
// - Awake once, when it is first active in the hierarchy: at AddComponent on
//   an active object, or later inside SetActive(true). Components built by a
//   scene builder, a template or Instantiate wake once the whole tree exists
//   (for builds nested in a scene builder, once the scene exists), in
//   creation order, so fields set by the builder are there in Awake.
// - OnEnable after Awake and every time it becomes active and enabled;
//   OnDisable every time it stops being so.
// - Start once before its first FixedUpdate or Update.
// - After Destroy it gets no further callbacks until, at the end of the frame,
//   OnDisable (when enabled) and OnDestroy (when it was awake).
// A callback that throws is logged with the object's name; the frame goes on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/objects/Object.h"
#include "platform/frame/Routine.h"

namespace platform {

class GameObject;
class Transform;
class CloneMap;

namespace detail {

// The frame phases that call a per-class callback on every running component.
enum class FramePhase : uint8_t { FixedUpdate, Update, LateUpdate };
inline constexpr size_t FRAME_PHASE_COUNT = 3;
constexpr uint8_t PhaseBit(FramePhase phase) { return static_cast<uint8_t>(1u << static_cast<unsigned>(phase)); }
inline constexpr uint8_t ALL_PHASES = (1u << FRAME_PHASE_COUNT) - 1;

}  // namespace detail

class Component : public Object {
public:
    ~Component() override;

    GameObject& GetGameObject() const { return *m_gameObject; }
    // False for a component made on its own, outside any object.
    bool HasGameObject() const { return m_gameObject != nullptr; }
    Transform& GetTransform() const { return *m_transform; }

    const std::string& GetName() const override;
    void SetName(std::string name) override;
    bool IsDestroyPending() const override { return m_run.destroyPending; }

    bool IsEnabled() const { return m_enabled; }
    // Calls OnEnable or OnDisable at once when the effective state changes.
    // Disabling does not stop the component's routines; deactivating its
    // object does.
    void SetEnabled(bool enabled);
    bool IsActiveAndEnabled() const;

    // Within each phase, components run by ascending order, then by creation.
    // Read once, when the component is added.
    virtual int ExecutionOrder() const { return 0; }

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    // Delivered by Engine::Pause to active and enabled components.
    virtual void OnApplicationPause(bool paused) { (void)paused; }
    // Delivered by Engine::Quit to every live component.
    virtual void OnApplicationQuit() {}

    // Copy for Instantiate of a live object, of this very class (the copy
    // keeps the original's frame phases); null (the default) means the
    // component is not copied (a warning is logged). A class declares itself
    // cloneable, with its object references, through platform::Cloneable
    // (platform/objects/Cloneable.h), which derives both hooks.
    virtual std::unique_ptr<Component> Clone() const { return nullptr; }
    // Called on each copy once the whole tree is copied, before Awake: points
    // references into the original tree at their copies.
    virtual void RemapReferences(const CloneMap& map) { (void)map; }

    // Runs the routine's first step now; later steps in the routine phase.
    // Refused (logged, empty handle) on an inactive object or a component
    // being destroyed; an empty or finished routine gives an empty handle.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();

protected:
    Component() = default;
    // Copies the enabled flag only; the copy is attached by Instantiate.
    Component(const Component& other);

    // Whether Update has nothing to do until this is called again, so the
    // frame skips the call. Only a class whose Update then does nothing may
    // say so (a stopped emitter); a copy starts not idle.
    void SetUpdateIdle(bool idle);

private:
    friend struct detail::World;

    GameObject* m_gameObject = nullptr;
    // The object's transform, kept with it.
    Transform* m_transform = nullptr;
    uint64_t m_creationIndex = 0;
    int m_executionOrder = 0;
    bool m_enabled = true;
    bool m_awake = false;
    bool m_awakeDeferred = false;
    bool m_destroying = false;
    // The frame phases whose callback the class overrides (see PhasesOf).
    uint8_t m_phases = detail::ALL_PHASES;
    // What decides whether a phase calls the component, side by side so the
    // frame reads them in one go (see World::RunMembers).
    struct RunState {
        bool enableDelivered = false;
        bool started = false;
        bool destroyPending = false;
        // The phases whose callback has nothing to do for now (SetUpdateIdle).
        uint8_t idlePhases = 0;
    };
    RunState m_run;
};

namespace detail {

// Accepts only a callback that Component itself declares: an override's
// member pointer has its own class's type, which does not convert to this.
constexpr bool IsBaseCallback(void (Component::*)()) { return true; }

template <class T>
constexpr bool OverridesFixedUpdate = !requires { IsBaseCallback(&T::FixedUpdate); };
template <class T>
constexpr bool OverridesUpdate = !requires { IsBaseCallback(&T::Update); };
template <class T>
constexpr bool OverridesLateUpdate = !requires { IsBaseCallback(&T::LateUpdate); };

// The frame phases T has work in, found once per class when one is added. An
// override that cannot be named from here (private or protected) counts as
// work, so a phase is only ever left out when its callback is the empty one.
template <class T>
constexpr uint8_t PhasesOf() {
    return static_cast<uint8_t>((OverridesFixedUpdate<T> ? PhaseBit(FramePhase::FixedUpdate) : 0) |
                                (OverridesUpdate<T> ? PhaseBit(FramePhase::Update) : 0) |
                                (OverridesLateUpdate<T> ? PhaseBit(FramePhase::LateUpdate) : 0));
}

}  // namespace detail

}  // namespace platform
