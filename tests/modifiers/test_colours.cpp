// Colour gradients, maximum alphas and the palette.
#include "modifier_fixture.h"
#include "modifiers/colours.h"

namespace {

using engine::Color;

void expectColour(Color got, Color want, const std::string& what) {
    EXPECT_NEAR(got.r, want.r, 1e-5) << what;
    EXPECT_NEAR(got.g, want.g, 1e-5) << what;
    EXPECT_NEAR(got.b, want.b, 1e-5) << what;
    EXPECT_NEAR(got.a, want.a, 1e-5) << what;
}

TEST_F(ModifierTest, ColourLerpLoopsOverItsNodes) {
    engine::SceneObject* o = nullptr;
    auto* lerp = addInactive<CColourLerp>("Glow", o);
    auto* graphic = runtime->createObject("Glowing")->addComponent<CBaseGraphic>();
    graphic->m_ColourAndMaterial.m_Colour = {0, 1, 0, 0.2f};
    graphic->m_ColourAndMaterial.m_MaxAlpha = 0.5f;
    const Color red{1, 0, 0, 1}, blue{0, 0, 1, 1};
    lerp->m_ColourNodes = {{0, red}, {1, blue}, {2, red}};
    lerp->m_GraphicObjects = {graphic};
    o->setActive(true);  // plays when enabled
    EXPECT_TRUE(lerp->m_Started);
    EXPECT_FLOAT_EQ(lerp->m_MaxTime, 2);

    const Color& shown = graphic->m_ColourAndMaterial.m_Colour;
    steps(32);
    expectColour(shown, {0.5f, 0, 0.5f, 1}, "0.5 s");
    EXPECT_FLOAT_EQ(graphic->m_ColourAndMaterial.m_MaxAlpha, 1) << "alpha and maximum end at 1";
    steps(32);
    expectColour(shown, blue, "1 s");
    steps(48);
    expectColour(shown, {0.75f, 0, 0.25f, 1}, "1.75 s");
    steps(16);
    expectColour(shown, red, "2 s starts again");

    // Nodes added after Play are not seen until the next Play; removed ones are not read.
    lerp->m_ColourNodes.push_back({3, blue});
    steps(160);
    EXPECT_FLOAT_EQ(lerp->m_InternalTimer, 0.5f);
    lerp->m_ColourNodes.clear();
    steps(1);
    EXPECT_TRUE(lerp->m_Started);
}

TEST_F(ModifierTest, SetMaxAlphaOnEnableDisableAndByMessage) {
    engine::SceneObject* o = nullptr;
    auto* setter = addInactive<CSetMaxAlpha>("Dimmer", o);
    engine::SceneObject* textObject = runtime->createObject("Label");
    auto* text = textObject->addComponent<CBitmapFontNode>();
    setter->m_Fonts = {text, nullptr};
    setter->m_OnDisableValue = -1;
    o->setActive(true);
    EXPECT_FLOAT_EQ(text->m_ColourAndMaterial.m_MaxAlpha, 0);
    EXPECT_FLOAT_EQ(text->m_ColourAndMaterial.m_Colour.a, 0);

    setter->SetAlpha("abc");
    EXPECT_FLOAT_EQ(text->m_ColourAndMaterial.m_Colour.a, 0);
    setter->SetAlpha("0.75");
    EXPECT_FLOAT_EQ(text->m_ColourAndMaterial.m_MaxAlpha, 0.75f);
    EXPECT_FLOAT_EQ(text->m_ColourAndMaterial.m_Colour.a, 0.75f);

    o->setActive(false);  // -1: nothing applied
    EXPECT_FLOAT_EQ(text->m_ColourAndMaterial.m_Colour.a, 0.75f);
    setter->m_OnEnableValue = -1;
    o->setActive(true);
    EXPECT_FLOAT_EQ(text->m_ColourAndMaterial.m_Colour.a, 0.75f);
}

TEST_F(ModifierTest, PaletteIndexRules) {
    auto* palette = runtime->createObject("Palette")->addComponent<CColourSelectionArray>();
    for (int i = 0; i < 5; ++i) palette->m_Colours.push_back({i / 10.0f, 0, 0, 1});
    struct Case {
        int id, modulate, expected;
    };
    const Case cases[] = {
        {7, 0, 2},   // the palette size divides
        {7, 1, 2},   // below 2 as well
        {7, 3, 1},   // the modulus divides
        {12, 10, 2}, // a modulus larger than the palette, landing inside it
        {8, 7, 1},   // ... and past its end: wrapped into the palette
        {-1, 0, 4},  // negative ids count from the end
        {-7, 3, 2},
    };
    for (const auto& c : cases)
        EXPECT_EQ(palette->GetColour(c.id, c.modulate), palette->m_Colours[static_cast<std::size_t>(c.expected)])
            << c.id << " mod " << c.modulate;

    logEverything();
    palette->m_Colours.clear();
    EXPECT_EQ(palette->GetColour(3, 0), Color::white());
    bool logged = false;
    for (const auto& line : engine::Console::captured())
        logged = logged || line.find("palette is empty") != std::string::npos;
    EXPECT_TRUE(logged);
}

}  // namespace
