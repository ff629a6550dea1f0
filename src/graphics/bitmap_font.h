#pragma once
// CBaseBitmapFont: a text drawn as one quad per character, cut from a bitmap-font sheet of the font
// registry (CFontManager) or from atlas images. It localises its text (a text starting with "@" is a
// string id), strips inline colour tags, breaks lines at "|" or a newline, wraps at a space or "_"
// once the pen has passed the wrap width, limits the lines and the characters laid out (500), aligns
// every line, places itself by anchor and can shrink to fit a width.
//
// Markup: "[#r,g,b#]" (0-255 each) colours the text from there on; "[#-1,-1,-1#]" restores the
// text's own colour. Characters are Unicode code points of the UTF-8 text.
//
// SetText(text, forceUpdate) is how other components change a text: it regenerates at once and
// then sends m_OnSetTextMessages with the new text as argument. Strings() are the laid-out lines.
#include "core/enums.h"
#include "core/messages.h"
#include "graphics/base_graphic.h"
#include "graphics/font_manager.h"

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class CBaseBitmapFont;

// What a text asks of its first font modifier: a modifier that draws atlas images in place of
// chosen characters implements this beside its CQuadModifiers base.
class IBitmapFontModifier {
public:
    virtual ~IBitmapFontModifier() = default;
    // The width in pixels (image width x the symbol's scale) of the symbol drawn for this
    // character, when the modifier has one whose image is known.
    virtual std::optional<float> SymbolWidth(char32_t character) = 0;
    // After a layout: places the symbols from the text's stored positions.
    virtual void CheckAndUpdate(CBaseBitmapFont* font) = 0;
};

class CBaseBitmapFont : public CBitmapFontNode {
public:
    // Text and layout settings.
    class CFontSettings {
    public:
        std::string m_FontName;        // a registered font name: font_size_style
        std::string m_UnmodifiedText;  // the text as set
        enums::_Alignment m_Alignment = enums::_Alignment::CENTER;
        std::string m_DefaultText;  // the text after localisation and tag removal
        float m_Padding = 0;          // extra advance per character
        float m_SpaceMultiplier = 3;  // advance of a space
        float m_MaxWordWrapWidth = 0;  // 0: no wrapping
        float m_MaxSplitLines = -1;    // -1: no limit
        float m_LetterScaleX = 1;      // not applied
        float m_LetterScaleY = 1;      // multiplies glyph heights
        engine::Vec2 m_LetterSpacing{-1, -1};  // y: the distance between lines (negative goes down)
        bool m_ScaleToFit = false;

        static void describe(engine::ClassInfo& info);
        const std::string& DefaultText() const { return m_DefaultText; }
    };

    // Glyphs from atlas images named m_FontFolder + character + ".png" instead of a font.
    class CTextureFontOverrides {
    public:
        bool m_ScanSpriteAtlas = false;
        std::string m_FontFolder;

        static void describe(engine::ClassInfo& info);
    };

    // One laid-out line.
    class CStringData {
    public:
        std::string m_Text;
        int m_Length = 0;  // characters
        float m_PixelWidth = 0;

        static void describe(engine::ClassInfo& info);
    };

    // One colour tag found in the text.
    class CColourPositionID {
    public:
        int m_SpaceOffset = 0;  // spaces before the tag
        int m_StartID = -1;     // index of the tag's "[" in the text (characters)
        int m_EndID = -1;
        int m_Length = 0;
        int m_CalculatedStart = 0;  // the first coloured quad among the drawn glyphs
        engine::Color m_Colour{1, 1, 1, 1};

        static void describe(engine::ClassInfo& info);
    };

    static void describe(engine::ClassInfo& info);

