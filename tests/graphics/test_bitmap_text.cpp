// Bitmap text: line breaks, wrapping, limits, alignment, pen arithmetic, colour tags, SetText and
// its messages, localised texts, the wait for fonts, placement, and screenshots of the baked fonts.
#include "fixtures/fonts/text_fixture.h"

#include "engine/log.h"
#include "engine/message.h"
#include "graphics/quad_modifiers.h"

#include <cmath>
#include <set>

namespace {

// Receives the set-text messages.
class TextProbe : public engine::Behaviour {
public:
    std::vector<std::string> received;
    static void describe(engine::ClassInfo& info) { info.target("Got", &TextProbe::Got); }
    void Got(std::string text) { received.push_back(std::move(text)); }
};

// A font modifier that draws a 30 px symbol in place of "B".
class SymbolStub : public CQuadModifiers, public IBitmapFontModifier {
public:
    int updates = 0;
    static void describe(engine::ClassInfo&) {}
    std::optional<float> SymbolWidth(char32_t c) override {
        if (c == U'B') return 30.0f;
        return std::nullopt;
    }
    void CheckAndUpdate(CBaseBitmapFont*) override { ++updates; }
};

}  // namespace

ENGINE_COMPONENT(TextProbe, void)
ENGINE_COMPONENT(SymbolStub, CQuadModifiers)

namespace {

std::vector<std::string> lines(const CBaseBitmapFont* text) {
    std::vector<std::string> out;
    for (const auto& line : text->Strings()) out.push_back(line.m_Text);
    return out;
}
// x of every drawn glyph, in order.
std::vector<float> xs(const CBaseBitmapFont* text) {
    std::vector<float> out;
    for (const auto& g : TextTest::glyphs(text)) out.push_back(g.x);
    return out;
}
std::vector<float> ys(const CBaseBitmapFont* text) {
    std::vector<float> out;
    for (const auto& g : TextTest::glyphs(text)) out.push_back(g.y);
    return out;
}

class BitmapTextTest : public TextTest {
protected:
    void SetUp() override {
        TextTest::SetUp();
        makeScene();
        makeFonts();
    }

