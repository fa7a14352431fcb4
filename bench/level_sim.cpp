// One full level driven headless at 1/60 s frames: a track of about 1.6 km
// with climbs, descents, gentle and sharp curves; a locomotive and three
// carriages with their followers, effects and coal; a driver that holds the
// throttle until the danger rises and lets go until it falls. Reports the
// simulated seconds per wall-clock second.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "content/trains/TrainCarBuilder.h"
#include "game/context/GameContextHolder.h"
#include "gameplay/events/GameplayEvents.h"
#include "game/track/Track.h"
#include "game/train/Train.h"
#include "game/train/TrainCosmetic.h"
#include "gameplay/cosmetics/CosmeticManager.h"
#include "gameplay/events/GameplayEvents.h"
#include "platform/frame/Engine.h"
#include "platform/ui/Input.h"
#include "platform/objects/Lifetime.h"
#include "platform/objects/Resources.h"
#include "platform/render/Spline.h"

namespace {

using platform::GameObject;
using platform::Vector3;

constexpr float FRAME = 1.0f / 60.0f;
constexpr int MAX_FRAMES = 60 * 600;

// Counts the level's end; everything else as a level without passengers.
class BenchHost : public TrainLevel {
public:
    bool ended = false;
    int won = 0;
    int CurrentLevelNum() override { return 5; }
    void AdvanceToNextLevel() override {}
    void ShowLevelCompleteScreen(LevelCompleteStatus status) override {
        ended = true;
        if (status == LevelCompleteStatus::LEVEL_COMPLETE) ++won;
    }
    float GetTrainFriction() override { return 0.2f; }
    float GetTrainStaticFriction() override { return 3.0f; }
};

// Light cars, as the train tests build them: six skid effects a side and
// steam on every car, every effect at its parent's origin, no collider.
const Content::TrainCarShape& BenchCarShape() {
    static const Content::TrainCarShape shape{
        .geometryHeight = 1.0f,
        .tiltAxisOffset = 1.0f,
        .chasePoint = {},
        .skidEffectsPerSide = 6,
        .firstSkidEffect = {},
        .skidEffectSpacing = 0.0f,
        .derailEffect = {},
        .steamEffect = {},
        .steamOnEveryCar = true,
        .colliderSize = std::nullopt,
        .mass = std::nullopt,
        .coalTemplates = {"Bench/Coal"},
        .coalVolume = platform::Bounds{{0.0f, 1.0f, 0.0f}, {1.0f, 0.5f, 1.5f}},
    };
    return shape;
}

// Rolling hills with a run of curves, some gentle, some sharp.
std::vector<Vector3> LevelPoints() {
    std::vector<Vector3> points;
    Vector3 p{0.0f, 0.0f, 0.0f};
    float heading = 0.0f;
    const float turns[] = {0.0f, 0.0f, 0.15f, 0.15f, 0.0f, -0.4f, -0.4f, 0.0f, 0.0f, 0.6f, 0.0f, -0.1f};
    for (int i = 0; i < 80; ++i) {
        points.push_back(p);
        heading += turns[i % 12];
        p += Vector3{std::sin(heading), 0.0f, std::cos(heading)} * 20.0f;
        p.y = 12.0f * std::sin(static_cast<float>(i) * 0.3f);
    }
    return points;
}

void RegisterContent() {
    platform::Resources::RegisterTemplate("Bench/Locomotive", [](GameObject* parent) -> GameObject& {
        return Content::TrainCarBuilder::Build(parent, "Locomotive", true, BenchCarShape());
    });
    platform::Resources::RegisterTemplate("Bench/Carriage", [](GameObject* parent) -> GameObject& {
        return Content::TrainCarBuilder::Build(parent, "Carriage", false, BenchCarShape());
    });
    platform::Resources::RegisterTemplate("Bench/Coal", [](GameObject* parent) -> GameObject& {
        return GameObject::Create("Lump", parent);
    });
    auto cosmetic = std::make_shared<TrainCosmetic>();
    cosmetic->clientID = "bench_train";
    cosmetic->model = "Bench/Locomotive";
    auto* cosmetics = TBGameplay::CosmeticManager::Instance();
    cosmetics->m_cosmetics = {cosmetic};
    cosmetics->m_defaultCosmetic = cosmetic;
}

void BM_LevelSimulation(benchmark::State& state) {
    RegisterContent();
    auto host = std::make_unique<BenchHost>();
    BenchHost& bench = *host;
    auto context = std::make_shared<GameContext>();
    context->Provide(std::move(host));
    auto& level = GameObject::Create("Level");
    auto& spline = level.AddComponent<platform::Spline>();
    spline.SetControlPoints(LevelPoints());
    auto& track = level.AddComponent<Track>();
    track.m_trackSpline.Reset(&spline);
    track.m_endPosition = 60.0f;
    track.m_stationPosition = 30.0f;

    double simulated = 0.0;
    int levels = 0;
    for (auto _ : state) {
        state.PauseTiming();
        bench.ended = false;
        auto& object = GameObject::Create("Train");
        GameContextHolder::Hand(object, context);
        auto& train = object.AddComponent<Train>();
        train.Position = 50.0f;
        train.m_carriageTemplate = "Bench/Carriage";
        train.m_powerToMaxWarning = platform::AnimationCurve::Linear(20.0f, 50.0f, 100.0f, 120.0f);
        train.SetSpline(&spline);
        train.m_fuelPerCarriage = 200.0f;
        train.SetMaxFuel(600.0f);
        train.SetPower(20.0f);
        train.Setup();
        platform::Engine::Step(FRAME);
        GameplayEvents::SendGameStartedEvent();
        state.ResumeTiming();

        bool held = false;
        int frames = 0;
        while (!bench.ended && frames < MAX_FRAMES) {
            // Pumps the throttle as a careful player does: off once the danger shows.
            const bool hold = train.DegreeOfDanger() < 0.5f;
            if (hold != held) {
                if (hold) platform::Input::SimulatePointerDown(0, {10.0f, 10.0f});
                if (!hold) platform::Input::SimulatePointerUp(0);
                held = hold;
            }
            platform::Engine::Step(FRAME);
            ++frames;
        }
        simulated += frames * static_cast<double>(FRAME);
        ++levels;

        state.PauseTiming();
        platform::Input::SimulatePointerUp(0);
        platform::Destroy(object);
        platform::Engine::Step(0.0f);
        state.ResumeTiming();
    }
    state.counters["sim_seconds_per_second"] = benchmark::Counter(simulated, benchmark::Counter::kIsRate);
    state.counters["sim_seconds_per_level"] = benchmark::Counter(levels > 0 ? simulated / levels : 0.0);
    state.counters["levels_won"] = benchmark::Counter(levels > 0 ? static_cast<double>(bench.won) / levels : 0.0);
    platform::Destroy(level);
    platform::Engine::Step(0.0f);
}

}  // namespace

BENCHMARK(BM_LevelSimulation)->Unit(benchmark::kMillisecond)->UseRealTime();
