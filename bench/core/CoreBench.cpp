// One engine frame with 2,000 active components and 200 running routines.
#include <benchmark/benchmark.h>

#include <memory>

#include "frame/TimeController.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

namespace ob {
namespace {

// Measures Engine::Step over components whose own work is tiny: Spinner writes in Update and
// Pulser in LateUpdate, while Blink routines wait, flip their item's scale and wait again.
// BM_Frame builds the scene, steps once untimed, then times one step per iteration.
class Spinner : public Copyable<Spinner> {
public:
    float speed = 30;

protected:
    void Update() override { transform().localEulerAngles.z += speed * (1.0f / 30.0f); }
};

class Pulser : public Copyable<Pulser> {
public:
    float t = 0;

protected:
    void LateUpdate() override { t += 0.01f; }
};

// The loop has no exit, so the number of running routines stays level during the timed frames.
Routine Blink(GameObject* target) {
    for (;;) {
        co_await Wait::Seconds(TimeLine::Object, 0.25f);
        target->transform().localScale.x = -target->transform().localScale.x;
        co_await Wait::NextFrame();
    }
}

void BM_Frame(benchmark::State& state) {
    const int components = static_cast<int>(state.range(0));
    const int routines = static_cast<int>(state.range(1));
    auto engine = std::make_unique<Engine>();
    TimeController::Instance();
    GameObject* root = GameObject::Create("Root");
    std::vector<Component*> hosts;
    // Two components go on each item, so 2000 components make 1000 items.
    for (int i = 0; i < components / 2; ++i) {
        GameObject* o = GameObject::Create("Item", root);
        hosts.push_back(o->AddComponent<Spinner>());
        o->AddComponent<Pulser>();
    }
    // With 200 routines, the first 200 items get one each.
    for (int i = 0; i < routines; ++i)
        hosts[static_cast<size_t>(i) % hosts.size()]->StartRoutine(Blink(hosts[i]->gameObject()));
    engine->Step(1.0 / 30);
    for (auto _ : state) engine->Step(1.0 / 30);
    state.counters["components"] = static_cast<double>(engine->ActiveComponentCount());
    state.counters["routines"] = static_cast<double>(engine->RunningRoutineCount());
}
BENCHMARK(BM_Frame)->Args({2000, 200})->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace ob

BENCHMARK_MAIN();