    // ---- fields
    CFontSettings m_Settings;
    CTextureFontOverrides m_TextureFontOverride;
    MessageList m_OnSetTextMessages;
    // The font in use, shared with the registry. Starts as an empty record so that the first
    // generation looks the font up by name.
    std::shared_ptr<CFontManager::CFontData> m_FontData = std::make_shared<CFontManager::CFontData>();
    std::shared_ptr<CFontManager::CFontData> m_CustomFontData = std::make_shared<CFontManager::CFontData>();
    // The first one implementing IBitmapFontModifier may replace characters by symbols.
    std::vector<engine::Ref<CQuadModifiers>> m_FontModifiers;
    int m_SelectedIndex = 0;  // editing aid
    int m_FreshInstall = 1;   // pending first-run generations
    std::vector<CColourPositionID> m_ColourChangePositionIDs;
    float m_OriginalScale = 1;
    std::vector<CStringData> m_Strings;
    std::string m_TextureName;  // editing aid
    bool m_Dirty = false;       // letter positions must be recomputed
    float m_ZOverride = 0;      // editing aid
    engine::Vec2 m_SizeScale{1, 1};  // x multiplies glyph widths
    float m_PercentageScale = 1;
    std::vector<engine::Vec3> m_StoredPositions;  // pen position of every laid-out character
    std::vector<engine::Vec2> m_StoredSizes;      // width and height of every laid-out character
    const CBaseFontLibraryData::Letter* m_TempLetter = nullptr;
    const CBaseFontLibraryData::Letter* m_PreviousLetter = nullptr;
    float m_FitToScaleScale = 1;

    // ---- operations
    // Sets the text, regenerates now and sends m_OnSetTextMessages with the text. The flag is not
    // consulted.
    void SetText(const std::string& arguments, bool forceUpdate);
    // Lays out the current default text again; nothing when `text` is the default text and
    // `forceupdate` is false. A different text resets the scale to m_OriginalScale.
    void Text(const std::string& text, bool forceupdate);
    void Generate(bool forceUpdate, bool updateUV, bool stripColourData) override;
    void StripColourData();
    void CalculateLetterPositions();
    void ProcessString();
    // From the custom font when m_ScanSpriteAtlas is set, else from m_FontData; null without one.
    const CBaseFontLibraryData::Letter* FindLetter(int code) const;
    bool MaxSplitLinesReached() const;
    float GetSpaceWidth() const;
    // The pixel width of line 0; 0 without lines.
    float GetStringPixelWidth() const;

    // ---- properties
    bool IsIntialised() const { return m_FreshInstall <= 0; }
    const std::string& DefaultText() const { return m_Settings.m_DefaultText; }
    const std::vector<CStringData>& Strings() const { return m_Strings; }
    engine::Vec2 SizeScale() const { return m_SizeScale; }
    void SizeScale(engine::Vec2 scale) { m_SizeScale = scale; }
    const std::vector<engine::Vec3>& StoredPositions() const { return m_StoredPositions; }

    // Where the layout put character `index` of the default text, in the text's own space: the
    // left of its box on its aligned line, the line's baseline and the box's size. Nullopt for a
    // character that was not laid out (a break, or beyond the limits).
    struct GlyphBox {
        float left = 0, baseline = 0, width = 0, height = 0;
    };
    std::optional<GlyphBox> LaidOutBox(std::size_t index) const;

    // ---- lifecycle
    void Start() override;
    void FixedUpdate() override;

    // UTF-8 text to characters (malformed bytes read as U+FFFD) and back.
    static std::u32string Characters(std::string_view text);
    static std::string Utf8(std::u32string_view characters);

private:
    // The generation itself; false when it stopped because no font could be found yet (an empty or
    // missing registry), so that the first run tries again.
    bool GenerateText(bool forceUpdate, bool stripColourData);
    void ApplyColours();
    void Place();
    IBitmapFontModifier* FirstFontModifier() const;

    // The default text as characters, and for every quad laid out the index of its character.
    std::u32string m_Characters;
    std::vector<std::size_t> m_LineStarts;  // where each laid-out line starts in m_Characters
    std::vector<int> m_QuadCharacter;       // -1 for quads not laid out
    std::vector<int> m_TagPositions;        // each colour tag's position in the text without tags
    // Symbol widths of the current layout: the shared letter records are never changed.
    std::deque<CBaseFontLibraryData::Letter> m_SymbolLetters;
};
