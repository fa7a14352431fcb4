// A small world for driving a train: a track spline with its Track, the
// locomotive and carriage templates (followers, tilt axes, effects, coal,
// bodies, animator), a cosmetic catalogue whose equipped train is the test
// locomotive, and a game context whose level records what the train asks.
#pragma once

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "content/trains/TrainCarBuilder.h"
#include "core/facade/Brolvane.h"
#include "game/track/Track.h"
#include "game/train/CoalVolume.h"
#include "game/train/Train.h"
#include "game/train/TrainCar.h"
#include "game/train/TrainCosmetic.h"
#include "game/context/GameContextHolder.h"
#include "gameplay/cosmetics/CosmeticManager.h"
#include "platform/render/Animator.h"
#include "platform/objects/GameObject.h"
#include "platform/ui/Input.h"
#include "platform/render/Material.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Renderer.h"
#include "platform/objects/Resources.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Spline.h"
#include "platform/frame/Time.h"
#include "platform/render/SplineController.h"
#include "settings/gamesettings/GameSettings.h"
#include "settings/gamesettings/GameSettingsManager.h"
#include "tests/support/TestEngine.h"

namespace traintest {

using platform::GameObject;
using platform::Vector3;
using GameSettingsDocument = TBGameSettings::GameSettings::GameSettings;

constexpr const char* LOCOMOTIVE = "Test/Trains/Locomotive";
constexpr const char* CARRIAGE = "Test/Trains/Carriage";
constexpr const char* COAL = "Test/Trains/Coal";
constexpr const char* GAUGE = "Test/Trains/FuelGauge";
constexpr int SKID_EFFECTS_PER_SIDE = 6;

// What the train asked of the level, with the frame of each request; it
// also answers the prize-key question (see HostContext).
class RecordingHost : public TrainLevel {
public:
    struct Shown {
        LevelCompleteStatus status;
        int64_t frame;
    };

    int levelNum = 3;
    float fuelMarker = 0.9f;
    float friction = 0.2f;
    float staticFriction = 3.0f;
    bool keyForLevel = false;
    int advanced = 0;
    std::vector<Shown> shown;
    std::vector<int> keyLevelsAsked;
    GameObject* gaugeTarget = nullptr;

    bool ThereArePassengers() override { return false; }
    int CurrentLevelNum() override { return levelNum; }
    void AdvanceToNextLevel() override {
        ++advanced;
        ++levelNum;
    }
    void ShowLevelCompleteScreen(LevelCompleteStatus status) override;
    float GetTrainFriction() override { return friction; }
    float GetTrainStaticFriction() override { return staticFriction; }
    float FuelMarker() override { return fuelMarker; }
    GameObject* CreateFuelGauge(const std::string& templatePath, GameObject* target, const std::string& name) override {
        (void)name;
        gaugeTarget = target;
        GameObject* gauge = platform::Resources::Instantiate(templatePath);
        if (gauge != nullptr) gauge->SetActive(false);
        return gauge;
    }
    bool WillLevelGiveKey(int levelIndex) {
        keyLevelsAsked.push_back(levelIndex);
        return keyForLevel;
    }
};

// A context whose level is a new recording host (set in host) and whose
// prize keys it answers too.
inline std::shared_ptr<GameContext> HostContext(RecordingHost*& host) {
    class HostPrizes : public Prizes {
    public:
        explicit HostPrizes(RecordingHost& recorded) : m_recorded(recorded) {}
        bool WillLevelGiveKey(int levelIndex) override { return m_recorded.WillLevelGiveKey(levelIndex); }

    private:
        RecordingHost& m_recorded;
    };
    auto owned = std::make_unique<RecordingHost>();
    host = owned.get();
    auto context = std::make_shared<GameContext>();
    context->Provide(std::make_unique<HostPrizes>(*owned));
    context->Provide(std::move(owned));
    return context;
}

// The points a track passes through, at the origin so raw is world.
struct TrackShape {
    std::vector<Vector3> points;

