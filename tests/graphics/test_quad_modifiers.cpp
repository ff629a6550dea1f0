// Quad modifiers: circle and grid copies of one image as generated data and as drawn quads, the
// guards against dividing by a count of zero, baked and component-driven modifiers, the stretch
// between two objects, and the placement helpers that follow another graphic (CAlignment, CSnapTo).
#include "fixtures/graphics/graphics_fixture.h"

#include "graphics/quad_modifiers.h"
#include "graphics/text_effects.h"

#include <cmath>

namespace {

class QuadModifierTest : public GraphicsTest {
protected:
    void SetUp() override {
        GraphicsTest::SetUp();
        makeScene();
    }

    // A sprite of `filename` listing one modifier of type M, configured before the sprite starts.
    template <class M>
    std::pair<CSprite*, M*> withModifier(const std::string& name, const std::string& filename,
                                         const std::function<void(M&)>& configure) {
        M* modifier = nullptr;
        CSprite* sprite = makeSprite(name, filename, [&](CSprite& s) {
            modifier = s.object().addComponent<M>();
            configure(*modifier);
            s.m_Modifiers.push_back(modifier);
        });
        frame();
        return {sprite, modifier};
    }

    // The centre of every drawn quad in the sprite's own space.
    static std::vector<engine::Vec2> quadCentres(const CSprite& sprite) {
        std::vector<engine::Vec2> out;
        const engine::MeshRenderer* r = sprite.m_Components.m_Renderer.get();
        if (!r) return out;
        const auto& v = r->mesh.vertices;
        for (std::size_t q = 0; q + 3 < v.size(); q += 4)
            out.push_back({(v[q].x + v[q + 1].x + v[q + 2].x + v[q + 3].x) / 4, (v[q].y + v[q + 1].y + v[q + 2].y + v[q + 3].y) / 4});
        return out;
    }
};

constexpr float kR = 60;

TEST_F(QuadModifierTest, CircleArrayPutsCopiesRoundTheCircle) {
    struct Case {
        const char* name;
        int amount, start, end;
        bool lastOnEnd, rotate;
        std::vector<engine::Vec2> centres;  // expected, in order
    };
    const Case cases[] = {
        {"four, 0 to 360", 4, 0, 360, false, false, {{0, kR}, {kR, 0}, {0, -kR}, {-kR, 0}}},
        {"last on the end angle", 4, 0, 360, true, false, {{0, kR}, {kR * 0.8660254f, -kR / 2}, {-kR * 0.8660254f, -kR / 2}, {0, kR}}},
        // (A copy turned by exactly 180 degrees takes the mesh build's special case of that angle.)
        {"turned copies", 3, 0, 360, false, true, {{0, kR}, {kR * 0.8660254f, -kR / 2}, {-kR * 0.8660254f, -kR / 2}}},
        {"one copy with the last on the end", 1, 30, 90, true, false, {{kR / 2, kR * 0.8660254f}}},
        {"no copies", 0, 90, 180, false, false, {{kR, 0}}},
    };
    for (const Case& c : cases) {
        auto [sprite, circle] = withModifier<CCircleArray>(c.name, "test/white.png", [&](CCircleArray& m) {
            m.m_Amount = c.amount;
            m.m_StartAngle = c.start;
            m.m_EndAngle = c.end;
            m.m_Radius = kR;
            m.m_LastQuadIsStartAngle = c.lastOnEnd;
            m.m_RotateQuads = c.rotate;
        });
        EXPECT_FALSE(std::isnan(circle->m_AngleDiv)) << c.name;
        ASSERT_EQ(circle->m_QuadData.size(), c.centres.size()) << c.name;
        EXPECT_EQ(sprite->m_InternalQuadData.m_Quads.size(), c.centres.size()) << c.name;
        const std::vector<engine::Vec2> drawn = quadCentres(*sprite);
        ASSERT_EQ(drawn.size(), c.centres.size()) << c.name;
        for (std::size_t i = 0; i < drawn.size(); ++i) {
            EXPECT_NEAR(drawn[i].x, c.centres[i].x, 0.01f) << c.name << " copy " << i;
            EXPECT_NEAR(drawn[i].y, c.centres[i].y, 0.01f) << c.name << " copy " << i;
        }
    }
}

// The copies show the whole image, upright: a ring of the quadrant image has red at each copy's
// top left.
TEST_F(QuadModifierTest, CopiesShowTheImage) {
    withModifier<CCircleArray>("Ring", "test/quadrants.png", [](CCircleArray& m) {
        m.m_Amount = 4;
        m.m_EndAngle = 360;
        m.m_Radius = kR;
    });
    const engine::Image shot = screenshot();
    keep(shot, "circle_array");
    const engine::Vec2 centres[] = {{0, kR}, {kR, 0}, {0, -kR}, {-kR, 0}};
    for (engine::Vec2 c : centres) {
        EXPECT_TRUE(at(shot, c.x - 10, c.y + 10).near(gfx::kRed)) << c.x << "," << c.y << at(shot, c.x - 10, c.y + 10);
        EXPECT_TRUE(at(shot, c.x + 10, c.y - 10).near(gfx::kYellow)) << c.x << "," << c.y;
    }
}

TEST_F(QuadModifierTest, GridLaysCopiesInColumnsAndRows) {
    auto [sprite, grid] = withModifier<CGridModifier>("Grid", "test/white.png", [](CGridModifier&) {});
    // A 10 x 20 image: the grid reads the image's trimmed size.
    auto image = std::make_shared<Pellux::CImageData>(*sprite->m_InternalQuadData.m_AtlasData);
    image->m_MetaData.m_TrimSize = {10, 20};
    sprite->m_InternalQuadData.m_AtlasData = image;
    struct Case {
        engine::Vec2 size, padding;
        std::vector<engine::Vec3> positions;
    };
    const Case cases[] = {
        {{2, 1}, {0, 0}, {{5, -10, 0}, {15, -10, 0}}},
        {{1, 2}, {0, 0}, {{5, -10, 0}, {5, 10, 0}}},
        {{2, 1}, {-1, 0.5f}, {{-5, 0, 0}, {5, 0, 0}}},
        {{0, 3}, {0, 0}, {}},
    };
    for (const Case& c : cases) {
        grid->m_GridSize = c.size;
        grid->m_Padding = c.padding;
        grid->Process(sprite);
        ASSERT_EQ(grid->m_QuadData.size(), c.positions.size()) << c.size.x << "x" << c.size.y;
        for (std::size_t i = 0; i < c.positions.size(); ++i) EXPECT_EQ(grid->m_QuadData[i].m_Position, c.positions[i]) << i;
    }

    // Without an atlas image there is nothing to copy.
    sprite->m_InternalQuadData.m_AtlasData = nullptr;
    grid->m_GridSize = {3, 3};
    grid->Process(sprite);
    EXPECT_TRUE(grid->m_QuadData.empty());
}

TEST_F(QuadModifierTest, BakedAndComponentDrivenModifiersKeepTheirData) {
    auto [sprite, circle] = withModifier<CCircleArray>("Circle", "test/white.png", [](CCircleArray& m) {
        m.m_Amount = 3;
        m.m_EndAngle = 360;
    });
    ASSERT_EQ(circle->m_QuadData.size(), 3u);
    circle->m_Amount = 6;
    struct Case {
        const char* name;
        bool baked;
        enums::_ModifierType type;
        bool refresh;
        std::size_t expected;
    };
    const Case cases[] = {
        {"baked", true, enums::_ModifierType::PreProcess, true, 3},
        {"driven by a component", false, enums::_ModifierType::ViaComponent, true, 3},
        {"not refreshed while running", false, enums::_ModifierType::Runtime, false, 3},
        {"free to run", false, enums::_ModifierType::Runtime, true, 6},
    };
    for (const Case& c : cases) {
        circle->m_IsBaked = c.baked;
        circle->m_Type = c.type;
        circle->m_RefreshOnRun = c.refresh;
        circle->Process(sprite);
        EXPECT_EQ(circle->m_QuadData.size(), c.expected) << c.name;
    }
}

TEST_F(QuadModifierTest, StretchFollowsTheDistanceWithoutDrifting) {
    engine::SceneObject* from = runtime->createObject("From");
    engine::SceneObject* to = runtime->createObject("To");
    from->transform().setPosition({0, -30, 0});
    to->transform().setPosition({0, 70, 0});
    auto [sprite, stretch] = withModifier<CResizeUsingAspect>("Bar", "test/white.png", [&](CResizeUsingAspect& m) {
        m.m_BaseObject = from;
        m.m_ScalePoint = to;
        m.m_OriginalSize = {20, 40};
    });
    EXPECT_EQ(sprite->m_Misc.m_AddToSize, (engine::Vec2{20, 100}));
    EXPECT_FLOAT_EQ(sprite->m_Offset.y, -30);  // grown by 60: half of it down
    EXPECT_TRUE(stretch->m_QuadData.empty());
    for (int i = 0; i < 3; ++i) sprite->Generate(false, true, true);
    EXPECT_FLOAT_EQ(sprite->m_Offset.y, -30);
    to->transform().setPosition({0, 10, 0});
    stretch->Process(sprite);
    EXPECT_EQ(sprite->m_Misc.m_AddToSize, (engine::Vec2{20, 40}));
    EXPECT_FLOAT_EQ(sprite->m_Offset.y, 0);

    // Without both objects nothing changes.
    stretch->m_ScalePoint = nullptr;
    sprite->m_Misc.m_AddToSize = {1, 1};
    stretch->Process(sprite);
    EXPECT_EQ(sprite->m_Misc.m_AddToSize, (engine::Vec2{1, 1}));
}

// ---- placement helpers ----------------------------------------------------------------------------

TEST_F(QuadModifierTest, AlignmentStretchesOntoItsParent) {
    CSprite* parent = makeSprite("Parent", "test/white.png", [](CSprite& s) {
        s.m_Misc.m_SetAsActualSize = true;
        s.m_Misc.m_AddToSize = {200, 100};
    });
    CSprite* placed = makeSprite("Placed", "test/white.png", [](CSprite& s) { s.m_Misc.m_SetAsActualSize = true; });
    frame();
    auto* align = runtime->createObject("Align")->addComponent<CAlignment>();
    struct Case {
        enums::_ALIGNMENT mode;
        engine::Vec4 margin;
        engine::Vec2 expected;
    };
    const Case cases[] = {
        {enums::_ALIGNMENT::StretchAll, {0, 0, 0, 0}, {200, 100}},
        {enums::_ALIGNMENT::StretchAll, {10, 5, 20, 15}, {230, 120}},
        {enums::_ALIGNMENT::StretchHorizontal, {10, 0, 10, 0}, {220, 120}},  // height kept
        {enums::_ALIGNMENT::StretchVertical, {0, 0, 0, 0}, {220, 120}},
    };
    align->m_ParentGraphic = parent;
    align->m_BaseGraphic = placed;
    for (const Case& c : cases) {
        align->m_StretchDirection = c.mode;
        align->m_Margin = c.margin;
        align->UpdateFromMessage();
        EXPECT_EQ(placed->m_Misc.m_AddToSize, c.expected) << engine::enumName(c.mode);
        EXPECT_NEAR(placed->m_Components.m_Renderer->bounds().size().x, c.expected.x, 0.01f) << engine::enumName(c.mode);
    }
    // Missing references leave everything alone.
    align->m_ParentGraphic = nullptr;
    placed->m_Misc.m_AddToSize = {1, 1};
    align->UpdateFromMessage();
    EXPECT_EQ(placed->m_Misc.m_AddToSize, (engine::Vec2{1, 1}));
}

TEST_F(QuadModifierTest, SnapToKeepsASpriteAtAPointOfAnother) {
    CSprite* reference = makeSprite("Reference", "test/white.png", [](CSprite& s) {
        s.m_Misc.m_SetAsActualSize = true;
        s.m_Misc.m_AddToSize = {100, 40};
    });
    CSprite* follower = makeSprite("Follower", "test/white.png", [](CSprite& s) { s.m_GraphicDepth = -3; });
    frame();
    auto* snapObject = runtime->createObject("Snap");
    snapObject->setActive(false);
    auto* snap = snapObject->addComponent<CSnapTo>();
    snap->m_Sprite = reference;
    snap->m_SpriteToUpdate = follower;
    snap->m_Offset = {5, 1, 0};
    snapObject->setActive(true);
    struct Case {
        enums::_ORIGIN point;
        engine::Vec3 expected;
    };
    const Case cases[] = {
        {enums::_ORIGIN::TopCenter, {5, 21, -3}},
        {enums::_ORIGIN::Center, {5, 1, -3}},
        {enums::_ORIGIN::BottomLeft, {-45, -19, -3}},
    };
    for (const Case& c : cases) {
        snap->m_SnapTo = c.point;
        frame();
        EXPECT_EQ(follower->transform().position(), c.expected) << engine::enumName(c.point);
    }
    reference->object().transform().setPosition({30, -20, 0});
    snap->m_SnapTo = enums::_ORIGIN::TopCenter;
    frame();
    EXPECT_EQ(follower->transform().position(), (engine::Vec3{35, 1, -3}));
}

}  // namespace
