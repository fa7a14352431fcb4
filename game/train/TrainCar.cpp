/*
 * Keeps a car on its train's spline at the train's speed and poses its body and effects when
 * asked. Each Update hands the spline and speed to the three followers, then jumps the axles back
 * to their spacing around the body. Start has to run before the first tilt and before a
 * derailment, since it records the rail offsets and gathers the physics bodies those steps use.
 * Followers, pivots and effects are references that may be empty, and an empty one is passed over.
 */
#include "game/train/TrainCar.h"

#include <cmath>

#include "game/passengers/PassengerVolume.h"
#include "game/train/CoalVolume.h"
#include "game/train/Train.h"
#include "platform/render/Animator.h"
#include "platform/objects/GameObject.h"
#include "platform/render/ParticleSystem.h"
#include "platform/frame/Random.h"
#include "platform/render/Renderer.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Spline.h"
#include "platform/render/SplineController.h"

using platform::Quaternion;
using platform::Vector3;

namespace {

// The cars of a train roll by one angle a frame: its rotation is worked out
// for the first car and handed to the others.
Quaternion RollRotation(Vector3 euler, float angle) {
    // One remembered result serves all callers. The set flag covers the first call, when the zero
    // angle stored here could match the request although no rotation has been worked out yet.
    static struct {
        bool set = false;
        Vector3 euler;
        float angle = 0.0f;
        Quaternion rotation;
    } last;
    if (!last.set || !platform::SameBits(last.angle, angle) || !platform::SameBits(last.euler, euler)) {
        last.rotation = Quaternion::Euler(euler.x, euler.y, angle);
        last.euler = euler;
        last.angle = angle;
        last.set = true;
    }
    return last.rotation;
}

}  // namespace

// The number reaches the coal and passenger volumes before the train is looked up, so a car
// without a train still passes it on. The followers get spline and speed at once instead of
// waiting for the first Update.
void TrainCar::setup(int carriageNumber) {
    m_carriageNumber = carriageNumber;
    if (m_coalVolume) m_coalVolume->SetCarriageNumber(carriageNumber);
    if (m_passengerVolume) m_passengerVolume->SetCarriageNumber(carriageNumber);
    mTrain.Reset(GetGameObject().GetComponentInParent<Train>(true));
    if (!mTrain || mTrain->GetSpline() == nullptr) return;
    platform::Spline* spline = mTrain->GetSpline();
    const float speed = mTrain->GetSpeed();
    for (const auto* follower : {&Waggon, &FrontAxis, &BackAxis}) {
        if (*follower) setController(**follower, spline, speed);
    }
}

float TrainCar::GetPosition() const {
    const platform::SplineController* waggon = Waggon.Get();
    return waggon != nullptr ? waggon->GetDistance() : 0.0f;
}

void TrainCar::SetPosition(float position) {
    // An unchanged position returns before the axles are touched, so they keep their present
    // spacing. For a new one, with an axle distance of 2, position 10 would put the axles at 11
    // and 9.
    if (!Waggon || position == Waggon->GetDistance()) return;
    Waggon->SetDistance(position);
    if (FrontAxis) FrontAxis->SetDistance(position + Train::AxisDistance / 2.0f);
    if (BackAxis) BackAxis->SetDistance(position - Train::AxisDistance / 2.0f);
}

bool TrainCar::HasAllFollowers() const { return Waggon && FrontAxis && BackAxis; }

platform::Transform& TrainCar::BodyTransform() const {
    return Waggon ? Waggon->GetTransform() : GetTransform();
}

void TrainCar::Start() {
    ShowSkiddingEffects(Side::BOTH, 0.0f);
    // Emptied first so that a repeated Start doesn't list a body twice, which would make FallOff
    // push it twice.
    m_rigidBodies.clear();
    for (auto* body : GetGameObject().GetComponentsInChildren<platform::Rigidbody>(true)) {
        m_rigidBodies.emplace_back(body);
    }
    if (m_derailParticleSystem) m_derailParticleSystem->GetGameObject().SetActive(false);
    // SetTilt's shortcut doesn't compare the rail offsets. A record kept from before would let it
    // skip a pose that the offsets taken below change.
    m_lastTilt.reset();
    for (size_t i = 0; i < m_railOffsets.size(); ++i) {
        // The offset runs from the pivot to the body in the pose found now, so the body must still
        // be unrolled. A body at (0, 1, 0) with a pivot at (0.5, 0, 0) gives (-0.5, 1, 0), and
        // SetTilt adds the pivot back after turning it.
        if (m_geometryRoot && m_tiltAxes[i]) {
            m_railOffsets[i] = m_geometryRoot->GetTransform().GetLocalPosition() -
                               m_tiltAxes[i]->GetTransform().GetLocalPosition();
        }
    }
}

