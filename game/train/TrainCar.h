// One car of a train, the locomotive or a carriage: rides the track spline on
// three followers (body, front axle, back axle) at the train's speed, keeps
// its axles the right distance apart, rolls its body about the outer rail in
// fast curves, shows skid sparks, steam and coal, and on derailment hands its
// physics bodies to the physics engine.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/objects/Component.h"
#include "platform/render/Math.h"
#include "platform/objects/Ref.h"

namespace platform {
class Animator;
class GameObject;
class Material;
class ParticleSystem;
class Renderer;
class Rigidbody;
class Spline;
class SplineController;
class Transform;
}  // namespace platform

class CoalVolume;
class Passenger;
class PassengerVolume;
class Train;

class TrainCar : public platform::Component {
public:
    enum class Side : int { LEFT = 0, RIGHT = 1, BOTH = 2 };

    static constexpr const char* kTypeName = "TrainCar";
    // After the train has decided this frame's speed.
    static constexpr int EXECUTION_ORDER = 110;
    static constexpr float FALLOFF_TORQUE = 1.0f;

    // Parts of the car model, set by its template.
    platform::Ref<platform::SplineController> Waggon;
    platform::Ref<platform::SplineController> FrontAxis;
    platform::Ref<platform::SplineController> BackAxis;
    platform::Ref<CoalVolume> m_coalVolume;
    platform::Ref<PassengerVolume> m_passengerVolume;
    platform::Ref<platform::GameObject> m_cameraChaseTarget;
    std::vector<platform::Ref<platform::ParticleSystem>> m_skiddingEffectsLeft;
    std::vector<platform::Ref<platform::ParticleSystem>> m_skiddingEffectsRight;
    platform::Ref<platform::ParticleSystem> m_derailParticleSystem;
    std::vector<platform::Ref<platform::ParticleSystem>> m_smokeEffects;
    // Index 0: the pivot of a positive tilt, index 1: of zero or negative.
    std::array<platform::Ref<platform::GameObject>, 2> m_tiltAxes;
    platform::Ref<platform::GameObject> m_geometryRoot;
    platform::Ref<platform::Animator> m_animator;
    std::vector<platform::Ref<platform::Renderer>> m_bodies;
    std::vector<platform::Ref<platform::Renderer>> m_wheels;

    void setup(int carriageNumber);
    int GetCarriageNumber() const { return m_carriageNumber; }
    Train* GetTrain() const { return mTrain.Get(); }

    // The body follower's distance along the spline; 0 without one. Setting
    // a new value places the axles half the axle distance either side.
    float GetPosition() const;
    void SetPosition(float position);
    bool HasAllFollowers() const;
    // The body follower's transform, else the car's own.
    platform::Transform& BodyTransform() const;
    platform::Animator* GetAnimator() const { return m_animator.Get(); }

    // Degrees of roll of the body.
    void SetTilt(float angle);
    void ShowSkiddingEffects(Side side, float level);
    // The first trunc(count x level) effects play, the rest stop.
    static void EnableSkiddingEffects(const std::vector<platform::Ref<platform::ParticleSystem>>& effects,
                                      float level);
    void StopAllSkiddingEffects();
    void SetSmokeEmissionOverTime(float rate);
    void ShowCoal(float p);
    // Derailment: physics takes over and the followers stop for good.
    void FallOff(float speed);
    // A null material leaves the renderers as they are.
    void SetBodyMaterial(const std::shared_ptr<platform::Material>& material);
    void SetWheelMaterial(const std::shared_ptr<platform::Material>& material);
    // The seats are the passenger volume's; a car without one has no room.
    bool RoomForMorePassengers() const;
    bool AddPassenger(Passenger& passenger);
    void SetSpline(platform::Spline* spline);
    void setController(platform::SplineController& controller, platform::Spline* spline, float speed);
    void updateSpeed();

    const std::vector<platform::Ref<platform::Rigidbody>>& GetRigidBodies() const { return m_rigidBodies; }

    int ExecutionOrder() const override { return EXECUTION_ORDER; }
    void Start() override;
    void Update() override;

private:
    // Body, front axle and back axle, each null when gone.
    using Followers = std::array<platform::SplineController*, 3>;
    void updateSpeed(const Followers& followers);
    void CorrectAxles(const Followers& followers);

    std::array<platform::Vector3, 2> m_railOffsets;
    // What the last SetTilt was given and left on the body.
    struct Tilt {
        float angle;
        platform::Quaternion rotation;
        platform::Vector3 pivot;
        platform::Vector3 position;
    };
    std::optional<Tilt> m_lastTilt;
    std::vector<platform::Ref<platform::Rigidbody>> m_rigidBodies;
    platform::Ref<Train> mTrain;
    // The structure version mTrain was looked up at.
    uint64_t m_trainFoundAt = 0;
    int m_carriageNumber = 0;
};
