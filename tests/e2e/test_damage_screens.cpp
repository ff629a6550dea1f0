// Drawing only what changed must not change a pixel: a scripted Klondike game drawn twice, every
// frame, once with damage tracking and once drawn whole, gives the same picture each frame.
#include "support/boot_scene.h"

#include "cards/card.h"
#include "cards/klondike.h"
#include "engine/image.h"
#include "engine/render/backend.h"
#include "engine/render_system.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace {

// Plays a scripted Klondike game and draws each frame into two headless targets, one with damage
// tracking and one without, then compares the two pictures. The runtime's onRender hook renders
// both; onLabelsEnd adds the labels to both and only then calls compare(), when the frames are
// complete. compare() notes the first mismatch and goes on counting, and the test judges the
// totals at the end.
class DamageScreensTest : public BootSceneTest {
protected:
    DamageScreensTest() : BootSceneTest({.width = 540, .height = 960, .seed = 11, .tap = kQuickTapBriefSettle}) {}

    void SetUp() override {
        // SDL reads this variable when its video part starts, so it is set before the targets are
        // created.
        SDL_setenv("SDL_VIDEODRIVER", "dummy", 1);
        trackedTarget = engine::RenderBackend::createHeadless(540, 960);
        wholeTarget = engine::RenderBackend::createHeadless(540, 960);
        ASSERT_TRUE(trackedTarget && wholeTarget);
        tracked = std::make_unique<engine::RenderSystem>(trackedTarget.get());
        whole = std::make_unique<engine::RenderSystem>(wholeTarget.get());
        // With tracking off this one supplies the reference picture.
        whole->damageTracking = false;
        runtime_ready = false;
        BootSceneTest::SetUp();
        tracked->makeCurrent();
        runtime->onRender = [this] {
            tracked->render(*runtime);
            whole->render(*runtime);
        };
        runtime->onLabelsEnd = [this] {
            tracked->drawLabels();
            whole->drawLabels();
            compare();
        };
        runtime_ready = true;
    }
    void TearDown() override {
        // The hooks capture this and use both render systems, so they are cleared before anything
        // they reach is torn down.
        runtime->onRender = nullptr;
        runtime->onLabelsEnd = nullptr;
        render->makeCurrent();
        BootSceneTest::TearDown();
        // The render systems hold plain pointers to the targets and therefore go first.
        tracked.reset();
        whole.reset();
        trackedTarget.reset();
        wholeTarget.reset();
    }

    void compare() {
        if (!runtime_ready) return;
        ++framesCompared;
        if (tracked->presentedLastFrame()) ++presents;
        // An area of 0 or of the full 540 * 960 = 518400 pixels does not count as partial.
        const auto area = tracked->lastDamage().area();
        if (area > 0 && area < 540 * 960) ++partialFrames;
        const engine::Image a = trackedTarget->readPixels(), b = wholeTarget->readPixels();
        ASSERT_EQ(a.rgba.size(), b.rgba.size());
        std::size_t differing = 0;
        // Four bytes make a pixel; the fourth, alpha, is left out of the comparison.
        for (std::size_t i = 0; i < a.rgba.size(); i += 4)
            if (a.rgba[i] != b.rgba[i] || a.rgba[i + 1] != b.rgba[i + 1] || a.rgba[i + 2] != b.rgba[i + 2]) ++differing;
        // framesCompared was raised above, so the first frame is 1 and 0 can stand for no
        // difference.
        if (differing && !firstDifference) {
            firstDifference = framesCompared;
            differingPixels = differing;
            a.savePng("damage-tracked.png");
            b.savePng("damage-whole.png");
        }
    }

    std::unique_ptr<engine::RenderBackend> trackedTarget, wholeTarget;
    std::unique_ptr<engine::RenderSystem> tracked, whole;
    bool runtime_ready = false;
    int framesCompared = 0, presents = 0, partialFrames = 0;
    int firstDifference = 0;
    std::size_t differingPixels = 0;
};

TEST_F(DamageScreensTest, TrackedFramesMatchWholeFramesThroughAKlondikeGame) {
    tap("Title/KlondikeButton");
    frames(30);
    auto* klondike = runtime->find("Shell/Klondike")->getComponent<CSolitaire>();
    ASSERT_TRUE(klondike);
    for (int i = 0; i < 4; ++i) tap("Shell/Klondike/Stock");

    // A card picked up from the last column, carried round and let go where it came from.
    const engine::Vec3 from = klondike->m_Columns[6].m_Cards.back().m_Card->transform().position();
    press(from);
    // Step 40 reaches from.x - 240, from.y - 160, the very point where the press is lifted.
    for (int step = 1; step <= 40; ++step) moveTo({from.x - 6.0f * static_cast<float>(step), from.y - 4.0f * static_cast<float>(step), 0});
    lift({from.x - 240, from.y - 160, 0}, 30);

    frames(60);  // the clock ticks on, nothing else moves
    tap("Shell/HUD/PauseButton");
    tap("Shell/PauseDialog/ResumeButton");
    frames(20);
    tap("Shell/HUD/PauseButton");
    tap("Shell/PauseDialog/HomeButton");
    frames(30);

    EXPECT_EQ(firstDifference, 0) << differingPixels << " pixels differ first at frame " << firstDifference
                                  << " of " << framesCompared << " (damage-tracked.png, damage-whole.png)";
    // Without this the test would also pass if tracking redrew the whole screen each time.
    EXPECT_GT(partialFrames, 20) << "frames that drew only part of the screen";
    EXPECT_LT(presents, framesCompared) << "frames that changed nothing presented nothing";
}

}  // namespace
