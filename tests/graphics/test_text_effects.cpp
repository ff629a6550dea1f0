// Text effects: the marquee's letter windows (also over an empty text) and its pixel scroll, the
// typewriter by letters and by words (empty words included, paused until started), and symbols
// drawn in a text through a symbol sprite, upright and where the text left room for them.
#include "fixtures/fonts/text_fixture.h"
#include "fixtures/graphics/graphics_fixture.h"

#include "engine/message.h"
#include "graphics/atlas_manager.h"
#include "graphics/font_characters.h"
#include "graphics/font_modifiers.h"
#include "graphics/sprite.h"
#include "graphics/text_effects.h"

namespace {

class TextEffectTest : public TextTest {
protected:
    void SetUp() override {
        TextTest::SetUp();
        makeScene();
        makeFonts();
    }

    // A text with an effect of type E on the same object, configured before both start.
    template <class E>
    std::pair<CBaseBitmapFont*, E*> withEffect(const std::function<void(E&)>& configure) {
        E* effect = nullptr;
        CBaseBitmapFont* font = addText("Text", "", [&](CBaseBitmapFont& t) {
            effect = t.object().addComponent<E>();
            effect->m_Font = &t;
            configure(*effect);
        });
        return {font, effect};
    }
};

TEST_F(TextEffectTest, MarqueeMovesAWindowAlongTheText) {
    struct Case {
        const char* text;
        int window;
        std::vector<std::string> shown;
    };
    const Case cases[] = {
        {"ABCDEFGHIJKL", 10, {"ABCDEFGHIJ", "BCDEFGHIJK", "CDEFGHIJKL", "DEFGHIJKLA"}},
        {"ABC", 5, {"ABCAB", "BCABC", "CABCA", "ABCAB"}},
        {"", 4, {"", ""}},
    };
    for (const Case& c : cases) {
        auto [font, marquee] = withEffect<CScrollText>([&](CScrollText& m) {
            m.m_TextToScroll = c.text;
            m.m_MaxCharacters = c.window;
            m.m_ScrollSpeed = 0.1f;
        });
        frame(1, 0.1f);  // the first step only starts the timer
        for (const std::string& expected : c.shown) {
            frame(1, 0.1f);
            EXPECT_EQ(font->DefaultText(), expected) << c.text;
            EXPECT_EQ(marquee->m_TempString, expected) << c.text;
        }
        runtime->destroy(&font->object());
        frame(0);
    }
}

TEST_F(TextEffectTest, PixelMarqueeSlidesBetweenLetterSteps) {
    auto [font, marquee] = withEffect<CScrollText>([](CScrollText& m) {
        m.m_Type = CScrollText::_Type::Pixel;
        m.m_TextToScroll = "ABCD";
        m.m_MaxCharacters = 3;
        m.m_ScrollSpeed = 40;  // pixels a second; a letter is 10 wide
        m.m_Offset = {100, 7, 0};
    });
    frame(1, 0.05f);
    frame(1, 0.05f);  // the first letter step
    EXPECT_EQ(font->DefaultText(), "ABC");
    EXPECT_FLOAT_EQ(marquee->m_LetterPixelSize, 10);
    const float x0 = font->transform().localPosition().x;
    frame(1, 0.05f);
    EXPECT_NEAR(font->transform().localPosition().x, x0 - 2, 1e-4f);
    EXPECT_FLOAT_EQ(font->transform().localPosition().y, 7);
    for (int i = 0; i < 5; ++i) frame(1, 0.05f);
    EXPECT_EQ(font->DefaultText(), "BCD");
}

TEST_F(TextEffectTest, TypewriterShowsLettersOrWords) {
    struct Case {
        CTextAppear::_Type type;
        const char* text;
        std::vector<std::string> shown;  // after each step; finished after the last
    };
    const Case cases[] = {
        {CTextAppear::_Type::Word, "one two three", {"one ", "one two ", "one two three"}},
        {CTextAppear::_Type::Word, "a  b", {"a ", "a  ", "a  b"}},
        {CTextAppear::_Type::Word, "", {""}},
        {CTextAppear::_Type::Letter, "ABé", {"A", "AB", "ABé"}},
        {CTextAppear::_Type::Letter, "", {""}},
    };
    for (const Case& c : cases) {
        auto [font, typewriter] = withEffect<CTextAppear>([&](CTextAppear& t) {
            t.m_Type = c.type;
            t.m_TextToScroll = c.text;
            t.m_Timer = 0.1f;
            t.m_AutoStart = true;
        });
        frame(1, 0.1f);  // splits the words
        for (std::size_t i = 0; i < c.shown.size(); ++i) {
            EXPECT_FALSE(typewriter->m_Finished) << c.text << " step " << i;
            frame(1, 0.1f);
            EXPECT_EQ(font->DefaultText(), c.shown[i]) << c.text << " step " << i;
        }
        EXPECT_TRUE(typewriter->m_Finished) << c.text;
        frame(1, 0.1f);
        EXPECT_EQ(font->DefaultText(), c.shown.back()) << c.text;
        runtime->destroy(&font->object());
        frame(0);
    }
}

TEST_F(TextEffectTest, TypewriterWaitsUntilStarted) {
    auto [font, typewriter] = withEffect<CTextAppear>([](CTextAppear& t) {
        t.m_Type = CTextAppear::_Type::Word;
        t.m_TextToScroll = "A B";
        t.m_Timer = 0.1f;
    });
    frames(4, 1, 0.1f);
    EXPECT_TRUE(typewriter->m_Paused);
    EXPECT_EQ(typewriter->m_CurrentText, "");
    engine::sendMessage(font->object(), "Pause", false);
    frame(1, 0.1f);
    EXPECT_EQ(font->DefaultText(), "A ");
    engine::sendMessage(font->object(), "SetText", std::string("C D"));
    EXPECT_TRUE(typewriter->m_Paused);
    EXPECT_EQ(typewriter->m_Words, (std::vector<std::string>{"C", "D"}));
}

// ---- symbols --------------------------------------------------------------------------------------

class SymbolTest : public TextEffectTest {
protected:
    void SetUp() override {
        TextEffectTest::SetUp();
        std::filesystem::create_directories(assetRoot / "graphics");
        std::ofstream(assetRoot / "graphics" / "test_atlas.xml") << gfx::kAtlasXml;
        ASSERT_TRUE(gfx::makeSheet().savePng((assetRoot / "graphics" / "test_sheet.png").string()));
        engine::TextureCache::shared().clear();
        atlas = runtime->createObject("Atlas")->addComponent<Pellux::CAtlasManager>();
        atlas->AddSheetData("graphics/test_atlas.xml", "");
        frame(0);
        atlas->LoadTexturesFromAssetBundleManager("");
    }

