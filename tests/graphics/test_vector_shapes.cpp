// Vector shapes: the triangle counts and corner positions of every builder (segments, the clamped
// step, the end of a partial circle, star points, the rounded rectangle's fallback, degenerate
// sector triangles, collapsed shapes), texturing, the screenshot of a few shapes, and the sweep of
// CVectorAnim with its loop, its finish messages and a sweep without a duration.
#include "fixtures/graphics/graphics_fixture.h"

#include "graphics/vector_shapes.h"

#include <cmath>
#include <set>

namespace {

// Counts the finish messages of a sweep.
class SweepProbe : public engine::Behaviour {
public:
    int finished = 0;
    static void describe(engine::ClassInfo& info) { info.target("Finished", &SweepProbe::Finished); }
    void Finished() { ++finished; }
};

}  // namespace

ENGINE_COMPONENT(SweepProbe, void)

namespace {

using Shape = CVectorShapes::_ShapeType;

class VectorShapeTest : public GraphicsTest {
protected:
    void SetUp() override {
        GraphicsTest::SetUp();
        makeScene();
    }

    CVectorShapes* makeShape(const std::string& name, const std::function<void(CVectorShapes&)>& configure) {
        engine::SceneObject* obj = runtime->createObject(name);
        obj->setActive(false);
        CVectorShapes* shape = obj->addComponent<CVectorShapes>();
        shape->m_Filename = "test/white.png";
        configure(*shape);
        obj->setActive(true);
        frame();
        return shape;
    }

    static const std::vector<CSingleQuadData>& tris(const CVectorShapes* s) { return s->InternalQuadData()->m_Quads; }

    static float area(const CSingleQuadData& t) {
        const engine::Vec3 a = t.m_SingleVerts[0], b = t.m_SingleVerts[1], c = t.m_SingleVerts[2];
        return std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) / 2;
    }
    static float totalArea(const CVectorShapes* s) {
        float sum = 0;
        for (const auto& t : tris(s)) sum += area(t);
        return sum;
    }
};

constexpr float kPi = 3.14159265f;

TEST_F(VectorShapeTest, BuildersMakeTheirTriangles) {
    struct Case {
        const char* name;
        std::function<void(CVectorShapes&)> configure;
        std::size_t triangles;
        float area;  // of all triangles together
        float tolerance;
    };
    const float r = 50;
    const float circle15 = 15 * 0.5f * r * r * std::sin(24 * kPi / 180);  // 15 slices of 24 degrees
    const Case cases[] = {
        {"rectangle", [](CVectorShapes& s) { s.m_Size = {100, 60}; }, 2, 6000, 0.01f},
        {"three slices across", [](CVectorShapes& s) { s.m_Size = {100, 60}; s.m_SliceType = CVectorShapes::_RectSliceType::Slice3_Horizontal; s.m_CornerSize = 20; }, 6, 6000, 0.01f},
        {"three slices up", [](CVectorShapes& s) { s.m_Size = {60, 100}; s.m_SliceType = CVectorShapes::_RectSliceType::Slice3_Vertical; s.m_CornerSize = 20; }, 6, 6000, 0.01f},
        {"triangle", [](CVectorShapes& s) { s.m_Type = Shape::Triangle; s.m_Size = {100, 60}; }, 1, 3000, 0.01f},
        {"circle, step 15", [](CVectorShapes& s) { s.m_Type = Shape::Circle; s.m_Size = {100, 100}; s.m_StepAngle = 15; }, 15, circle15, 0.5f},
        {"step 2 is 3", [](CVectorShapes& s) { s.m_Type = Shape::Circle; s.m_Size = {100, 100}; s.m_StepAngle = 2; }, 3, 3 * 0.5f * r * r * std::sin(120 * kPi / 180), 0.5f},
        {"circle 0 to 100", [](CVectorShapes& s) { s.m_Type = Shape::Circle; s.m_Size = {100, 100}; s.m_StartEndAngles = {0, 100}; }, 5, 0, -1},
        {"ring", [](CVectorShapes& s) { s.m_Type = Shape::Arc; s.m_Size = {100, 100}; s.m_InnerRadius = {60, 60}; s.m_StepAngle = 4; }, 8, 4 * 0.5f * (50 * 50 - 30 * 30), 0.5f},
        {"rounded rectangle", [](CVectorShapes& s) { s.m_Type = Shape::ChamferRectangle; s.m_Size = {100, 60}; s.m_CornerSize = 10; s.m_StepAngle = 36; }, 6 + 4 * 9, 6000 - (4 - kPi) * 100, 8},
        {"rounded with corner 1", [](CVectorShapes& s) { s.m_Type = Shape::ChamferRectangle; s.m_Size = {100, 60}; s.m_CornerSize = 1; }, 2, 6000, 0.01f},
        {"collapsed", [](CVectorShapes& s) { s.m_Type = Shape::Circle; s.m_Solid = false; }, 15, 0, 0.0f},
        {"nothing to sweep", [](CVectorShapes& s) { s.m_Type = Shape::Circle; s.m_StartEndAngles = {0, 0}; }, 0, 0, 0.0f},
    };
    for (const Case& c : cases) {
        CVectorShapes* s = makeShape(c.name, c.configure);
        EXPECT_EQ(tris(s).size(), c.triangles) << c.name;
        if (c.tolerance >= 0) {
            EXPECT_NEAR(totalArea(s), c.area, c.tolerance) << c.name;
        }
        EXPECT_EQ(s->m_Components.m_Renderer->mesh.triangles.size(), 3 * c.triangles) << c.name;
        EXPECT_FALSE(s->IsDirty()) << c.name;
    }
}

