// The Klondike screen with the advertising SDK's banner along its bottom edge, next to the same
// screen without one: a frame with nothing moving and a frame during a move, each with and without
// rasterising the 1080 x 1920 frame in software. Argument 0: no banner; 1: the banner showing.
#include "ads/admob.h"
#include "ads/gdpr_consent.h"
#include "cards/card.h"
#include "cards/deck.h"
#include "cards/klondike.h"
#include "engine/components.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/preferences.h"
#include "engine/render/backend.h"
#include "engine/render_system.h"
#include "engine/runtime.h"
#include "engine/screen.h"
#include "graphics/sprite.h"
#include "platform/platform.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

struct KlondikeWithAdverts {
    std::unique_ptr<engine::Preferences> prefs = engine::Preferences::inMemory();
    engine::SharedPreferencesStore store{false};
    engine::ScriptedConsentSdk consent{store};
    engine::ScriptedReachability reach;
    std::unique_ptr<engine::ScriptedAdsSdk> ads;
    std::unique_ptr<engine::RenderBackend> backend;
    std::unique_ptr<engine::Runtime> runtime;
    std::unique_ptr<engine::RenderSystem> render;
    CSolitaire* klondike = nullptr;

    explicit KlondikeWithAdverts(bool banner, bool raster) {
        SDL_setenv("SDL_VIDEODRIVER", "dummy", 1);
        engine::Console::setEcho(false);
        engine::Preferences::setCurrent(prefs.get());
        // Help pages seen, so the table opens straight onto the board.
        for (const char* page : {"solitaireHelp", "howToPlay1"}) prefs->setString(page, "1");
        engine::Platform::setSharedPreferences(&store);
        consent.updateOk(engine::ConsentStatus::NotRequired, false);
        engine::Platform::setConsent(&consent);
        engine::Platform::setReachability(&reach);
        ads = std::make_unique<engine::ScriptedAdsSdk>(store, engine::Platform::lifecycle(), 3);
        engine::Platform::setAds(ads.get());
        engine::Screen::setSize(1080, 1920);
        backend = engine::RenderBackend::createHeadless(1080, 1920);
        runtime = std::make_unique<engine::Runtime>();
        render = std::make_unique<engine::RenderSystem>(backend.get());
        render->makeCurrent();
        render->replay = raster;
        runtime->onRender = [this] { render->render(*runtime); };

        runtime->loadScene("boot");
        auto* admob = runtime->find("Managers/AdMediationServer")->getComponent<CAdmob>();
        // No app-open advert at start; a banner id only when the banner is measured.
        if (banner) admob->m_BannerDetails.m_AndroidAppID = "ca-app-pub-0000000000000000/1111111111";
        runtime->find("Managers/Consent")->getComponent<GDPRConsent>()->m_HideAdvertBannersWhenPlaying = false;
        frames(180);  // consent, the hand-off, the SDK start, the banner
        tap(runtime->find("Title/KlondikeButton"));
        frames(60);
        klondike = runtime->find("Shell/Klondike")->getComponent<CSolitaire>();
    }
    ~KlondikeWithAdverts() {
        runtime.reset();
        render.reset();
        engine::Platform::reset();
        engine::Preferences::setCurrent(nullptr);
        engine::Console::setEcho(true);
    }
    void frame() { runtime->stepFrame(1, 1.0f / 60.0f); }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    void tap(engine::SceneObject* object) {
        auto* camera = runtime->find("Game/Camera")->getComponent<engine::Camera>();
        const engine::Vec3 s = camera->worldToScreenPoint(object->transform().position());
        engine::Input::current().fingerDown(0, {s.x, s.y});
        frame();
        engine::Input::current().fingerUp(0, {s.x, s.y});
        frame();
    }
    int banners() const { return static_cast<int>(ads->visibleBanners().size()); }
};

// Arguments: banner (0 or 1), rasterised (0 or 1).
void KlondikeIdleFrameWithBanner(benchmark::State& state) {
    KlondikeWithAdverts run(state.range(0) != 0, state.range(1) != 0);
    for (auto _ : state) {
        run.frame();
        engine::Console::clearCaptured();
    }
    state.counters["banners"] = run.banners();
}
BENCHMARK(KlondikeIdleFrameWithBanner)->Args({0, 0})->Args({1, 0})->Args({0, 1})->Args({1, 1})->Unit(benchmark::kMicrosecond);

void KlondikeMoveFrameWithBanner(benchmark::State& state) {
    KlondikeWithAdverts run(state.range(0) != 0, state.range(1) != 0);
    const std::vector<CDeckOfCards::CCardData> moving = run.klondike->m_Columns[6].m_Cards;
    engine::SceneObject* source = &moving.front().m_Card->object();
    engine::SceneObject* target = &run.klondike->m_Columns[0].m_StackOutline->object();
    for (auto _ : state) {
        if (!run.klondike->m_IsAnimating) run.klondike->MoveCardFromSrcPositionToDstPosition(moving, source, target, 0);
        run.frame();
        engine::Console::clearCaptured();
    }
    state.counters["banners"] = run.banners();
}
BENCHMARK(KlondikeMoveFrameWithBanner)->Args({0, 0})->Args({1, 0})->Args({0, 1})->Args({1, 1})->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
