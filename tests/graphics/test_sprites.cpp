// Sprites drawn from the test atlas and checked on headless screenshots (anchors, origins, nine
// slices, colour, alpha, flip, rotation, texture overrides), their sizing and first-run rules, and
// the graphic base's colour, alpha and visibility operations.
#include "core/localization.h"
#include "core/util.h"
#include "engine/message.h"
#include "fixtures/graphics/graphics_fixture.h"

namespace {

// Counts the update messages of the sprites it is wired to.
class GfxUpdateCounter : public engine::Behaviour {
public:
    // Stays at 0 until a wired sprite sends its first update, so a test can tell "built once" from
    // "not built yet".
    int updates = 0;
    static void describe(engine::ClassInfo& info) { info.target("Updated", &GfxUpdateCounter::Updated); }
    void Updated(engine::SceneObject*) { ++updates; }
};

}  // namespace

ENGINE_COMPONENT(GfxUpdateCounter, void)

namespace {

using gfx::kBlack;
using gfx::kBlue;
using gfx::kCyan;
using gfx::kGreen;
using gfx::kMagenta;
using gfx::kRed;
using gfx::kWhite;
using gfx::kYellow;
using O = enums::_ORIGIN;

// The scene spans 200 x 200 world units centred on the origin, so its edges lie at -100 and 100
// and the tests can write positions and screenshot samples in the same units. The quadrant image
// is 40 x 40: red top left, green top right, blue bottom left, yellow bottom right.
class SpriteTest : public GraphicsTest {
protected:
    void SetUp() override {
        GraphicsTest::SetUp();
        makeScene();
    }

    // Wires the sprite's update list to a counter.
    GfxUpdateCounter* countUpdates(CSprite& sprite) {
        // The counter gets an object of its own, so switching the sprite's object off and on does
        // not touch it. Call this after makeSprite and before the first frame, or the first
        // generation goes uncounted.
        auto* counter = runtime->createObject("Counter")->addComponent<GfxUpdateCounter>();
        ComponentMessenger::MessageData record;
        record.m_Script = counter;
        record.m_Methods = {"Updated"};
        record.m_Method = "Updated";
        sprite.m_OnUpdateMessages.push_back(record);
        return counter;
    }

