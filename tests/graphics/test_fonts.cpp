// The font registry: reading libraries into letter tables, registering their fonts by name with
// their sheet textures, lookups, failures, reloading, and the baked sheets of the build.
#include "fixtures/fonts/text_fixture.h"

#include "engine/log.h"
#include "engine/message.h"

#include <pugixml.hpp>

#include <fstream>
#include <set>
#include <sstream>

namespace {

class FontRegistryTest : public TextTest {};

TEST_F(FontRegistryTest, LibraryWithTwoFontsRegistersBothInDocumentOrder) {
    makeScene();
    makeFonts({"two_fonts"});
    ASSERT_EQ(fonts->m_Fonts.size(), 2u);
    EXPECT_EQ(fonts->m_FontNames, (std::vector<std::string>{"Sans_64_Bold", "Sans_32_Regular"}));
    EXPECT_EQ(fonts->m_Fonts[0]->m_Name, "Sans_64_Bold");
    EXPECT_EQ(fonts->m_Fonts[1]->m_Name, "Sans_32_Regular");
    // Both fonts come from the same sheet, so they share one texture; each has its own material.
    EXPECT_NE(fonts->m_Fonts[0]->m_Material, fonts->m_Fonts[1]->m_Material);
    EXPECT_EQ(fonts->m_Fonts[0]->m_Material->mainTexture, fonts->m_Fonts[1]->m_Material->mainTexture);

    const CBaseFontLibraryData& table = fonts->m_Fonts[0]->m_BaseFontData;
    EXPECT_EQ(table.Data().SheetWidth(), 256);
    EXPECT_EQ(table.Data().SheetHeight(), 128);
    ASSERT_EQ(table.m_LetterData.size(), 3u);
    EXPECT_EQ(table.Data().UsableCharacters(), "A&€");
    EXPECT_EQ(table.m_LetterData[1].Code(), '&');      // an escaped character
    EXPECT_EQ(table.m_LetterData[2].Code(), 0x20AC);   // a character beyond one byte of UTF-8

    // actualArea (10, 20, 30, 40) on 256 x 128: v counts from the bottom.
    const CBaseFontLibraryData::Letter& a = table.m_LetterData[0];
    EXPECT_DOUBLE_EQ(a.Left(), 10.0 / 256);
    EXPECT_DOUBLE_EQ(a.Right(), 40.0 / 256);
    EXPECT_DOUBLE_EQ(a.Top(), 1 - 20.0 / 128);
    EXPECT_DOUBLE_EQ(a.Bottom(), 1 - 60.0 / 128);
    EXPECT_EQ(a.ActualArea(), (engine::Vec4{10, 20, 30, 40}));
    EXPECT_EQ(a.LetterArea(), (engine::Vec4{0, 0, 28, 40}));
    EXPECT_EQ(a.Offset().y, -6);
    EXPECT_DOUBLE_EQ(a.PreviousOverlap(), 1.5);
    EXPECT_DOUBLE_EQ(a.OverlapWidth(), 2);
    EXPECT_FALSE(table.m_Document);  // the parsed document is not kept
}

TEST_F(FontRegistryTest, WithoutTheScanFlagFontsHaveNoNameAndNoLetters) {
    makeScene();
    makeFonts({"two_fonts"}, false);
    fonts->m_ScanViaInspector = false;
    fonts->LoadFontData();
    ASSERT_EQ(fonts->m_Fonts.size(), 2u);
    for (const auto& font : fonts->m_Fonts) {
        EXPECT_EQ(font->m_Name, "");
        EXPECT_TRUE(font->m_BaseFontData.m_LetterData.empty());
    }
}

TEST_F(FontRegistryTest, TexturePathFromTheEntryNameOrItsAssetName) {
    makeScene();
    // The library is read from the fixtures; the sheet texture is the box sheet.
    engine::SceneObject* obj = runtime->createObject("Fonts");
    fonts = obj->addComponent<CFontManager>();
    fonts->m_ScanViaInspector = true;
    CFontManager::CFontData byPath;
    byPath.m_Name = "textures/fonts/box";
    byPath.m_FontXmlFile = "two_fonts";
    CFontManager::CFontData byAsset;
    byAsset.m_Name = "digits";
    byAsset.m_AssetName = "box";
    byAsset.m_FontXmlFile = "two_fonts";
    CFontManager::CFontData missing;
    missing.m_Name = "digits";
    missing.m_AssetName = "no_such_sheet";
    missing.m_FontXmlFile = "two_fonts";
    fonts->m_InitialFontList = {byPath, byAsset, missing};
    frame(0);
    fonts->LoadFontData();

    ASSERT_EQ(fonts->m_Fonts.size(), 6u);
    EXPECT_EQ(fonts->m_InitialFontList[0].m_Name, "textures/fonts/box");
    EXPECT_EQ(fonts->m_InitialFontList[1].m_Name, "textures/fonts/box");  // the entry keeps its path
    EXPECT_EQ(fonts->m_InitialFontList[2].m_Name, "textures/fonts/no_such_sheet");
    const auto sheet = engine::TextureCache::shared().load("textures/fonts/box");
    ASSERT_TRUE(sheet);
    EXPECT_EQ(fonts->m_Fonts[0]->m_Material->mainTexture, sheet);
    EXPECT_EQ(fonts->m_Fonts[2]->m_Material->mainTexture, sheet);
    EXPECT_FALSE(fonts->m_Fonts[4]->m_Material->mainTexture);  // a missing sheet: no texture
}

TEST_F(FontRegistryTest, UnsafeTexturePathLoadsNothing) {
    makeScene();
    engine::SceneObject* obj = runtime->createObject("Fonts");
    fonts = obj->addComponent<CFontManager>();
    fonts->m_ScanViaInspector = true;
    CFontManager::CFontData entry;
    entry.m_Name = "textures/fonts/../../../etc/passwd";
    entry.m_FontXmlFile = "two_fonts";
    fonts->m_InitialFontList = {entry};
    frame(0);
    fonts->LoadFontData();
    ASSERT_EQ(fonts->m_Fonts.size(), 2u);
    EXPECT_FALSE(fonts->m_Fonts[0]->m_Material->mainTexture);
}

TEST_F(FontRegistryTest, UnreadableLibraryEndsLoadingAndKeepsEarlierFonts) {
    makeScene();
    const char* bad[] = {"bad_number", "bad_attribute", "bad_letter", "bad_sheet", "not_xml", "no_details", "no_such_file"};
    for (const char* library : bad) {
        SCOPED_TRACE(library);
        makeFonts({"textures/fonts/box", library, "two_fonts"}, false);
        EXPECT_THROW(fonts->LoadFontData(), FontLoadError);
        // Loading stopped at the broken library: the box font stays, the library after it never loads.
        EXPECT_EQ(fonts->m_FontNames, std::vector<std::string>{textfix::kBoxName});
        EXPECT_TRUE(fonts->Get(textfix::kBoxName));
    }
}

TEST_F(FontRegistryTest, ScanAndBuildReportsAFailureAndStillRebuildsTexts) {
    makeScene();
    makeFonts({"textures/fonts/box", "bad_number"}, false);
    CBaseBitmapFont* text = makeText("Label", "AB");
    EXPECT_TRUE(glyphs(text).empty());  // no fonts yet
    fonts->ScanAndBuild("");
    EXPECT_TRUE(engine::Console::contains("[ Font library could not be loaded:"));
    EXPECT_EQ(glyphs(text).size(), 2u);
}

TEST_F(FontRegistryTest, LoadingAgainGivesTheSameFonts) {
    makeScene();
    makeFonts({"textures/fonts/box", "two_fonts"}, false);
    fonts->ScanAndBuild("");
    const std::vector<std::string> first = fonts->m_FontNames;
    ASSERT_EQ(first.size(), 3u);
    fonts->ScanAndBuild("");
    EXPECT_EQ(fonts->m_FontNames, first);
    EXPECT_EQ(fonts->m_Fonts.size(), 3u);
    EXPECT_EQ(fonts->m_InitialFontList.size(), 2u);
}

TEST_F(FontRegistryTest, GetIsExactFindContainsIgnoringCase) {
    makeScene();
    makeFonts({"two_fonts"});
    EXPECT_EQ(fonts->Get("Sans_32_Regular"), fonts->m_Fonts[1]);
    EXPECT_FALSE(fonts->Get("sans_32_regular"));
    EXPECT_FALSE(fonts->Get("Sans_32"));
    EXPECT_EQ(fonts->Find("sans_32"), &fonts->m_Fonts[1]->m_BaseFontData);
    EXPECT_EQ(fonts->Find("SANS"), &fonts->m_Fonts[0]->m_BaseFontData);
    EXPECT_EQ(fonts->Find("Serif"), nullptr);
    fonts->Destroy();
    EXPECT_FALSE(fonts->Get("Sans_32_Regular"));
}

TEST_F(FontRegistryTest, StartMakesTheInstance) {
    makeScene();
    makeFonts();
    EXPECT_EQ(CFontManager::Instance(), fonts);
    runtime->destroy(&fonts->object());
    frame(0);
    EXPECT_EQ(CFontManager::Instance(), nullptr);
}

TEST_F(FontRegistryTest, SceneDataNamesTheLibraries) {
    makeScene();
    const engine::Json scene = engine::Json::parse(R"({"objects": [{"name": "Fonts", "components": [
        {"type": "CFontManager", "m_ScanViaInspector": true,
         "m_InitialFontList": [{"m_Name": "box", "m_AssetName": "box", "m_FontXmlFile": "textures/fonts/box"}]}]}]})");
    runtime->loadSceneFromJson(scene, "fonts.json", "fonts");
    frame(0);
    ASSERT_TRUE(CFontManager::Instance());
    engine::sendMessage(CFontManager::Instance()->object(), "ScanAndBuild", std::string());
    ASSERT_TRUE(CFontManager::Instance()->Get(textfix::kBoxName));
    EXPECT_TRUE(CFontManager::Instance()->Get(textfix::kBoxName)->m_Material->mainTexture);
}