TEST_F(VectorShapeTest, RoundShapesFollowTheirAngles) {
    CVectorShapes* partial = makeShape("Partial", [](CVectorShapes& s) {
        s.m_Type = Shape::Circle;
        s.m_Size = {100, 60};
        s.m_StartEndAngles = {0, 100};
    });
    EXPECT_FLOAT_EQ(partial->m_StepAngle, 15);
    // Segments of 24 degrees; the last ends at 100, measured from up towards +x on the ellipse.
    const engine::Vec3 first = tris(partial).front().m_SingleVerts[1];
    EXPECT_NEAR(first.x, 0, 1e-4f);
    EXPECT_NEAR(first.y, 30, 1e-4f);
    const engine::Vec3 end = tris(partial).back().m_SingleVerts[2];
    EXPECT_NEAR(end.x, 50 * std::sin(100 * kPi / 180), 1e-3f);
    EXPECT_NEAR(end.y, 30 * std::cos(100 * kPi / 180), 1e-3f);

    CVectorShapes* star = makeShape("Star", [](CVectorShapes& s) {
        s.m_Type = Shape::Star;
        s.m_Size = {100, 100};
        s.m_StepAngle = 10;
        s.m_PointHeightOffset = 20;
        s.m_StartEndAngles = {30, 90};  // ignored
    });
    ASSERT_EQ(tris(star).size(), 10u);
    std::set<std::pair<int, int>> points;
    for (const auto& t : tris(star))
        for (std::size_t k = 1; k < 3; ++k) {
            const engine::Vec3 p = t.m_SingleVerts[k];
            const float d = std::sqrt(p.x * p.x + p.y * p.y);
            EXPECT_TRUE(std::abs(d - 50) < 1e-3f || std::abs(d - 70) < 1e-3f) << d;
            if (std::abs(d - 70) < 1e-3f) points.insert({static_cast<int>(std::lround(p.x)), static_cast<int>(std::lround(p.y))});
        }
    EXPECT_EQ(points.size(), 5u);
    EXPECT_EQ(points.count({0, 70}), 1u);

    CVectorShapes* sector = makeShape("Sector", [](CVectorShapes& s) {
        s.m_Type = Shape::Arc;
        s.m_Size = {100, 100};
    });
    ASSERT_EQ(tris(sector).size(), 30u);
    for (std::size_t i = 1; i < tris(sector).size(); i += 2) EXPECT_FLOAT_EQ(area(tris(sector)[i]), 0) << i;
    EXPECT_NEAR(totalArea(sector), 15 * 0.5f * 2500 * std::sin(24 * kPi / 180), 0.5f);
}

TEST_F(VectorShapeTest, ShapesAreDrawnInTheirColourAndImage) {
    makeShape("Disc", [](CVectorShapes& s) {
        s.m_Type = Shape::Circle;
        s.m_Size = {80, 80};
        s.m_StepAngle = 60;
        s.m_ColourAndMaterial.m_Colour = {1, 0, 0, 1};
        s.transform().setPosition({-50, 50, 0});
    });
    makeShape("Picture", [](CVectorShapes& s) {
        s.m_Filename = "test/quadrants.png";
        s.m_Size = {60, 60};
        s.transform().setPosition({50, -50, 0});
    });
    const engine::Image shot = screenshot();
    keep(shot, "vector_shapes");
    EXPECT_TRUE(at(shot, -50, 50).near(gfx::kRed)) << at(shot, -50, 50);
    EXPECT_FALSE(at(shot, -50, 95).near(gfx::kRed)) << at(shot, -50, 95);  // outside the 40 radius
    // The image spread over the rectangle, upright.
    EXPECT_TRUE(at(shot, 30, -30).near(gfx::kRed)) << at(shot, 30, -30);
    EXPECT_TRUE(at(shot, 70, -30).near(gfx::kGreen)) << at(shot, 70, -30);
    EXPECT_TRUE(at(shot, 30, -70).near(gfx::kBlue)) << at(shot, 30, -70);
    EXPECT_TRUE(at(shot, 70, -70).near(gfx::kYellow)) << at(shot, 70, -70);
}

