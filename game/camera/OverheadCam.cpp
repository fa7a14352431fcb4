/*
 * Orbits a camera around a point on the track near the train, frame by frame. InitFollowCarriage
 * binds the train and sets the starting angles; until then LateUpdate does nothing. Each frame
 * first finds the look targets on the spline, then places the camera by the current mode, and last
 * turns it towards the target, so each step uses the results of the one before. Gameplay events
 * switch the mode and the finish drift, while game settings overwrite the tunables. Look targets
 * and trigonometry are remembered with their inputs and recomputed when these change.
 */
#include "game/camera/OverheadCam.h"

#include <algorithm>
#include <cmath>

#include "core/tamble/Tamble.h"
#include "game/camera/CameraSmoothing.h"
#include "game/context/GameContext.h"
#include "gameplay/events/GameplayEvents.h"
#include "game/train/Train.h"
#include "game/train/TrainCar.h"
#include "gameplay/events/GameplayEvents.h"
#include "platform/render/Camera.h"
#include "platform/objects/GameObject.h"
#include "platform/objects/Lifetime.h"
#include "platform/render/Spline.h"
#include "platform/render/SplineController.h"
#include "platform/frame/Time.h"
#include "platform/objects/Transform.h"
#include "settings/gamesettings/GameSettings.h"
#include "settings/gamesettings/GameSettingsEvents.h"

using platform::Mathf;
using platform::Vector3;

namespace {

constexpr float TWO_PI = 2.0f * Mathf::PI;

using CameraSettings = TBGameSettings::GameSettings::GameSettings::CameraSettings;

// A key the group lacks keeps the camera's value (the group holds 0 there),
// and so does a value that is not a number.
void TakeSetting(float& field, const CameraSettings& group, const char* key, float value) {
    if (group.HasField(key) && std::isfinite(value)) field = value;
}

// A distance of zero would put the camera on the point it looks at: only a
// positive one is taken.
void TakePositiveSetting(float& field, const CameraSettings& group, const char* key, float value) {
    if (group.HasField(key) && std::isfinite(value) && value > 0.0f) field = value;
}

// The yaw that puts the camera straight behind something heading along f.
float HeadingOf(Vector3 f) { return std::atan2(-f.z, f.x) - Mathf::PI / 2.0f; }

}  // namespace

platform::Camera* OverheadCam::Camera() const {
    // An assigned camera takes precedence; the lookup on the object itself is the fallback.
    if (m_camera) return m_camera.Get();
    // The object's own camera is the same until some object gains or loses a
    // component or changes parent.
    if (const uint64_t version = platform::GameObject::StructureVersion(); version != m_ownCamera.foundAt) {
        // A failed lookup is stored too, so an object without a camera is not searched again until
        // the structure version changes.
        m_ownCamera = {version, GetGameObject().GetComponent<platform::Camera>()};
    }
    return m_ownCamera.camera;
}

// The callbacks capture this, so their handles are kept in members and given up in OnDestroy. A
// restart undoes both level-end effects: the drift set by crossing the finish line and the pause
// set by claiming the earnings.
void OverheadCam::Awake() {
    using TBGameSettings::GameSettings::GameSettingsEvents;
    m_onSettingsUpdated = GameSettingsEvents::GameSettingsUpdated.Subscribe([this] { SetParametersFromGameSettings(); });
    m_onRestartedGame = GameplayEvents::RestartedGame.Subscribe([this] {
        m_levelCompleted = false;
        m_cameraMode = CameraMode::DRIFT;
    });
    m_onCrossedFinishLine = GameplayEvents::CrossedFinishLineEvent.Subscribe([this] { m_levelCompleted = true; });
    m_onClaimedEarnings = GameplayEvents::ClaimedEarnings.Subscribe([this] { m_cameraMode = CameraMode::PAUSED; });
    m_levelCompleted = false;
}

