// One timed movement of an object: a wait, a rotation, a scaling, a move or a
// ride along a spline, eased through a curve, with repeats and ping-pong.
// Values act on the target's local rotation, scale and position. On an
// object that carries a Pattern, the pattern owns the timing.
#pragma once

#include <cstdint>
#include <functional>

#include "gameplay/spline/Spline.h"
#include "gameplay/spline/SplineFacing.h"
#include "platform/objects/Cloneable.h"
#include "platform/objects/GameObject.h"
#include "platform/objects/Ref.h"
#include "platform/render/AnimationCurve.h"
#include "platform/render/Color.h"
#include "platform/render/Math.h"

namespace TBGameplay {

class PatternMovement : public platform::Cloneable<PatternMovement> {
public:
    enum class TYPE : int { DELAY = 0, ROTATION = 1, SCALE = 2, POSITION = 3, SPLINE = 4 };
    using DirectionVector = FacingAxis;
    // Told when the movement ends, with the overshoot in seconds.
    using Callback = std::function<void(float)>;

    static constexpr const char* kTypeName = "TBGameplay.PatternMovement";

    // Starts over at the phase offset plus timeOffset; speedMultiplier scales
    // the frame time.
    void Play(Callback callback, float timeOffset, float speedMultiplier);
    void PlayBackwards(Callback callback, float timeOffset, float speedMultiplier);
    // With reset the target goes back to the start value.
    void Stop(bool reset);
    // Keeps the timer; there is no resume.
    void Pause() { m_active = false; }
    bool IsPlaying() const { return m_active; }

    void SetLoops(int loops) { m_loops = loops; }
    int Loops() const { return m_loops; }
    void SetMovementTarget(platform::GameObject* target) { m_MovementTransform = target; }
    void GrabRotationInitial() { m_initial = Target().GetLocalEulerAngles(); }
    void GrabRotationEnd() { m_end = Target().GetLocalEulerAngles(); }
    void GrabScaleInitial() { m_initial = Target().GetLocalScale(); }
    void GrabScaleEnd() { m_end = Target().GetLocalScale(); }
    void SetPositionInitial(platform::Vector3 position) { m_initial = position; }
    void SetPositionEnd(platform::Vector3 position) { m_end = position; }
    void ApplyOffset(platform::Vector3 offset) {
        m_initial += offset;
        m_end += offset;
    }

    // Zero (0 curves) without a spline.
    platform::Vector3 GetSplinePoint(float t) const;
    platform::Vector3 GetSplineDirection(float t) const;
    int GetSplineCount() const;
    platform::Color GetSplineDirectionColour() const { return m_directionColour; }
    void SetEditorValues(platform::Color colour) { m_directionColour = colour; }

    TYPE PatternType() const { return m_type; }
    TYPE GetPatternType() const { return m_type; }
    bool PlayAtStart() const { return m_playAtStart; }
    float Duration() const { return m_duration; }
    platform::Vector3 Initial() const { return m_initial; }
    platform::Vector3 GetStart() const { return m_initial; }
    platform::Vector3 End() const { return m_end; }
    platform::Vector3 GetEnd() const { return m_end; }
    DirectionVector RotationDirectionVector() const { return m_rotationDirectionVector; }
    void SetRotationDirectionVector(DirectionVector direction) { m_rotationDirectionVector = direction; }
    bool Orientate() const { return m_orientateToSplineDirection; }
    void SetOrientate(bool orientate) { m_orientateToSplineDirection = orientate; }

    void Awake() override;
    void Start() override;
    void Update() override;

    static constexpr auto References() {
        return platform::ReferenceList(&PatternMovement::m_spline, &PatternMovement::m_MovementTransform);
    }

    // Set by the scene.
    TYPE m_type = TYPE::DELAY;
    // Euler angles in degrees, local scale or local position, by type.
    platform::Vector3 m_initial;
    platform::Vector3 m_end = platform::Vector3::One();
    bool m_pingpong = false;
    bool m_reversed = false;
    float m_duration = 0.0f;
    // Repetitions after the first run; negative repeats without end.
    int m_loops = 0;
    // Maps the run's ratio to the interpolation factor, or to the spline's t.
    platform::AnimationCurve m_curve = platform::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
    // Phase offset inside a run: the ratio starts there and wraps past the end.
    float m_initialTime = 0.0f;
    // Head start when the movement starts by itself.
    float m_timeOffset = 0.0f;
    bool m_playAtStart = false;
    platform::Ref<Spline> m_spline;
    DirectionVector m_rotationDirectionVector = DirectionVector::UP;
    bool m_orientateToSplineDirection = false;
    platform::Color m_directionColour{0.0f, 1.0f, 0.0f, 1.0f};
    // The moved object; this component's own when unset.
    platform::Ref<platform::GameObject> m_MovementTransform;

private:
    friend class Pattern;

    void Begin(Callback callback, float timeOffset, float speedMultiplier, bool reversed);
    platform::Transform& Target() const;
    void Apply(float ratio);
    platform::Vector3 ValueAt(float ratio) const;
    void SplineRotation(float d);

    float m_timer = 0.0f;
    bool m_active = false;
    bool m_internalReversed = false;
    int m_currentLoops = 0;
    Callback m_callback;
    float m_speedMultiplier = 0.0f;
    // The frame whose time a pattern already counted when it started this
    // movement with the time carried over: it takes no step in that frame.
    int64_t m_countedFrame = -1;
};

}  // namespace TBGameplay
