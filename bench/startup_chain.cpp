// Start-up through the advert chain, headless: from reading the boot scene until the title is up
// and the chain has handed over to the advert front door (remote-configuration gate, consent step,
// Game's hand-off), offline and online with the bundled configuration. Beside it, today's start-up
// figure: the boot scene to its first rendered title frame. Each run reports the simulated seconds
// the chain took ("simulated_s") next to the wall time.
#include "ads/consent_form_selection.h"
#include "engine/log.h"
#include "engine/preferences.h"
#include "engine/render/backend.h"
#include "engine/render/texture.h"
#include "engine/render_system.h"
#include "engine/runtime.h"
#include "engine/screen.h"
#include "platform/platform.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr float kStep = 0.02f;
constexpr int kMostFrames = 1000;  // 20 s: far past the 6 s time-out

struct Headless {
    std::unique_ptr<engine::Preferences> prefs = engine::Preferences::inMemory();
    std::unique_ptr<engine::RenderBackend> backend;
    std::unique_ptr<engine::Runtime> runtime;
    std::unique_ptr<engine::RenderSystem> render;

    explicit Headless(engine::PlatformSettings::Network network) {
        SDL_setenv("SDL_VIDEODRIVER", "dummy", 1);
        engine::Console::setEcho(false);
        engine::Preferences::setCurrent(prefs.get());
        engine::PlatformSettings settings;
        settings.network = network;
        settings.consentRegion = engine::PlatformSettings::Region::Other;
        engine::PlatformSettings::setCurrent(settings);
        engine::Platform::reset();
        engine::Screen::setSize(1080, 1920);
        backend = engine::RenderBackend::createHeadless(1080, 1920);
        runtime = std::make_unique<engine::Runtime>();
        render = std::make_unique<engine::RenderSystem>(backend.get());
        render->makeCurrent();
        runtime->onRender = [this] { render->render(*runtime); };
    }
    ~Headless() {
        runtime.reset();
        render.reset();
        engine::Platform::reset();
        engine::Preferences::setCurrent(nullptr);
        engine::Console::setEcho(true);
    }
    // The front door is switched on once consent has been settled and Game has handed over; online,
    // the configuration has been applied first.
    bool chainDone(bool withConfiguration) const {
        engine::SceneObject* frontDoor = runtime->find("Managers/AdMediationServer");
        engine::SceneObject* gate = runtime->find("Managers/RemoteConfig");
        if (!frontDoor || !frontDoor->activeSelf() || !gate) return false;
        return !withConfiguration || gate->getComponent<CConsentFormSelection>()->InitialisedRemoteSettings();
    }
};

void coldCaches(benchmark::State& state) {
    state.PauseTiming();
    engine::Console::clearCaptured();
    engine::TextureCache::shared().clear();
    state.ResumeTiming();
}

void StartupToFirstTitleFrame(benchmark::State& state) {
    for (auto _ : state) {
        Headless run(engine::PlatformSettings::Network::Offline);
        run.runtime->loadScene("boot");
        run.runtime->stepFrame(1, kStep);
        benchmark::DoNotOptimize(run.render->drawnCount());
        coldCaches(state);
    }
    state.counters["simulated_s"] = kStep;
}
BENCHMARK(StartupToFirstTitleFrame)->Unit(benchmark::kMillisecond)->Iterations(5);

// Argument 0: offline (the gate moves on after 0.1 s); 1: online, the bundled configuration applied.
void StartupThroughTheAdvertChain(benchmark::State& state) {
    const auto network = state.range(0) ? engine::PlatformSettings::Network::Online : engine::PlatformSettings::Network::Offline;
    int frames = 0;
    for (auto _ : state) {
        Headless run(network);
        run.runtime->loadScene("boot");
        for (frames = 1; frames <= kMostFrames; ++frames) {
            run.runtime->stepFrame(1, kStep);
            if (run.chainDone(state.range(0) != 0)) break;
        }
        if (frames > kMostFrames) state.SkipWithError("the chain never reached the front door");
        coldCaches(state);
    }
    state.counters["simulated_s"] = frames * kStep;
}
BENCHMARK(StartupThroughTheAdvertChain)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
