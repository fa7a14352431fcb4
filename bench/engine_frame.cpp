// One engine frame with 1,000 live components doing trivial Update work.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/frame/Engine.h"
#include "platform/objects/Lifetime.h"

namespace {

class Spinner : public platform::Component {
public:
    void Update() override { m_angle += 1.0f; }

private:
    float m_angle = 0.0f;
};

void BM_EngineFrame(benchmark::State& state) {
    const auto count = static_cast<int>(state.range(0));
    // Ten components per object, as a scene would have them.
    std::vector<platform::GameObject*> objects;
    for (int i = 0; i < count / 10; ++i) {
        objects.push_back(&platform::GameObject::Create("Object"));
        for (int j = 0; j < 10; ++j) objects.back()->AddComponent<Spinner>();
    }
    platform::Engine::Step(1.0f / 60.0f);  // runs the Starts
    for (auto _ : state) platform::Engine::Step(1.0f / 60.0f);
    state.SetItemsProcessed(state.iterations() * count);

    // The harness calls this function several times; each starts from an empty world.
    for (platform::GameObject* object : objects) platform::Destroy(*object);
    platform::Engine::Step(0.0f);
}

}  // namespace

BENCHMARK(BM_EngineFrame)->Arg(1000)->Unit(benchmark::kMicrosecond);
