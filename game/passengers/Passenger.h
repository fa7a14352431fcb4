// One waiting figure beside the track: jumps into its seat as the train
// comes by (the seat moves with the train, so the jump follows it), rides
// along as a child of its carriage, and after the finish jumps off to the
// side and rests where it lands.
#pragma once

#include <vector>

#include "platform/objects/Component.h"
#include "platform/objects/Ref.h"
#include "platform/render/AnimationCurve.h"
#include "platform/render/Math.h"

namespace platform {
class GameObject;
}

class PassengerVolume;

class Passenger : public platform::Component {
public:
    enum class JumpType : int { JumpOn = 0, JumpOff = 1 };

    static constexpr const char* kTypeName = "Passenger";

    // Set by the template: alternative figure models (one is shown) and the
    // jumps. The x curves map the jump's time 0..1 to a share of the way,
    // the y curves to a height factor.
    std::vector<platform::Ref<platform::GameObject>> m_meshes;
    platform::AnimationCurve m_jumpOffXCurve;
    platform::AnimationCurve m_jumpOffYCurve;
    float m_jumpOffLength = 3.0f;
    float m_jumpOffHeight = 3.0f;
    float m_jumpOffSpeed = 4.0f;
    platform::AnimationCurve m_jumpOnXCurve;
    platform::AnimationCurve m_jumpOnYCurve;
    float m_jumpOnHeight = 10.0f;
    float m_jumpOnSpeed = 4.0f;

    // Its place along the track, and whether it was handed a seat.
    float Distance = 0.0f;
    bool Boarded = false;

    void StartJumpOn(PassengerVolume& volume, int slot);
    // Leaves its car in world space and jumps along normal.
    void Disembark(platform::Vector3 normal);
    void EnableMeshNum(int n);

    // -1 while not jumping, else 0..1.
    float JumpTimer() const { return m_jumpTimer; }
    JumpType GetJumpType() const { return m_jumpType; }
    bool IsSeated() const { return m_seated; }

    void Start() override;
    void Update() override;

private:
    void DoJumpOn(float dt);
    void DoJumpOff(float dt);

    float m_jumpTimer = -1.0f;
    JumpType m_jumpType = JumpType::JumpOn;
    platform::Vector3 m_jumpOffNormal;
    platform::Vector3 m_startJumpPos;
    platform::Ref<PassengerVolume> m_jumpOnVolume;
    int m_jumpOnSlot = 0;
    bool m_seated = false;
};