// ---- the baked sheets ----------------------------------------------------------------------------

struct Baked {
    const char* asset;
    const char* name;
    int lineHeight;
    int offsetY;
};
const Baked kBaked[] = {
    {"textures/fonts/sans32", "Sans_32_Regular", 38, -8},
    {"textures/fonts/sans48", "Sans_48_Regular", 57, -12},
    {"textures/fonts/sans48bold", "Sans_48_Bold", 58, -12},
    {"textures/fonts/sans96bold", "Sans_96_Bold", 113, -23},
};

// Every character of the string table's attribute values (ids, names and texts).
std::set<char32_t> stringTableCharacters() {
    pugi::xml_document document;
    EXPECT_TRUE(document.load_file(CARDGAMES_SOURCE_ASSETS "/localization/strings.xml"));
    std::set<char32_t> out;
    std::vector<pugi::xml_node> open{document.document_element()};
    while (!open.empty()) {
        pugi::xml_node node = open.back();
        open.pop_back();
        for (pugi::xml_attribute a : node.attributes())
            for (char32_t c : CBaseBitmapFont::Characters(a.value()))
                if (c != U' ' && c != U'_' && c != U'|' && c != U'\n' && c != U'\\') out.insert(c);
        for (pugi::xml_node child : node.children()) open.push_back(child);
    }
    return out;
}

