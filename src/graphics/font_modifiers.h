#pragma once
// Font modifiers: quad modifiers a bitmap text lists in m_FontModifiers.
// - CBaseFontModifier holds the symbol table (a character and the atlas image drawn for it); the
//   text's layout asks it how wide each symbol is and leaves that much room.
// - CCharacterReplace draws the symbols through a separate symbol sprite, one quad per occurrence,
//   in the room the text left. The symbol sprite is best a child of the text at no offset (the
//   quads are placed in the text's own space) and comes before the text in scene order, so the
//   text's layout is the last to shape its quads.
#include "graphics/atlas_manager.h"
#include "graphics/bitmap_font.h"
#include "graphics/quad_modifiers.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class CBaseFontModifier : public CQuadModifiers, public IBitmapFontModifier {
public:
    class CSymbolData {
    public:
        std::string m_Symbol;    // one character
        std::string m_Resource;  // the atlas image name
        float m_OriginalScale = 1;
        int m_TotalSymbolsInString = 0;
        std::vector<int> m_ArrayIds;             // character indexes in the text
        std::vector<engine::Vec3> m_Positions;   // where each occurrence is drawn
        std::shared_ptr<Pellux::CImageData> m_ImageData;

        static void describe(engine::ClassInfo& info);
        char32_t Character() const;
    };

    bool m_Initialised = false;
    std::vector<CSymbolData> m_Symbols;

    static void describe(engine::ClassInfo& info);

    bool IsInitialised() const { return m_Initialised; }
    // The first symbol record of that character, or null.
    CSymbolData* GetSymbolData(char32_t symbol);

    // ---- what the text asks
    std::optional<float> SymbolWidth(char32_t character) override;
    void CheckAndUpdate(CBaseBitmapFont*) override {}
};

class CCharacterReplace : public CBaseFontModifier {
public:
    engine::Ref<CSprite> m_SymbolSprite;

    static void describe(engine::ClassInfo& info);
    // Finds every occurrence of each symbol in the text; the symbol sprite draws those of the first
    // symbol. Nothing while the modifier is switched off.
    void CheckAndUpdate(CBaseBitmapFont* font) override;
};