    // Straight ahead along +z, rising by gradient per unit of run.
    static TrackShape Slope(float length, float gradient) {
        TrackShape shape;
        for (float z = 0.0f; z <= length; z += 50.0f) shape.points.push_back({0.0f, gradient * z, z});
        return shape;
    }
    static TrackShape Straight(float length) { return Slope(length, 0.0f); }
    // A straight run, a turn of the given radius through angleDegrees to
    // the right, then a straight run out.
    static TrackShape Curve(float runIn, float radius, float angleDegrees, float runOut) {
        TrackShape shape;
        for (float z = 0.0f; z < runIn; z += 25.0f) shape.points.push_back({0.0f, 0.0f, z});
        const float total = angleDegrees * platform::Mathf::Deg2Rad;
        const int steps = std::max(4, static_cast<int>(radius * total / 4.0f));
        for (int i = 0; i <= steps; ++i) {
            const float a = total * static_cast<float>(i) / static_cast<float>(steps);
            shape.points.push_back({radius - radius * std::cos(a), 0.0f, runIn + radius * std::sin(a)});
        }
        const Vector3 end = shape.points.back();
        const Vector3 heading{std::sin(total), 0.0f, std::cos(total)};
        for (float d = 25.0f; d <= runOut; d += 25.0f) shape.points.push_back(end + heading * d);
        return shape;
    }
};

// The test cars' own sizes: a lower body on narrower pivots, every effect
// at its parent's origin, six skid effects a side, steam on every car, and
// no collider or mass of their own.
inline const Content::TrainCarShape& TestCarShape() {
    static const Content::TrainCarShape shape{
        .geometryHeight = 1.0f,
        .tiltAxisOffset = 1.0f,
        .chasePoint = {},
        .skidEffectsPerSide = SKID_EFFECTS_PER_SIDE,
        .firstSkidEffect = {},
        .skidEffectSpacing = 0.0f,
        .derailEffect = {},
        .steamEffect = {},
        .steamOnEveryCar = true,
        .colliderSize = std::nullopt,
        .mass = std::nullopt,
        .coalTemplates = {COAL},
        .coalVolume = platform::Bounds{{0.0f, 1.0f, 0.0f}, {1.0f, 0.5f, 1.5f}},
    };
    return shape;
}

inline GameObject& BuildCar(GameObject* parent, const std::string& name, bool locomotive) {
    return Content::TrainCarBuilder::Build(parent, name, locomotive, TestCarShape());
}

inline void RegisterTemplates() {
    platform::Resources::RegisterTemplate(LOCOMOTIVE,
                                          [](GameObject* parent) -> GameObject& { return BuildCar(parent, "Locomotive", true); });
    platform::Resources::RegisterTemplate(CARRIAGE,
                                          [](GameObject* parent) -> GameObject& { return BuildCar(parent, "Carriage", false); });
    platform::Resources::RegisterTemplate(COAL, [](GameObject* parent) -> GameObject& { return GameObject::Create("Lump", parent); });
    platform::Resources::RegisterTemplate(GAUGE, [](GameObject* parent) -> GameObject& { return GameObject::Create("FuelGauge", parent); });
}

inline std::shared_ptr<TrainCosmetic> TestCosmetic() {
    auto cosmetic = std::make_shared<TrainCosmetic>();
    cosmetic->clientID = "train_red";
    cosmetic->localKey = "Trains.Red";
    cosmetic->model = LOCOMOTIVE;
    cosmetic->smokeEmitRate = 42.0f;
    cosmetic->bodyMat = std::make_shared<platform::Material>("RedBody");
    cosmetic->wheelMat = std::make_shared<platform::Material>("RedWheels");
    return cosmetic;
}

// A settings service published on the facade that starts from document.
inline void UseSettings(std::shared_ptr<GameSettingsDocument> document) {
    using TBGameSettings::GameSettings::GameSettingsManager;
    class StartDocument : public GameSettingsManager::IDelegate {
    public:
        explicit StartDocument(std::shared_ptr<GameSettingsDocument> start) : m_start(std::move(start)) {}
        std::shared_ptr<GameSettingsDocument> GetGameSettings() override { return m_start; }

    private:
        std::shared_ptr<GameSettingsDocument> m_start;
    };
    StartDocument start(std::move(document));
    auto manager = std::make_shared<GameSettingsManager>();
    manager->Initialise(&start);
    TBCore::Brolvane::InitialiseGameSettingsBrolvane(std::move(manager));
}

// The train group with the train's own defaults, derailing on.
inline std::shared_ptr<GameSettingsDocument::TrainSettings> DefaultTrainSettings() {
    auto t = std::make_shared<GameSettingsDocument::TrainSettings>();
    t->derailingActive = true;
    t->friction = 0.2f;
    t->staticFriction = 3.0f;
    t->gravityMultiplier = 4.0f;
    t->crawlSpeed = 1.0f;
    t->rateOfFuelBurn = 25.0f;
    t->fuelPerCarriage = 80.0f;
    t->skiddingAccelerationMin = 15.0f;
    t->skiddingAccelerationMax = 40.0f;
    t->minAccTimeBeforeFallOff = 0.8f;
    t->warningRange = 0.4f;
    t->warningMaxCurvature = 0.5f;
    t->lowFuelLevel = 20.0f;
    t->stationStopOffset = 10.0f;
    t->tiltMinCentripetalAcc = 30.0f;
    t->tiltMaxAngle = 25.0f;
    t->tiltMultiplier = 0.3f;
    t->hapticsMinChuffRate = 2.0f;
    t->hapticsMaxChuffRate = 4.0f;
    t->hapticsMaxChuffRateSpeed = 20.0f;
    return t;
}

// Track, catalogue and host; the train is spawned as the game manager does,
// carrying the host's context.
class TrainWorld {
public:
    static constexpr float START_POSITION = 40.0f;
    static constexpr float MAX_WARNING = 20.0f;

