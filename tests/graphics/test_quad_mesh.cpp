// The quad mesh builder: corner and texture order, disabled quads, nine slices, rotation, padding,
// the screen-anchor table, colour rewrites and the trim scan.
#include "fixtures/graphics/graphics_fixture.h"
#include "graphics/base_graphic.h"
#include "graphics/quad_object.h"

#include <cmath>

namespace {

using engine::Vec2;
using engine::Vec3;

class QuadMeshTest : public GraphicsTest {
protected:
    void SetUp() override {
        GraphicsTest::SetUp();
        makeScene();
        engine::SceneObject* obj = runtime->createObject("Quad");
        graphic = obj->addComponent<CBaseGraphic>();
        quad = graphic->InternalQuadData();
        quad->m_SceneObject = obj;
        quad->GetComponents();
    }

    std::shared_ptr<Pellux::CImageData> image(engine::Vec4 uv, Vec2 trim) {
        auto img = std::make_shared<Pellux::CImageData>();
        img->m_SheetData = std::make_shared<Pellux::CAtlasSheetData>();
        img->m_SheetData->m_Material = QuadUtil::UIMaterial(true);
        img->m_MetaData.m_UV = uv;
        img->m_MetaData.m_TrimSize = trim;
        return img;
    }

    const engine::Mesh& mesh() const { return graphic->m_Components.m_Renderer->mesh; }

    static void expectVec(Vec3 got, Vec3 want, const char* what) {
        EXPECT_NEAR(got.x, want.x, 1e-4) << what;
        EXPECT_NEAR(got.y, want.y, 1e-4) << what;
        EXPECT_NEAR(got.z, want.z, 1e-4) << what;
    }
    static void expectUV(Vec2 got, Vec2 want, const char* what) {
        EXPECT_NEAR(got.x, want.x, 1e-5) << what;
        EXPECT_NEAR(got.y, want.y, 1e-5) << what;
    }

