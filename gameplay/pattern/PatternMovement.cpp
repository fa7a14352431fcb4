/*
 * Moves a target's transform through an eased run, one step per frame. Play, PlayBackwards and
 * Start go through Begin, which arms the run; Update then advances m_timer, hands a ratio to Apply
 * and, at the end, either takes another repetition or calls the callback with the time left over.
 * A Pattern starts its next movement from that callback, so a movement it drives has to come to an
 * end.
 */
#include "gameplay/pattern/PatternMovement.h"

#include <algorithm>

#include "gameplay/pattern/Pattern.h"
#include "platform/frame/Time.h"

namespace TBGameplay {

using platform::Quaternion;
using platform::Vector3;

void PatternMovement::Awake() {
    // Settings of a free-standing movement are dropped under a Pattern: a negative m_loops would
    // keep the callback from coming, and m_playAtStart would start a run the pattern knows nothing
    // of. m_initialTime, m_reversed and m_duration stay in force.
    if (GetGameObject().GetComponent<Pattern>() == nullptr) return;
    m_loops = 0;
    m_playAtStart = false;
    m_timeOffset = 0.0f;
    m_pingpong = false;
}

void PatternMovement::Start() {
    if (m_playAtStart) Play(nullptr, m_timeOffset, 1.0f);
}

void PatternMovement::Play(Callback callback, float timeOffset, float speedMultiplier) {
    Begin(std::move(callback), timeOffset, speedMultiplier, m_reversed);
}

void PatternMovement::PlayBackwards(Callback callback, float timeOffset, float speedMultiplier) {
    Begin(std::move(callback), timeOffset, speedMultiplier, !m_reversed);
}

void PatternMovement::Begin(Callback callback, float timeOffset, float speedMultiplier, bool reversed) {
    m_active = true;
    m_internalReversed = reversed;
    m_currentLoops = m_loops;
    m_callback = std::move(callback);
    m_speedMultiplier = speedMultiplier;
    m_timer = m_initialTime + timeOffset;
    // Pattern sets m_countedFrame after Play returns, since this line wipes it.
    m_countedFrame = -1;
}

void PatternMovement::Stop(bool reset) {
    m_active = false;
    m_timer = m_initialTime;
    m_internalReversed = m_reversed;
    m_currentLoops = m_loops;
    if (!reset) return;
    platform::Transform& target = Target();
    switch (m_type) {
        case TYPE::ROTATION: target.SetLocalRotation(Quaternion::Euler(m_initial)); break;
        case TYPE::SCALE: target.SetLocalScale(m_initial); break;
        case TYPE::POSITION: target.SetLocalPosition(m_initial); break;
        case TYPE::SPLINE:
            target.SetLocalPosition(GetSplinePoint(0.0f));
            target.SetLocalRotation(Quaternion::Identity());
            break;
        case TYPE::DELAY: break;
    }
}

void PatternMovement::Update() {
    if (!m_active || m_countedFrame == platform::Time::frameCount()) return;
    const float end = m_duration + m_initialTime;
    if (m_timer < end) {
        m_timer += platform::Time::deltaTime() * m_speedMultiplier;
        float local = m_timer;
        // With m_duration 2 and m_initialTime 0.5 the timer runs from 0.5 to 2.5; at 2.3 local
        // becomes 0.3 and the ratio 0.15, in the part of the run that the phase offset skipped at
        // first.
        if (local > m_duration && m_initialTime > 0.0f) local -= m_duration;
        // A run of no length is at its end from the start.
        if (m_type != TYPE::DELAY) Apply(m_duration > 0.0f ? std::min(local / m_duration, 1.0f) : 1.0f);
    }
    if (m_timer < end) return;
    if (m_currentLoops != 0) {
        // A negative count repeats without end; it is never counted down.
        if (m_currentLoops > 0) --m_currentLoops;
        // Subtracting rather than resetting keeps the overshoot: with a duration of 2, a timer of
        // 2.6 goes on from 0.6. At most one repetition is used up per frame.
        m_timer -= m_duration;
        if (m_pingpong) m_internalReversed = !m_internalReversed;
        return;
    }
    // Cleared before the callback, which may start this movement again; clearing it afterwards
    // would cancel that new run.
    m_active = false;
    // A copy: the callback may play this movement again, replacing it.
    const Callback callback = m_callback;
    if (callback) callback(m_timer - end);
}

void PatternMovement::Apply(float ratio) {
    platform::Transform& target = Target();
    switch (m_type) {
        case TYPE::ROTATION: target.SetLocalRotation(Quaternion::Euler(ValueAt(ratio))); break;
        case TYPE::SCALE: target.SetLocalScale(ValueAt(ratio)); break;
        case TYPE::POSITION: target.SetLocalPosition(ValueAt(ratio)); break;
        case TYPE::SPLINE: {
            if (!m_spline) return;
            // A reversed spline run retraces the curve from its far end, whereas ValueAt reads the
            // curve from its start and swaps the end points.
            const float d = m_curve.Evaluate(m_internalReversed ? 1.0f - ratio : ratio);
            target.SetLocalPosition(m_spline->GetPoint(d));
            // Comes after the position is set, because SplineRotation reads it back to find the
            // point to face.
            if (m_orientateToSplineDirection) SplineRotation(d);
            break;
        }
        case TYPE::DELAY: break;
    }
}

Vector3 PatternMovement::ValueAt(float ratio) const {
    const float factor = platform::Mathf::Clamp01(m_curve.Evaluate(ratio));
    return m_internalReversed ? Vector3::Lerp(m_end, m_initial, factor) : Vector3::Lerp(m_initial, m_end, factor);
}

void PatternMovement::SplineRotation(float d) {
    platform::Transform& target = Target();
    // The direction is the uniform mapping's even when the position is not.
    LookAt(target, target.GetLocalPosition() + GetSplineDirection(d), AxisOf(target, m_rotationDirectionVector));
}

platform::Transform& PatternMovement::Target() const {
    platform::GameObject* target = m_MovementTransform.Get();
    return target != nullptr ? target->GetTransform() : GetTransform();
}

Vector3 PatternMovement::GetSplinePoint(float t) const { return m_spline ? m_spline->GetPoint(t) : Vector3::Zero(); }

Vector3 PatternMovement::GetSplineDirection(float t) const {
    return m_spline ? m_spline->GetVelocity(t).Normalized() : Vector3::Zero();
}

int PatternMovement::GetSplineCount() const { return m_spline ? m_spline->CurveCount() : 0; }

}  // namespace TBGameplay