TEST_F(FontRegistryTest, BakedSheetsRegisterUnderTheirNames) {
    makeScene();
    std::vector<std::string> libraries;
    for (const Baked& b : kBaked) libraries.push_back(b.asset);
    makeFonts(libraries);
    const std::set<char32_t> table = stringTableCharacters();
    ASSERT_FALSE(table.empty());
    for (const Baked& b : kBaked) {
        SCOPED_TRACE(b.name);
        const auto font = fonts->Get(b.name);
        ASSERT_TRUE(font);
        const CBaseFontLibraryData& letters = font->m_BaseFontData;
        EXPECT_GE(letters.m_LetterData.size(), 196u);
        ASSERT_TRUE(font->m_Material->mainTexture);
        EXPECT_EQ(font->m_Material->mainTexture->width(), letters.Data().SheetWidth());
        EXPECT_EQ(font->m_Material->mainTexture->height(), letters.Data().SheetHeight());
        for (const auto& letter : letters.m_LetterData) {
            EXPECT_EQ(letter.ActualArea().w, b.lineHeight) << letter.Code();
            EXPECT_EQ(letter.Offset().y, b.offsetY) << letter.Code();
        }
        for (char32_t c : U"€–—‘’“”…ÀÿA~!") {
            if (c == 0) continue;
            EXPECT_TRUE(letters.FindLetter(static_cast<int>(c))) << static_cast<int>(c);
        }
        for (char32_t c : table) EXPECT_TRUE(letters.FindLetter(static_cast<int>(c))) << "string table character " << static_cast<int>(c);
    }
}

}  // namespace
