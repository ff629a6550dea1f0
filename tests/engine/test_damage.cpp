// Frames that change nothing are neither drawn nor presented, and a frame that changes something
// draws only the rectangles it changed. A 100 x 100 camera, one world unit per pixel, centred on
// the origin (world y up, screen y down: world (0, 0) is pixel (50, 50)).
#include "runtime_fixture.h"

#include "engine/components.h"
#include "engine/render/backend.h"
#include "engine/render/damage.h"
#include "engine/render_system.h"
#include "engine/screen.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

namespace engine {
namespace {

TEST(DamageRegion, MergesWhatMeetsAndKeepsApartWhatDoesNot) {
    struct Case {
        const char* what;
        std::vector<PixelRect> added;
        std::vector<PixelRect> expected;
    };
    const Case cases[] = {
        {"apart", {{0, 0, 10, 10}, {20, 0, 10, 10}}, {{0, 0, 10, 10}, {20, 0, 10, 10}}},
        {"overlapping", {{0, 0, 10, 10}, {5, 5, 10, 10}}, {{0, 0, 15, 15}}},
        {"touching", {{0, 0, 10, 10}, {10, 0, 10, 10}}, {{0, 0, 20, 10}}},
        {"inside", {{0, 0, 10, 10}, {2, 2, 3, 3}}, {{0, 0, 10, 10}}},
        {"empty", {{0, 0, 0, 10}}, {}},
        // The new box grows over the first, then meets the second.
        {"chain", {{0, 0, 4, 4}, {8, 8, 4, 4}, {3, 3, 6, 6}}, {{0, 0, 12, 12}}},
    };
    for (const auto& c : cases) {
        DamageRegion region;
        for (const auto& r : c.added) region.add(r);
        EXPECT_EQ(region.rects(), c.expected) << c.what;
    }
    DamageRegion many;
    for (int i = 0; i <= static_cast<int>(DamageRegion::kMaxRects); ++i) many.add({i * 10, 0, 5, 5});
    EXPECT_EQ(many.rects(), (std::vector<PixelRect>{{0, 0, 85, 5}})) << "past the limit, one box";
}

Mesh square(float size, Color32 colour) {
    Mesh m;
    const float h = size / 2;
    m.vertices = {{-h, -h, 0}, {h, -h, 0}, {h, h, 0}, {-h, h, 0}};
    m.colors.assign(4, colour);
    m.triangles = {0, 1, 2, 0, 2, 3};
    return m;
}

class DamageTest : public RuntimeTest {
protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        Screen::setSize(100, 100);
        backend = RenderBackend::createHeadless(100, 100);
        ASSERT_TRUE(backend);
        system = std::make_unique<RenderSystem>(backend.get());
        runtime->onRender = [this] { system->render(*runtime); };
        runtime->onLabelsEnd = [this] { system->drawLabels(); };
        auto* camera = runtime->createObject("Camera")->addComponent<Camera>();
        camera->orthographicSize = 50;
        camera->object().transform().setLocalPosition({0, 0, -10});
        card = add("Card", {-20, 0, 0}, 20, {255, 255, 255, 255});
        add("Other", {30, 30, 0}, 10, {255, 0, 0, 255});
    }
    void TearDown() override {
        system.reset();
        RuntimeTest::TearDown();
        backend.reset();
    }
    SceneObject* add(const char* name, Vec3 at, float size, Color32 colour) {
        SceneObject* o = runtime->createObject(name);
        auto* r = o->addComponent<MeshRenderer>();
        r->mesh = square(size, colour);
        r->material = std::make_shared<Material>();
        o->transform().setLocalPosition(at);
        return o;
    }