TEST_F(VectorShapeTest, AnUnknownImageChangesNothingUnlessForced) {
    CVectorShapes* s = makeShape("Shape", [](CVectorShapes&) {});
    const auto material = s->m_Components.m_Renderer->material;
    ASSERT_TRUE(material && material->mainTexture);
    s->SetTexture("test/missing.png", false);
    ASSERT_TRUE(s->m_Components.m_Renderer);
    EXPECT_EQ(s->m_Components.m_Renderer->material, material);
    EXPECT_EQ(s->m_Components.m_Renderer->mesh.triangles.size(), 6u);
    s->SetTexture("test/missing.png", true);
    ASSERT_TRUE(s->m_Components.m_Renderer->material);
    EXPECT_FALSE(s->m_Components.m_Renderer->material->mainTexture);
    EXPECT_EQ(s->m_Components.m_Renderer->mesh.triangles.size(), 6u);
}

TEST_F(VectorShapeTest, SweepFillsTheShapeAndLoops) {
    CVectorShapes* shape = makeShape("Pie", [](CVectorShapes& s) {
        s.m_Type = Shape::Circle;
        s.m_Size = {100, 100};
        s.m_StepAngle = 10;  // segments of 36 degrees
        s.m_StartEndAngles = {0, 0};
    });
    engine::SceneObject* obj = runtime->createObject("Sweep");
    obj->setActive(false);
    auto* probe = obj->addComponent<SweepProbe>();
    auto* sweep = obj->addComponent<CVectorAnim>();
    sweep->m_VectorShapeComp = shape;
    sweep->m_StartAngle = 0;
    sweep->m_EndAngle = 360;
    sweep->m_Time = 2;
    ComponentMessenger::MessageData record;
    record.m_Script = probe;
    record.m_Methods = {"Finished"};
    sweep->m_OnFinishMessages.push_back(record);
    obj->setActive(true);

    frames(50, 1, 0.02f);  // 1 s
    EXPECT_NEAR(sweep->Angle(), 180, 0.01f);
    EXPECT_NEAR(shape->m_StartEndAngles.y, 180, 0.01f);
    EXPECT_EQ(tris(shape).size(), 5u);  // half of the ten segments
    EXPECT_NEAR(sweep->TimeLeft(), 1, 1e-3f);
    frames(49, 1, 0.02f);
    EXPECT_EQ(probe->finished, 0);
    frame(1, 0.025f);  // past 2 s
    EXPECT_EQ(probe->finished, 1);
    EXPECT_NEAR(sweep->Angle(), 0, 0.01f);
    EXPECT_EQ(tris(shape).size(), 10u);  // the full circle stays until the shape rebuilds
    frame(1, 0.02f);
    EXPECT_EQ(tris(shape).size(), 0u);

    // Paused and delayed sweeps hold.
    sweep->Paused(true);
    const float held = sweep->Angle();
    frames(10, 1, 0.02f);
    EXPECT_FLOAT_EQ(sweep->Angle(), held);
    sweep->Paused(false);
    sweep->SetPauseBeforeStart(0.5f);
    sweep->Restart();
    frames(10, 1, 0.02f);
    EXPECT_FLOAT_EQ(sweep->Angle(), held);
    frames(20, 1, 0.02f);
    EXPECT_GT(sweep->Angle(), 0);
    sweep->AddTime(5);
    EXPECT_EQ(sweep->m_InternalTimer, 0);
}

TEST_F(VectorShapeTest, ASweepWithoutADurationShowsItsEnd) {
    CVectorShapes* shape = makeShape("Pie", [](CVectorShapes& s) { s.m_Type = Shape::Circle; });
    engine::SceneObject* obj = runtime->createObject("Sweep");
    obj->setActive(false);
    auto* probe = obj->addComponent<SweepProbe>();
    auto* sweep = obj->addComponent<CVectorAnim>();
    sweep->m_VectorShapeComp = shape;
    sweep->m_StartAngle = 90;
    sweep->m_EndAngle = 270;
    ComponentMessenger::MessageData record;
    record.m_Script = probe;
    record.m_Methods = {"Finished"};
    sweep->m_OnFinishMessages.push_back(record);
    obj->setActive(true);
    frames(5, 1, 0.02f);
    EXPECT_FLOAT_EQ(sweep->Angle(), 270);
    EXPECT_FALSE(std::isnan(shape->m_StartEndAngles.y));
    EXPECT_EQ(probe->finished, 0);
    EXPECT_EQ(tris(shape).size(), 12u);  // 270 degrees in segments of 24, rounded up
}

}  // namespace
