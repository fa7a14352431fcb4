// A simpler chase camera (the game uses OverheadCam): eases towards a chase
// point with a velocity kept across frames and looks at the locomotive, its
// up direction eased towards a roll target's when there is one.
#pragma once

#include "platform/objects/Cloneable.h"
#include "platform/objects/Component.h"
#include "platform/render/Math.h"
#include "platform/objects/Ref.h"

namespace platform {
class GameObject;
}
class Train;

class ChaseCam : public platform::Cloneable<ChaseCam> {
public:
    static constexpr const char* kTypeName = "ChaseCam";
    static constexpr int EXECUTION_ORDER = 200;

    platform::Ref<platform::GameObject> LookAt;
    platform::Ref<platform::GameObject> MoveTo;
    platform::Ref<platform::GameObject> RollTo;
    float ChaseTime = 0.5f;

    void FollowCarriage(Train& train);

    int ExecutionOrder() const override { return EXECUTION_ORDER; }
    void LateUpdate() override;

    ChaseCam() = default;
    // A copy starts at rest.
    ChaseCam(const ChaseCam& other)
        : Cloneable(other),
          LookAt(other.LookAt),
          MoveTo(other.MoveTo),
          RollTo(other.RollTo),
          ChaseTime(other.ChaseTime) {}
    static constexpr auto References() {
        return platform::ReferenceList(&ChaseCam::LookAt, &ChaseCam::MoveTo, &ChaseCam::RollTo);
    }

private:
    platform::Vector3 mVelocity;
    platform::Vector3 mRollVelocity;
};
