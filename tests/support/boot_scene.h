#pragma once
// The real boot scene in process, driven by the headless stepper: a window of a chosen size, the
// once-only help pages marked as seen, the scene loaded and run until the title takes taps, and
// helpers that press, move and lift a finger at world points through the 2D camera, tap objects by
// path, press the back key, read the console and render a frame for its pixels.
#include "support/help_seen.h"

#include "core/root_fixture.h"
#include "engine/components.h"
#include "engine/image.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/render/backend.h"
#include "engine/render_system.h"
#include "engine/screen.h"

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

// How long a tap keeps the finger down and how long the scene runs after the lift.
struct TapTiming {
    int pressedFrames;
    int settleFrames;
};

// Lifted on the frame after the press, then half a second: the button's press fade and its guard
// against a second click within 0.25 s are over.
inline constexpr TapTiming kQuickTap{1, 30};
// The same press with only the 0.25 s a button needs before it takes another click, for tests
// that look at the scene while the tap's effect (a jiggle, a move) is still running.
inline constexpr TapTiming kQuickTapBriefSettle{1, 18};
// Held for five frames, as a finger's tap lasts, then a brief settle after the lift.
inline constexpr TapTiming kHeldTap{5, 19};

struct BootSceneOptions {
    int width = 1080;  // the window, in pixels
    int height = 1920;
    bool helpPagesSeen = true;  // else the rules page greets the first table opened
    bool bootInSetUp = true;    // else the test calls boot() itself, after setting preferences
    // The root seeds the shared generator from the clock when it starts; a fixed seed set after
    // boot makes the deals repeatable.
    std::optional<std::uint64_t> seed = std::nullopt;
    TapTiming tap = kQuickTap;  // what tap() and tapAt() do unless told otherwise
};

class BootSceneTest : public RootTest {
protected:
    explicit BootSceneTest(BootSceneOptions setUpWith = {}) : options(setUpWith) {}

    void SetUp() override {
        RootTest::SetUp();
        engine::Screen::setSize(options.width, options.height);
        if (options.helpPagesSeen) markHelpPagesSeen(*prefs);
        if (options.bootInSetUp) boot();
    }

    // Loads the scene and runs it until the title's click lists are back (0.25 s after it shows).
    void boot() {
        runtime->loadScene("boot");
        frames(40);
        if (options.seed) engine::Random::shared().seed(*options.seed);
        camera2d = runtime->find("Game/Camera")->getComponent<engine::Camera>();
    }

    engine::Vec2 screenOf(engine::Vec3 world) const {
        const engine::Vec3 s = camera2d->worldToScreenPoint(world);
        return {s.x, s.y};
    }
    // The finger at a world point, each followed by one frame; lift runs `after` frames.
    void press(engine::Vec3 world) {
        engine::Input::current().fingerDown(0, screenOf(world));
        frame();
    }
    void moveTo(engine::Vec3 world) {
        engine::Input::current().fingerMove(0, screenOf(world));
        frame();
    }
    void lift(engine::Vec3 world, int after = 3) {
        engine::Input::current().fingerUp(0, screenOf(world));
        frames(after);
    }

    void tapAt(engine::Vec3 world) { tapAt(world, options.tap); }
    void tapAt(engine::Vec3 world, TapTiming timing) {
        const engine::Vec2 s = screenOf(world);
        ASSERT_GE(s.x, 0) << "off the window's left edge";
        ASSERT_GE(s.y, 0) << "off the window's bottom edge";
        press(world);
        frames(timing.pressedFrames - 1);
        lift(world, timing.settleFrames);
    }
    // A tap on a shown object, `dy` world units above (below when negative) its position.
    void tap(const std::string& path, float dy = 0) { tap(path, options.tap, dy); }
    void tap(const std::string& path, TapTiming timing, float dy = 0) {
        engine::SceneObject* o = runtime->find(path);
        ASSERT_TRUE(o) << path;
        ASSERT_TRUE(o->activeInHierarchy()) << path;
        engine::Vec3 p = o->transform().position();
        p.y += dy;
        tapAt(p, timing);
    }

    // The back key pressed for one frame.
    void pressBack() {
        engine::Input::current().keyEvent(engine::Key::Escape, true);
        frame();
        engine::Input::current().keyEvent(engine::Key::Escape, false);
    }

    // A missing object is a failure of its own, and not shown.
    bool active(const std::string& path) const {
        engine::SceneObject* o = runtime->find(path);
        EXPECT_TRUE(o) << path;
        return o && o->activeInHierarchy();
    }
    engine::Vec3 positionOf(const std::string& path) const {
        engine::SceneObject* o = runtime->find(path);
        EXPECT_TRUE(o) << path;
        return o ? o->transform().position() : engine::Vec3{};
    }

    // Captured console lines holding the text.
    static int loggedCount(const std::string& text) {
        int n = 0;
        for (const auto& line : engine::Console::captured())
            if (line.find(text) != std::string::npos) ++n;
        return n;
    }
    static bool logged(const std::string& text) { return loggedCount(text) > 0; }

    // The scene run two frames more, then drawn once by a headless backend of the window's size.
    engine::Image screenshot() {
        frames(2);
        auto backend = engine::RenderBackend::createHeadless(options.width, options.height);
        EXPECT_TRUE(backend);
        if (!backend) return {};
        engine::RenderSystem system(backend.get());
        system.render(*runtime);
        return backend->readPixels();
    }
    // The colour at a pixel counted from the top left.
    static std::array<int, 3> pixel(const engine::Image& image, int x, int y) {
        const std::size_t at =
            (static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) + static_cast<std::size_t>(x)) * 4;
        return {image.rgba[at], image.rgba[at + 1], image.rgba[at + 2]};
    }
    // The colour of the pixel a world point lands on.
    std::array<int, 3> pixelAt(const engine::Image& image, engine::Vec3 world) const {
        const engine::Vec2 s = screenOf(world);
        return pixel(image, static_cast<int>(s.x), options.height - 1 - static_cast<int>(s.y));
    }

    const BootSceneOptions options;
    engine::Camera* camera2d = nullptr;
};
