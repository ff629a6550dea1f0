// One frame (a physics step, the updates, routines) of 1,000 objects with three components each.
#include "engine/log.h"
#include "engine/runtime.h"

#include <benchmark/benchmark.h>

namespace {

struct Mover : engine::Behaviour {
    float speed = 1;
    void FixedUpdate() override {
        auto p = transform().localPosition();
        p.x += speed * 0.02f;
        transform().setLocalPosition(p);
    }
};
struct Spinner : engine::Behaviour {
    void Update() override {
        auto e = transform().localEulerAngles();
        e.z += 1;
        transform().setLocalEulerAngles(e);
    }
};
struct Counter : engine::Behaviour {
    int frames = 0;
    void LateUpdate() override { ++frames; }
};

void FrameOfThousandObjects(benchmark::State& state) {
    engine::Console::setEcho(false);
    engine::Runtime runtime;
    for (int i = 0; i < 1000; ++i) {
        auto* o = runtime.createObject("Object_" + std::to_string(i));
        o->addComponent<Mover>();
        o->addComponent<Spinner>();
        o->addComponent<Counter>();
    }
    runtime.stepFrame(1, 0.02f);
    for (auto _ : state) runtime.stepFrame(1, 0.02f);
    state.SetItemsProcessed(state.iterations() * 3000);
}
BENCHMARK(FrameOfThousandObjects)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
