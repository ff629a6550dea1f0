// The scroll list scene, headless: one frame while a finger drags the list up and down, for a list
// of 50 rows and one of 1,000. The frame's own work only (steps, updates, draw lists), as a window
// with a GPU pays it; the two figures side by side show what rows out of view cost.
#include "engine/components.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/preferences.h"
#include "engine/render_system.h"
#include "engine/runtime.h"
#include "engine/screen.h"
#include "widgets/scroll_viewer.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>

namespace {

struct Headless {
    std::unique_ptr<engine::Preferences> prefs = engine::Preferences::inMemory();
    std::unique_ptr<engine::Runtime> runtime;
    std::unique_ptr<engine::RenderSystem> render;

    Headless() {
        SDL_setenv("SDL_VIDEODRIVER", "dummy", 1);
        engine::Console::setEcho(false);
        engine::Preferences::setCurrent(prefs.get());
        engine::Screen::setSize(540, 960);
        runtime = std::make_unique<engine::Runtime>();
        render = std::make_unique<engine::RenderSystem>();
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
};

// Argument: the number of rows.
void ScrollListFrameWhileDragging(benchmark::State& state) {
    Headless run;
    run.runtime->loadScene("scroll_list");
    for (int i = 0; i < 10; ++i) run.frame();  // the demo rows are in
    auto* viewer = run.runtime->find("Viewer")->getComponent<CScrollViewer>();
    viewer->ClearAssetObjects();
    viewer->StartToAddContent();
    for (int i = 0; i < state.range(0); ++i)
        viewer->ModifyScrollViewText(viewer->AddContentItem(0), "title", "Row " + std::to_string(i + 1));
    viewer->UpdateScrollViewItems();
    for (int i = 0; i < 10; ++i) run.frame();

    // The finger goes up and down over the panel's middle, a screen pixel a frame at most.
    engine::Input::current().fingerDown(0, {270, 480});
    run.frame();
    int t = 0;
    for (auto _ : state) {
        const float y = 480 + 200 * std::sin(static_cast<float>(t++) * 0.05f);
        engine::Input::current().fingerMove(0, {270, y});
        run.frame();
    }
    engine::Input::current().fingerUp(0, {270, 480});
    run.frame();
    state.counters["drawn"] = static_cast<double>(run.render->drawnCount());
}
BENCHMARK(ScrollListFrameWhileDragging)->Arg(50)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