    // `text` with the 40 x 40 quadrant image for "C" at half size, drawn by a sprite that comes
    // before the text.
    CBaseBitmapFont* symbolText(const std::string& text, enums::_Alignment alignment) {
        engine::SceneObject* spriteObject = runtime->createObject("Symbols");
        symbols = spriteObject->addComponent<CSprite>();
        symbols->m_Misc.m_Filename = "test/quadrants.png";
        symbols->m_IgnoreZOrder = true;
        spriteObject->transform().setPosition({0, 0, -1});
        return makeText("Text", text, [&](CBaseBitmapFont& t) {
            t.m_Settings.m_Alignment = alignment;
            replace = t.object().addComponent<CCharacterReplace>();
            replace->m_SymbolSprite = symbols;
            CBaseFontModifier::CSymbolData symbol;
            symbol.m_Symbol = "C";
            symbol.m_Resource = "test/quadrants.png";
            symbol.m_OriginalScale = 0.5f;
            replace->m_Symbols.push_back(symbol);
            t.m_FontModifiers.push_back(replace);
        });
    }

    CSprite* symbols = nullptr;
    CCharacterReplace* replace = nullptr;
    Pellux::CAtlasManager* atlas = nullptr;
};

TEST_F(SymbolTest, EachOccurrenceGetsASymbolQuadInTheRoomLeft) {
    CBaseBitmapFont* text = symbolText("ACBC", enums::_Alignment::LEFT);
    const CBaseFontModifier::CSymbolData& symbol = replace->m_Symbols.front();
    EXPECT_EQ(symbol.m_ArrayIds, (std::vector<int>{1, 3}));
    EXPECT_EQ(symbol.m_TotalSymbolsInString, 2);
    ASSERT_TRUE(symbol.m_ImageData);
    // The symbol's width is 20 (40 x 0.5) and the pen moves on by twice that: A 0..10, the first
    // symbol's room 10..50, B 50..60, the second 60..100. Each symbol fills its room, standing on
    // the line.
    const std::vector<Glyph> drawn = glyphs(text);
    ASSERT_GE(drawn.size(), 1u);
    EXPECT_FLOAT_EQ(drawn[0].x, 0);
    const engine::MeshRenderer* r = symbols->m_Components.m_Renderer.get();
    ASSERT_TRUE(r);
    ASSERT_EQ(r->mesh.vertices.size(), 8u);
    EXPECT_FLOAT_EQ(r->mesh.vertices[0].x, 10);
    EXPECT_FLOAT_EQ(r->mesh.vertices[1].x, 50);
    EXPECT_FLOAT_EQ(r->mesh.vertices[0].y, 0);
    EXPECT_FLOAT_EQ(r->mesh.vertices[2].y, 40);
    EXPECT_FLOAT_EQ(r->mesh.vertices[4].x, 60);
    EXPECT_FLOAT_EQ(r->mesh.vertices[5].x, 100);
}

// The quadrant image keeps red at the top left: the symbol stands the right way up.
TEST_F(SymbolTest, SymbolsAreDrawnUpright) {
    engine::Screen::setSize(400, 300);
    symbolText("AC", enums::_Alignment::LEFT);
    const engine::Image shot = screenshot(400, 300);
    keep(shot, "symbol_upright");
    // Screen centre (200, 150) is the text's origin; the symbol spans x 10..50, y 0..40 (up).
    auto px = [&](int x, int y) {
        const std::size_t at = (static_cast<std::size_t>(150 - y) * 400 + static_cast<std::size_t>(200 + x)) * 4;
        return Rgba{shot.rgba[at], shot.rgba[at + 1], shot.rgba[at + 2], shot.rgba[at + 3]};
    };
    EXPECT_TRUE(px(13, 37).near(gfx::kRed)) << px(13, 37);
    EXPECT_TRUE(px(47, 37).near(gfx::kGreen)) << px(47, 37);
    EXPECT_TRUE(px(13, 3).near(gfx::kBlue)) << px(13, 3);
    EXPECT_TRUE(px(47, 3).near(gfx::kYellow)) << px(47, 3);
}

TEST_F(SymbolTest, CentredTextsPlaceSymbolsOnTheirLine) {
    symbolText("AC", enums::_Alignment::CENTER);
    const engine::MeshRenderer* r = symbols->m_Components.m_Renderer.get();
    ASSERT_TRUE(r);
    ASSERT_EQ(r->mesh.vertices.size(), 4u);
    EXPECT_FLOAT_EQ(r->mesh.vertices[0].x, -15);  // the line is 50 wide: A at -25, the symbol after it
    EXPECT_FLOAT_EQ(r->mesh.vertices[1].x, 25);
}

TEST_F(SymbolTest, AMissingImageDrawsNoSymbol) {
    symbolText("", enums::_Alignment::LEFT);
    replace->m_Symbols.front().m_Resource = "test/none.png";
    CBaseBitmapFont* text = replace->object().getComponent<CBaseBitmapFont>();
    text->SetText("ACC", true);
    EXPECT_FALSE(replace->m_Symbols.front().m_ImageData);
    EXPECT_EQ(replace->m_Symbols.front().m_ArrayIds, (std::vector<int>{1, 2}));
    const engine::MeshRenderer* r = symbols->m_Components.m_Renderer.get();
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->mesh.vertices.empty());
}

}  // namespace

namespace {

// The font baker's character selections, as the settings name them.
TEST(FontCreation, SelectionsNameTheBakedCharacters) {
    using fontcreation::Selection;
    struct Case {
        Selection selection;
        std::size_t characters;
    };
    const Case cases[] = {{Selection::All, 127}, {Selection::Numbers, 10}, {Selection::LettersNumbers, 62},
                          {Selection::LettersNumbersSymbols, 92}, {Selection::Custom, 3}};
    for (const Case& c : cases)
        EXPECT_EQ(CBaseBitmapFont::Characters(fontcreation::charactersFor(c.selection, "x\u00e9\u20ac")).size(), c.characters)
            << static_cast<int>(c.selection);
    const CFontCreation::CFontData settings;
    EXPECT_EQ(settings.m_Characters, fontcreation::kDefaultCharacters);
    EXPECT_EQ(settings.m_Sizes, "100");
    EXPECT_EQ(settings.m_CharacterSelection, CFontCreation::Characters::All);
}

}  // namespace