void TrainCar::Update() {
    // An empty train reference ends the frame here, before the look-up inside updateSpeed. The
    // train has to come from setup or from a direct call to updateSpeed.
    if (mTrain.Get() == nullptr) return;
    // Setting the followers' speeds destroys nothing: one look-up serves both steps.
    const Followers followers{Waggon.Get(), FrontAxis.Get(), BackAxis.Get()};
    // Speeds go first because this step may also move the followers to another spline, and
    // CorrectAxles has to measure them on the one now in force.
    updateSpeed(followers);
    CorrectAxles(followers);
}

void TrainCar::updateSpeed() { updateSpeed({Waggon.Get(), FrontAxis.Get(), BackAxis.Get()}); }

void TrainCar::updateSpeed(const Followers& followers) {
    // The train above is the same until some object gains or loses a
    // component or changes parent.
    if (const uint64_t version = platform::GameObject::StructureVersion(); version != m_trainFoundAt) {
        mTrain.Reset(GetGameObject().GetComponentInParent<Train>(true));
        m_trainFoundAt = version;
    }
    // The look-up may have found nothing, so the train is tested again. In that case the followers
    // keep their last spline and speed.
    const Train* train = mTrain.Get();
    if (train == nullptr || train->GetSpline() == nullptr) return;
    platform::Spline* spline = train->GetSpline();
    const float speed = train->GetSpeed();
    for (platform::SplineController* controller : followers) {
        if (controller != nullptr) setController(*controller, spline, speed);
    }
}

void TrainCar::setController(platform::SplineController& controller, platform::Spline* spline, float speed) {
    if (controller.GetSpline() != spline) controller.SetSpline(spline);
    controller.SetSpeed(speed);
}

void TrainCar::CorrectAxles(const Followers& followers) {
    const auto [waggon, frontAxis, backAxis] = followers;
    if (waggon == nullptr || frontAxis == nullptr || backAxis == nullptr) return;
    if (frontAxis->GetSpline() != backAxis->GetSpline()) return;
    // With the front axle at 0.01 and the back one at 0.99, as when the pair straddles the join of
    // a loop, the plain difference of distances says nothing about their spacing. The negated test
    // also returns when a position is not a number.
    if (!(frontAxis->GetRelativePosition() > backAxis->GetRelativePosition())) return;
    const float w = waggon->GetDistance();
    const float f = frontAxis->GetDistance();
    const float b = backAxis->GetDistance();
    // Small errors are tolerated so the axles aren't nudged every frame. Only the gap between them
    // is tested: a pair shifted equally along the track passes.
    if (std::abs(std::abs(f - b) - Train::AxisDistance) < Train::Limit) return;
    // Both axles end half the axle distance from the body.
    const float front = f - w - Train::AxisDistance / 2.0f;
    // The value is how far the axle runs ahead of its place, hence the minus sign. With an axle
    // distance of 2, a body at 10 and the front axle at 11.3, it is 0.3 and the axle jumps back to
    // 11.
    frontAxis->Jump(-front);
    const float back = w - b - Train::AxisDistance / 2.0f;
    // Here the value is how far the axle lags, so the jump goes forward: with the body at 10 and
    // the axle at 8.6 it is 0.4, which ends at 9.
    backAxis->Jump(back);
}

void TrainCar::SetTilt(float angle) {
    if (!m_geometryRoot) return;
    platform::Transform& body = m_geometryRoot->GetTransform();
    const Quaternion before = body.GetLocalRotation();
    const size_t k = angle > 0.0f ? 0 : 1;
    const Vector3 pivot = m_tiltAxes[k] ? m_tiltAxes[k]->GetTransform().GetLocalPosition() : Vector3::Zero();
    // The same angle on the pose the last call left gives that pose again.
    if (m_lastTilt && platform::SameBits(m_lastTilt->angle, angle) && platform::SameBits(m_lastTilt->rotation, before) &&
        platform::SameBits(m_lastTilt->pivot, pivot) && platform::SameBits(m_lastTilt->position, body.GetLocalPosition())) {
        return;
    }
    // A body only ever rolled has X and Y angles of exactly 0: the round trip
    // through the Euler angles is needed only for one turned some other way.
    const Vector3 euler = before.IsRollOnly() ? Vector3::Zero() : before.EulerAngles();
    // The angle replaces the body's present roll and isn't added to it; only the X and Y angles
    // are carried over.
    const Quaternion rotation = RollRotation(euler, angle);
    body.SetLocalRotation(rotation);
    // Swings the body around the pivot. With a pivot of (1, 0, 0), an offset of (-1, 1, 0) and a
    // pure roll of 180 degrees, the turned offset is (1, -1, 0) and the body lands at (2, -1, 0).
    // Starting from the fixed offset, not the current position, keeps rounding errors from
    // building up over many calls.
    const Vector3 position = rotation * m_railOffsets[k] + pivot;
    body.SetLocalPosition(position);
    // Keeps what was written to the body, so the next call notices if something else has moved or
    // turned it since.
    m_lastTilt = Tilt{angle, rotation, pivot, position};
}