// Replacing the handles with empty ones lets go of the subscriptions, so that no later event
// reaches a destroyed camera.
void OverheadCam::OnDestroy() {
    m_onSettingsUpdated = {};
    m_onRestartedGame = {};
    m_onCrossedFinishLine = {};
    m_onClaimedEarnings = {};
}

// A copy takes the tunables, the mode and the camera: no train, no orbit, no subscriptions.
OverheadCam::OverheadCam(const OverheadCam& other)
    : Cloneable(other),
      ChaseTime(other.ChaseTime),
      m_cameraHeight(other.m_cameraHeight),
      m_elevationLimitDamp(other.m_elevationLimitDamp),
      m_angleRange(other.m_angleRange),
      m_limitDamp(other.m_limitDamp),
      m_lookAtOffset(other.m_lookAtOffset),
      m_lookAheadOffset(other.m_lookAheadOffset),
      m_fullDistanceFromTarget(other.m_fullDistanceFromTarget),
      m_defaultElevationAngle(other.m_defaultElevationAngle),
      m_yawAngle(other.m_yawAngle),
      m_finishLineDrift(other.m_finishLineDrift),
      m_cameraMode(other.m_cameraMode),
      m_camera(other.m_camera) {}

void OverheadCam::SetParametersFromGameSettings() {
    const auto settings = Tamble::GetGameSettings();
    // Without settings or without a camera group the present values stay in force.
    if (settings == nullptr || settings->cameraSettings == nullptr) return;
    const auto& c = *settings->cameraSettings;
    TakeSetting(ChaseTime, c, "centeringTime", c.centeringTime);
    TakeSetting(m_cameraHeight, c, "cameraHeight", c.cameraHeight);
    TakeSetting(m_elevationLimitDamp, c, "elevationLimitDamp", c.elevationLimitDamp);
    TakeSetting(m_angleRange, c, "limitAngleRange", c.limitAngleRange);
    TakeSetting(m_limitDamp, c, "limitDamp", c.limitDamp);
    TakeSetting(m_lookAtOffset, c, "lookAtOffset", c.lookAtOffset);
    TakeSetting(m_lookAheadOffset, c, "lookAheadOffset", c.lookAheadOffset);
    TakePositiveSetting(m_fullDistanceFromTarget, c, "fullDistanceFromTarget", c.fullDistanceFromTarget);
    TakeSetting(m_defaultElevationAngle, c, "defaultElevationAngle", c.defaultElevationAngle);
}

// The settings are read first because the starting elevation below comes from one of them. The
// elevation restarts on each call, while the direction around the train is kept unless resetCamera
// is set, so a new train can be taken over without a sideways jump.
void OverheadCam::InitFollowCarriage(Train& train, bool resetCamera) {
    SetParametersFromGameSettings();
    m_train.Reset(&train);
    TrainCar* locomotive = train.GetCar(0);
    LookAt.Reset(locomotive != nullptr ? &locomotive->BodyTransform().GetGameObject() : nullptr);
    TrainSplineController = locomotive != nullptr ? locomotive->Waggon : nullptr;
    MoveTo = locomotive != nullptr ? locomotive->m_cameraChaseTarget : nullptr;
    if (LookAt && MoveTo) {
        // The offset is measured once, here, and is used by the fixed mode alone.
        m_offsetFromTarget = MoveTo->GetTransform().GetPosition() - LookAt->GetTransform().GetPosition();
    }
    m_elevationAngle = m_defaultElevationAngle * Mathf::Deg2Rad;
    if (resetCamera && LookAt) {
        const Vector3 f = LookAt->GetTransform().Forward();
        // HeadingOf subtracts a quarter turn where this adds the yaw setting, so a yaw of -90
        // degrees starts straight behind the train and other values start to one side.
        m_cameraDirection = std::atan2(-f.z, f.x) + m_yawAngle * Mathf::Deg2Rad;
    }
}

