/*
 * Assembles a train car as a tree of objects and records the parts in the TrainCar on its root.
 * Build puts the body follower and the two axle followers under the root and the geometry under
 * the body, then lets the helpers add pivots, effects, meshes, physics, coal and seats. The
 * helpers read their sizes from the one TrainCarShape passed down. The locomotive flag chooses
 * between seats and an animator, while steam depends on both the flag and the shape.
 */
#include "content/trains/TrainCarBuilder.h"

#include <memory>

#include "game/passengers/PassengerVolume.h"
#include "game/train/CoalVolume.h"
#include "game/train/Train.h"
#include "game/train/TrainCar.h"
#include "platform/render/Animator.h"
#include "platform/physics/Collider.h"
#include "platform/objects/GameObject.h"
#include "platform/render/Material.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Renderer.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/SplineController.h"

namespace Content {

namespace {

using platform::GameObject;
using platform::Ref;
using platform::Vector3;

// The position is local to the parent, which is the geometry object in the calls below.
// Play-on-awake is off, so the effect stays still until something starts it.
Ref<platform::ParticleSystem> Effect(GameObject& parent, const char* name, Vector3 at) {
    auto& object = GameObject::Create(name, &parent);
    object.GetTransform().SetLocalPosition(at);
    auto& effect = object.AddComponent<platform::ParticleSystem>();
    effect.SetPlayOnAwake(false);
    return Ref<platform::ParticleSystem>(effect);
}

// Makes a new controller on each call, so locomotives do not share one. State and parameter names
// are Train's own constants, which keeps the two sides in step.
std::shared_ptr<platform::AnimatorController> LocomotiveController() {
    auto controller = std::make_shared<platform::AnimatorController>();
    controller->AddState(Train::ANIM_NULL, 1.0f, true);
    controller->AddState(Train::ANIM_BLEND_TREE, 1.0f, true);
    controller->AddParameter(Train::ANIM_BLEND_PARAMETER, platform::AnimatorControllerParameterType::Float);
    return controller;
}

// Left and right effects are pushed in the same pass, so equal indices in the two lists lie
// opposite each other. A count of zero leaves both lists as they were.
void AddSkidEffects(TrainCar& car, GameObject& geometry, const TrainCarShape& shape) {
    const Vector3 first = shape.firstSkidEffect;
    for (int i = 0; i < shape.skidEffectsPerSide; ++i) {
        // With the default shape, z runs -3, 0, 3, at x -1.2 on the left and 1.2 on the right.
        const float z = first.z + shape.skidEffectSpacing * static_cast<float>(i);
        car.m_skiddingEffectsLeft.push_back(Effect(geometry, "SparksLeft", {-first.x, first.y, z}));
        car.m_skiddingEffectsRight.push_back(Effect(geometry, "SparksRight", {first.x, first.y, z}));
    }
}

// The pivots hang from the body, not the geometry, so they stay put when the geometry is tilted
// about them.
void AddTiltAxes(TrainCar& car, GameObject& body, const TrainCarShape& shape) {
    auto& left = GameObject::Create("TiltAxisLeft", &body);
    left.GetTransform().SetLocalPosition({-shape.tiltAxisOffset, 0.0f, 0.0f});
    auto& right = GameObject::Create("TiltAxisRight", &body);
    right.GetTransform().SetLocalPosition({shape.tiltAxisOffset, 0.0f, 0.0f});
    // Order matters to readers of the list: index 0 is the left pivot, index 1 the right.
    car.m_tiltAxes = {Ref<GameObject>(left), Ref<GameObject>(right)};
}

void AddBodyParts(TrainCar& car, GameObject& geometry, const TrainCarShape& shape) {
    auto& shell = geometry.AddComponent<platform::MeshRenderer>();
    // A separate material object for this car, so it shares none with other cars at this point.
    shell.SetSharedMaterial(std::make_shared<platform::Material>("Unpainted"));
    car.m_bodies.emplace_back(&shell);
    auto& wheels = GameObject::Create("Wheels", &geometry).AddComponent<platform::MeshRenderer>();
    car.m_wheels.emplace_back(&wheels);
    if (shape.colliderSize) geometry.AddComponent<platform::BoxCollider>().SetSize(*shape.colliderSize);
    auto& rigidbody = geometry.AddComponent<platform::Rigidbody>();
    if (shape.mass) rigidbody.SetMass(*shape.mass);
    // Kinematic, so forces do not pull the geometry away from the body follower that carries it.
    // The mass starts to matter once this is turned off.
    rigidbody.SetKinematic(true);
}

// Stores template paths, not lumps. The object sits on the body without an offset, so it does not
// take the geometry's lift.
void AddCoal(TrainCar& car, GameObject& body, const TrainCarShape& shape) {
    auto& coal = GameObject::Create("Coal", &body).AddComponent<CoalVolume>();
    coal.m_coalTemplates = shape.coalTemplates;
    coal.m_volume = shape.coalVolume;
    car.m_coalVolume.Reset(&coal);
}

void AddSeats(TrainCar& car, GameObject& body, const TrainCarShape& shape) {
    auto& seats = GameObject::Create("Seats", &body).AddComponent<PassengerVolume>();
    seats.m_volume = shape.passengerVolume;
    seats.m_numColumns = shape.passengerColumns;
    car.m_passengerVolume.Reset(&seats);
}

}  // namespace

GameObject& TrainCarBuilder::Build(GameObject* parent, const std::string& name, bool locomotive,
                                   const TrainCarShape& shape) {
    auto& root = GameObject::Create(name, parent);
    auto& car = root.AddComponent<TrainCar>();
    auto& body = GameObject::Create("Body", &root);
    car.Waggon.Reset(&body.AddComponent<platform::SplineController>());
    car.FrontAxis.Reset(&GameObject::Create("FrontAxis", &root).AddComponent<platform::SplineController>());
    car.BackAxis.Reset(&GameObject::Create("BackAxis", &root).AddComponent<platform::SplineController>());
    auto& geometry = GameObject::Create("Geometry", &body);
    // Lifts all that hangs from the geometry. With the defaults, a skid effect at local y -1.0
    // ends up 0.2 above the body's origin, and the derail effect at 0.5 ends up at 1.7.
    geometry.GetTransform().SetLocalPosition({0.0f, shape.geometryHeight, 0.0f});
    car.m_geometryRoot.Reset(&geometry);
    AddTiltAxes(car, body, shape);
    auto& chase = GameObject::Create("ChasePoint", &body);
    chase.GetTransform().SetLocalPosition(shape.chasePoint);
    car.m_cameraChaseTarget.Reset(&chase);
    AddSkidEffects(car, geometry, shape);
    car.m_derailParticleSystem = Effect(geometry, "Derail", shape.derailEffect);
    AddBodyParts(car, geometry, shape);
    AddCoal(car, body, shape);
    // A locomotive's m_passengerVolume is left unset, so code reading it has to allow for that.
    if (!locomotive) AddSeats(car, body, shape);
    if (locomotive || shape.steamOnEveryCar) car.m_smokeEffects.push_back(Effect(geometry, "Steam", shape.steamEffect));
    if (locomotive) {
        auto& animator = root.AddComponent<platform::Animator>();
        animator.SetController(LocomotiveController());
        // Carriages never reach this, so their m_animator stays unset.
        car.m_animator.Reset(&animator);
    }
    return root;
}

}  // namespace Content