    CBaseGraphic* graphic = nullptr;
    UIQuadObject* quad = nullptr;
};

TEST_F(QuadMeshTest, PlainQuadCornersTextureAndTriangleOrder) {
    quad->m_RenderedSize = {100, 50};
    quad->m_AtlasData = image({0.1f, 0.2f, 0.3f, 0.4f}, {100, 50});
    quad->AddQuadData();
    quad->CalcQuadArrays(true, 0);

    // Stored top-right, top-left, bottom-left, bottom-right.
    const auto& stored = quad->m_Quads[0].m_SingleVerts;
    expectVec(stored[0], {50, 25, 0}, "stored TR");
    expectVec(stored[1], {-50, 25, 0}, "stored TL");
    expectVec(stored[2], {-50, -25, 0}, "stored BL");
    expectVec(stored[3], {50, -25, 0}, "stored BR");

    // Entered top-left, top-right, bottom-right, bottom-left; (left u, top v) at the top left.
    ASSERT_EQ(mesh().vertices.size(), 4u);
    const Vec3 verts[] = {{-50, 25, 0}, {50, 25, 0}, {50, -25, 0}, {-50, -25, 0}};
    const Vec2 uvs[] = {{0.1f, 0.4f}, {0.3f, 0.4f}, {0.3f, 0.2f}, {0.1f, 0.2f}};
    for (std::size_t i = 0; i < 4; ++i) {
        expectVec(mesh().vertices[i], verts[i], "vertex");
        expectUV(mesh().uv[i], uvs[i], "uv");
    }
    EXPECT_EQ(mesh().triangles, (std::vector<std::uint32_t>{0, 1, 3, 1, 2, 3}));
    EXPECT_FALSE(quad->Dirty());
}

TEST_F(QuadMeshTest, DisabledQuadsTakeNoVertices) {
    quad->m_RenderedSize = {10, 10};
    quad->AddQuads(3);
    quad->m_Quads[1].m_Enabled = false;
    quad->CalcQuadArrays(true, 0);
    ASSERT_EQ(mesh().vertices.size(), 8u);
    EXPECT_EQ(mesh().triangles, (std::vector<std::uint32_t>{0, 1, 3, 1, 2, 3, 4, 5, 7, 5, 6, 7}));
    EXPECT_EQ(quad->m_Colours.size(), 8u);
}

TEST_F(QuadMeshTest, QuadListCountsKeepOrReplaceTheQuads) {
    quad->AddQuads(2);
    quad->m_Quads[1].m_Rotation = 12;
    quad->AddQuads(2);
    EXPECT_EQ(quad->m_Quads[1].m_Rotation, 12) << "the same count keeps the quads";
    quad->AddQuads(3);
    EXPECT_EQ(quad->m_Quads[1].m_Rotation, 0) << "another count starts afresh";
    quad->AddQuadData();
    EXPECT_EQ(quad->m_Quads.size(), 1u);
    quad->m_Quads[0].m_QuadScale = 2;
    quad->AddQuadData();
    EXPECT_EQ(quad->m_Quads[0].m_QuadScale, 2) << "a single quad is left as it is";
    quad->AddTris(2);
    EXPECT_EQ(quad->m_Quads[0].m_SingleVerts.size(), 3u);
    quad->AppendTris(1);
    EXPECT_EQ(quad->m_Quads.size(), 3u);
    EXPECT_TRUE(CSingleQuadData(static_cast<enums::_DrawType>(7)).m_SingleVerts.empty());
}

TEST_F(QuadMeshTest, NineSlicePiecesWithoutAnAtlasImage) {
    quad->m_RenderedSize = {100, 60};
    quad->AddQuads(9);
    quad->CalcQuadArrays(true, 10);
    ASSERT_EQ(mesh().vertices.size(), 36u);

    // Each block is TL, TR, BR, BL of its rectangle.
    const Vec3 topLeft[] = {{-50, 30, 0}, {-40, 30, 0}, {-40, 20, 0}, {-50, 20, 0}};
    for (std::size_t j = 0; j < 4; ++j) expectVec(quad->m_SlicedPositions[j], topLeft[j], "top-left block");
    const Vec3 centre[] = {{-40, 20, 0}, {40, 20, 0}, {40, -20, 0}, {-40, -20, 0}};
    for (std::size_t j = 0; j < 4; ++j) expectVec(quad->m_SlicedPositions[32 + j], centre[j], "centre block");
    const Vec3 bottomRight[] = {{40, -20, 0}, {50, -20, 0}, {50, -30, 0}, {40, -30, 0}};
    for (std::size_t j = 0; j < 4; ++j) expectVec(quad->m_SlicedPositions[12 + j], bottomRight[j], "bottom-right");

    ASSERT_EQ(quad->m_UVSlices.size(), 9u);
    const engine::Vec4 tl = quad->m_UVSlices[0];
    EXPECT_NEAR(tl.x, 0.1, 1e-5);
    EXPECT_NEAR(tl.y, 1 - 1.0 / 6, 1e-5);
    EXPECT_NEAR(tl.z, 0, 1e-5);
    EXPECT_NEAR(tl.w, 1, 1e-5);

    // The top-left piece: its outer corner (-50, 30) takes the outer texture corner (0, 1).
    expectVec(mesh().vertices[1], {-50, 30, 0}, "outer corner");
    expectUV(mesh().uv[1], {0, 1}, "outer corner uv");
    expectVec(mesh().vertices[0], {-40, 30, 0}, "inner top");
    expectUV(mesh().uv[0], {0.1f, 1}, "inner top uv");
    expectVec(mesh().vertices[3], {-40, 20, 0}, "inner corner");
    expectUV(mesh().uv[3], {0.1f, static_cast<float>(1 - 1.0 / 6)}, "inner corner uv");
}

TEST_F(QuadMeshTest, NineSliceTextureFollowsTheAtlasImage) {
    quad->m_RenderedSize = {200, 100};
    quad->m_AtlasData = image({0.5f, 0.25f, 0.75f, 0.5f}, {32, 32});
    quad->AddQuads(9);
    quad->CalcQuadArrays(true, 8);
    // cu = 8 * 0.25 / 32, cv = 8 * 0.25 / 32
    const float c = 8 * 0.25f / 32;
    const engine::Vec4 centre = quad->m_UVSlices[8];
    EXPECT_NEAR(centre.x, 0.75f - c, 1e-6);
    EXPECT_NEAR(centre.y, 0.25f + c, 1e-6);
    EXPECT_NEAR(centre.z, 0.5f + c, 1e-6);
    EXPECT_NEAR(centre.w, 0.5f - c, 1e-6);
}

TEST_F(QuadMeshTest, RotationTurnsTheQuadAndDropsZ) {
    quad->m_RenderedSize = {100, 50};
    quad->AddQuadData();
    quad->m_Position.z = 5;
    quad->CalcQuadArrays(true, 0);
    EXPECT_EQ(mesh().vertices[0].z, 5) << "an angle of exactly 0 keeps the corners";

    graphic->m_Rotation = 90;  // the mesh turns by 360 - 90 degrees
    quad->RebuildMesh(true, true);
    expectVec(mesh().vertices[0], {25, 50, 0}, "top-left turned a quarter clockwise");
    expectVec(mesh().vertices[2], {-25, -50, 0}, "bottom-right turned");

    graphic->m_IgnoreRotation = true;
    quad->RebuildMesh(true, true);
    expectVec(mesh().vertices[0], {-50, 25, 5}, "ignored rotation");

    graphic->m_IgnoreRotation = false;
    graphic->m_Rotation = 30;
    quad->m_RotationOffset = 330;
    quad->RebuildMesh(true, true);
    // A full turn is not "exactly 0": the corners go through the rotation step and lose their z.
    expectVec(mesh().vertices[0], {-50, 25, 0}, "a rotation offset cancelling the rotation");
}

TEST_F(QuadMeshTest, PerQuadAnglesCountFrom180) {
    Vec3 out;
    quad->MoveAroundPointWithAngle(out, {1, 0, 3}, 180, true);
    expectVec(out, {-1, 0, 0}, "exactly 180 is a half turn");
    quad->MoveAroundPointWithAngle(out, {1, 0, 3}, 179, true);
    const float r = 1 * engine::kDegToRad;
    expectVec(out, {std::cos(r), std::sin(r), 0}, "179 turns by one degree");
    quad->MoveAroundPointWithAngle(out, {1, 2, 3}, 0, true);
    expectVec(out, {1, 2, 3}, "0 copies");
}

TEST_F(QuadMeshTest, PaddingInsetsEveryTextureCorner) {
    quad->m_RenderedSize = {10, 10};
    quad->m_AtlasData = image({0.1f, 0.2f, 0.3f, 0.4f}, {10, 10});
    quad->m_UVPadding = {0.01f, 0.02f, 0.03f, 0.04f};
    quad->AddQuadData();
    quad->CalcQuadArrays(true, 0);
    expectUV(mesh().uv[0], {0.11f, 0.36f}, "top-left: +left, -top");
    expectUV(mesh().uv[1], {0.27f, 0.36f}, "top-right: -right, -top");
    expectUV(mesh().uv[2], {0.27f, 0.22f}, "bottom-right: -right, +bottom");
    expectUV(mesh().uv[3], {0.11f, 0.22f}, "bottom-left: +left, +bottom");
}

TEST_F(QuadMeshTest, ModifierDataPlacesAndTexturesEachQuad) {
    engine::SceneObject* obj = &graphic->object();
    auto* modifier = obj->addComponent<CQuadModifiers>();
    modifier->m_QuadData.resize(2);
    modifier->m_QuadData[0].m_Position = {10, 0, 0};
    modifier->m_QuadData[0].m_Rotation = 0;
    modifier->m_QuadData[1].m_Position = {-10, 5, 0};
    modifier->m_QuadData[1].m_Rotation = 0;
    modifier->m_QuadData[1].m_UV = {0.5f, 0.5f, 1, 1};
    graphic->m_Modifiers.emplace_back(modifier);
    graphic->m_UseAtlasUV = false;
    quad->m_RenderedSize = {4, 2};
    quad->AddQuads(2);
    quad->CalcQuadArrays(false, 0);
    expectVec(mesh().vertices[0], {8, 1, 0}, "quad 0 top-left");
    expectVec(mesh().vertices[4], {-12, 6, 0}, "quad 1 top-left");
    expectUV(mesh().uv[4], {0.5f, 0.5f}, "quad 1 takes its rectangle");
    expectUV(mesh().uv[6], {1, 1}, "quad 1 opposite corner");
}

TEST_F(QuadMeshTest, TrianglesEnterInTheirOwnOrder) {
    graphic->m_DrawType = enums::_DrawType::Tris;
    quad->AddTris(1);
    quad->SetTriData(0, {0, 0, 0}, {10, 0, 0}, {0, 10, 0});
    quad->m_AtlasData = image({0, 0, 1, 1}, {1, 1});
    quad->CalculateTriUVs({20, 20});
    expectUV(quad->m_Quads[0].m_SingleUVs[1], {1, 0.5f}, "+max/2 maps to the right edge");
    quad->RebuildUsingTris(graphic);
    ASSERT_EQ(mesh().vertices.size(), 3u);
    expectVec(mesh().vertices[0], {10, 0, 0}, "corner 1 first");
    expectVec(mesh().vertices[1], {0, 0, 0}, "then corner 0");
    EXPECT_EQ(mesh().triangles, (std::vector<std::uint32_t>{2, 1, 0}));
    // Quads-only steps leave triangle graphics alone.
    quad->m_Dirty = true;
    quad->CalcQuadArrays(true, 0);
    EXPECT_EQ(mesh().vertices.size(), 3u);
}

TEST_F(QuadMeshTest, UVSettersAndTheSharedImageRecord) {
    quad->AddQuadData();
    auto img = image({0.1f, 0.2f, 0.3f, 0.4f}, {10, 10});
    quad->m_AtlasData = img;
    quad->m_Dirty = false;
    quad->SetUV(0, 0.5, 0.6, 0.7, 0.8);
    EXPECT_TRUE(quad->Dirty());
    expectUV(quad->m_Quads[0].m_SingleUVs[0], {0.5f, 0.8f}, "left, bottom");
    expectUV(quad->m_Quads[0].m_SingleUVs[2], {0.7f, 0.6f}, "right, top");
    // Other quads showing the image keep its rectangle.
    EXPECT_EQ(img->m_MetaData.m_UV, (engine::Vec4{0.1f, 0.2f, 0.3f, 0.4f}));
    quad->SetUV(5, 0, 0, 1, 1);  // ignored
    quad->SetUV(-1, 0, 0, 1, 1);

    quad->SetQuadSize(0, 5, 3);
    expectVec(quad->m_Quads[0].m_SingleVerts[0], {10, -3, 0}, "SetQuadSize corner 0");
    quad->SetQuadSizeLetter(0, 5, 3);
    expectVec(quad->m_Quads[0].m_SingleVerts[2], {0, 6, 0}, "SetQuadSizeLetter corner 2");
    quad->SetQuadPosition(0, {1, 2, 3});
    quad->SetQuadPosition(4, {9, 9, 9});
    EXPECT_EQ(quad->m_Quads[0].m_Offset, (Vec3{1, 2, 3}));
}

TEST_F(QuadMeshTest, ColourRewrites) {
    quad->m_RenderedSize = {10, 10};
    quad->AddQuadData();

    // No mesh arrays yet: nothing changes, not even the graphic colour.
    quad->SetColour({1, 0, 0, 1});
    EXPECT_EQ(graphic->m_ColourAndMaterial.m_Colour, (engine::Color{1, 1, 1, 1}));

    quad->CalcQuadArrays(true, 0);
    quad->SetColour({0, 1, 0, 0.2f});
    EXPECT_EQ(graphic->m_ColourAndMaterial.m_Colour, (engine::Color{0, 1, 0, 1})) << "alpha is kept";
    EXPECT_EQ(mesh().colors[2], (engine::Color32{0, 255, 0, 255}));

    graphic->m_ColourAndMaterial.m_Colour.a = 0.9f;
    quad->ModifyColourAndAlpha(0.5f);
    EXPECT_FLOAT_EQ(graphic->m_ColourAndMaterial.m_Colour.a, 0.5f);
    EXPECT_EQ(mesh().colors[0].a, 128);

    // A colour array that does not match the vertices is reported and the mesh is left alone.
    logEverything();
    quad->m_Colours.push_back({});
    graphic->m_ColourAndMaterial.m_Colour = {0, 0, 1, 1};
    quad->ModifyColourAndAlpha(1);
    EXPECT_EQ(mesh().colors[0], (engine::Color32{0, 255, 0, 128}));
    bool reported = false;
    for (const std::string& line : engine::Console::captured())
        if (line.find("[ Vertices -> Colour Error ]Quad") != std::string::npos) reported = true;
    EXPECT_TRUE(reported);
}

TEST_F(QuadMeshTest, ColourOverridesPerQuad) {
    quad->m_RenderedSize = {10, 10};
    quad->AddQuads(2);
    quad->EnableColourOverride(true, 1);
    quad->UpdateQuadColour(0, {1, 0, 0, 0.25f});
    graphic->m_ColourAndMaterial.m_Colour.a = 0.5f;
    quad->m_Dirty = true;
    quad->Rebuild(true);
    EXPECT_EQ(mesh().colors[0], (engine::Color32{255, 0, 0, 128})) << "the graphic alpha replaces the override's";
    EXPECT_EQ(mesh().colors[4], (engine::Color32{0, 0, 0, 0})) << "no override colour: transparent";
}

TEST_F(QuadMeshTest, ScreenAnchorTable) {
    game->m_UIData.m_CalcPixelWidth = 720;
    game->m_UIData.m_CalcPixelHeight = 1280;
    graphic->m_GraphicDepth = -3;
    using O = enums::_ORIGIN;
    struct Case {
        O anchor;
        Vec2 want;
    };
    const Case cases[] = {
        {O::TopLeft, {-370, 660}},     {O::TopRight, {370, 660}},       {O::BottomLeft, {-370, -620}},
        {O::BottomRight, {350, -620}}, {O::BottomCenter, {10, -660}},   {O::TopCenter, {10, 660}},
        {O::RightCenter, {350, -20}},  {O::LeftCenter, {-350, -20}},    {O::ScreenPosition, {11, 22}},
        {O::WorldSpace, {1, 2}},       {O::Inherited, {10, 20}},        {O::_3DSpace, {10, 20}},
        {O::Center, {7, 7}},
    };
    for (const Case& c : cases) {
        graphic->m_Anchor = c.anchor;
        Vec3 pos{7, 7, 7};
        quad->CalcAnchorPosition(pos, {10, 20, 30}, {1, 2, 3});
        EXPECT_EQ(pos.x, c.want.x) << engine::enumName(c.anchor);
        EXPECT_EQ(pos.y, c.want.y) << engine::enumName(c.anchor);
        EXPECT_EQ(pos.z, -3) << engine::enumName(c.anchor);
    }
    graphic->m_Anchor = O::TopLeft;
    graphic->m_UseCalculatedPosition = true;
    graphic->m_IgnoreZOrder = true;
    graphic->transform().setPosition({0, 0, 4});
    Vec3 pos;
    quad->CalcAnchorPosition(pos, {10, 20, 30}, {});
    EXPECT_EQ(pos.y, 660 + (1280 - 200) * 0.25f);
    EXPECT_EQ(pos.z, 4);
}

TEST_F(QuadMeshTest, HitTestsUseTheRenderedBounds) {
    quad->m_RenderedSize = {20, 10};
    quad->AddQuadData();
    quad->CalcQuadArrays(true, 0);
    graphic->transform().setPosition({50, 0, 0});
    EXPECT_TRUE(quad->IsClickWithinArea({60, 5, 99}));
    EXPECT_FALSE(quad->IsClickWithinArea({61, 0, 0}));
    EXPECT_TRUE(quad->IsClickWithinArea({62, 0, 0}, {2, 0}));
    EXPECT_FALSE(quad->IsClickWithinArea({50, 6, 0}, {2, 0}));
}

engine::Image imageWithAlpha(int w, int h, const std::vector<std::pair<int, int>>& opaqueFromBottom) {
    engine::Image image;
    image.width = w;
    image.height = h;
    image.rgba.assign(static_cast<std::size_t>(w * h * 4), 0);
    for (auto [x, y] : opaqueFromBottom) {
        const int row = h - 1 - y;
        image.rgba[static_cast<std::size_t>((row * w + x) * 4 + 3)] = 255;
    }
    return image;
}

TEST(TrimScan, BoundariesFromTheOpaquePixels) {
    struct Case {
        const char* what;
        std::vector<std::pair<int, int>> opaque;
        engine::Vec4 bounds;
        Vec2 trimmed;
    };
    const Case cases[] = {
        {"fully transparent", {}, {0, 0, 7, 5}, {8, 6}},
        {"a block, rows from the bottom", {{2, 1}, {4, 3}, {3, 2}}, {2, 1, 4, 3}, {3, 3}},
        {"largest x of 0 means the full width", {{0, 2}, {0, 4}}, {0, 2, 7, 4}, {8, 3}},
    };
    for (const Case& c : cases) {
        CGraphicInfo info;
        info.m_Texture = engine::Texture::fromImage(imageWithAlpha(8, 6, c.opaque));
        info.m_FullFilename = "art\\cards\\x.png";
        info.GetTrimValues();
        EXPECT_EQ(info.m_TrimBoundaries, c.bounds) << c.what;
        EXPECT_EQ(info.m_TrimmedSize, c.trimmed) << c.what;
        EXPECT_EQ(info.m_TotalSize, c.trimmed.x * c.trimmed.y) << c.what;
        EXPECT_EQ(info.m_OriginalSize, (Vec2{8, 6}));
        EXPECT_EQ(info.m_Filename, "x.png");
    }
    CGraphicInfo none;
    none.m_FullFilename = "a\\b";
    none.GetTrimValues();
    EXPECT_EQ(none.m_Filename, "");
}

}  // namespace