    // Measures what the renderer really holds, not the size the sprite has stored. The renderer is
    // dereferenced unchecked, so the sprite must have one by then.
    static engine::Bounds boundsOf(const CSprite& sprite) { return sprite.m_Components.m_Renderer->bounds(); }
};

// A 40 x 40 quadrant image anchored to each screen edge and corner with the matching origin sits
// flush in that corner, the right way up.
TEST_F(SpriteTest, AnchorsPlaceTheImageAgainstTheScreen) {
    // The expected corner follows from the 40-unit image: at TopRight the right edge is at 100, so
    // left is 100 - 40 = 60; at BottomLeft the bottom edge is at -100, so top is -100 + 40 = -60.
    struct Case {
        O anchor;
        float left, top;  // where the image's top-left corner should land, in world units
    };
    const Case cases[] = {
        {O::TopLeft, -100, 100},   {O::TopRight, 60, 100},     {O::BottomLeft, -100, -60},
        {O::BottomRight, 60, -60}, {O::TopCenter, -20, 100},   {O::BottomCenter, -20, -60},
        {O::LeftCenter, -100, 20}, {O::RightCenter, 60, 20},   {O::Center, -20, 20},
    };
    for (const Case& c : cases)
        makeSprite(engine::enumName(c.anchor), "test/quadrants.png", [&](CSprite& s) {
            // The anchor picks the point of the screen, the origin the point of the image that is
            // put there. With a Center origin on the TopLeft anchor, only a 20 x 20 quarter of the
            // image would be on screen.
            s.m_Anchor = c.anchor;
            s.m_Origin = c.anchor;
        });
    frame();
    const engine::Image shot = screenshot();
    keep(shot, "sprite_anchors");
    for (const Case& c : cases) {
        const char* name = engine::enumName(c.anchor);
        // Samples lie 5 units inside the image's corners, clear of both its outer edge and the
        // seam between quadrants at 20, so blending at an edge cannot upset them.
        EXPECT_TRUE(at(shot, c.left + 5, c.top - 5).near(kRed)) << name << at(shot, c.left + 5, c.top - 5);
        EXPECT_TRUE(at(shot, c.left + 35, c.top - 5).near(kGreen)) << name;
        EXPECT_TRUE(at(shot, c.left + 5, c.top - 35).near(kBlue)) << name;
        EXPECT_TRUE(at(shot, c.left + 35, c.top - 35).near(kYellow)) << name;
    }
    // Between the images the screen stays clear.
    EXPECT_TRUE(at(shot, -50, 50).near(kBlack));
    EXPECT_TRUE(at(shot, 50, -50).near(kBlack));
}

TEST_F(SpriteTest, OriginsPutThatPointOfTheImageOnThePosition) {
    // Offsets from the sprite's position, with y pointing up. For TopLeft the image hangs right
    // and down of the position, so (5, -5) is red, (35, -35) is yellow and (-5, 5) is already
    // outside.
    struct Probe {
        float dx, dy;
        Rgba colour;
    };
    struct Case {
        O origin;
        std::vector<Probe> probes;  // around the sprite's position (30, -20)
    };
    const Case cases[] = {
        {O::TopLeft, {{5, -5, kRed}, {35, -35, kYellow}, {-5, 5, kBlack}}},
        {O::TopRight, {{-5, -5, kGreen}, {-35, -35, kBlue}, {5, 5, kBlack}}},
        {O::BottomLeft, {{5, 5, kBlue}, {35, 35, kGreen}, {-5, -5, kBlack}}},
        {O::BottomRight, {{-5, 5, kYellow}, {-35, 35, kRed}, {5, -5, kBlack}}},
        {O::TopCenter, {{-5, -5, kRed}, {5, -5, kGreen}, {0, 5, kBlack}}},
        {O::BottomCenter, {{-5, 5, kBlue}, {5, 5, kYellow}, {0, -5, kBlack}}},
        {O::LeftCenter, {{5, 5, kRed}, {5, -5, kBlue}, {-5, 0, kBlack}}},
        {O::RightCenter, {{-5, 5, kGreen}, {-5, -5, kYellow}, {5, 0, kBlack}}},
        {O::Center, {{-5, 5, kRed}, {5, 5, kGreen}, {-5, -5, kBlue}, {5, -5, kYellow}, {25, 0, kBlack}}},
    };
    CSprite* sprite = makeSprite("Sprite", "test/quadrants.png");
    for (const Case& c : cases) {
        sprite->m_Origin = c.origin;
        // The position is set again for each origin, so every case is measured from the same point
        // and not from wherever the last generation left the sprite.
        sprite->transform().setPosition({30, -20, 0});
        // One sprite serves every case, so the new origin has to be built in by hand; no frame is
        // run before the screenshot.
        sprite->Generate(false, true, true);
        const engine::Image shot = screenshot();
        keep(shot, std::string("sprite_origin_") + engine::enumName(c.origin));
        for (const Probe& p : c.probes)
            EXPECT_TRUE(at(shot, 30 + p.dx, -20 + p.dy).near(p.colour))
                << engine::enumName(c.origin) << " at " << p.dx << "," << p.dy << " " << at(shot, 30 + p.dx, -20 + p.dy);
    }
}

TEST_F(SpriteTest, NineSlicedPanelsKeepTheirCornersAtEverySize) {
    // Every side is longer than two 10-unit corners, so no middle piece vanishes. The tightest is
    // the height of 30, which leaves a band from -5 to 5 for the side edges, and the samples at y
    // 0 fall inside it.
    const engine::Vec2 sizes[] = {{100, 60}, {60, 140}, {180, 30}};
    for (engine::Vec2 size : sizes) {
        CSprite* panel = makeSprite("Panel", "test/panel.png", [&](CSprite& s) {
            s.m_Misc.m_SliceCornerSize = 10;
            // With this flag m_AddToSize is the whole size of the panel; without it the value
            // would be added to the size of the image.
            s.m_Misc.m_SetAsActualSize = true;
            s.m_Misc.m_AddToSize = size;
        });
        frame();
        // Nine pieces from the first generation on.
        ASSERT_EQ(panel->m_InternalQuadData.m_Quads.size(), 9u);
        EXPECT_EQ(boundsOf(*panel).size().x, size.x);
        EXPECT_EQ(boundsOf(*panel).size().y, size.y);

        const engine::Image shot = screenshot();
        keep(shot, "sprite_panel_" + std::to_string(int(size.x)) + "x" + std::to_string(int(size.y)));
        const float l = -size.x / 2, r = size.x / 2, t = size.y / 2, b = -size.y / 2;
        struct Probe {
            float x, y;
            Rgba colour;
            const char* what;
        };
        // The sample at l + 15 guards against stretched corners: on the 100 x 60 panel it is at
        // (-35, 25), 5 units past the corner, and would turn magenta if the corner grew with the
        // panel.
        const Probe probes[] = {
            {l + 5, t - 5, kMagenta, "top-left corner"},      {r - 5, t - 5, kMagenta, "top-right corner"},
            {l + 5, b + 5, kMagenta, "bottom-left corner"},   {r - 5, b + 5, kMagenta, "bottom-right corner"},
            {0, t - 5, kCyan, "top edge"},                    {0, b + 5, kCyan, "bottom edge"},
            {l + 5, 0, kCyan, "left edge"},                   {r - 5, 0, kCyan, "right edge"},
            {l + 15, t - 5, kCyan, "just past a corner"},     {0, 0, kWhite, "centre"},
            {l - 3, 0, kBlack, "outside"},
        };
        for (const Probe& p : probes)
            EXPECT_TRUE(at(shot, p.x, p.y).near(p.colour)) << size.x << "x" << size.y << " " << p.what << at(shot, p.x, p.y);
        // Every panel sits at the origin, so the old one must be gone before the next shot. The
        // 100-wide panel would cover x -33, where the 60-wide one expects black outside its left
        // edge.
        runtime->destroy(&panel->object());
        frame();
    }
}

TEST_F(SpriteTest, ColourTintsAndAlphaBlends) {
    CSprite* white = makeSprite("White", "test/white.png", [](CSprite& s) {
        s.m_Misc.m_SetAsActualSize = true;
        s.m_Misc.m_AddToSize = {40, 40};
        s.m_ColourAndMaterial.m_Colour = {0, 0, 1, 1};
    });
    frame();
    EXPECT_TRUE(at(screenshot(), 0, 0).near(kBlue)) << "the colour is the vertex colour";

    // A negative second argument keeps the alpha that comes with the colour. Over the black
    // background 0.3 x 255 = 76.5, hence a red of about 77, with a tolerance of 3 for rounding.
    white->SetColour({1, 0, 0, 0.3f}, -1);
    engine::Image shot = screenshot();
    EXPECT_TRUE(at(shot, 0, 0).near(Rgba{77, 0, 0, 255}, 3)) << at(shot, 0, 0);

    white->SetColour({0, 1, 0, 0.3f}, 1);
    EXPECT_TRUE(at(screenshot(), 0, 0).near(kGreen)) << "an explicit alpha wins";

    // The first argument is the new alpha and the second its ceiling. Here 0.5 stays below 1, so
    // the green drops to about 0.5 x 255 = 128.
    white->ModifyColourAndAlpha(0.5f, 1);
    shot = screenshot();
    keep(shot, "sprite_alpha");
    EXPECT_TRUE(at(shot, 0, 0).near(Rgba{0, 128, 0, 255}, 3)) << at(shot, 0, 0);

    // Above the maximum the alpha is clamped, and stays clamped in the stored colour.
    white->ModifyColourAndAlpha(0.9f, 0.25f);
    // The smaller of 0.9 and 0.25 is kept, and the screen agrees: 0.25 x 255 is about 64.
    EXPECT_FLOAT_EQ(white->m_ColourAndMaterial.m_Colour.a, 0.25f);
    EXPECT_TRUE(at(screenshot(), 0, 0).near(Rgba{0, 64, 0, 255}, 3));
}

TEST_F(SpriteTest, FlipMirrorsByScale) {
    struct Case {
        enums::_Flip flip;
        bool ignoreScale;
        Rgba topLeft, bottomRight;
    };
    // The colours are what shows in that corner after the flip. X swaps left and right, so the top
    // left shows the green that was at the top right. In the last case m_IgnoreScale suppresses
    // the flip and the image stays as drawn.
    const Case cases[] = {
        {enums::_Flip::None, false, kRed, kYellow}, {enums::_Flip::X, false, kGreen, kBlue},
        {enums::_Flip::Y, false, kBlue, kGreen},    {enums::_Flip::XY, false, kYellow, kRed},
        {enums::_Flip::XY, true, kRed, kYellow},
    };
    for (const Case& c : cases) {
        CSprite* sprite = makeSprite("Flip", "test/quadrants.png", [&](CSprite& s) {
            s.m_Flip = c.flip;
            s.m_IgnoreScale = c.ignoreScale;
        });
        frame();
        const engine::Image shot = screenshot();
        keep(shot, std::string("sprite_flip_") + engine::enumName(c.flip) + (c.ignoreScale ? "_ignored" : ""));
        // Both samples are the centres of their quadrants, 10 units from the axes about which the
        // image is mirrored.
        EXPECT_TRUE(at(shot, -10, 10).near(c.topLeft)) << engine::enumName(c.flip) << at(shot, -10, 10);
        EXPECT_TRUE(at(shot, 10, -10).near(c.bottomRight)) << engine::enumName(c.flip);
        if (c.ignoreScale) {
            EXPECT_EQ(sprite->transform().localScale(), (engine::Vec3{1, 1, 1}));
        }
        // The next case is drawn in the same place, so this sprite has to be off the screen first.
        runtime->destroy(&sprite->object());
        frame();
    }
}

TEST_F(SpriteTest, RotationOfTheMeshAndOfTheTransform) {
    // m_Rotation turns the mesh clockwise.
    CSprite* meshTurn = makeSprite("Mesh", "test/quadrants.png", [](CSprite& s) {
        s.m_Rotation = 45;
        s.transform().setPosition({-50, 0, 0});
    });
    // SetRotation turns the transform (counter-clockwise) and the generation cancels it in the mesh.
    CSprite* objectTurn = makeSprite("Object", "test/quadrants.png", [](CSprite& s) {
        s.SetRotation(45);
        s.transform().setPosition({50, 0, 0});
    });
    frame();
    // The offset is what completes the transform's angle to a full turn: 360 - 45 = 315. A
    // rotation given through m_Rotation is no turn of the transform, so it leaves the offset at 0.
    EXPECT_FLOAT_EQ(objectTurn->m_InternalQuadData.m_RotationOffset, 315);
    EXPECT_EQ(meshTurn->m_InternalQuadData.m_RotationOffset, 0);
    const engine::Image shot = screenshot();
    keep(shot, "sprite_rotation");
    // Each quadrant's centre (10 units off both axes) lands on an axis.
    struct Probe {
        float x, y;
        Rgba colour;
    };
    // A quadrant's centre is about 14 units from the middle (10 x the square root of 2). Turned 45
    // degrees clockwise, red goes from top left to straight above, (-50, 14); counter-clockwise it
    // goes to the left, (50 - 14, 0).
    const Probe probes[] = {
        {-50, 14, kRed},  {-36, 0, kGreen}, {-50, -14, kYellow}, {-64, 0, kBlue},   // clockwise
        {36, 0, kRed},    {50, 14, kGreen}, {64, 0, kYellow},    {50, -14, kBlue},  // counter-clockwise
    };
    for (const Probe& p : probes) EXPECT_TRUE(at(shot, p.x, p.y).near(p.colour)) << p.x << "," << p.y << at(shot, p.x, p.y);

    CSprite* tilted = makeSprite("Tilted", "test/quadrants.png",
                                 [](CSprite& s) { s.transform().setEulerAngles({0, 0, 30}); });
    frame();
    // The angle was set on the transform directly, not through SetRotation, and is still picked
    // up: 360 - 30 = 330.
    EXPECT_FLOAT_EQ(tilted->m_InternalQuadData.m_RotationOffset, 330);
}

TEST_F(SpriteTest, TextureOverrideShowsAfterARebuildWithoutAtlasCoordinates) {
    // The red quadrant only, inset by two texels: (left u, top v, right u, -bottom v).
    const engine::Vec4 red{6 / 128.0f, 1 - 6 / 128.0f, 22 / 128.0f, -(1 - 22 / 128.0f)};
    CSprite* sprite = makeSprite("Override", "test/quadrants.png", [&](CSprite& s) { s.m_UVSettings.m_Override = red; });
    frame();
    // This is a reference to the first quad's coordinates, so the checks after UseUVOverrides
    // below read the new values without fetching them again.
    const auto& uv = sprite->m_InternalQuadData.m_Quads[0].m_SingleUVs;
    EXPECT_EQ(uv[0], (engine::Vec2{red.x, red.y}));
    // Corner 2 is the bottom right. The override stores its bottom v negated, so the sign is
    // turned back here: -red.w is 1 - 22/128.
    EXPECT_EQ(uv[2], (engine::Vec2{red.z, -red.w}));
    EXPECT_FALSE(sprite->m_InternalQuadData.m_UpdateUV);
    // The generation drew the atlas coordinates; the override shows once the mesh is rebuilt
    // without them.
    EXPECT_TRUE(at(screenshot(), 10, 10).near(kGreen));
    // The false second argument leaves the atlas coordinates out, so the override survives the
    // rebuild. The whole quad then shows the red piece, which is why all four quadrants are
    // sampled.
    sprite->Generate(true, false, true);
    const engine::Image shot = screenshot();
    keep(shot, "sprite_uv_override");
    for (engine::Vec2 p : {engine::Vec2{-10, 10}, {10, 10}, {-10, -10}, {10, -10}})
        EXPECT_TRUE(at(shot, p.x, p.y).near(kRed)) << p.x << "," << p.y << at(shot, p.x, p.y);

    // (0, 0, 1, 1) maps the texture downwards from v 0 to -1; (0, 0, 0, 0) is no override.
    sprite->m_UVSettings.m_Override = {0, 0, 1, 1};
    // Writes the coordinates into the quad without a rebuild. The corners run top left, top right,
    // bottom right, bottom left: (x, y), (z, y), (z, -w), (x, -w).
    sprite->UseUVOverrides();
    EXPECT_EQ(uv[0], (engine::Vec2{0, 0}));
    EXPECT_EQ(uv[1], (engine::Vec2{1, 0}));
    EXPECT_EQ(uv[2], (engine::Vec2{1, -1}));
    EXPECT_EQ(uv[3], (engine::Vec2{0, -1}));
    sprite->m_UVSettings.m_Override = {};
    // With the override cleared and atlas coordinates asked for again, the top right is green as
    // in the plain image.
    sprite->Generate(false, true, true);
    EXPECT_TRUE(at(screenshot(), 10, 10).near(kGreen));
}

TEST_F(SpriteTest, SizeFromImageSettingsAndMargins) {
    CSprite* grown = makeSprite("Grown", "test/quadrants.png", [](CSprite& s) {
        // The addition comes before the scale: (40 + 10) x 2 = 100 wide and (40 + 0) x 2 = 80
        // high.
        s.m_Misc.m_AddToSize = {10, 0};
        s.m_Scale = 2;
    });
    CSprite* actual = makeSprite("Actual", "test/quadrants.png", [](CSprite& s) {
        s.m_Misc.m_SetAsActualSize = true;
        s.m_Misc.m_AddToSize = {50, 30};
    });
    CSprite* bottom = makeSprite("Bottom", "test/quadrants.png", [](CSprite& s) {
        // The last margin is the bottom one. It stretches the sprite over the screen's height less
        // 20, so 200 - 20 = 180, while the width stays the image's 40.
        s.m_Misc.m_Margin = {0, 0, 0, 20};
        s.transform().setLocalPosition({7, 0, 0});
    });
    frame();
    EXPECT_EQ(grown->m_InternalQuadData.m_RenderedSize, (engine::Vec2{100, 80}));
    EXPECT_EQ(actual->m_InternalQuadData.m_RenderedSize, (engine::Vec2{50, 30}));
    EXPECT_EQ(bottom->m_InternalQuadData.m_RenderedSize, (engine::Vec2{40, 180}));
    // The stretched sprite reaches from -80 to 100, so its middle moves up by half the margin, 20
    // / 2 = 10. The x has no margin and keeps the 7 it was given.
    EXPECT_EQ(bottom->transform().localPosition().y, 10);
    EXPECT_EQ(bottom->transform().localPosition().x, 7);
    EXPECT_TRUE(bottom->UsesMargin());
}

// Re-reading the image (the registry's refresh, a two-argument UpdateResource) keeps the sprite's
// own size for later colour and scale rebuilds.
TEST_F(SpriteTest, RereadingTheImageKeepsTheSpritesSize) {
    CSprite* sprite = makeSprite("Sprite", "test/quadrants.png", [](CSprite& s) { s.m_Misc.m_AddToSize = {20, 20}; });
    frame();
    atlas->LoadTexturesFromAssetBundleManager("");
    // The refresh alone could hide a lost size, so Reset forces another rebuild from the stored
    // values: 40 + 20 = 60. A width of 40 would mean the addition was dropped.
    sprite->Reset("");
    EXPECT_EQ(boundsOf(*sprite).size().x, 60);
    sprite->UpdateResource("test/white.png", true);
    sprite->Reset("");
    // The image is new but the sprite's addition is not: 36 - 20 leaves 16 for the white image.
    EXPECT_EQ(boundsOf(*sprite).size().x, 36);
}

TEST_F(SpriteTest, SpritesBuiltBeforeTheAtlasLoadsAreRebuiltByItsRefresh) {
    // Empties the atlas the fixture has filled, so that the sprite's first generation finds no
    // image.
    atlas->m_AtlasData.clear();
    atlas->LoadAtlasData();
    CSprite* sprite = makeSprite("Early", "test/quadrants.png", [](CSprite& s) { s.m_Misc.m_AddToSize = {10, 10}; });
    frame();
    EXPECT_FALSE(sprite->m_Components.m_Renderer->material) << "no image yet";
    atlas->AddSheetData("graphics/test_atlas.xml", "");
    atlas->LoadTexturesFromAssetBundleManager("");
    // No frame is run after the load, so the material can only come from the atlas refreshing the
    // sprite. The assertion stops the test before the later checks rely on it.
    ASSERT_TRUE(sprite->m_Components.m_Renderer->material);
    EXPECT_EQ(boundsOf(*sprite).size().x, 50);
    EXPECT_TRUE(at(screenshot(), -15, 15).near(kRed));
}

TEST_F(SpriteTest, FirstRunGenerationsFollowEnables) {
    CSprite* sprite = makeSprite("Sprite", "test/quadrants.png");
    // Wired before the first frame, so that the generation on the first run is counted too.
    GfxUpdateCounter* counter = countUpdates(*sprite);
    frame();
    EXPECT_EQ(counter->updates, 1);
    // Idle frames must add nothing: a sprite is generated once after being enabled, not on every
    // frame.
    frames(3);
    EXPECT_EQ(counter->updates, 1);
    sprite->object().setActive(false);
    sprite->object().setActive(true);
    // Enabling arms the click guard again. It is read before the next frame, while the timer still
    // has its full value.
    EXPECT_EQ(sprite->m_ButtonData.m_DisableClickTimer, 0.25f);
    frame();
    EXPECT_EQ(counter->updates, 2) << "once per enable, in the next physics step";

    CSprite* parented = makeSprite("Parented", "test/quadrants.png", [](CSprite& s) { s.m_Anchor = O::Parent; });
    GfxUpdateCounter* parentCounter = countUpdates(*parented);
    frames(3);
    EXPECT_EQ(parentCounter->updates, 0) << "Parent-anchored sprites are built by others";
    // The first run is still pending: three frames have neither generated the sprite nor cleared
    // the flag.
    EXPECT_EQ(parented->m_FirstRun, 1);
}

TEST_F(SpriteTest, UnknownImagesAndResetMessages) {
    CSprite* sprite = makeSprite("Sprite", "test/quadrants.png");
    frame();
    // Logging is turned on before the line count is taken; otherwise the unchanged count below
    // could just mean that messages were filtered out.
    logEverything();
    const std::size_t lines = engine::Console::captured().size();
    engine::sendMessage(sprite->object(), "UpdateResource", std::string("unknown.png"));
    EXPECT_FALSE(sprite->m_Components.m_Renderer->material) << "untextured";
    // The quad stays in place without its material, so a later image has a mesh to be drawn on.
    EXPECT_EQ(sprite->m_Components.m_Renderer->mesh.vertices.size(), 4u);
    EXPECT_EQ(engine::Console::captured().size(), lines) << "nothing is logged";

    engine::sendMessage(sprite->object(), "UpdateResource", std::string("test/white.png"));
    struct Case {
        const char* argument;
        float alpha;
    };
    // The argument is compared with its case, so only "alphaoff" makes the sprite invisible. It
    // comes first so that the next cases also show another argument bringing the alpha back from 0
    // to 1.
    for (const Case c : {Case{"alphaoff", 0}, Case{"AlphaOff", 1}, Case{"", 1}}) {
        engine::sendMessage(sprite->object(), "Reset", std::string(c.argument));
        EXPECT_EQ(sprite->m_ColourAndMaterial.m_Colour.a, c.alpha) << c.argument;
        EXPECT_EQ(sprite->m_Components.m_Renderer->mesh.colors[0].a, c.alpha * 255) << c.argument;
    }
}

TEST_F(SpriteTest, PerLanguageImage) {
    auto* localization = runtime->createObject("Localization")->addComponent<CLocalization>();
    localization->m_ForcedLanguage = SystemLanguage::French;
    // Lets the localization start with its forced language before the sprite exists and has to
    // choose an image.
    frame();
    CSprite* sprite = makeSprite("Sprite", "test/quadrants.png", [](CSprite& s) {
        CLocalizeSpriteInfo english, french;
        english.m_Language = SystemLanguage::English;
        english.m_Resource = "test/white.png";
        french.m_Language = SystemLanguage::French;
        french.m_Resource = "test/panel.png";
        s.m_LocalizeSpriteData = {english, french};
    });
    frame();
    // The chosen image replaces the name in m_Misc, so m_Filename tells what is shown now and not
    // what the sprite was set up with.
    EXPECT_EQ(sprite->m_Misc.m_Filename, "test/panel.png");

    // A language change switches the image at once; a language without an image of its own shows
    // the sprite's own one.
    localization->m_Languages = {{"en_UK", "UK", "English"}, {"fr_FR", "FR", "French"}, {"de_DE", "DE", "German"}};
    localization->SetLanguageCode("en_UK");
    EXPECT_EQ(sprite->m_Misc.m_Filename, "test/white.png");
    localization->SetLanguageCode("de_DE");
    // German has no entry, and the original name returns although m_Filename has been overwritten
    // twice by now, so the sprite must keep its own name apart from that field.
    EXPECT_EQ(sprite->m_Misc.m_Filename, "test/quadrants.png");
    localization->SetLanguageCode("fr_FR");
    EXPECT_EQ(sprite->m_Misc.m_Filename, "test/panel.png");
}

TEST_F(SpriteTest, SceneDataReadsTheNestedRecords) {
    // Enums are given by name, vectors and colours as arrays, and records such as m_AudioSettings
    // nest inside others. The checks below read a value from each depth.
    const engine::Json scene = engine::Json::parse(R"({"objects": [{"name": "Panel", "components": [
        {"type": "CSprite", "m_Anchor": "TopLeft", "m_Origin": "TopLeft",
         "m_Misc": {"m_Filename": "test/panel.png", "m_SliceCornerSize": 10, "m_SetAsActualSize": true,
                    "m_AddToSize": [60, 40]},
         "m_ColourAndMaterial": {"m_Colour": [1, 1, 1, 1], "m_MaxAlpha": 1},
         "m_InternalQuadData": {"m_RenderedSize": [8, 8]},
         "m_ButtonData": {"m_ButtonType": "Single", "m_AudioSettings": {"m_Audio": "tap", "m_Volume": 0.5}}}]}]})");
    runtime->loadSceneFromJson(scene, "inline", "panel");
    frame();
    engine::SceneObject* obj = runtime->find("Panel");
    ASSERT_TRUE(obj);
    auto* panel = obj->getComponent<CSprite>();
    EXPECT_EQ(panel->m_ButtonData.m_ButtonType, _ButtonType::Single);
    // The clip and the volume come from the scene data; the 0 and 1 between them are values the
    // data does not give.
    EXPECT_EQ(panel->m_ButtonData.ClickSoundArguments(), "tap,0,1,0.5");
    EXPECT_EQ(panel->m_InternalQuadData.m_Quads.size(), 9u);
    // The panel covers x -100 to -40 and y 60 to 100, so this sample is 5 units inside its 10-unit
    // top-left corner piece.
    EXPECT_TRUE(at(screenshot(), -95, 95).near(kMagenta));
}

