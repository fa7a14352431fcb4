#include "content/trains/TrainTemplates.h"

#include <string>

#include "game/hud/FuelGauge.h"
#include "game/hud/UnitHUD.h"
#include "game/train/CoalVolume.h"
#include "game/train/Train.h"
#include "game/train/TrainCar.h"
#include "game/train/TrainCosmetic.h"
#include "platform/AnimationCurve.h"
#include "platform/Animator.h"
#include "platform/Collider.h"
#include "platform/GameObject.h"
#include "platform/Graphics.h"
#include "platform/Material.h"
#include "platform/ParticleSystem.h"
#include "platform/RectTransform.h"
#include "platform/Renderer.h"
#include "platform/Resources.h"
#include "platform/Rigidbody.h"
#include "platform/SplineController.h"

namespace Content {

namespace {

using platform::GameObject;
using platform::Ref;
using platform::Vector3;

constexpr int SKID_EFFECTS_PER_SIDE = 3;

struct TrainLook {
    const char* clientID;
    const char* localKey;
    const char* icon;
    platform::Color body;
    platform::Color wheels;
    float smokeEmitRate;
};

// Catalogue order; the settings' cosmeticOrder names the same ids.
const TrainLook kTrains[] = {
    {"train_classic", "Trains.Classic", "TrainIconClassic", {0.15f, 0.35f, 0.2f, 1.0f}, {0.1f, 0.1f, 0.1f, 1.0f}, 30.0f},
    {"train_crimson", "Trains.Crimson", "TrainIconCrimson", {0.7f, 0.1f, 0.1f, 1.0f}, {0.2f, 0.2f, 0.2f, 1.0f}, 30.0f},
    {"train_azure", "Trains.Azure", "TrainIconAzure", {0.15f, 0.35f, 0.8f, 1.0f}, {0.8f, 0.8f, 0.8f, 1.0f}, 35.0f},
    {"train_sunrise", "Trains.Sunrise", "TrainIconSunrise", {0.95f, 0.6f, 0.1f, 1.0f}, {0.3f, 0.15f, 0.05f, 1.0f}, 40.0f},
    {"train_midnight", "Trains.Midnight", "TrainIconMidnight", {0.05f, 0.05f, 0.15f, 1.0f}, {0.6f, 0.5f, 0.1f, 1.0f}, 45.0f},
    {"train_golden", "Trains.Golden", "TrainIconGolden", {0.85f, 0.7f, 0.2f, 1.0f}, {0.85f, 0.7f, 0.2f, 1.0f}, 50.0f},
};

std::string LocomotivePath(const char* clientID) { return std::string(TrainTemplates::LOCOMOTIVE_PREFIX) + clientID; }

std::shared_ptr<platform::Material> Paint(const std::string& name, platform::Color colour) {
    auto material = std::make_shared<platform::Material>(name);
    material->SetColor(colour);
    return material;
}

Ref<platform::ParticleSystem> Effect(GameObject& parent, const char* name, Vector3 at) {
    auto& object = GameObject::Create(name, &parent);
    object.GetTransform().SetLocalPosition(at);
    auto& effect = object.AddComponent<platform::ParticleSystem>();
    effect.SetPlayOnAwake(false);
    return Ref<platform::ParticleSystem>(effect);
}

std::shared_ptr<platform::AnimatorController> LocomotiveController() {
    auto controller = std::make_shared<platform::AnimatorController>();
    controller->AddState(Train::ANIM_NULL, 1.0f, true);
    controller->AddState(Train::ANIM_BLEND_TREE, 1.0f, true);
    controller->AddParameter(Train::ANIM_BLEND_PARAMETER, platform::AnimatorControllerParameterType::Float);
    return controller;
}

void AddSkidEffects(TrainCar& car, GameObject& geometry) {
    for (int i = 0; i < SKID_EFFECTS_PER_SIDE; ++i) {
        const float z = -3.0f + 3.0f * static_cast<float>(i);
        car.m_skiddingEffectsLeft.push_back(Effect(geometry, "SparksLeft", {-1.2f, -1.0f, z}));
        car.m_skiddingEffectsRight.push_back(Effect(geometry, "SparksRight", {1.2f, -1.0f, z}));
    }
}

void AddTiltAxes(TrainCar& car, GameObject& body) {
    auto& left = GameObject::Create("TiltAxisLeft", &body);
    left.GetTransform().SetLocalPosition({-1.2f, 0.0f, 0.0f});
    auto& right = GameObject::Create("TiltAxisRight", &body);
    right.GetTransform().SetLocalPosition({1.2f, 0.0f, 0.0f});
    car.m_tiltAxes = {Ref<GameObject>(left), Ref<GameObject>(right)};
}

void AddBodyParts(TrainCar& car, GameObject& geometry) {
    auto& shell = geometry.AddComponent<platform::MeshRenderer>();
    shell.SetSharedMaterial(std::make_shared<platform::Material>("Unpainted"));
    car.m_bodies.emplace_back(&shell);
    auto& wheels = GameObject::Create("Wheels", &geometry).AddComponent<platform::MeshRenderer>();
    car.m_wheels.emplace_back(&wheels);
    auto& collider = geometry.AddComponent<platform::BoxCollider>();
    collider.SetSize({2.4f, 2.5f, 9.0f});
    auto& rigidbody = geometry.AddComponent<platform::Rigidbody>();
    rigidbody.SetMass(10.0f);
    rigidbody.SetKinematic(true);
}

void AddCoal(TrainCar& car, GameObject& body) {
    auto& coal = GameObject::Create("Coal", &body).AddComponent<CoalVolume>();
    coal.m_coalTemplates = {TrainTemplates::COAL_LUMP, TrainTemplates::COAL_NUGGET};
    coal.m_volume = platform::Bounds{{0.0f, 1.5f, -0.5f}, {0.9f, 0.4f, 3.0f}};
    car.m_coalVolume.Reset(&coal);
}

// One car: the body follower carries the visible body (tilted about its
// pivots), the effects and the coal; the axles follow on their own.
GameObject& BuildCar(GameObject* parent, const std::string& name, bool locomotive) {
    auto& root = GameObject::Create(name, parent);
    auto& car = root.AddComponent<TrainCar>();
    auto& body = GameObject::Create("Body", &root);
    car.Waggon.Reset(&body.AddComponent<platform::SplineController>());
    car.FrontAxis.Reset(&GameObject::Create("FrontAxis", &root).AddComponent<platform::SplineController>());
    car.BackAxis.Reset(&GameObject::Create("BackAxis", &root).AddComponent<platform::SplineController>());
    auto& geometry = GameObject::Create("Geometry", &body);
    geometry.GetTransform().SetLocalPosition({0.0f, 1.2f, 0.0f});
    car.m_geometryRoot.Reset(&geometry);
    AddTiltAxes(car, body);
    auto& chase = GameObject::Create("ChasePoint", &body);
    chase.GetTransform().SetLocalPosition({0.0f, 6.0f, -18.0f});
    car.m_cameraChaseTarget.Reset(&chase);
    AddSkidEffects(car, geometry);
    car.m_derailParticleSystem = Effect(geometry, "Derail", {0.0f, 0.5f, 0.0f});
    AddBodyParts(car, geometry);
    AddCoal(car, body);
    if (locomotive) {
        car.m_smokeEffects.push_back(Effect(geometry, "Steam", {0.0f, 3.0f, 3.5f}));
        auto& animator = root.AddComponent<platform::Animator>();
        animator.SetController(LocomotiveController());
        car.m_animator.Reset(&animator);
    }
    return root;
}

GameObject& BuildTrain(GameObject* parent) {
    auto& root = GameObject::Create("Train", parent);
    auto& train = root.AddComponent<Train>();
    train.Position = TrainTemplates::START_POSITION;
    train.m_carriageTemplate = TrainTemplates::CARRIAGE;
    train.m_unitHUDTemplate = TrainTemplates::UNIT_HUD;
    // More power holds a faster line through a curve before the warning.
    train.m_powerToMaxWarning = platform::AnimationCurve::Linear(20.0f, 50.0f, 100.0f, 120.0f);
    return root;
}

std::shared_ptr<platform::AnimatorController> GaugeController() {
    auto controller = std::make_shared<platform::AnimatorController>();
    controller->AddState(FuelGauge::LOW_FUEL_NULL, 0.5f, false);
    controller->AddState(FuelGauge::LOW_FUEL, 1.0f, true);
    return controller;
}

GameObject& BuildUnitHUD(GameObject* parent) {
    auto& root = GameObject::Create("UnitHUD", parent);
    root.AddComponent<platform::RectTransform>().SetSizeDelta({96.0f, 96.0f});
    auto& hud = root.AddComponent<UnitHUD>();
    auto& frame = root.AddComponent<platform::Image>();
    frame.SetSprite("FuelGaugeFrame");
    frame.SetRaycastTarget(false);
    auto& fillObject = GameObject::Create("Fill", &root);
    fillObject.AddComponent<platform::RectTransform>().Stretch();
    auto& fill = fillObject.AddComponent<platform::Image>();
    fill.SetSprite("FuelGaugeFill");
    fill.SetRaycastTarget(false);
    hud.m_fillCircle.Reset(&fill);
    auto& nameObject = GameObject::Create("Name", &root);
    nameObject.AddComponent<platform::RectTransform>().SetAnchoredPosition({0.0f, -64.0f});
    auto& name = nameObject.AddComponent<platform::Text>();
    name.SetRaycastTarget(false);
    hud.m_nameText.Reset(&name);
    auto& animator = root.AddComponent<platform::Animator>();
    animator.SetController(GaugeController());
    root.AddComponent<FuelGauge>().m_animator.Reset(&animator);
    return root;
}

std::shared_ptr<TrainCosmetic> MakeCosmetic(const TrainLook& look) {
    auto cosmetic = std::make_shared<TrainCosmetic>();
    cosmetic->clientID = look.clientID;
    cosmetic->localKey = look.localKey;
    cosmetic->model = LocomotivePath(look.clientID);
    cosmetic->displayImage = look.icon;
    cosmetic->buttonIcon = look.icon;
    cosmetic->smokeEmitRate = look.smokeEmitRate;
    cosmetic->bodyMat = Paint(std::string(look.clientID) + "_body", look.body);
    cosmetic->wheelMat = Paint(std::string(look.clientID) + "_wheels", look.wheels);
    return cosmetic;
}

}  // namespace

void TrainTemplates::Register() {
    using platform::Resources;
    for (const TrainLook& look : kTrains) {
        const std::string name = look.clientID;
        Resources::RegisterTemplate(LocomotivePath(look.clientID),
                                    [name](GameObject* parent) -> GameObject& { return BuildCar(parent, name, true); });
    }
    Resources::RegisterTemplate(CARRIAGE, [](GameObject* parent) -> GameObject& { return BuildCar(parent, "Carriage", false); });
    Resources::RegisterTemplate(COAL_LUMP, [](GameObject* parent) -> GameObject& { return GameObject::Create("CoalLump", parent); });
    Resources::RegisterTemplate(COAL_NUGGET,
                                [](GameObject* parent) -> GameObject& { return GameObject::Create("CoalNugget", parent); });
    Resources::RegisterTemplate(TRAIN, &BuildTrain);
    Resources::RegisterTemplate(UNIT_HUD, &BuildUnitHUD);
}

const std::vector<std::shared_ptr<TBGameplay::CosmeticData>>& TrainTemplates::Catalogue() {
    static const std::vector<std::shared_ptr<TBGameplay::CosmeticData>> catalogue = [] {
        std::vector<std::shared_ptr<TBGameplay::CosmeticData>> list;
        for (const TrainLook& look : kTrains) list.push_back(MakeCosmetic(look));
        return list;
    }();
    return catalogue;
}

std::shared_ptr<TBGameplay::CosmeticData> TrainTemplates::DefaultCosmetic() { return Catalogue().front(); }

}  // namespace Content
