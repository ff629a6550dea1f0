// Array and scatter copies of one sprite image: spacing and the attempt limit, seeded layouts that
// repeat and leave the shared generator alone, truncated areas, the exact default scale, and the
// placement helpers of the array.
#include "fixtures/graphics/graphics_fixture.h"

#include "engine/random.h"
#include "modifiers/copy_modifiers.h"

#include <cmath>
#include <functional>

namespace {

class CopyModifierTest : public GraphicsTest {
protected:
    void SetUp() override {
        GraphicsTest::SetUp();
        makeScene();
    }
    template <class M>
    std::pair<CSprite*, M*> withModifier(const std::function<void(M&)>& configure) {
        M* modifier = nullptr;
        CSprite* sprite = makeSprite("Copies", "test/white.png", [&](CSprite& s) {
            modifier = s.object().addComponent<M>();
            configure(*modifier);
            s.m_Modifiers.push_back(modifier);
        });
        frame();
        return {sprite, modifier};
    }
    static float distance(engine::Vec3 a, engine::Vec3 b) {
        return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
    }
    static std::vector<engine::Vec3> positions(const CQuadModifiers& m) {
        std::vector<engine::Vec3> out;
        for (const auto& q : m.m_QuadData) out.push_back(q.m_Position);
        return out;
    }
};

TEST_F(CopyModifierTest, ScatterKeepsCopiesApartAndStopsAfterAThousandAttempts) {
    auto [sprite, scatter] = withModifier<CScatter>([](CScatter& s) {
        s.m_Seed = 3;
        s.m_Radius = 100;
        s.m_Amount = 1000;
    });
    const auto& quads = scatter->m_QuadData;
    ASSERT_GT(quads.size(), 5u);
    EXPECT_LT(quads.size(), 60u);
    EXPECT_EQ(sprite->m_InternalQuadData.m_Quads.size(), quads.size());
    for (std::size_t i = 0; i < quads.size(); ++i) {
        EXPECT_FLOAT_EQ(quads[i].m_Scale, 1) << "the default range (1, 1) gives exactly 1";
        EXPECT_GE(quads[i].m_Position.x, -256);
        EXPECT_LT(quads[i].m_Position.x, 256);
        for (std::size_t j = i + 1; j < quads.size(); ++j) EXPECT_GE(distance(quads[i].m_Position, quads[j].m_Position), 100);
    }
}

TEST_F(CopyModifierTest, ASeedRepeatsTheLayoutAndLeavesTheSharedSequenceAlone) {
    engine::Random::shared().seed(99);
    auto [sprite, scatter] = withModifier<CScatter>([](CScatter& s) {
        s.m_Seed = 7;
        s.m_Radius = 20;
        s.m_MinMaxScale = {0.5f, 1.5f};
    });
    const auto first = positions(*scatter);
    ASSERT_EQ(first.size(), 10u);
    const engine::Random::State before = engine::Random::shared().state();
    sprite->Generate(false, true, true);
    EXPECT_EQ(positions(*scatter), first);
    EXPECT_EQ(engine::Random::shared().state(), before) << "a seeded run leaves the shared generator as it was";
    for (const auto& q : scatter->m_QuadData) {
        EXPECT_GE(q.m_Scale, 0.5f);
        EXPECT_LT(q.m_Scale, 1.5f);
    }

    scatter->m_Seed = -1;  // from the shared generator: each run is new, and uses it up
    sprite->Generate(false, true, true);
    const auto third = positions(*scatter);
    EXPECT_NE(engine::Random::shared().state(), before);
    sprite->Generate(false, true, true);
    EXPECT_NE(positions(*scatter), third);
}

TEST_F(CopyModifierTest, AreaAndOverlapEdges) {
    struct Case {
        const char* name;
        engine::Vec2 area;
        bool overlap;
        bool rotate;
        std::size_t count;
    };
    const Case cases[] = {
        {"width 1 truncates to x = 0", {1, 400}, false, true, 10},
        {"a point area fits one copy", {1, 1}, false, true, 1},
        {"a point area with overlap fits all", {1, 1}, true, false, 10},
    };
    for (const Case& c : cases) {
        auto [sprite, scatter] = withModifier<CScatter>([&](CScatter& s) {
            s.m_Seed = 11;
            s.m_Radius = 5;
            s.m_SizeOfArea = c.area;
            s.m_AllowOverlap = c.overlap;
            s.m_RandomRotation = c.rotate;
        });
        EXPECT_EQ(scatter->m_QuadData.size(), c.count) << c.name;
        for (const auto& q : scatter->m_QuadData) {
            EXPECT_EQ(q.m_Position.x, 0) << c.name;
            if (!c.rotate) {
                EXPECT_EQ(q.m_Rotation, 0) << c.name;
            }
        }
        runtime->destroy(&sprite->object());
        frame(0);
    }
}

// (The mesh build turns and scales a copy's position with the copy, so only unturned copies of
// scale 1 are drawn exactly at the placed positions.)
TEST_F(CopyModifierTest, ScatteredCopiesAreDrawnWhereTheyWerePlaced) {
    auto [sprite, scatter] = withModifier<CScatter>([](CScatter& s) {
        s.m_Seed = 5;
        s.m_Radius = 20;
        s.m_SizeOfArea = {180, 60};
        s.m_RandomRotation = false;
    });
    const auto& v = sprite->m_Components.m_Renderer->mesh.vertices;
    ASSERT_EQ(v.size(), 4 * scatter->m_QuadData.size());
    for (std::size_t q = 0; q < scatter->m_QuadData.size(); ++q) {
        const engine::Vec3 p = scatter->m_QuadData[q].m_Position;
        const float cx = (v[4 * q].x + v[4 * q + 1].x + v[4 * q + 2].x + v[4 * q + 3].x) / 4;
        const float cy = (v[4 * q].y + v[4 * q + 1].y + v[4 * q + 2].y + v[4 * q + 3].y) / 4;
        EXPECT_NEAR(cx, p.x, 0.01f) << "copy " << q;
        EXPECT_NEAR(cy, p.y, 0.01f) << "copy " << q;
    }
}

TEST_F(CopyModifierTest, ABakedScatterKeepsItsQuads) {
    auto [sprite, scatter] = withModifier<CScatter>([](CScatter& s) { s.m_Radius = 10; });
    const auto first = positions(*scatter);
    scatter->m_IsBaked = true;
    sprite->Generate(false, true, true);
    EXPECT_EQ(positions(*scatter), first);
}

TEST_F(CopyModifierTest, ArrayPlacesTheListedCopies) {
    auto [sprite, array] = withModifier<CArray>([](CArray& a) {
        a.AddQuad({-40, 0, 0}, 0, {0, 0, 1, 1});
        a.AddQuad({40, 10, 0}, 90, {0, 0, 0.5f, 0.5f});
    });
    ASSERT_EQ(array->m_QuadData.size(), 2u);
    EXPECT_EQ(array->m_QuadData[1].m_Position, (engine::Vec3{40, 10, 0}));
    EXPECT_EQ(array->m_QuadData[1].m_Rotation, 90);
    EXPECT_EQ(array->m_QuadData[1].m_Scale, 1);
    EXPECT_EQ(array->m_QuadData[1].m_UV, (engine::Vec4{0, 0, 0.5f, 0.5f}));
    EXPECT_EQ(sprite->m_InternalQuadData.m_Quads.size(), 2u);
    EXPECT_EQ(array->m_Total, 2);

    engine::Vec3 found{9, 9, 9};
    EXPECT_TRUE(array->IsMouseCloseToCoords({38, 12, 0}, 5, found));
    EXPECT_EQ(found, (engine::Vec3{40, 10, 0}));
    EXPECT_FALSE(array->IsMouseCloseToCoords({0, 0, 0}, 5, found));
    EXPECT_EQ(found, (engine::Vec3{0, 0, 0}));

    array->DeleteQuad({7, 7, 7});  // no match: nothing
    EXPECT_EQ(array->Size(), 2);
    array->DeleteQuad({-40, 0, 0});
    EXPECT_EQ(array->Size(), 1);
    ASSERT_EQ(array->m_QuadData.size(), 1u);
    EXPECT_EQ(array->m_QuadData[0].m_Position, (engine::Vec3{40, 10, 0}));
}

TEST_F(CopyModifierTest, AddQuadAtTheSamePositionTwice) {
    for (bool duplicates : {false, true}) {
        CArray array;
        array.m_DuplicatePositionsAllowed = duplicates;
        array.AddQuad({10, 20, 0}, 0, {});
        array.AddQuad({10, 20, 0}, 30, {});
        array.AddQuad({10, 20.001f, 0}, 0, {});
        EXPECT_EQ(array.Size(), duplicates ? 3 : 2) << duplicates;
        EXPECT_EQ(array.m_Total, array.Size());
    }
}

}  // namespace
