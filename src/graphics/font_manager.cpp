#include "graphics/font_manager.h"

#include "core/util.h"
#include "engine/numbers.h"
#include "engine/render/texture.h"
#include "engine/resources.h"
#include "engine/runtime.h"
#include "graphics/asset_bundle_manager.h"
#include "graphics/bitmap_font.h"
#include "graphics/quad_object.h"
#include "graphics/resource_fields.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cctype>

// ---- records --------------------------------------------------------------------------------------

void CBaseFontLibraryData::CharacterData::describe(engine::ClassInfo& info) {
    using D = CBaseFontLibraryData::CharacterData;
    info.field("m_UsableCharacters", &D::m_UsableCharacters);
    info.field("m_SheetWidth", &D::m_SheetWidth);
    info.field("m_SheetHeight", &D::m_SheetHeight);
    info.field("m_Amount", &D::m_Amount);
}

ENGINE_RECORD_NAMED(CBaseFontLibraryData::CharacterData, "CBaseFontLibraryData.CharacterData")

void CBaseFontLibraryData::Letter::describe(engine::ClassInfo& info) {
    using L = CBaseFontLibraryData::Letter;
    info.field("m_Code", &L::m_Code);
    info.field("m_Offset", &L::m_Offset);
    info.field("m_ActualArea", &L::m_ActualArea);
    info.field("m_LetterArea", &L::m_LetterArea);
    info.field("m_Scale", &L::m_Scale);
    info.field("m_Top", &L::m_Top);
    info.field("m_Bottom", &L::m_Bottom);
    info.field("m_Left", &L::m_Left);
    info.field("m_Right", &L::m_Right);
    info.field("m_PreviousOverlap", &L::m_PreviousOverlap);
    info.field("m_OverlapWidth", &L::m_OverlapWidth);
}

ENGINE_RECORD_NAMED(CBaseFontLibraryData::Letter, "CBaseFontLibraryData.Letter")

void CBaseFontLibraryData::describe(engine::ClassInfo& info) {
    info.field("m_FontName", &CBaseFontLibraryData::m_FontName);
    info.field("m_Data", &CBaseFontLibraryData::m_Data);
    info.field("m_LetterData", &CBaseFontLibraryData::m_LetterData);
}

ENGINE_RECORD(CBaseFontLibraryData)

void CFontManager::CFontData::describe(engine::ClassInfo& info) {
    using F = CFontManager::CFontData;
    info.field("m_Name", &F::m_Name);
    info.field("m_FontXmlFile", &F::m_FontXmlFile);
    info.field("m_BaseFolder", &F::m_BaseFolder);
    info.field("m_AssetName", &F::m_AssetName);
    info.field("m_Material", &F::m_Material);
    info.field("m_BaseFontData", &F::m_BaseFontData);
}

ENGINE_RECORD_NAMED(CFontManager::CFontData, "CFontManager.CFontData")

void CFontManager::describe(engine::ClassInfo& info) {
    using M = CFontManager;
    info.field("m_AssetBundleManager", &M::m_AssetBundleManager);
    info.field("m_InitialFontList", &M::m_InitialFontList);
    info.field("m_FontNames", &M::m_FontNames);
    info.field("m_ScanViaInspector", &M::m_ScanViaInspector);
    info.target("ScanAndBuild", static_cast<void (M::*)(std::string)>(&M::ScanAndBuild));
    info.target("RefreshSceneObjects", &M::RefreshSceneObjects);
}

ENGINE_COMPONENT(CFontManager, void)

// ---- reading a library ------------------------------------------------------------------------------

namespace {

// The code point of the first character of UTF-8 text; -1 for empty or malformed text.
int firstCharacter(const std::string& text) {
    const std::u32string characters = CBaseBitmapFont::Characters(text);
    if (characters.empty() || characters.front() == U'\uFFFD') return -1;
    return static_cast<int>(characters.front());
}

pugi::xml_node detailsNode(const pugi::xml_document& document) {
    return Util::GetNode(Util::GetNode(document, "root"), "details");
}

pugi::xml_attribute attributeAt(const pugi::xml_node& node, int index) {
    pugi::xml_attribute a = node.first_attribute();
    for (int i = 0; a && i < index; ++i) a = a.next_attribute();
    return a;
}

int readInt(const pugi::xml_attribute& attribute, const char* what) {
    int value = 0;
    if (!attribute || !engine::parseInt(attribute.value(), value))
        throw FontLoadError(std::string("font library: ") + what + " is not a whole number");
    return value;
}

std::string readText(const pugi::xml_node& node, const char* name) {
    pugi::xml_attribute a = node.attribute(name);
    if (!a) throw FontLoadError(std::string("font library: attribute \"") + name + "\" is missing");
    return a.value();
}

engine::Vec4 readVector(const pugi::xml_node& node, const char* name) {
    try {
        return Util::Parse4(readText(node, name));
    } catch (const ParseError& e) {
        throw FontLoadError(std::string("font library: ") + name + ": " + e.what());
    }
}

double readDouble(const pugi::xml_node& node, const char* name) {
    double value = 0;
    if (!engine::parseDouble(readText(node, name), value))
        throw FontLoadError(std::string("font library: ") + name + " is not a number");
    return value;
}

bool containsIgnoringCase(const std::string& text, const std::string& part) {
    return Util::ToLower(text).find(Util::ToLower(part)) != std::string::npos;
}

}  // namespace

void CBaseFontLibraryData::LoadXmlDataFile(const std::string& text) {
    auto document = std::make_shared<pugi::xml_document>();
    const pugi::xml_parse_result parsed = document->load_string(text.c_str());
    if (!parsed) throw FontLoadError(std::string("font library is not XML: ") + parsed.description());
    m_Document = std::move(document);
}