void TrainCar::ShowSkiddingEffects(Side side, float level) {
    // Naming one side also silences the other, so a skid that changes sides leaves no sparks
    // behind.
    switch (side) {
        case Side::RIGHT:
            EnableSkiddingEffects(m_skiddingEffectsRight, level);
            EnableSkiddingEffects(m_skiddingEffectsLeft, 0.0f);
            break;
        case Side::LEFT:
            EnableSkiddingEffects(m_skiddingEffectsLeft, level);
            EnableSkiddingEffects(m_skiddingEffectsRight, 0.0f);
            break;
        case Side::BOTH:
            EnableSkiddingEffects(m_skiddingEffectsLeft, level);
            EnableSkiddingEffects(m_skiddingEffectsRight, level);
            break;
    }
}

void TrainCar::EnableSkiddingEffects(const std::vector<platform::Ref<platform::ParticleSystem>>& effects,
                                     float level) {
    const float wanted = static_cast<float>(effects.size()) * level;
    // Five effects at level 0.5 give 2.5, so two play; at level 1.5 the 7.5 is cut to five. A
    // negative or not-a-number product gives none, and the limits come before the cast because
    // converting an out-of-range float to an integer is undefined.
    const size_t playing = wanted > 0.0f ? static_cast<size_t>(std::min(wanted, static_cast<float>(effects.size())))
                                         : 0;
    // Playing or stopping an effect leaves the car's lists alone.
    size_t i = 0;
    for (const auto& ref : effects) {
        platform::ParticleSystem* effect = ref.Get();
        // The index advances for empty references too, so a missing effect uses up its place and
        // no later one plays instead.
        const bool play = i++ < playing;
        // Effects already in the wanted state are left alone, so repeated calls don't restart
        // them.
        if (effect == nullptr || effect->IsPlaying() == play) continue;
        if (play) {
            effect->Play(true);
        } else {
            effect->Stop(true);
        }
    }
}

void TrainCar::StopAllSkiddingEffects() { ShowSkiddingEffects(Side::BOTH, 0.0f); }

void TrainCar::SetSmokeEmissionOverTime(float rate) {
    for (const auto& smoke : m_smokeEffects) {
        if (smoke) smoke->SetEmissionRateOverTime(rate);
    }
}

void TrainCar::ShowCoal(float p) {
    if (m_coalVolume) m_coalVolume->ShowCoals(p);
}

void TrainCar::FallOff(float speed) {
    const Vector3 forward = BodyTransform().Forward();
    for (const auto& body : m_rigidBodies) {
        if (!body) continue;
        // Must come before the pushes, since a kinematic body doesn't respond to forces.
        body->SetKinematic(false);
        // A velocity change ignores mass, so light and heavy parts get the same added speed. The
        // torque below is an impulse, so heavier parts turn less.
        body->AddForce(forward * speed, platform::ForceMode::VelocityChange);
        const Vector3 torque{platform::Random::Value(), platform::Random::Value(), platform::Random::Value()};
        body->AddTorque(torque * FALLOFF_TORQUE, platform::ForceMode::Impulse);
    }
    // Searches the children instead of using the three references, so other followers under the
    // car are switched off too and don't drag parts along the track against the physics.
    for (auto* follower : GetGameObject().GetComponentsInChildren<platform::SplineController>(true)) {
        follower->SetEnabled(false);
    }
    if (m_derailParticleSystem) {
        // Start switched this object off, so it has to be active again before its particles can
        // play.
        m_derailParticleSystem->GetGameObject().SetActive(true);
        m_derailParticleSystem->Play(true);
    }
}

void TrainCar::SetBodyMaterial(const std::shared_ptr<platform::Material>& material) {
    if (material == nullptr) return;
    for (const auto& renderer : m_bodies) {
        if (renderer) renderer->SetSharedMaterial(material);
    }
}

void TrainCar::SetWheelMaterial(const std::shared_ptr<platform::Material>& material) {
    if (material == nullptr) return;
    for (const auto& renderer : m_wheels) {
        if (renderer) renderer->SetSharedMaterial(material);
    }
}

bool TrainCar::RoomForMorePassengers() const { return m_passengerVolume && m_passengerVolume->RoomForMorePassengers(); }

bool TrainCar::AddPassenger(Passenger& passenger) {
    return m_passengerVolume && m_passengerVolume->AddPassenger(passenger);
}

// Holds until the next updateSpeed, which puts the followers back on the train's own spline if
// that differs.
void TrainCar::SetSpline(platform::Spline* spline) {
    for (const auto* follower : {&Waggon, &FrontAxis, &BackAxis}) {
        if (*follower) (*follower)->SetSpline(spline);
    }
}
