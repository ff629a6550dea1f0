#pragma once
// Small components that finish the graphics subsystem, each acting in its physics steps:
// - CScrollText runs a marquee on a bitmap text: a window of the text moves on a letter at a time,
//   or scrolls smoothly by pixels;
// - CTextAppear types a text out letter by letter or word by word;
// - CAlignment places (and stretches) a graphic onto its parent graphic's drawn bounds;
// - CSnapTo keeps a sprite at the centre, bottom-left corner or top centre of another sprite;
// - CFontCreation carries the font baker's settings (tools/fontbake); nothing reads it at run time.
#include "core/bases.h"
#include "core/enums.h"
#include "graphics/bitmap_font.h"
#include "graphics/sprite.h"

#include <string>
#include <vector>

namespace Vantor::UI::Font::Modifers {

class CScrollText : public engine::Behaviour {
public:
    enum class _Type { Letter = 0, Pixel = 1 };

    _Type m_Type = _Type::Letter;
    engine::Ref<CBaseBitmapFont> m_Font;
    std::string m_TextToScroll;
    int m_MaxCharacters = 10;    // window length
    float m_ScrollSpeed = 0.25f;  // seconds per letter step, or pixels per second
    engine::Vec3 m_Offset;
    bool m_Initialised = false;
    int m_StringOffset = 0;  // first character of the window
    float m_InternalTimer = 0;
    float m_LetterPixelSize = -1;
    float m_PreviousWidth = 0;
    float m_CurrentWidth = 0;
    std::string m_TempString;  // the window shown
    engine::Vec3 m_OriginalPosition;
    engine::Vec3 m_CurrentPosition;
    bool m_FirstLetter = true;
    float m_Difference = 0;
    engine::Vec3 m_TempPosition;

    static void describe(engine::ClassInfo& info);

    void OnEnable() override;
    void FixedUpdate() override;
    // Shows the next window (an empty text shows nothing); the flag is not consulted.
    void UpdateTextViaLetter(bool forceUpdate);
    void UpdateTextViaPixel();
};

class CTextAppear : public engine::Behaviour {
public:
    enum class _Type { Letter = 0, Word = 1 };

    _Type m_Type = _Type::Letter;
    engine::Ref<CBaseBitmapFont> m_Font;
    std::string m_TextToScroll;
    float m_Timer = 0.25f;  // seconds per step
    bool m_AutoStart = false;
    std::string m_CurrentText;
    bool m_Initialised = false;
    bool m_Finished = false;
    bool m_Paused = false;
    float m_InternalTimer = 0;
    std::vector<std::string> m_Words;

    static void describe(engine::ClassInfo& info);

    void OnEnable() override;
    void Start() override;
    void FixedUpdate() override;
    // Message targets.
    void SetText(std::string text);
    void Pause(bool value);
    void AddWord();
    // Back to an empty text, paused unless m_AutoStart; the words are the text split at every
    // single space, so two spaces make an empty word.
    void ResetWords();
};

}  // namespace Vantor::UI::Font::Modifers

namespace Vantor::UI {

class CAlignment : public engine::Behaviour {
public:
    engine::Ref<CBaseGraphic> m_ParentGraphic;
    engine::Ref<CBaseGraphic> m_BaseGraphic;  // the graphic being placed
    bool m_ConstantUpdate = true;
    enums::_ALIGNMENT m_StretchDirection = enums::_ALIGNMENT::StretchAll;
    enums::_ORIGIN m_SnapTo = enums::_ORIGIN::None;
    engine::Vec4 m_Margin;  // x left, y top, z right, w bottom
    engine::Vec3 m_ParentPosition;
    engine::Vec3 m_DestinationPosition;
    engine::Bounds m_RenderRect;
    float m_OriginalZOffset = 0;

    static void describe(engine::ClassInfo& info);

    void OnEnable() override;
    void FixedUpdate() override;
    void UpdateFromMessage();
    // Stretch modes act on sprites only; another graphic is placed and left its size.
    void Modify();
    void UpdateAlignmentOrigin();
};

class CSnapTo : public engine::Behaviour {
public:
    enum class _Type { Sprite = 0, Screen = 1 };

    _Type m_Type = _Type::Sprite;  // no run-time effect
    engine::Vec3 m_Offset;
    enums::_ORIGIN m_Origin = enums::_ORIGIN::None;  // no run-time effect
    engine::Ref<CSprite> m_SpriteToUpdate;
    enums::_ORIGIN m_SnapTo = enums::_ORIGIN::None;
    engine::Ref<CSprite> m_Sprite;  // the reference
    engine::Vec3 m_SourcePosition;
    engine::Vec2 m_SourceSize;
    float m_OriginalZOffset = 0;

    static void describe(engine::ClassInfo& info);

    void OnEnable() override;
    void FixedUpdate() override;
};

}  // namespace Vantor::UI

namespace Vantor::UI::Font {

// The font baker's settings for one font; tools/fontbake takes the same choices (--sizes,
// --selection, --characters).
class CFontCreation : public CSingleton<CFontCreation> {
public:
    enum class Characters { All = 0, Numbers = 1, LettersNumbers = 2, LettersNumbersSymbols = 3, Custom = 4 };

    class CFontData {
    public:
        std::string m_FontName;
        std::string m_Sizes = "100";
        bool m_Enabled = true;
        Characters m_CharacterSelection = Characters::All;
        std::string m_Characters = DefaultCharacters();
        int m_FontSelectedId = 0;
        bool m_Expanded = true;

        static void describe(engine::ClassInfo& info);
    };

    static void describe(engine::ClassInfo&) {}
    // The 127 characters baked by default: punctuation, digits, the Latin letters in both cases,
    // accented Latin letters and currency signs.
    static std::string DefaultCharacters();
};

}  // namespace Vantor::UI::Font

using Vantor::UI::CAlignment;
using Vantor::UI::CSnapTo;
using Vantor::UI::Font::CFontCreation;
using Vantor::UI::Font::Modifers::CScrollText;
using Vantor::UI::Font::Modifers::CTextAppear;

ENGINE_ENUM(CScrollText::_Type, {"Letter", 0}, {"Pixel", 1})
ENGINE_ENUM(CTextAppear::_Type, {"Letter", 0}, {"Word", 1})
ENGINE_ENUM(CFontCreation::Characters, {"All", 0}, {"Numbers", 1}, {"LettersNumbers", 2},
            {"LettersNumbersSymbols", 3}, {"Custom", 4})
ENGINE_ENUM(CSnapTo::_Type, {"Sprite", 0}, {"Screen", 1})