int CBaseFontLibraryData::FontCount() const {
    if (!m_Document) return 0;
    const pugi::xml_node details = detailsNode(*m_Document);
    if (!details) throw FontLoadError("font library: no \"root\" with \"details\"");
    return static_cast<int>(std::distance(details.children().begin(), details.children().end()));
}

void CBaseFontLibraryData::LoadFontDataFromXml(const std::string& text, int id, bool scanViaInspector) {
    if (scanViaInspector) {
        LoadXmlDataFile(text);
        const pugi::xml_node details = detailsNode(*m_Document);
        if (!details) throw FontLoadError("font library: no \"root\" with \"details\"");
        m_Data.m_SheetWidth = readInt(attributeAt(details, 0), "the sheet width");
        m_Data.m_SheetHeight = readInt(attributeAt(details, 1), "the sheet height");
        pugi::xml_node font = details.first_child();
        for (int i = 0; font && i < id; ++i) font = font.next_sibling();
        if (!font) throw FontLoadError("font library: no font " + std::to_string(id));
        m_FontName = readText(font, "font") + "_" + readText(font, "size") + "_" + readText(font, "style");

        const double W = m_Data.m_SheetWidth, H = m_Data.m_SheetHeight;
        for (pugi::xml_node node : font.children()) {
            Letter letter;
            letter.m_Code = firstCharacter(readText(node, "ascii"));
            if (letter.m_Code < 0) throw FontLoadError("font library: a letter without a character");
            letter.m_ActualArea = readVector(node, "actualArea");
            letter.m_LetterArea = readVector(node, "letterArea");
            letter.m_Offset = readVector(node, "positionalOffsets");
            letter.m_PreviousOverlap = readDouble(node, "previousOverlap");
            letter.m_OverlapWidth = readDouble(node, "overlapWidth");
            const engine::Vec4 a = letter.m_ActualArea;
            letter.m_Left = a.x / W;
            letter.m_Right = (a.x + a.z) / W;
            letter.m_Top = 1.0 - a.y / H;
            letter.m_Bottom = 1.0 - (a.y + a.w) / H;
            m_LetterData.push_back(letter);
            m_Data.m_UsableCharacters += CBaseBitmapFont::Utf8(std::u32string(1, static_cast<char32_t>(letter.m_Code)));
            m_Data.m_Amount = static_cast<int>(m_LetterData.size());
        }
    }
    m_Document.reset();
}

const CBaseFontLibraryData::Letter* CBaseFontLibraryData::FindLetter(int code) const {
    for (const Letter& letter : m_LetterData)
        if (letter.m_Code == code) return &letter;
    return nullptr;
}

// ---- the registry -----------------------------------------------------------------------------------

void CFontManager::Start() { m_Instance = this; }

void CFontManager::ScanAndBuild(std::string) {
    try {
        LoadFontData();
    } catch (const std::exception& e) {
        engine::Console::error(std::string("[ Font library could not be loaded: ") + e.what() + " ]");
    }
    RefreshSceneObjects();
}

void CFontManager::LoadFontData() {
    m_FontNames.clear();
    m_Fonts.clear();
    // The initial list is kept (its entries only gain their texture path), so loading again reads the
    // same libraries instead of leaving the registry empty.
    for (CFontData& entry : m_InitialFontList) {
        std::string text = entry.m_FontXmlText;
        if (text.empty()) {
            std::optional<std::string> read = engine::Resources::readText(entry.m_FontXmlFile, {".xml"});
            if (!read) throw FontLoadError("missing font library \"" + entry.m_FontXmlFile + "\"");
            text = std::move(*read);
        }
        CBaseFontLibraryData library;
        library.LoadXmlDataFile(text);
        const int count = library.FontCount();
        for (int id = 0; id < count; ++id) {
            auto font = std::make_shared<CFontData>();
            font->m_BaseFolder = entry.m_BaseFolder;
            font->m_Material = QuadUtil::UIMaterial(true);
            font->m_BaseFontData.LoadFontDataFromXml(text, id, m_ScanViaInspector);
            m_FontNames.push_back(font->m_BaseFontData.m_FontName);
            if (entry.m_Name.find("textures/fonts/") == std::string::npos)
                entry.m_Name = "textures/fonts/" + entry.m_AssetName;
            // An unsafe or missing path leaves the material without texture.
            font->m_Material->mainTexture = engine::TextureCache::shared().load(entry.m_Name);
            font->m_Name = m_FontNames.back();
            m_Fonts.push_back(std::move(font));
        }
    }
}

std::shared_ptr<CFontManager::CFontData> CFontManager::Get(const std::string& fontname) const {
    for (const auto& font : m_Fonts)
        if (font && font->m_Name == fontname) return font;
    return nullptr;
}

CBaseFontLibraryData* CFontManager::Find(const std::string& name) const {
    for (const auto& font : m_Fonts)
        if (font && containsIgnoringCase(font->m_Name, name)) return &font->m_BaseFontData;
    return nullptr;
}

void CFontManager::RefreshSceneObjects() {
    // Collected first: a text's generation may add components (its renderer).
    std::vector<engine::Ref<CBaseBitmapFont>> texts;
    for (engine::SceneObject* obj : Util::GetAllObjectsInScene(false))
        for (CBaseBitmapFont* text : obj->getComponents<CBaseBitmapFont>())
            if (text->m_InternalQuadData.m_SceneObject) texts.emplace_back(text);
    for (const auto& ref : texts)
        if (CBaseBitmapFont* text = ref.get()) text->Generate(false, true, true);
}

void CFontManager::ScanAndRefreshObjectsFromInspector() {
    m_ScanViaInspector = true;
    RefreshSceneObjects();
    m_ScanViaInspector = false;
}