// ---- graphic base ----------------------------------------------------------------------------------

TEST_F(SpriteTest, GraphicBaseColourAlphaAndShow) {
    CSprite* sprite = makeSprite("Sprite", "test/white.png");
    frame();

    sprite->SetColour({1, 0, 0, 0.4f}, -1);
    EXPECT_FLOAT_EQ(sprite->m_ColourAndMaterial.m_Colour.a, 0.4f);
    sprite->SetColour({1, 0, 0, 0.4f}, 0.5f);
    EXPECT_FLOAT_EQ(sprite->m_ColourAndMaterial.m_Colour.a, 0.5f);
    // SetColour reaches the mesh at once: 0.5 x 255 = 127.5, stored as 128.
    EXPECT_EQ(sprite->m_Components.m_Renderer->mesh.colors[0].a, 128);

    // SetAlpha alone waits for the next rebuild.
    engine::sendMessage(sprite->object(), "SetAlpha", std::string("0.2"));
    EXPECT_FLOAT_EQ(sprite->m_ColourAndMaterial.m_Colour.a, 0.2f);
    EXPECT_EQ(sprite->m_Components.m_Renderer->mesh.colors[0].a, 128);
    // Only now does the stored alpha reach the vertices: 0.2 x 255 = 51.
    sprite->m_InternalQuadData.RebuildMesh(false, true);
    EXPECT_EQ(sprite->m_Components.m_Renderer->mesh.colors[0].a, 51);

    // A text that is not a number fails the send; through a message record it is swallowed.
    EXPECT_ANY_THROW(engine::sendMessage(sprite->object(), "SetAlpha", std::string("abc")));
    ComponentMessenger::MessageData record;
    record.m_Script = sprite;
    record.m_Methods = {"SetAlpha"};
    record.m_Arguments = "abc";
    MessageList list{record};
    // There is no sending component; the cast gives the null pointer its type.
    Util::ProcessMessages(list, static_cast<engine::Component*>(nullptr));
    // The text that could not be read has left the earlier alpha untouched.
    EXPECT_FLOAT_EQ(sprite->m_ColourAndMaterial.m_Colour.a, 0.2f);

    engine::sendMessage(sprite->object(), "Show", std::string("hide"));
    EXPECT_FALSE(sprite->object().activeSelf());
    // Called directly while the object is inactive, which does not stop it from switching the
    // object on again.
    sprite->Show("show");
    EXPECT_TRUE(sprite->object().activeSelf());
    sprite->Show("Hide");
    EXPECT_TRUE(sprite->object().activeSelf()) << "exact words only";
}

