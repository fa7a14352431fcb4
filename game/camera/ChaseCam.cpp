/*
 * Follows the train's first car in two steps per frame. FollowCarriage picks the targets, and
 * LateUpdate then moves the camera before turning it, so that the view is measured from the new
 * position. A train without cars clears both targets, and the camera stays still.
 */
#include "game/camera/ChaseCam.h"

#include "game/camera/CameraSmoothing.h"
#include "game/train/Train.h"
#include "game/train/TrainCar.h"
#include "platform/objects/GameObject.h"
#include "platform/objects/Lifetime.h"
#include "platform/frame/Time.h"
#include "platform/objects/Transform.h"

using platform::Vector3;

void ChaseCam::FollowCarriage(Train& train) {
    TrainCar* locomotive = train.GetCar(0);
    LookAt.Reset(locomotive != nullptr ? &locomotive->BodyTransform().GetGameObject() : nullptr);
    MoveTo = locomotive != nullptr ? locomotive->m_cameraChaseTarget : nullptr;
}

void ChaseCam::LateUpdate() {
    const float dt = platform::Time::deltaTime();
    platform::Transform& self = GetTransform();
    if (MoveTo) {
        self.SetPosition(
            CameraSmoothing::StepWithVelocity(self.GetPosition(), MoveTo->GetTransform().GetPosition(), mVelocity, ChaseTime, dt));
    }
    if (!LookAt) return;
    Vector3 up = self.Up();
    if (RollTo) up = CameraSmoothing::StepWithVelocity(up, RollTo->GetTransform().Up(), mRollVelocity, ChaseTime, dt);
    const Vector3 view = LookAt->GetTransform().GetPosition() - self.GetPosition();
    // A camera exactly on its target has no view direction, so it keeps its rotation.
    if (view.SqrMagnitude() > 0.0f) self.SetRotation(platform::Quaternion::LookRotation(view, up));
}
