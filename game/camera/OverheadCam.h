// The game's camera rig: orbits the locomotive at a fixed distance, looks at
// a point a little ahead of it on the track, lifts its elevation on steep
// descents, keeps its yaw within a range of the train's heading and eases
// towards the level's rest angle once the train moves, swings further aside
// after the finish, and holds still while the player claims the coins.
#pragma once

#include "core/events/Subscription.h"
#include "platform/render/Camera.h"
#include "platform/objects/Cloneable.h"
#include "platform/objects/Component.h"
#include "platform/render/Math.h"
#include "platform/render/Spline.h"
#include "platform/objects/Ref.h"

namespace platform {
class SplineController;
class Transform;
}  // namespace platform
class LevelPlay;
class Train;

class OverheadCam : public platform::Cloneable<OverheadCam> {
public:
    enum class CameraMode : int { FIXED = 0, CHASE = 1, DRIFT = 2, PAUSED = 3 };

    static constexpr const char* kTypeName = "OverheadCam";
    // After the train and its cars have moved this frame.
    static constexpr int EXECUTION_ORDER = 200;

    // Tunables; the settings document's cameraSettings replace the first nine.
    float ChaseTime = 0.5f;
    float m_cameraHeight = 1.0f;
    float m_elevationLimitDamp = 0.08f;
    // Radians.
    float m_angleRange = 0.6f;
    float m_limitDamp = 1.0f;
    float m_lookAtOffset = 0.0f;
    float m_lookAheadOffset = 0.0f;
    float m_fullDistanceFromTarget = 62.0f;
    // Degrees.
    float m_defaultElevationAngle = 25.457f;
    float m_yawAngle = -75.895f;
    float m_finishLineDrift = 30.0f;

    // The mode at start (scene); events switch it later.
    CameraMode m_cameraMode = CameraMode::DRIFT;
    // The camera moved; the one on this object when unset.
    platform::Ref<platform::Camera> m_camera;

    platform::Camera* Camera() const;
    CameraMode GetCameraMode() const { return m_cameraMode; }

    // Each time a train is spawned; resetCamera for the first train of a level.
    void InitFollowCarriage(Train& train, bool resetCamera);
    // Copies the settings' cameraSettings; a key the group lacks keeps the
    // value the camera has, and so does a distance that is not positive.
    void SetParametersFromGameSettings();

    // Radians; the orbit's state.
    float GetElevationAngle() const { return m_elevationAngle; }
    float GetCameraDirection() const { return m_cameraDirection; }
    platform::Vector3 GetLookAtTarget() const { return m_lookAtTarget; }
    platform::Vector3 GetLookAheadTarget() const { return m_lookAheadTarget; }
    bool IsLevelCompleted() const { return m_levelCompleted; }

    // The camera direction a kept within the level's angle range of the
    // train heading t, eased to the rest angle once the train moves.
    float KeepCameraDirectionCloseToTrainDirection(float a, float t, float dt);
    // Into [-pi, pi].
    static float UnwrapAngle(float angle);

    int ExecutionOrder() const override { return EXECUTION_ORDER; }
    void Awake() override;
    void LateUpdate() override;
    void OnDestroy() override;

    OverheadCam() = default;
    OverheadCam(const OverheadCam& other);
    static constexpr auto References() { return platform::ReferenceList(&OverheadCam::m_camera); }

private:
    void UpdateLookTargets();
    void Orbit(float dt);
    void Chase(float dt);
    float TrainHeading() const;
    float AngleRange(const LevelPlay& play) const;
    float RestAngle(const LevelPlay& play) const;
    platform::Transform& CameraTransform() const;

    platform::Ref<Train> m_train;
    platform::Ref<platform::GameObject> LookAt;
    platform::Ref<platform::SplineController> TrainSplineController;
    platform::Ref<platform::GameObject> MoveTo;
    platform::Vector3 mVelocity;
    platform::Vector3 m_offsetFromTarget;
    float m_elevationAngle = 0.0f;
    float m_cameraDirection = 0.0f;
    platform::Vector3 m_lookAtTarget;
    platform::Vector3 m_lookAheadTarget;
    bool m_levelCompleted = false;
    // A function of one angle as last worked out: an unchanged angle gives it again.
    struct Memo {
        bool set = false;
        float angle = 0.0f;
        float first = 0.0f;
        float second = 0.0f;
    };
    Memo m_elevationTrig;      // cos and tan of the elevation angle
    Memo m_gradientElevation;  // atan of the negated track gradient
    // What the look targets were last worked out from: the same again (a
    // train standing still) gives them again.
    struct LookTargetsFrom {
        bool set = false;
        uint64_t table = 0;
        float distance = 0.0f;
        float lookAtOffset = 0.0f;
        float lookAheadOffset = 0.0f;
        platform::SplineInterpolation interpolation = platform::SplineInterpolation::Cached;
        platform::Transform::Pose frame;
    };
    LookTargetsFrom m_lookTargetsFrom;
    // The camera on this object, with the structure version it was looked up at.
    struct OwnCamera {
        uint64_t foundAt = 0;
        platform::Camera* camera = nullptr;
    };
    mutable OwnCamera m_ownCamera;

    TBCore::Events::Subscription m_onSettingsUpdated;
    TBCore::Events::Subscription m_onRestartedGame;
    TBCore::Events::Subscription m_onCrossedFinishLine;
    TBCore::Events::Subscription m_onClaimedEarnings;
};