TEST_F(SpriteTest, OriginOffsetTable) {
    CSprite* sprite = makeSprite("Sprite", "test/white.png");
    frame();
    // The size is set by hand so that the expected offsets are plain halves, 50 and 25, whatever
    // the image measures.
    sprite->m_InternalQuadData.m_RenderedSize = {100, 50};
    // The offset is written to each quad, so there has to be more than one to show that none is
    // left out.
    sprite->m_InternalQuadData.AddQuads(2);
    struct Case {
        O origin;
        engine::Vec3 offset;
    };
    // The offset leads from the sprite's position to the middle of the image: with a TopLeft
    // origin the middle lies half a width to the right and half a height down, (50, -25).
    const Case cases[] = {
        {O::TopLeft, {50, -25, 0}},     {O::TopRight, {-50, -25, 0}}, {O::BottomLeft, {50, 25, 0}},
        {O::BottomRight, {-50, 25, 0}}, {O::BottomCenter, {0, 25, 0}}, {O::TopCenter, {0, -25, 0}},
        {O::RightCenter, {-50, 0, 0}},  {O::LeftCenter, {50, 0, 0}},   {O::Center, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        sprite->m_Origin = c.origin;
        // Works out the offset for the new origin and hands it to the quads; the checks below read
        // both results.
        sprite->CalculateAnchorPosition();
        EXPECT_EQ(sprite->OriginOffset(), c.offset) << engine::enumName(c.origin);
        for (const CSingleQuadData& q : sprite->m_InternalQuadData.m_Quads) EXPECT_EQ(q.m_Offset, c.offset);
    }
}

TEST_F(SpriteTest, PlacementViaAnchorDoesNotDrift) {
    auto* graphic = runtime->createObject("Shape")->addComponent<CBaseGraphic>();
    graphic->transform().setPosition({10, 10, 0});
    graphic->m_Offset = {5, 0, 0};
    graphic->m_GraphicDepth = -2;
    // Repeating the call must not add the offset again: x is 10 + 5 = 15 after three calls, not
    // 25. The z comes from m_GraphicDepth.
    for (int i = 0; i < 3; ++i) graphic->UpdatePositionViaAnchor();
    EXPECT_EQ(graphic->transform().position(), (engine::Vec3{15, 10, -2}));
    graphic->transform().setPosition({0, 0, 0});  // moved by someone else: placed from there
    graphic->UpdatePositionViaAnchor();
    EXPECT_EQ(graphic->transform().position(), (engine::Vec3{5, 0, -2}));

    // With a screen anchor the graphic goes to that corner and its earlier position no longer
    // counts. The m_Offset of 5 is not added here, so x is -100 and not -95.
    graphic->m_Anchor = O::TopLeft;
    graphic->UpdatePositionViaAnchor();
    EXPECT_EQ(graphic->transform().position(), (engine::Vec3{-100, 100, -2}));
}

}  // namespace