void OverheadCam::LateUpdate() {
    if (!m_train) return;
    const float dt = platform::Time::deltaTime();
    // Has to come before the switch: the orbit is centred on the look target, and the rotation
    // below aims at it.
    UpdateLookTargets();
    platform::Transform& camera = CameraTransform();
    switch (m_cameraMode) {
        case CameraMode::FIXED:
            if (LookAt) {
                // The height factor scales the vertical part alone, so the camera rises or sinks
                // without moving along the ground.
                const Vector3 offset{m_offsetFromTarget.x, m_offsetFromTarget.y * m_cameraHeight, m_offsetFromTarget.z};
                camera.SetPosition(LookAt->GetTransform().GetPosition() + offset);
            }
            break;
        case CameraMode::CHASE:
            Chase(dt);
            break;
        case CameraMode::DRIFT:
            Orbit(dt);
            break;
        case CameraMode::PAUSED:
            break;
    }
    // Also runs in the paused mode, where the camera stands still but keeps turning towards its
    // target. A zero view vector has no direction and leaves the rotation alone.
    if (LookAt) {
        const Vector3 view = m_lookAtTarget - camera.GetPosition();
        if (view.SqrMagnitude() > 0.0f) camera.SetRotation(platform::Quaternion::LookRotation(view));
    }
}

void OverheadCam::UpdateLookTargets() {
    // Without a controller or a spline the targets of the last successful update remain in use.
    if (!TrainSplineController) return;
    platform::Spline* spline = TrainSplineController->GetSpline();
    if (spline == nullptr) return;
    const float p = TrainSplineController->GetDistance();
    const auto interpolation = TrainSplineController->GetInterpolation();
    const uint64_t table = spline->GetTableVersion();
    // The world answers, through the spline's pose.
    const platform::Transform::Pose& frame = spline->GetTransform().GetWorldPose();
    LookTargetsFrom& from = m_lookTargetsFrom;
    // The positions depend on the spline's table, the distance, both offsets, the interpolation
    // and the spline's pose. If none of them changed, the stored targets still hold; a new input
    // to the calculation below must be added to this test as well.
    if (from.set && from.table == table && platform::SameBits(from.distance, p) &&
        platform::SameBits(from.lookAtOffset, m_lookAtOffset) &&
        platform::SameBits(from.lookAheadOffset, m_lookAheadOffset) && from.interpolation == interpolation &&
        platform::SameBits(from.frame, frame)) {
        return;
    }
    // The second offset is counted from the first point: at distance 100 with offsets 2 and 5, the
    // targets lie at 102 and 107.
    m_lookAtTarget = spline->GetPositionAtDistance(p + m_lookAtOffset, interpolation, frame);
    m_lookAheadTarget = spline->GetPositionAtDistance(p + m_lookAtOffset + m_lookAheadOffset, interpolation, frame);
    from = {true, table, p, m_lookAtOffset, m_lookAheadOffset, interpolation, frame};
}

void OverheadCam::Chase(float dt) {
    if (!MoveTo) return;
    platform::Transform& camera = CameraTransform();
    // Starts from where the camera is now, with the velocity of the previous frame, so a move made
    // elsewhere is eased out instead of being overwritten.
    camera.SetPosition(CameraSmoothing::StepWithVelocity(camera.GetPosition(), MoveTo->GetTransform().GetPosition(),
                                                         mVelocity, ChaseTime, dt));
}

