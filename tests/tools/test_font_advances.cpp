// The baked font sheets read back through the font registry: every letter's pen step, as bitmap
// text computes it from the description, matches FreeType's advance for that glyph within one
// pixel, and a laid-out word puts each glyph where FreeType's advances put it.
//
// Needs the FreeType headers and library; without them on this program's build line the test is
// left out.
#if __has_include(<ft2build.h>)

#include "core/root_fixture.h"
#include "engine/resources.h"
#include "graphics/bitmap_font.h"
#include "graphics/font_manager.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

namespace {

constexpr const char* kFontDir = "/usr/share/fonts/truetype/dejavu";

struct Sheet {
    const char* asset;
    const char* name;
    const char* fontFile;
    int size;
};
const Sheet kSheets[] = {
    {"textures/fonts/sans32", "Sans_32_Regular", "DejaVuSans.ttf", 32},
    {"textures/fonts/sans48", "Sans_48_Regular", "DejaVuSans.ttf", 48},
    {"textures/fonts/sans48bold", "Sans_48_Bold", "DejaVuSans-Bold.ttf", 48},
    {"textures/fonts/sans96bold", "Sans_96_Bold", "DejaVuSans-Bold.ttf", 96},
};

// One face at one pixel size.
class Face {
public:
    Face(const std::string& path, int size) {
        if (FT_Init_FreeType(&library_) != 0) return;
        if (FT_New_Face(library_, path.c_str(), 0, &face_) != 0) {
            face_ = nullptr;
            return;
        }
        if (FT_Set_Pixel_Sizes(face_, 0, static_cast<FT_UInt>(size)) != 0) {
            FT_Done_Face(face_);
            face_ = nullptr;
        }
    }
    ~Face() {
        if (face_) FT_Done_Face(face_);
        if (library_) FT_Done_FreeType(library_);
    }
    Face(const Face&) = delete;
    Face& operator=(const Face&) = delete;
    explicit operator bool() const { return face_ != nullptr; }

    // The glyph's advance in pixels as FreeType lays it out at this size; NaN without a glyph.
    double advance(int code) const {
        const FT_UInt index = FT_Get_Char_Index(face_, static_cast<FT_ULong>(code));
        if (index == 0 || FT_Load_Glyph(face_, index, FT_LOAD_DEFAULT) != 0) return std::nan("");
        return static_cast<double>(face_->glyph->advance.x) / 64.0;
    }
    // The same without hinting: the design advance scaled to the size.
    double linearAdvance(int code) const {
        const FT_UInt index = FT_Get_Char_Index(face_, static_cast<FT_ULong>(code));
        if (index == 0 || FT_Load_Glyph(face_, index, FT_LOAD_NO_HINTING) != 0) return std::nan("");
        return static_cast<double>(face_->glyph->linearHoriAdvance) / 65536.0;
    }

private:
    FT_Library library_ = nullptr;
    FT_Face face_ = nullptr;
};

// The pen step of bitmap text at scale 1 without padding.
double penStep(const CBaseFontLibraryData::Letter& letter) {
    return letter.ActualArea().z - letter.PreviousOverlap() - letter.OverlapWidth();
}

TEST(FontAdvances, EveryLetterStepsAsFreeTypeAdvances) {
    for (const Sheet& sheet : kSheets) {
        SCOPED_TRACE(sheet.name);
        const std::string fontPath = std::string(kFontDir) + "/" + sheet.fontFile;
        if (!std::filesystem::exists(fontPath)) GTEST_SKIP() << "no " << fontPath;
        const Face face(fontPath, sheet.size);
        ASSERT_TRUE(face);

        const std::optional<std::string> text = engine::Resources::readText(sheet.asset, {".xml"});
        ASSERT_TRUE(text) << sheet.asset;
        CBaseFontLibraryData table;
        table.LoadFontDataFromXml(*text, 0, true);
        ASSERT_EQ(table.m_FontName, sheet.name);
        ASSERT_FALSE(table.m_LetterData.empty());
        for (const auto& letter : table.m_LetterData) {
            const double freetype = face.advance(letter.Code());
            ASSERT_FALSE(std::isnan(freetype)) << "no glyph for " << letter.Code();
            EXPECT_LE(std::abs(penStep(letter) - freetype), 1.0) << "letter " << letter.Code();
            EXPECT_LE(std::abs(penStep(letter) - face.linearAdvance(letter.Code())), 1.0) << "letter " << letter.Code();
            EXPECT_LE(std::abs(letter.LetterArea().z - freetype), 1.0) << "letter " << letter.Code();
        }
    }
}

class LaidOutAdvances : public RootTest {};

TEST_F(LaidOutAdvances, WordsLandWhereFreeTypePutsThem) {
    engine::Screen::setSize(800, 600);
    makeGame([](Game& g) {
        g.m_UIData.m_DesignedScreenWidth = 800;
        g.m_UIData.m_DesignedScreenHeight = 600;
    });
    frame(0);
    CFontManager* fonts = runtime->createObject("Fonts")->addComponent<CFontManager>();
    fonts->m_ScanViaInspector = true;
    for (const Sheet& sheet : kSheets) {
        CFontManager::CFontData entry;
        entry.m_Name = sheet.asset;
        entry.m_FontXmlFile = sheet.asset;
        fonts->m_InitialFontList.push_back(entry);
    }
    frame(0);
    fonts->LoadFontData();

    const std::u32string word = U"AVAWAYKlondikeffiÆrø€1,234…";
    for (const Sheet& sheet : kSheets) {
        SCOPED_TRACE(sheet.name);
        const std::string fontPath = std::string(kFontDir) + "/" + sheet.fontFile;
        if (!std::filesystem::exists(fontPath)) GTEST_SKIP() << "no " << fontPath;
        const Face face(fontPath, sheet.size);
        ASSERT_TRUE(face);

        engine::SceneObject* obj = runtime->createObject(sheet.name);
        obj->setActive(false);
        CBaseBitmapFont* text = obj->addComponent<CBaseBitmapFont>();
        text->m_Settings.m_FontName = sheet.name;
        text->m_Settings.m_Alignment = enums::_Alignment::LEFT;
        text->m_Settings.m_UnmodifiedText = CBaseBitmapFont::Utf8(word);
        obj->setActive(true);
        frame();
        ASSERT_TRUE(text->IsIntialised());
        ASSERT_EQ(text->StoredPositions().size(), word.size());

        // No kerning: each glyph starts at the sum of the advances before it.
        double pen = 0;
        for (std::size_t k = 0; k < word.size(); ++k) {
            EXPECT_LE(std::abs(text->StoredPositions()[k].x - pen), 1.0) << "character " << k;
            pen += face.advance(static_cast<int>(word[k]));
        }
    }
}

}  // namespace

#endif
