// Distance look-ups on a long winding track, as followers and the camera
// make them every frame.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "platform/frame/Engine.h"
#include "platform/objects/GameObject.h"
#include "platform/objects/Lifetime.h"
#include "platform/render/Spline.h"

namespace {

// About 2,000 long: curves of changing radius with slopes up and down.
platform::Spline& WindingTrack() {
    std::vector<platform::Vector3> points;
    float heading = 0.0f;
    platform::Vector3 at;
    for (int i = 0; i < 100; ++i) {
        // The heading adds up turns of at most 0.4 radians, left and right in turn, so the track
        // winds without sharp corners.
        heading += 0.4f * std::sin(static_cast<float>(i) * 0.3f);
        // Each step goes 20 units across the ground, so 100 points give the length of about 2,000.
        at += platform::Vector3{std::sin(heading), 0.0f, std::cos(heading)} * 20.0f;
        // The height is set, not added, so it stays within 15 units of zero.
        at.y = 15.0f * std::sin(static_cast<float>(i) * 0.15f);
        points.push_back(at);
    }
    auto& spline = platform::GameObject::Create("Track").AddComponent<platform::Spline>();
    spline.SetControlPoints(points);
    spline.Refresh();
    return spline;
}

void LookUps(benchmark::State& state, platform::SplineInterpolation interpolation, platform::SplineSpace space) {
    platform::Spline& spline = WindingTrack();
    const float length = spline.GetLength();
    float distance = 0.0f;
    for (auto _ : state) {
        // Steps of 0.37 take roughly 5,400 look-ups per lap of the track. One subtraction is
        // enough to wrap round, because the length is far greater than a step.
        distance += 0.37f;
        if (distance > length) distance -= length;
        benchmark::DoNotOptimize(spline.EvaluateAtDistance(distance, interpolation, space));
    }
    state.SetItemsProcessed(state.iterations());
    // The track is destroyed and the engine stepped by zero seconds before another benchmark
    // builds its own.
    platform::Destroy(spline.GetGameObject());
    platform::Engine::Step(0.0f);
}

void BM_SplineLookUpCached(benchmark::State& state) {
    LookUps(state, platform::SplineInterpolation::Cached, platform::SplineSpace::Raw);
}
void BM_SplineLookUpExact(benchmark::State& state) {
    LookUps(state, platform::SplineInterpolation::Exact, platform::SplineSpace::Raw);
}
void BM_SplineLookUpExactWorld(benchmark::State& state) {
    LookUps(state, platform::SplineInterpolation::Exact, platform::SplineSpace::World);
}

void BM_SplineRefresh(benchmark::State& state) {
    platform::Spline& spline = WindingTrack();
    for (auto _ : state) {
        // The control points do not change between rounds, so each refresh repeats the same work.
        // Reading the length is timed with it.
        spline.Refresh();
        benchmark::DoNotOptimize(spline.GetLength());
    }
    platform::Destroy(spline.GetGameObject());
    platform::Engine::Step(0.0f);
}

}  // namespace

BENCHMARK(BM_SplineLookUpCached);
BENCHMARK(BM_SplineLookUpExact);
BENCHMARK(BM_SplineLookUpExactWorld);
BENCHMARK(BM_SplineRefresh)->Unit(benchmark::kMicrosecond);
