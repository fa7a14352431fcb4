/*
 * Implements the parts of a component that depend on its game object, the World or the routine
 * scheduler. Enabling and idling go through the World, and routines through the scheduler, with
 * the component passed along as their owner. Once attached, a component shares its object's name,
 * so renaming it renames the object.
 */
#include "platform/objects/Component.h"

#include <utility>

#include "platform/objects/GameObject.h"
#include "platform/frame/Log.h"
#include "platform/detail/RoutineScheduler.h"
#include "platform/detail/World.h"

namespace platform {

// Members not listed take their defaults, so a copy starts unattached, not awake and with no
// destroy pending.
Component::Component(const Component& other) : Object(other), m_enabled(other.m_enabled) {}

Component::~Component() = default;

void Component::SetUpdateIdle(bool idle) {
    const uint8_t bit = detail::PhaseBit(detail::FramePhase::Update);
    // Calls that change nothing end here, so repeating the same value each frame stays cheap.
    if (((m_run.idlePhases & bit) != 0) == idle) return;
    detail::World::Get().SetIdle(*this, detail::FramePhase::Update, idle);
}

const std::string& Component::GetName() const {
    return m_gameObject != nullptr ? m_gameObject->GetName() : Object::GetName();
}

void Component::SetName(std::string name) {
    if (m_gameObject != nullptr) {
        m_gameObject->SetName(std::move(name));
    } else {
        Object::SetName(std::move(name));
    }
}

void Component::SetEnabled(bool enabled) { detail::World::Get().SetComponentEnabled(*this, enabled); }

bool Component::IsActiveAndEnabled() const {
    return m_enabled && m_gameObject != nullptr && m_gameObject->activeInHierarchy() && !m_run.destroyPending &&
           !IsDestroyed();
}

RoutineHandle Component::StartRoutine(Routine routine) {
    // A finished routine (one already awaited to its end) cannot run again.
    if (!routine.IsValid() || routine.IsDone()) return {};
    // The null test must come first, because activeInHierarchy() is called through the pointer.
    if (m_gameObject == nullptr || IsDestroyed() || m_run.destroyPending || !m_gameObject->activeInHierarchy()) {
        Log::Error("StartRoutine on '" + GetName() + "' refused: its object is inactive or being destroyed");
        return {};
    }
    return detail::RoutineScheduler::Get().Start(*this, std::move(routine));
}

void Component::StopRoutine(RoutineHandle handle) { detail::RoutineScheduler::Get().Stop(*this, handle); }

void Component::StopAllRoutines() { detail::RoutineScheduler::Get().StopAll(*this); }

}  // namespace platform
