#pragma once
// CFontManager: the registry of bitmap fonts. Each entry of its initial font list names an XML font
// library (one sheet with one or more fonts and, per font, the letters with their pixel rectangles,
// offsets and overlaps) and the sheet texture under "textures/fonts/". Loading registers every font
// of every library under font + "_" + size + "_" + style ("Sans_48_Bold"); texts look fonts up by
// that exact name. After a load, and after a language change, every text of the scene is rebuilt.
// A scene component with a static instance, set when it starts.
//
// Library format (letter attributes by name, the sheet size by position, "." decimals):
//   <root><details width height><font font size style>
//     <letter ascii actualArea="x,y,w,h" letterArea positionalOffsets previousOverlap overlapWidth/>
// actualArea counts y from the top of the sheet.
#include "engine/object.h"
#include "engine/registry.h"
#include "engine/render/draw_list.h"

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace pugi {
class xml_document;
}

class CAssetBundleManager;

// A font library could not be read: a missing text, a malformed number or a missing attribute.
class FontLoadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One font's letter table.
class CBaseFontLibraryData {
public:
    class CharacterData {
    public:
        std::string m_UsableCharacters;  // every letter's character, in table order (UTF-8)
        int m_SheetWidth = 0;
        int m_SheetHeight = 0;
        int m_Amount = 0;  // number of letters

        static void describe(engine::ClassInfo& info);

        const std::string& UsableCharacters() const { return m_UsableCharacters; }
        int SheetWidth() const { return m_SheetWidth; }
        int SheetHeight() const { return m_SheetHeight; }
    };

    class Letter {
    public:
        int m_Code = -1;            // the character (a code point)
        engine::Vec4 m_Offset;      // positional offsets; y is the glyph's vertical offset
        engine::Vec4 m_ActualArea;  // on the sheet: x, y (from the top), width, height in pixels
        engine::Vec4 m_LetterArea;  // as the font tool wrote it
        float m_Scale = 1;
        double m_Top = 0;  // texture coordinates, v counted from the bottom
        double m_Bottom = 0;
        double m_Left = 0;
        double m_Right = 0;
        double m_PreviousOverlap = 0;  // pixels the pen moves back after this glyph
        double m_OverlapWidth = 0;     // further pixels the pen moves back after this glyph

        static void describe(engine::ClassInfo& info);

        int Code() const { return m_Code; }
        engine::Vec4 Offset() const { return m_Offset; }
        engine::Vec4 ActualArea() const { return m_ActualArea; }
        engine::Vec4 LetterArea() const { return m_LetterArea; }
        double Top() const { return m_Top; }
        double Bottom() const { return m_Bottom; }
        double Left() const { return m_Left; }
        double Right() const { return m_Right; }
        double PreviousOverlap() const { return m_PreviousOverlap; }
        double OverlapWidth() const { return m_OverlapWidth; }
    };

    std::string m_FontName;
    CharacterData m_Data;
    std::vector<Letter> m_LetterData;
    std::shared_ptr<pugi::xml_document> m_Document;  // only while reading

    static void describe(engine::ClassInfo& info);

    // Parses the text into m_Document; throws FontLoadError when it is not XML.
    void LoadXmlDataFile(const std::string& text);
    // The number of children of "details" in m_Document; 0 without a document.
    int FontCount() const;
    // With `scanViaInspector`: reads font `id` of the library text (name, sheet size and letters).
    // Without it the font keeps an empty name and no letters. Throws FontLoadError.
    void LoadFontDataFromXml(const std::string& text, int id, bool scanViaInspector);
    CharacterData& Data() { return m_Data; }
    const CharacterData& Data() const { return m_Data; }
    // The first letter with that code, or null.
    const Letter* FindLetter(int code) const;
};

class CFontManager : public engine::Behaviour {
public:
    // A loaded font, or an entry of the initial list naming a library.
    class CFontData {
    public:
        // A loaded font's registered name; for an initial entry also the texture path when it
        // contains "textures/fonts/".
        std::string m_Name;
        std::string m_FontXmlFile;  // the library: a resource path ("textures/fonts/sans48", ".xml")
        std::string m_BaseFolder;   // stored, not used for paths
        std::string m_AssetName;    // the sheet texture's name under "textures/fonts/"
        std::shared_ptr<engine::Material> m_Material;
        CBaseFontLibraryData m_BaseFontData;
        // The library text itself, when given directly instead of by resource (tools and tests).
        std::string m_FontXmlText;

        static void describe(engine::ClassInfo& info);
    };

    static void describe(engine::ClassInfo& info);

    static CFontManager* Instance() { return m_Instance.get(); }

    // ---- fields
    engine::Ref<CAssetBundleManager> m_AssetBundleManager;  // the preloader, scene data
    std::vector<std::shared_ptr<CFontData>> m_Fonts;        // loaded fonts; texts share them
    std::vector<CFontData> m_InitialFontList;               // libraries to load, scene data
    std::vector<std::string> m_FontNames;                   // names of the loaded fonts, in load order
    bool m_ScanViaInspector = false;  // read the letters (without it fonts have no name and no letters)

    void Start() override;

    // ---- loading
    // Message target and the preloader's call: LoadFontData, then RefreshSceneObjects. A library
    // that fails to load is logged; the fonts read before it stay and the texts are still rebuilt.
    void ScanAndBuild(std::string arguments);
    void ScanAndBuild() {}
    void LoadLibrary() { LoadFontData(); }
    // Replaces the registry with every font of every library of the initial list. Throws
    // FontLoadError on a library that cannot be read; the fonts read before it stay registered.
    void LoadFontData();

    // ---- lookups
    // The first loaded font whose name equals `fontname` exactly; null when none.
    std::shared_ptr<CFontData> Get(const std::string& fontname) const;
    // The letter table of the first loaded font whose name contains `name` ignoring case; null when none.
    CBaseFontLibraryData* Find(const std::string& name) const;
    // Empties the font list.
    void Destroy() { m_Fonts.clear(); }

    // ---- texts
    // Message target: Generate(false, true, true) on every text of the scene (active or not) that
    // has been placed on its object.
    void RefreshSceneObjects();
    void ScanAndRefreshObjectsFromInspector();

private:
    static inline engine::Ref<CFontManager> m_Instance;
};
