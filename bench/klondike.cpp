// The Klondike screen, headless: the frame cost while a move animation runs (a run of cards flying
// between columns, rendered into the software target), and start-up from reading the boot scene to
// the first rendered frame of the title.
#include "cards/card.h"
#include "cards/deck.h"
#include "cards/klondike.h"
#include "engine/components.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/preferences.h"
#include "engine/random.h"
#include "engine/render/backend.h"
#include "engine/render/texture.h"
#include "engine/render_system.h"
#include "engine/runtime.h"
#include "engine/screen.h"
#include "graphics/sprite.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

struct Headless {
    std::unique_ptr<engine::Preferences> prefs = engine::Preferences::inMemory();
    std::unique_ptr<engine::RenderBackend> backend;
    std::unique_ptr<engine::Runtime> runtime;
    std::unique_ptr<engine::RenderSystem> render;

    Headless() {
        SDL_setenv("SDL_VIDEODRIVER", "dummy", 1);
        engine::Console::setEcho(false);
        engine::Preferences::setCurrent(prefs.get());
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
        engine::Preferences::setCurrent(nullptr);
        engine::Console::setEcho(true);
    }
    void frame() { runtime->stepFrame(1, 1.0f / 60.0f); }
    void tap(engine::SceneObject* object, float dy = 0) {
        auto* camera = runtime->find("Game/Camera")->getComponent<engine::Camera>();
        engine::Vec3 p = object->transform().position();
        p.y += dy;
        const engine::Vec3 s = camera->worldToScreenPoint(p);
        engine::Input::current().fingerDown(0, {s.x, s.y});
        frame();
        engine::Input::current().fingerUp(0, {s.x, s.y});
        frame();
    }
};

void StartupToFirstTitleFrame(benchmark::State& state) {
    for (auto _ : state) {
        Headless run;
        run.runtime->loadScene("boot");
        run.frame();
        benchmark::DoNotOptimize(run.render->drawnCount());
        state.PauseTiming();
        engine::Console::clearCaptured();
        // Every iteration a cold start: textures are read and decoded again, as a new process does.
        engine::TextureCache::shared().clear();
        state.ResumeTiming();
    }
}
BENCHMARK(StartupToFirstTitleFrame)->Unit(benchmark::kMillisecond)->Iterations(5);

// Argument 0: the frame's own work (steps, updates, draw lists), as a window with a GPU pays it;
// argument 1: also rasterising the 1080 x 1920 frame in software, as a headless screenshot does.
void KlondikeFrameDuringAMove(benchmark::State& state) {
    Headless run;
    run.render->replay = state.range(0) != 0;
    run.runtime->loadScene("boot");
    for (int i = 0; i < 30; ++i) run.frame();
    run.tap(run.runtime->find("Title/KlondikeButton"));
    for (int i = 0; i < 30; ++i) run.frame();
    auto* klondike = run.runtime->find("Shell/Klondike")->getComponent<CSolitaire>();
    // The seventh column's cards fly as one run to the first column's place, over and over; the
    // piles stay as dealt, so every flight ends by laying the same board again.
    const std::vector<CDeckOfCards::CCardData> moving = klondike->m_Columns[6].m_Cards;
    engine::SceneObject* source = &moving.front().m_Card->object();
    engine::SceneObject* target = &klondike->m_Columns[0].m_StackOutline->object();
    std::size_t frames = 0;
    for (auto _ : state) {
        if (!klondike->m_IsAnimating) klondike->MoveCardFromSrcPositionToDstPosition(moving, source, target, 0);
        run.frame();
        ++frames;
        engine::Console::clearCaptured();
    }
    state.counters["frames"] = static_cast<double>(frames);
}
BENCHMARK(KlondikeFrameDuringAMove)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// One tap as the table handles it: the message target alone, from the click to the started jiggle
// or flight (argument 0: a foundation tap that finds no move; 1: a column tap, the top card of the
// first column jiggling or flying). The frames that let the tap's animation end are not timed.
void KlondikeTap(benchmark::State& state) {
    Headless run;
    run.render->replay = false;  // the frames between taps are not what is measured
    run.runtime->loadScene("boot");
    for (int i = 0; i < 30; ++i) run.frame();
    engine::Random::shared().seed(20240611);  // the same deal every run
    run.tap(run.runtime->find("Title/KlondikeButton"));
    for (int i = 0; i < 30; ++i) run.frame();
    auto* klondike = run.runtime->find("Shell/Klondike")->getComponent<CSolitaire>();
    auto* deck = run.runtime->find("CardManager")->getComponent<CDeckOfCards>();
    const bool column = state.range(0) != 0;
    for (auto _ : state) {
        if (column) klondike->ClickedColumn("0");
        else klondike->TopStackClicked("0");
        state.PauseTiming();
        for (int i = 0; i < 120 && (i < 2 || klondike->m_IsAnimating || deck->AreCardsAnimating()); ++i) run.frame();
        engine::Console::clearCaptured();
        state.ResumeTiming();
    }
}
BENCHMARK(KlondikeTap)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->Iterations(200);

}  // namespace

BENCHMARK_MAIN();