    explicit TrainWorld(const TrackShape& shape, float endPosition = 60.0f, float stationPosition = 30.0f)
        : engine() {
        RegisterTemplates();
        m_context = HostContext(m_host);
        auto* cosmetics = TBGameplay::CosmeticManager::Instance();
        auto cosmetic = TestCosmetic();
        cosmetics->m_cosmetics = {cosmetic};
        cosmetics->m_defaultCosmetic = cosmetic;
        auto& level = GameObject::Create("Level");
        spline = &level.AddComponent<platform::Spline>();
        spline->SetControlPoints(shape.points);
        track = &level.AddComponent<Track>();
        track->m_trackSpline.Reset(spline);
        track->m_endPosition = endPosition;
        track->m_stationPosition = stationPosition;
    }

    RecordingHost& Host() { return *m_host; }
    const std::shared_ptr<GameContext>& Context() const { return m_context; }

    // The maximum warning acceleration is MAX_WARNING whatever the power.
    Train& Spawn(float maxFuel = 100.0f, float power = 20.0f) {
        auto& object = GameObject::Create("Train");
        GameContextHolder::Hand(object, m_context);
        train = &object.AddComponent<Train>();
        train->Position = START_POSITION;
        train->m_carriageTemplate = CARRIAGE;
        train->m_unitHUDTemplate = GAUGE;
        train->m_powerToMaxWarning = platform::AnimationCurve::Constant(0.0f, 1000.0f, MAX_WARNING);
        train->SetSpline(spline);
        train->SetMaxFuel(maxFuel);
        train->SetPower(power);
        train->Setup();
        engine.Step();
        return *train;
    }

    void Hold() { platform::Input::SimulatePointerDown(0, {500.0f, 500.0f}); }
    void Release() { platform::Input::SimulatePointerUp(0); }

    testsupport::TestEngine engine;
    platform::Spline* spline = nullptr;
    Track* track = nullptr;
    Train* train = nullptr;

private:
    RecordingHost* m_host = nullptr;
    std::shared_ptr<GameContext> m_context;
};

inline void RecordingHost::ShowLevelCompleteScreen(LevelCompleteStatus status) {
    shown.push_back({status, platform::Time::frameCount()});
}

}  // namespace traintest