void OverheadCam::Orbit(float dt) {
    // After a fall the camera holds its place, though LateUpdate still turns it. The train needs
    // no null test because LateUpdate returns early without one.
    if (m_train->HasFallenOff()) return;
    const float slope = -m_train->TrackGradient();
    if (!m_gradientElevation.set || !platform::SameBits(m_gradientElevation.angle, slope)) {
        m_gradientElevation = {true, slope, std::atan(slope), 0.0f};
    }
    // The default acts as a lower limit. A gradient of -0.5 gives a slope of 0.5 and an angle of
    // about 26.6 degrees, which wins over a default of 20; a gradient of 0.5 gives -26.6, so the
    // default holds.
    const float elevationTarget = std::max(m_gradientElevation.first, m_defaultElevationAngle * Mathf::Deg2Rad);
    m_elevationAngle = CameraSmoothing::StepAngle(m_elevationAngle, elevationTarget, m_elevationLimitDamp, dt);
    m_cameraDirection = KeepCameraDirectionCloseToTrainDirection(m_cameraDirection, TrainHeading(), dt);
    const float e = m_elevationAngle;
    const float d = m_cameraDirection;
    // Sine and cosine of the direction are computed afresh each frame; the elevation tends to
    // settle, so its cosine and tangent are kept until it changes.
    if (!m_elevationTrig.set || !platform::SameBits(m_elevationTrig.angle, e)) {
        m_elevationTrig = {true, e, std::cos(e), std::tan(e)};
    }
    const float cosE = m_elevationTrig.first;
    const float tanE = m_elevationTrig.second;
    // The height comes from the tangent, so this is not a unit vector. At 30 degrees, with a
    // height factor of 1 and a distance of 10, the camera ends up 8.66 away along the ground and
    // 5.77 up.
    const Vector3 direction{cosE * std::sin(d), tanE * m_cameraHeight, cosE * std::cos(d)};
    CameraTransform().SetPosition(m_lookAtTarget + direction * m_fullDistanceFromTarget);
}

float OverheadCam::TrainHeading() const {
    // With no look-ahead both targets are the same point and their difference has no direction, so
    // the locomotive's own heading is used, or 0 without a locomotive.
    if (m_lookAheadOffset == 0.0f) return LookAt ? HeadingOf(LookAt->GetTransform().Forward()) : 0.0f;
    return HeadingOf(m_lookAheadTarget - m_lookAtTarget);
}

// Works on the camera's angle relative to the train and adds the heading back at the end, so the
// camera turns with the track. With a heading of 0.2, a camera at 1.5 and a range of 1.0, the
// relative angle of 1.3 is eased towards 1.0, not cut off at it.
float OverheadCam::KeepCameraDirectionCloseToTrainDirection(float a, float t, float dt) {
    float delta = UnwrapAngle(a - t);
    const LevelPlay& play = GameContext::Of(*this).GetPlay();
    const float range = AngleRange(play);
    if (delta > range) {
        delta = CameraSmoothing::Step(delta, range, m_limitDamp, dt);
    } else if (delta < -range) {
        delta = CameraSmoothing::Step(delta, -range, m_limitDamp, dt);
    }
    // A second easing, on top of the limit, draws the camera to its rest angle. A train that
    // stands still leaves the angle where it is.
    if (m_train && m_train->IsMoving()) delta = CameraSmoothing::Step(delta, RestAngle(play), ChaseTime, dt);
    return delta + t;
}

float OverheadCam::UnwrapAngle(float angle) {
    // std::remainder rounds to the nearest whole turn, which gives a result from -pi to pi: 1.5 pi
    // becomes -0.5 pi, the short way round.
    return std::remainder(angle, TWO_PI);
}

float OverheadCam::AngleRange(const LevelPlay& play) const {
    // Zero means that the level sets no range of its own. The result is compared with an angle in
    // radians, so neither source is converted.
    const float level = play.CameraAngleRangeOverride();
    return level != 0.0f ? level : m_angleRange;
}

float OverheadCam::RestAngle(const LevelPlay& play) const {
    const float rest = play.CameraRestAngle();
    // The play's rest angle is already in radians and the drift is in degrees: a rest of 0 and a
    // drift of 30 give about 0.52 once the line is crossed.
    return m_levelCompleted ? rest + m_finishLineDrift * Mathf::Deg2Rad : rest;
}

// Without a camera the rig moves its own object, so callers always get a transform.
platform::Transform& OverheadCam::CameraTransform() const {
    platform::Camera* camera = Camera();
    return camera != nullptr ? camera->GetTransform() : GetTransform();
}
