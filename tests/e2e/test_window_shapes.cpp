// The game in windows of several shapes: the cameras keep the whole designed screen in view, so
// the title and a Klondike deal are never cut off; the HUD band sits at the top edge of the view;
// a dialog's dimming overlay covers the whole window.
#include "support/boot_scene.h"

#include "cards/klondike.h"
#include "core/game.h"
#include "engine/components.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Shape {
    int width, height;
};

class WindowShapeTest : public BootSceneTest, public ::testing::WithParamInterface<Shape> {
protected:
    WindowShapeTest() : BootSceneTest({.width = GetParam().width, .height = GetParam().height, .seed = 20261227}) {}
    void SetUp() override {
        BootSceneTest::SetUp();
        const CUIData& ui = Game::Instance()->m_UIData;
        halfWidth = ui.m_CalcPixelWidth / 2;
        halfHeight = camera2d->orthographicSize;
    }
    // Every drawn thing under the object lies inside the view (the HUD's band reaches a few units
    // past the top edge on purpose, to hide its rounded top corners).
    static constexpr float kSlack = 6;
    void expectInView(const std::string& path) {
        engine::SceneObject* root = runtime->find(path);
        ASSERT_TRUE(root) << path;
        int checked = 0;
        for (engine::MeshRenderer* r : root->getComponentsInChildren<engine::MeshRenderer>()) {
            if (!r->enabled() || r->mesh.vertices.empty()) continue;
            const engine::Bounds b = r->bounds();
            const engine::Vec3 lo = b.center - b.extents, hi = b.center + b.extents;
            const std::string who = r->object().path();
            EXPECT_GE(lo.x, -halfWidth - kSlack) << who;
            EXPECT_LE(hi.x, halfWidth + kSlack) << who;
            EXPECT_GE(lo.y, -halfHeight - kSlack) << who;
            EXPECT_LE(hi.y, halfHeight + kSlack) << who;
            ++checked;
        }
        EXPECT_GT(checked, 0) << path;
    }
    engine::Bounds boundsOf(const std::string& path) {
        engine::SceneObject* o = runtime->find(path);
        EXPECT_TRUE(o) << path;
        auto renderers = o ? o->getComponentsInChildren<engine::MeshRenderer>() : std::vector<engine::MeshRenderer*>{};
        EXPECT_FALSE(renderers.empty()) << path;
        return renderers.empty() ? engine::Bounds{} : renderers.front()->bounds();
    }

    float halfWidth = 0, halfHeight = 0;
};

TEST_P(WindowShapeTest, TheWholeGameStaysInViewAndTheOverlaysCoverIt) {
    // The designed 1080 x 1920 screen is always inside the view.
    EXPECT_GE(halfWidth, 540 - 0.01f);
    EXPECT_GE(halfHeight, 960 - 0.01f);
    expectInView("Title");

    tap("Title/KlondikeButton");
    ASSERT_TRUE(active("Shell/Klondike"));
    expectInView("Cards");
    expectInView("Shell/Klondike");
    expectInView("Shell/HUD");

    // The HUD band and the score labels meet the top edge whatever the window's height.
    const engine::Bounds bar = boundsOf("Shell/HUD/Bar");
    EXPECT_NEAR(bar.center.y + bar.extents.y, halfHeight, kSlack);
    const float score = runtime->find("Shell/Klondike/ScoreValue")->transform().position().y;
    EXPECT_GT(score, bar.center.y - bar.extents.y);
    EXPECT_LT(score, halfHeight);

    tap("Shell/HUD/PauseButton");
    ASSERT_TRUE(active("Shell/PauseDialog"));
    const engine::Bounds overlay = boundsOf("Shell/PauseDialog/Overlay");
    EXPECT_LE(overlay.center.x - overlay.extents.x, -halfWidth);
    EXPECT_GE(overlay.center.x + overlay.extents.x, halfWidth);
    EXPECT_LE(overlay.center.y - overlay.extents.y, -halfHeight);
    EXPECT_GE(overlay.center.y + overlay.extents.y, halfHeight);
}

TEST_P(WindowShapeTest, EveryTableFitsTheView) {
    // Each table from the title, its cards and screen inside the view, then home again.
    const char* tables[][2] = {{"Title/KlondikeButton", "Shell/Klondike"}, {"Title/PyramidButton", "Shell/Pyramid"},
                               {"Title/ClockButton", "Shell/Clock"},       {"Title/MemoryButton", "Shell/Memory"},
                               {"Title/PairsButton", "Shell/Pairs"},       {"Title/HighLowButton", "Shell/HighLow"}};
    for (const auto& [button, screen] : tables) {
        SCOPED_TRACE(screen);
        tap(button);
        ASSERT_TRUE(active(screen));
        frames(60);  // deals that fly their cards in have landed
        expectInView(screen);
        expectInView("Cards");
        pressBack();  // the pause dialog
        frames(30);
        pressBack();
        frames(60);
        ASSERT_TRUE(active("Title")) << "back on the title";
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, WindowShapeTest,
                         ::testing::Values(Shape{1080, 1920}, Shape{1920, 1080}, Shape{1000, 1000}, Shape{1080, 2400},
                                           Shape{720, 1280}),
                         [](const auto& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

}  // namespace