    static auto left(CBaseBitmapFont& t) { t.m_Settings.m_Alignment = enums::_Alignment::LEFT; }
};

using Floats = std::vector<float>;
using Strings = std::vector<std::string>;

TEST_F(BitmapTextTest, BreaksLinesCentredWithTheLineStep) {
    CBaseBitmapFont* text = makeText("Label", "AB|CD", [](CBaseBitmapFont& t) { t.m_Settings.m_LetterSpacing = {-1, -30}; });
    EXPECT_EQ(lines(text), (Strings{"AB", "CD"}));
    ASSERT_EQ(text->Strings().size(), 2u);
    EXPECT_FLOAT_EQ(text->Strings()[0].m_PixelWidth, 20);
    EXPECT_EQ(text->Strings()[0].m_Length, 2);
    EXPECT_FLOAT_EQ(text->GetStringPixelWidth(), 20);
    EXPECT_EQ(xs(text), (Floats{-10, 0, -10, 0}));
    EXPECT_EQ(ys(text), (Floats{0, 0, -30, -30}));
    for (const auto& g : glyphs(text)) {
        EXPECT_FLOAT_EQ(g.w, 10);
        EXPECT_FLOAT_EQ(g.h, 20);
    }
    // One quad per character of the text; the break has none of its own.
    EXPECT_EQ(text->m_InternalQuadData.m_Quads.size(), 5u);
    EXPECT_TRUE(text->IsIntialised());
}

TEST_F(BitmapTextTest, LayoutCases) {
    struct Case {
        const char* text;
        enums::_Alignment alignment;
        float wrap;
        Strings lines;
        Floats xs;
    };
    using A = enums::_Alignment;
    const Case cases[] = {
        {"AB", A::LEFT, 0, {"AB"}, {0, 10}},
        {"AB", A::CENTER, 0, {"AB"}, {-10, 0}},
        {"AB", A::RIGHT, 0, {"AB"}, {-20, -10}},
        {"AB\nCD", A::LEFT, 0, {"AB", "CD"}, {0, 10, 0, 10}},
        // a space is three pen units wide and not drawn
        {"A B", A::LEFT, 0, {"A B"}, {0, 13}},
        {"A_B", A::LEFT, 0, {"A_B"}, {0, 13}},
        // wrapping: the first space or "_" after the pen has passed the width ends the line and is
        // neither drawn nor counted
        {"AB CD AB", A::LEFT, 25, {"AB CD", "AB"}, {0, 10, 23, 33, 0, 10}},
        {"AB_CD_AB", A::RIGHT, 25, {"AB_CD", "AB"}, {-43, -33, -20, -10, -20, -10}},
        {"ABCDABCD", A::LEFT, 25, {"ABCDABCD"}, {0, 10, 20, 30, 40, 50, 60, 70}},  // no wrap point
        // the pen moves back by the overlaps after "O" (12 wide, 1 + 2 px back), also after a space
        // that follows it
        {"AOB", A::LEFT, 0, {"AOB"}, {0, 10, 19}},
        {"O B", A::LEFT, 0, {"O B"}, {0, 9}},
        // a character without a glyph keeps the previous advance
        {"AZB", A::LEFT, 0, {"AZB"}, {0, 20}},
        // a break as the first character makes no empty line and moves nothing
        {"|AB", A::LEFT, 0, {"AB"}, {0, 10}},
        // a one-character line is as wide as its character
        {"A|BC", A::CENTER, 0, {"A", "BC"}, {-5, -10, 0}},
        {"A||B", A::LEFT, 0, {"A", "", "B"}, {0, 0}},
        {"é", A::CENTER, 0, {"é"}, {-5}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        CBaseBitmapFont* text = makeText("Label", c.text, [&](CBaseBitmapFont& t) {
            t.m_Settings.m_Alignment = c.alignment;
            t.m_Settings.m_MaxWordWrapWidth = c.wrap;
        });
        EXPECT_EQ(lines(text), c.lines);
        EXPECT_EQ(xs(text), c.xs);
        runtime->destroy(&text->object());
    }
}

TEST_F(BitmapTextTest, ScalePaddingAndOffsetsFollowThePen) {
    CBaseBitmapFont* text = makeText("Label", "AOB", [](CBaseBitmapFont& t) {
        left(t);
        t.m_Scale = 2;
        t.m_Settings.m_Padding = 2;
        t.m_Settings.m_LetterScaleY = 0.5f;
        t.m_SizeScale = {1.5f, 1};
    });
    // s = 2, padding 4 px: each advance is s x width x 1.5 + 4, less s x the overlaps after "O".
    EXPECT_EQ(xs(text), (Floats{0, 34, 68}));
    const auto g = glyphs(text);
    ASSERT_EQ(g.size(), 3u);
    EXPECT_FLOAT_EQ(g[1].w, 36);
    EXPECT_FLOAT_EQ(g[1].h, 20);   // s x 20 x 0.5
    EXPECT_FLOAT_EQ(g[1].y, -10);  // the glyph's offset -5 x s
    EXPECT_FLOAT_EQ(text->Strings()[0].m_PixelWidth, 30 + 4 + 36 + 4 - 6 + 30);
    EXPECT_FLOAT_EQ(text->GetSpaceWidth(), 6);
}

TEST_F(BitmapTextTest, GlyphsSampleTheirCells) {
    CBaseBitmapFont* text = makeText("Label", "D", left);
    const engine::MeshRenderer* r = text->m_Components.m_Renderer.get();
    ASSERT_TRUE(r);
    ASSERT_EQ(r->mesh.uv.size(), 4u);
    // D is (30, 0, 10, 20) on the 64 x 32 sheet; v counts from the bottom.
    EXPECT_EQ(r->mesh.uv[0], (engine::Vec2{30 / 64.0f, 1 - 20 / 32.0f}));  // bottom-left
    EXPECT_EQ(r->mesh.uv[2], (engine::Vec2{40 / 64.0f, 1.0f}));            // top-right
    ASSERT_TRUE(r->material);
    EXPECT_EQ(r->material, fonts->Get(textfix::kBoxName)->m_Material);
    EXPECT_EQ(r->mesh.triangles, (std::vector<std::uint32_t>{0, 1, 3, 1, 2, 3}));
}

TEST_F(BitmapTextTest, AtMost500CharactersAreLaidOut) {
    std::string long600;
    for (int i = 0; i < 150; ++i) long600 += "ABCD";
    CBaseBitmapFont* text = makeText("Long", long600, left);
    EXPECT_EQ(text->StoredPositions().size(), 500u);
    EXPECT_EQ(glyphs(text).size(), 500u);
    EXPECT_EQ(count("Failed String: " + long600), 1);

    CBaseBitmapFont* exact = makeText("Exact", long600.substr(0, 500), left);
    EXPECT_EQ(glyphs(exact).size(), 500u);
    EXPECT_EQ(count("Failed String: " + long600.substr(0, 500) + "\n"), 0);
    EXPECT_EQ(count("Failed String:"), 1);
}

TEST_F(BitmapTextTest, LineLimitStopsAndKeepsTheRestAsTheLastLine) {
    CBaseBitmapFont* text = makeText("Label", "A|B|C|D", [](CBaseBitmapFont& t) { t.m_Settings.m_MaxSplitLines = 2; });
    EXPECT_EQ(lines(text), (Strings{"A", "B", "C|D"}));
    EXPECT_EQ(glyphs(text).size(), 2u);  // the rest was never laid out
    EXPECT_TRUE(text->MaxSplitLinesReached());
    EXPECT_EQ(count("Failed String: A|B|C|D"), 1);

    CBaseBitmapFont* fits = makeText("Fits", "A|B", [](CBaseBitmapFont& t) { t.m_Settings.m_MaxSplitLines = 2; });
    EXPECT_FALSE(fits->MaxSplitLinesReached());
    EXPECT_EQ(count("Failed String:"), 1);
}

TEST_F(BitmapTextTest, MissingGlyphIsReportedAndNotDrawn) {
    CBaseBitmapFont* text = makeText("Label", "AZB", left);
    EXPECT_EQ(count("[ Error: Cannot Find Letter Or Missing Font ( Label ) ]"), 1);
    EXPECT_FALSE(text->m_InternalQuadData.m_Quads[1].m_Enabled);
    EXPECT_EQ(glyphs(text).size(), 2u);
}

TEST_F(BitmapTextTest, ColourTags) {
    struct Case {
        const char* text;
        const char* shown;                         // the default text once tags are removed
        std::vector<engine::Color32> colours;      // of the drawn glyphs
    };
    const engine::Color32 own{0, 255, 0, 128};  // the graphic colour
    const engine::Color32 red{255, 0, 0, 128};  // a tag takes the graphic's alpha
    const engine::Color32 blue{0, 0, 255, 128};
    const Case cases[] = {
        {"[#255,0,0#]AB", "AB", {red, red}},
        {"A[#255,0,0#]B[#-1,-1,-1#]C", "ABC", {own, red, own}},
        {"A B[#0,0,255#]C D", "A BC D", {own, own, blue, blue}},
        // breaks, spaces and characters without a glyph before a tag do not move where it starts
        {"AB|[#255,0,0#]CD", "AB|CD", {own, own, red, red}},
        {"AZ_B[#255,0,0#]C", "AZ_BC", {own, own, red}},
        // a tag that does not parse stays in the text
        {"[#a,0,0#]A", "[#a,0,0#]A", {own}},
        {"[#255,0#]A", "[#255,0#]A", {own}},
        {"[#]A", "[#]A", {own}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        CBaseBitmapFont* text = makeText("Label", c.text, [](CBaseBitmapFont& t) {
            t.m_ColourAndMaterial.m_Colour = {0, 1, 0, 0.5f};
        });
        EXPECT_EQ(text->DefaultText(), c.shown);
        std::vector<engine::Color32> colours;
        for (const auto& g : glyphs(text)) colours.push_back(g.colour);
        EXPECT_EQ(colours, c.colours);
        runtime->destroy(&text->object());
    }
}

TEST_F(BitmapTextTest, SetTextRegeneratesAtOnceThenSendsTheText) {
    CBaseBitmapFont* text = makeText("Label", "AB", left);
    TextProbe* probe = runtime->createObject("Probe")->addComponent<TextProbe>();
    ComponentMessenger::MessageData record;
    record.m_Script = probe;
    record.m_Methods = {"Got"};
    record.m_Method = "Got";
    text->m_OnSetTextMessages.push_back(record);
    text->SetText("DCBA", false);
    EXPECT_EQ(probe->received, Strings{"DCBA"});
    EXPECT_EQ(text->DefaultText(), "DCBA");
    EXPECT_EQ(xs(text), (Floats{0, 10, 20, 30}));

    text->SetText("", true);
    EXPECT_TRUE(glyphs(text).empty());
    EXPECT_TRUE(text->Strings().empty());
}

TEST_F(BitmapTextTest, SetTextKeepsTheScale) {
    CBaseBitmapFont* text = makeText("Label", "AB", [](CBaseBitmapFont& t) {
        left(t);
        t.m_Scale = 0.5f;
    });
    text->SetText("CD", true);
    EXPECT_FLOAT_EQ(text->m_Scale, 0.5f);
    EXPECT_EQ(xs(text), (Floats{0, 5}));
}

TEST_F(BitmapTextTest, TextWithTheSameTextAndNoForceChangesNothing) {
    CBaseBitmapFont* text = makeText("Label", "AB", left);
    text->m_Settings.m_Alignment = enums::_Alignment::RIGHT;
    text->Text("AB", false);
    EXPECT_EQ(text->m_InternalQuadData.m_Quads[0].m_Offset.x, 0);
    text->Text("AB", true);
    EXPECT_EQ(text->m_InternalQuadData.m_Quads[0].m_Offset.x, -20);
}

TEST_F(BitmapTextTest, ScaleToFitShrinksTheObject) {
    CBaseBitmapFont* text = makeText("Label", "ABCD AB", [](CBaseBitmapFont& t) {
        t.m_Settings.m_ScaleToFit = true;
        t.m_Settings.m_MaxWordWrapWidth = 20;
    });
    EXPECT_EQ(lines(text), Strings{"ABCD AB"});  // no wrapping while fitting
    EXPECT_FLOAT_EQ(text->m_FitToScaleScale, 20.0f / 63);
    EXPECT_FLOAT_EQ(text->transform().localScale().x, 20.0f / 63);
}

TEST_F(BitmapTextTest, UnknownFontNameFallsBackToTheFirstFont) {
    CBaseBitmapFont* text = makeText("Label", "AB", [](CBaseBitmapFont& t) { t.m_Settings.m_FontName = "Serif_12_Italic"; });
    EXPECT_EQ(text->m_Settings.m_FontName, textfix::kBoxName);
    EXPECT_EQ(glyphs(text).size(), 2u);
}

TEST_F(BitmapTextTest, SymbolWidthsApplyToTheLayoutOnly) {
    CBaseBitmapFont* text = makeText("Label", "ABA", [&](CBaseBitmapFont& t) {
        left(t);
        t.m_FontModifiers.push_back(t.object().addComponent<SymbolStub>());
    });
    // "B" takes the symbol's width, and the pen moves back by minus that width after it.
    EXPECT_EQ(xs(text), (Floats{0, 10, 70}));
    EXPECT_GE(static_cast<SymbolStub*>(text->m_FontModifiers[0].get())->updates, 1);
    EXPECT_FLOAT_EQ(fonts->Get(textfix::kBoxName)->m_BaseFontData.FindLetter('B')->ActualArea().z, 10);
    CBaseBitmapFont* plain = makeText("Plain", "ABA", left);
    EXPECT_EQ(xs(plain), (Floats{0, 10, 20}));
}

TEST_F(BitmapTextTest, PlacementByAnchor) {
    struct Case {
        enums::_ORIGIN anchor;
        engine::Vec3 expected;
        bool local;
    };
    using O = enums::_ORIGIN;
    const Case cases[] = {
        {O::WorldSpace, {7, 8, 0}, false},  // left where it is
        {O::TopLeft, {-210, 170, 3}, false},
        {O::BottomRight, {190, -130, 3}, false},
        {O::Center, {10, 20, 3}, false},
        {O::Inherited, {10, 20, 3}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(engine::enumName(c.anchor));
        CBaseBitmapFont* text = addText("Label", "AB", [&](CBaseBitmapFont& t) {
            t.m_Anchor = c.anchor;
            t.m_Offset = {10, 20, 0};
            t.m_GraphicDepth = 3;
            t.transform().setPosition({7, 8, 0});
        });
        frame();
        EXPECT_EQ(c.local ? text->transform().localPosition() : text->transform().position(), c.expected);
        runtime->destroy(&text->object());
    }
}

// ---- first run: fonts and localisation ------------------------------------------------------------

class TextFirstRunTest : public TextTest {
protected:
    void SetUp() override {
        TextTest::SetUp();
        makeScene();
    }
    CLocalization* makeLocalization() {
        engine::SceneObject* obj = runtime->createObject("Localization");
        loc = obj->addComponent<CLocalization>();
        loc->m_LocalizationData = "strings";
        frame(0);
        loc->m_ActualSystemLanguage = "English";
        return loc;
    }
    CLocalization* loc = nullptr;
};

TEST_F(TextFirstRunTest, TextsRetryUntilTheRegistryHasFonts) {
    makeFonts({"textures/fonts/box"}, false);
    CBaseBitmapFont* text = makeText("Label", "AB");
    for (int i = 0; i < 3; ++i) frame();
    EXPECT_FALSE(text->IsIntialised());
    EXPECT_TRUE(glyphs(text).empty());
    fonts->LoadFontData();  // the registry fills without rebuilding anything
    frame();
    EXPECT_TRUE(text->IsIntialised());
    EXPECT_EQ(glyphs(text).size(), 2u);
}

TEST_F(TextFirstRunTest, WithoutARegistryTheTextShowsOnceOneLoads) {
    CBaseBitmapFont* text = makeText("Label", "AB");
    EXPECT_EQ(count("[ Missing Font Manager ]"), 1);
    EXPECT_TRUE(text->IsIntialised());
    EXPECT_TRUE(glyphs(text).empty());
    makeFonts({"textures/fonts/box"}, false);
    fonts->ScanAndBuild("");
    EXPECT_EQ(glyphs(text).size(), 2u);
}

TEST_F(TextFirstRunTest, LocalisedTextWaitsForTheTableAndFollowsTheLanguage) {
    makeFonts();
    CBaseBitmapFont* text = makeText("Title", "@abc");
    for (int i = 0; i < 3; ++i) frame();
    EXPECT_FALSE(text->IsIntialised());
    EXPECT_TRUE(glyphs(text).empty());

    makeLocalization();
    frame();  // the table loads
    frame();
    ASSERT_TRUE(loc->DataLoaded());
    EXPECT_TRUE(text->IsIntialised());
    EXPECT_EQ(text->DefaultText(), "ABC");
    EXPECT_EQ(glyphs(text).size(), 3u);

    loc->SetLanguageCode("fr_FR");  // regenerates every text through the font registry
    EXPECT_EQ(text->DefaultText(), "DCBA");
    EXPECT_EQ(glyphs(text).size(), 4u);
    loc->SetLanguageCode("en_UK");
    EXPECT_EQ(text->DefaultText(), "ABC");
}

TEST_F(TextFirstRunTest, LocalisedTextKeepsItsScale) {
    makeFonts();
    makeLocalization();
    frame();
    CBaseBitmapFont* text = makeText("Title", "@abc", [](CBaseBitmapFont& t) {
        t.m_Scale = 0.5f;
        t.m_Settings.m_Alignment = enums::_Alignment::LEFT;
    });
    EXPECT_EQ(text->DefaultText(), "ABC");
    EXPECT_FLOAT_EQ(text->m_Scale, 0.5f);
    EXPECT_EQ(xs(text), (Floats{0, 5, 10}));
}

TEST_F(TextFirstRunTest, EnablingAgainDoesNotRegenerate) {
    makeFonts();
    CBaseBitmapFont* text = makeText("Label", "AB");
    text->m_Settings.m_UnmodifiedText = "ABCD";
    text->object().setActive(false);
    text->object().setActive(true);
    frame();
    EXPECT_EQ(glyphs(text).size(), 2u);
}

// ---- screenshots of the baked fonts ------------------------------------------------------------------

class BakedTextTest : public TextTest {
protected:
    static constexpr int kWidth = 1024, kHeight = 768;
    void SetUp() override {
        TextTest::SetUp();
        makeScene(kWidth, kHeight);
        makeFonts({"textures/fonts/sans32", "textures/fonts/sans48", "textures/fonts/sans96bold"});
    }
    static int luminance(const engine::Image& image, int x, int y) {
        const std::size_t at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) + static_cast<std::size_t>(x)) * 4;
        return (image.rgba[at] + image.rgba[at + 1] + image.rgba[at + 2]) / 3;
    }
    // The lowest screen row (counted from the top) with ink in the columns [x0, x1) of rows [y0, y1).
    static int lowestInk(const engine::Image& image, int x0, int x1, int y0, int y1) {
        for (int y = std::min(image.height, y1) - 1; y >= std::max(0, y0); --y)
            for (int x = std::max(0, x0); x < std::min(image.width, x1); ++x)
                if (luminance(image, x, y) > 96) return y;
        return -1;
    }
    // Screen column of a world x: the camera sits at the origin, one unit a pixel.
    static int screenX(float wx) { return static_cast<int>(std::lround(wx + kWidth / 2.0f)); }
};

TEST_F(BakedTextTest, ParagraphAtThreeSizes) {
    struct Size {
        const char* font;
        float y;          // the first line's baseline
        float space;      // the space advance, about a third of the size
        float lineStep;   // the sheet's line height
    };
    const Size sizes[] = {
        {"Sans_96_Bold", 284, 30, 113},
        {"Sans_48_Regular", -40, 15, 57},
        {"Sans_32_Regular", -170, 10, 38},
    };
    std::vector<CBaseBitmapFont*> texts;
    for (const Size& size : sizes)
        texts.push_back(makeText(size.font, "Klondike [#255,90,60#]wins[#-1,-1,-1#] today, well played", [&](CBaseBitmapFont& t) {
            t.m_Settings.m_FontName = size.font;
            t.m_Settings.m_Alignment = enums::_Alignment::LEFT;
            t.m_Settings.m_MaxWordWrapWidth = 360;
            t.m_Settings.m_SpaceMultiplier = size.space;
            t.m_Settings.m_LetterSpacing = {-1, -size.lineStep};
            t.transform().setPosition({-480, size.y, 0});
        }));
    const engine::Image image = screenshot(kWidth, kHeight);
    ASSERT_FALSE(image.empty());
    keep(image, "paragraph_three_sizes");

    for (CBaseBitmapFont* text : texts) {
        SCOPED_TRACE(text->m_Settings.m_FontName);
        ASSERT_GE(text->Strings().size(), 2u);  // the paragraph wraps
        // Every quad spans its whole cell, so no part of a glyph is cut off.
        const auto font = fonts->Get(text->m_Settings.m_FontName);
        ASSERT_TRUE(font);
        const float cellHeight = font->m_BaseFontData.m_LetterData.front().ActualArea().w;
        const auto drawn = glyphs(text);
        for (const auto& g : drawn) EXPECT_FLOAT_EQ(g.h, cellHeight);
        // Letters with flat bottoms end right above their line's baseline: every glyph of a line sits
        // on the same baseline, wherever its cell starts.
        const float s = text->m_Scale * text->m_PercentageScale;
        std::size_t next = 0;
        for (std::size_t n = 0; n < text->Strings().size(); ++n) {
            const float baseline = text->transform().position().y + text->m_Settings.m_LetterSpacing.y * static_cast<float>(n);
            const int expectedRow = static_cast<int>(std::lround(kHeight / 2.0f - baseline)) - 1;
            int checked = 0;
            for (char32_t c : CBaseBitmapFont::Characters(text->Strings()[n].m_Text)) {
                if (c == U' ') continue;
                ASSERT_LT(next, drawn.size());
                const Glyph& g = drawn[next++];
                if (std::u32string(U"Klnip").find(c) == std::u32string::npos) continue;
                const CBaseFontLibraryData::Letter* letter = font->m_BaseFontData.FindLetter(static_cast<int>(c));
                ASSERT_TRUE(letter);
                const float advance = g.w - s * static_cast<float>(letter->OverlapWidth() + letter->PreviousOverlap());
                const float wx = text->transform().position().x + g.x;
                const int cellBottom = static_cast<int>(std::lround(kHeight / 2.0f - (text->transform().position().y + g.y)));
                const int bottom =
                    lowestInk(image, screenX(wx) + 1, screenX(wx + advance) - 1, cellBottom - static_cast<int>(g.h), cellBottom);
                if (c == U'p') EXPECT_GT(bottom, expectedRow + 2) << "the descender of p, line " << n;
                else EXPECT_EQ(bottom, expectedRow) << static_cast<char>(c) << " in line " << n;
                ++checked;
            }
            EXPECT_GT(checked, 0) << "line " << n;
        }
    }
    // The tag tints "wins" and the text after it is white again.
    int tinted = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const std::size_t at = (static_cast<std::size_t>(y) * kWidth + static_cast<std::size_t>(x)) * 4;
            if (image.rgba[at] > 200 && image.rgba[at + 1] > 60 && image.rgba[at + 1] < 120 && image.rgba[at + 2] < 90) ++tinted;
        }
    EXPECT_GT(tinted, 500);
    // Nothing reaches the edges of the screen.
    for (int x = 0; x < kWidth; ++x) {
        EXPECT_LT(luminance(image, x, 0), 40);
        EXPECT_LT(luminance(image, x, kHeight - 1), 40);
    }
    for (int y = 0; y < kHeight; ++y) {
        EXPECT_LT(luminance(image, 0, y), 40);
        EXPECT_LT(luminance(image, kWidth - 1, y), 40);
    }
}

}  // namespace