    std::unique_ptr<RenderBackend> backend;
    std::unique_ptr<RenderSystem> system;
    SceneObject* card = nullptr;
};

TEST_F(DamageTest, AnUnchangedScenePresentsOnceThenNotUntilSomethingMoves) {
    runtime->stepFrame(1);
    EXPECT_EQ(backend->presentCount(), 1u);
    EXPECT_EQ(system->lastDamage().rects(), (std::vector<PixelRect>{{0, 0, 100, 100}})) << "the first frame is whole";
    runtime->stepFrame(30);
    for (int i = 0; i < 20; ++i) runtime->stepFrame(1);
    EXPECT_EQ(backend->presentCount(), 1u) << "nothing moved: nothing drawn, nothing presented";
    EXPECT_TRUE(system->lastDamage().empty());
    EXPECT_FALSE(system->presentedLastFrame());

    card->transform().setLocalPosition({-19, 0, 0});
    runtime->stepFrame(1);
    EXPECT_EQ(backend->presentCount(), 2u);
    EXPECT_TRUE(system->presentedLastFrame());
    runtime->stepFrame(1);
    EXPECT_EQ(backend->presentCount(), 2u) << "and still again";

    backend->invalidate();
    runtime->stepFrame(1);
    EXPECT_EQ(backend->presentCount(), 3u) << "a lost picture is drawn again";
    EXPECT_EQ(system->lastDamage().area(), 100 * 100);
}

TEST_F(DamageTest, AMovingCardDamagesOnlyItsOldAndNewRectangles) {
    // The card is 20 pixels square, centred at pixel (30, 50): pixels 20..40 across, 40..60 down;
    // damage takes one pixel more all round.
    struct Case {
        const char* what;
        Vec3 to;
        std::vector<PixelRect> expected;
    };
    const Case cases[] = {
        {"a small step: one box over both", {-15, 0, 0}, {{19, 39, 27, 22}}},
        {"far away: two boxes", {-20, -40, 0}, {{19, 39, 22, 22}, {19, 79, 22, 21}}},
    };
    for (const auto& c : cases) {
        card->transform().setLocalPosition({-20, 0, 0});
        runtime->stepFrame(1);
        runtime->stepFrame(1);
        ASSERT_TRUE(system->lastDamage().empty()) << c.what;
        card->transform().setLocalPosition(c.to);
        runtime->stepFrame(1);
        EXPECT_EQ(system->lastDamage().rects(), c.expected) << c.what;
    }
}

TEST_F(DamageTest, ColourOrderAndLabelsDamageWhatTheyTouch) {
    runtime->stepFrame(1);
    auto* other = runtime->find("Other")->getComponent<MeshRenderer>();
    // Red square: 10 pixels at pixel (80, 20), so 75..85 across, 15..25 down.
    other->mesh.colors.assign(4, Color32{0, 255, 0, 255});
    runtime->stepFrame(1);
    EXPECT_EQ(system->lastDamage().rects(), (std::vector<PixelRect>{{74, 14, 12, 12}})) << "a new colour";

    other->sortingOrder = -1;  // drawn before the card now: the order changed
    runtime->stepFrame(1);
    EXPECT_EQ(system->lastDamage().area(), 100 * 100) << "order changes draw everything";

    other->setEnabled(false);
    runtime->stepFrame(1);
    EXPECT_EQ(system->lastDamage().rects(), (std::vector<PixelRect>{{74, 14, 12, 12}})) << "gone";

    // A label for one frame: drawn where it stands, then taken away from there.
    system->makeCurrent();
    RenderSystem::label({Rect{5, 5, 40, 20}, "hi"});
    runtime->stepFrame(1);
    const auto shown = system->lastDamage().rects();
    ASSERT_FALSE(shown.empty());
    for (const auto& r : shown) EXPECT_TRUE((PixelRect{0, 0, 50, 30}).contains(r)) << r.x << "," << r.y;
    runtime->stepFrame(1);
    EXPECT_EQ(system->lastDamage().rects(), shown);
    runtime->stepFrame(1);
    EXPECT_TRUE(system->lastDamage().empty());
}

}  // namespace
}  // namespace engine
