/*
 * Supplies the train templates and the cosmetic catalogue, both driven by the kTrains table.
 * Register ties a builder to each template path, and those builders run later, when a template is
 * asked for. Catalogue turns the same rows into TrainCosmetic records, once, and keeps them. A
 * record points to its locomotive by path, and both sides get that path from LocomotivePath, so a
 * cosmetic's model finds its template only after Register has run.
 */
#include "content/trains/TrainTemplates.h"

#include <string>

#include "content/trains/TrainCarBuilder.h"
#include "game/hud/FuelGauge.h"
#include "game/hud/UnitHUD.h"
#include "game/train/Train.h"
#include "game/train/TrainCosmetic.h"
#include "platform/render/AnimationCurve.h"
#include "platform/render/Animator.h"
#include "platform/objects/GameObject.h"
#include "platform/ui/Graphics.h"
#include "platform/render/Material.h"
#include "platform/ui/RectTransform.h"
#include "platform/objects/Resources.h"

namespace Content {

namespace {

using platform::GameObject;

// One row of the table. The id serves as the end of the template path, the name of the
// locomotive's root object and the start of both material names, so changing it changes all of
// these.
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

// For example, "train_classic" gives "Prefabs/Trains/train_classic". Registration and the
// cosmetic's model both go through here, which keeps them equal.
std::string LocomotivePath(const char* clientID) { return std::string(TrainTemplates::LOCOMOTIVE_PREFIX) + clientID; }

std::shared_ptr<platform::Material> Paint(const std::string& name, platform::Color colour) {
    auto material = std::make_shared<platform::Material>(name);
    material->SetColor(colour);
    return material;
}

// Makes the train object without any cars; carriage and gauge are handed over as template paths.
// The warning curve is a straight line from 50 at power 20 to 120 at power 100, so power 60 gives
// 85.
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

// Builds the gauge: a frame on the root, with the fill and the name as children. All three
// graphics have raycasts turned off, so the gauge floating over the train does not take touches
// meant for what lies behind it.
GameObject& BuildUnitHUD(GameObject* parent) {
    auto& root = GameObject::Create("UnitHUD", parent);
    root.AddComponent<platform::RectTransform>().SetSizeDelta({96.0f, 96.0f});
    auto& hud = root.AddComponent<UnitHUD>();
    auto& frame = root.AddComponent<platform::Image>();
    frame.SetSprite("FuelGaugeFrame");
    frame.SetRaycastTarget(false);
    auto& fillObject = GameObject::Create("Fill", &root);
    // Stretched to the root's rectangle, so the fill keeps the frame's size if the 96 by 96 above
    // changes.
    fillObject.AddComponent<platform::RectTransform>().Stretch();
    auto& fill = fillObject.AddComponent<platform::Image>();
    fill.SetSprite("FuelGaugeFill");
    fill.SetRaycastTarget(false);
    hud.m_fillCircle.Reset(&fill);
    auto& nameObject = GameObject::Create("Name", &root);
    // The frame reaches 48 below its centre, so an offset of -64 places the name 16 under its
    // lower edge.
    nameObject.AddComponent<platform::RectTransform>().SetAnchoredPosition({0.0f, -64.0f});
    auto& name = nameObject.AddComponent<platform::Text>();
    name.SetRaycastTarget(false);
    hud.m_nameText.Reset(&name);
    auto& animator = root.AddComponent<platform::Animator>();
    animator.SetController(GaugeController());
    // Added after the animator so that its reference can be set at once.
    root.AddComponent<FuelGauge>().m_animator.Reset(&animator);
    return root;
}

// Turns one row into a record. The one icon fills both the display image and the button, and the
// two materials are new objects, named for example "train_azure_body" and "train_azure_wheels".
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
        // The builder below captures its own copy of the name, as it runs after this loop has
        // ended.
        const std::string name = look.clientID;
        Resources::RegisterTemplate(LocomotivePath(look.clientID), [name](GameObject* parent) -> GameObject& {
            return TrainCarBuilder::Build(parent, name, true);
        });
    }
    // One carriage template serves all the trains. The false flag gives it seats and no animator,
    // and it uses the default shape.
    Resources::RegisterTemplate(CARRIAGE, [](GameObject* parent) -> GameObject& {
        return TrainCarBuilder::Build(parent, "Carriage", false);
    });
    // The lumps are bare named objects; no component is added to them here.
    Resources::RegisterTemplate(COAL_LUMP, [](GameObject* parent) -> GameObject& { return GameObject::Create("CoalLump", parent); });
    Resources::RegisterTemplate(COAL_NUGGET,
                                [](GameObject* parent) -> GameObject& { return GameObject::Create("CoalNugget", parent); });
    Resources::RegisterTemplate(TRAIN, &BuildTrain);
    Resources::RegisterTemplate(UNIT_HUD, &BuildUnitHUD);
}

// The list is a function-local static: the first call builds it, and the language guarantees this
// happens once even if threads arrive together. The list is const but its records are shared, so a
// change made to a record is seen by all who hold it.
const std::vector<std::shared_ptr<TBGameplay::CosmeticData>>& TrainTemplates::Catalogue() {
    static const std::vector<std::shared_ptr<TBGameplay::CosmeticData>> catalogue = [] {
        std::vector<std::shared_ptr<TBGameplay::CosmeticData>> list;
        for (const TrainLook& look : kTrains) list.push_back(MakeCosmetic(look));
        return list;
    }();
    return catalogue;
}

// Relies on the table having at least one row, and on the first being "train_classic", the id
// DEFAULT_TRAIN names. Reordering the rows would change this default but not that constant.
std::shared_ptr<TBGameplay::CosmeticData> TrainTemplates::DefaultCosmetic() { return Catalogue().front(); }

}  // namespace Content
