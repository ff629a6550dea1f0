/*
 * Moves, reveals and places graphics in fixed physics steps. The marquee and the typewriter use
 * their first step with a font only to set themselves up; after that they measure time with
 * stepTime() and hand the text to show to their bitmap font. The two placing components work from
 * the drawn bounds of a reference graphic, read through rendererBounds(), and from the depth their
 * target had when they were enabled. They look up their references again on each use and do
 * nothing while one is missing. The rest registers fields and message targets by name.
 */
#include "graphics/text_effects.h"

#include "engine/runtime.h"
#include "graphics/font_characters.h"

using Vantor::UI::Font::Modifers::CScrollText;
using Vantor::UI::Font::Modifers::CTextAppear;


namespace {

// Seconds in one physics step. Without a current runtime it gives 0, so the marquee and typewriter
// timers stand still.
float stepTime() {
    const engine::Runtime* runtime = engine::Runtime::current();
    return runtime ? runtime->fixedDeltaTime() : 0.0f;
}

}  // namespace

// ---- marquee --------------------------------------------------------------------------------------

void CScrollText::describe(engine::ClassInfo& info) {
    using S = CScrollText;
    info.field("m_Type", &S::m_Type);
    info.field("m_Font", &S::m_Font);
    info.field("m_TextToScroll", &S::m_TextToScroll);
    info.field("m_MaxCharacters", &S::m_MaxCharacters);
    info.field("m_ScrollSpeed", &S::m_ScrollSpeed);
    info.field("m_Offset", &S::m_Offset);
    info.field("m_Initialised", &S::m_Initialised);
    info.field("m_StringOffset", &S::m_StringOffset);
    info.field("m_InternalTimer", &S::m_InternalTimer);
    info.field("m_LetterPixelSize", &S::m_LetterPixelSize);
    info.field("m_PreviousWidth", &S::m_PreviousWidth);
    info.field("m_CurrentWidth", &S::m_CurrentWidth);
    info.field("m_TempString", &S::m_TempString);
    info.field("m_OriginalPosition", &S::m_OriginalPosition);
    info.field("m_CurrentPosition", &S::m_CurrentPosition);
    info.field("m_FirstLetter", &S::m_FirstLetter);
    info.field("m_Difference", &S::m_Difference);
    info.field("m_TempPosition", &S::m_TempPosition);
}

ENGINE_COMPONENT(CScrollText, void)

void CScrollText::OnEnable() { m_CurrentPosition = {}; }

// The first step with a font only loads the timer, so the first letter step comes a full
// m_ScrollSpeed later. Pixel mode leaves the timer alone: there m_CurrentPosition.x decides when
// the window moves on.
void CScrollText::FixedUpdate() {
    if (!m_Font) return;
    if (!m_Initialised) {
        m_Initialised = true;
        m_InternalTimer = m_ScrollSpeed;
        m_OriginalPosition = transform().position();
        return;
    }
    if (m_Type == _Type::Pixel) {
        UpdateTextViaPixel();
        return;
    }
    m_InternalTimer -= stepTime();
    if (m_InternalTimer <= 0) {
        UpdateTextViaLetter(false);
        // The timer restarts from the full interval and the overshoot is dropped. With an interval
        // of 0.25 and physics steps of 0.02 seconds, the window moves on every 13th step, 0.26
        // seconds apart.
        m_InternalTimer = m_ScrollSpeed;
    }
}

// Takes m_MaxCharacters characters starting at m_StringOffset, wrapping round the end of the text,
// and leaves the offset one further on. "ABC" with a window of 5 and an offset of 2 shows "CABCA",
// and the next call starts at 0. Working on decoded characters keeps a multi-byte letter whole.
void CScrollText::UpdateTextViaLetter(bool) {
    CBaseBitmapFont* font = m_Font.get();
    if (!font) return;
    const std::u32string text = CBaseBitmapFont::Characters(m_TextToScroll);
    std::u32string window;
    if (!text.empty()) {
        const std::size_t n = text.size();
        // The modulo brings an offset left over from a longer text back into range. A negative
        // offset has to become 0 before the cast, which would otherwise turn it into a huge
        // number.
        const std::size_t start = static_cast<std::size_t>(std::max(0, m_StringOffset)) % n;
        for (int i = 0; i < m_MaxCharacters; ++i) window += text[(start + static_cast<std::size_t>(i)) % n];
        m_StringOffset = static_cast<int>((start + 1) % n);
    } else {
        m_StringOffset = 0;
    }
    m_TempString = CBaseBitmapFont::Utf8(window);
    font->SetText(m_TempString, true);
}

// Slides the text until its first letter has gone by, then has UpdateTextViaLetter show the next
// window and sets the position back, so the two changes together look like one steady movement.
void CScrollText::UpdateTextViaPixel() {
    CBaseBitmapFont* font = m_Font.get();
    if (!font) return;
    m_CurrentPosition.x += stepTime() * m_ScrollSpeed;
    if (m_CurrentPosition.x >= m_LetterPixelSize || m_FirstLetter) {
        UpdateTextViaLetter(true);
        // m_CurrentWidth still holds the previous window's width here, so this must run before the
        // next line overwrites it. The first window has no predecessor; using its own width makes
        // m_Difference 0.
        m_PreviousWidth = m_FirstLetter ? font->GetStringPixelWidth() : m_CurrentWidth;
        m_CurrentWidth = font->GetStringPixelWidth();
        // For a text drawn around its centre, half the change in width keeps the left edge in
        // place. A window 4 wider gives 2, the position below becomes -2, and the text is set 2 to
        // the right of m_Offset.
        m_Difference = (m_CurrentWidth - m_PreviousWidth) / 2;
        const std::u32string window = CBaseBitmapFont::Characters(m_TempString);
        // The width of the window's first letter is the distance to travel before the next change.
        // A letter the font does not have counts as a space.
        const CBaseFontLibraryData::Letter* letter = window.empty() ? nullptr : font->FindLetter(static_cast<int>(window[0]));
        m_LetterPixelSize = letter ? letter->m_LetterArea.z : font->GetSpaceWidth();
        // A window of nothing never grows; it is stepped again each time.
        if (m_LetterPixelSize <= 0) m_LetterPixelSize = 0;
        m_FirstLetter = false;
        m_CurrentPosition.x = -m_Difference;
    }
    transform().setLocalPosition({m_Offset.x - m_CurrentPosition.x, m_Offset.y, m_Offset.z});
}

// ---- typewriter -----------------------------------------------------------------------------------

void CTextAppear::describe(engine::ClassInfo& info) {
    using T = CTextAppear;
    info.field("m_Type", &T::m_Type);
    info.field("m_Font", &T::m_Font);
    info.field("m_TextToScroll", &T::m_TextToScroll);
    info.field("m_Timer", &T::m_Timer);
    info.field("m_AutoStart", &T::m_AutoStart);
    info.field("m_CurrentText", &T::m_CurrentText);
    info.field("m_Initialised", &T::m_Initialised);
    info.field("m_Finished", &T::m_Finished);
    info.field("m_Paused", &T::m_Paused);
    info.field("m_InternalTimer", &T::m_InternalTimer);
    info.field("m_Words", &T::m_Words);
    info.target("SetText", &T::SetText);
    info.target("Pause", &T::Pause);
    info.target("AddWord", &T::AddWord);
    info.target("ResetWords", &T::ResetWords);
}

ENGINE_COMPONENT(CTextAppear, void)

void CTextAppear::OnEnable() {
    // Clearing m_Initialised makes the next step with a font run ResetWords, so a component that
    // is enabled again types its text from the beginning.
    m_Initialised = false;
    m_Finished = false;
    m_InternalTimer = 0;
    m_CurrentText.clear();
}

void CTextAppear::Start() {
    m_InternalTimer = 0;
    m_Finished = false;
    m_Paused = false;
}

// The first step with a font only runs ResetWords, which sets m_Paused from m_AutoStart, so a
// Pause sent before that step is overwritten. Afterwards one letter or word is added each time
// m_Timer seconds have gathered; time does not gather while paused or finished.
void CTextAppear::FixedUpdate() {
    if (!m_Font) return;
    if (!m_Initialised) {
        ResetWords();
        m_Initialised = true;
        return;
    }
    if (m_Finished || m_Paused) return;
    m_InternalTimer += stepTime();
    if (m_InternalTimer < m_Timer) return;
    if (m_Type == _Type::Word) {
        AddWord();
    } else {
        // The shown length is counted in characters, not bytes, so the cut cannot fall inside a
        // multi-byte letter. "Hé" shows "H", then "Hé", and is finished; an empty text finishes at
        // its first due step.
        const std::u32string text = CBaseBitmapFont::Characters(m_TextToScroll);
        const std::size_t shown = CBaseBitmapFont::Characters(m_CurrentText).size();
        m_CurrentText = CBaseBitmapFont::Utf8(text.substr(0, std::min(text.size(), shown + 1)));
        m_Font->SetText(m_CurrentText, false);
        if (shown + 1 >= text.size()) m_Finished = true;
    }
    m_InternalTimer = 0;
}

void CTextAppear::SetText(std::string text) {
    m_TextToScroll = std::move(text);
    ResetWords();
}

void CTextAppear::Pause(bool value) { m_Paused = value; }

// Moves one word from m_Words to the shown text, with a space after it only while more words wait:
// "one two" shows "one " and then "one two". As a message target it also works while paused, and
// with no words left it sends the same text again.
void CTextAppear::AddWord() {
    if (!m_Words.empty()) {
        m_CurrentText += m_Words.front();
        m_Words.erase(m_Words.begin());
    }
    if (m_Words.empty()) m_Finished = true;
    else m_CurrentText += ' ';
    if (CBaseBitmapFont* font = m_Font.get()) font->SetText(m_CurrentText, false);
}

// The piece after the last space is added even when it is empty, so m_Words is never empty
// afterwards: an empty text gives one empty word, and "a " gives "a" and an empty word.
void CTextAppear::ResetWords() {
    m_Finished = false;
    m_Paused = true;
    m_CurrentText.clear();
    m_InternalTimer = 0;
    m_Words.clear();
    std::size_t from = 0;
    while (true) {
        const std::size_t space = m_TextToScroll.find(' ', from);
        m_Words.push_back(m_TextToScroll.substr(from, space == std::string::npos ? std::string::npos : space - from));
        if (space == std::string::npos) break;
        from = space + 1;
    }
    if (m_AutoStart) m_Paused = false;
}

// ---- alignment ------------------------------------------------------------------------------------

void CAlignment::describe(engine::ClassInfo& info) {
    using A = CAlignment;
    // m_RenderRect is not registered here; Modify measures it anew before using it.
    info.field("m_ParentGraphic", &A::m_ParentGraphic);
    info.field("m_BaseGraphic", &A::m_BaseGraphic);
    info.field("m_ConstantUpdate", &A::m_ConstantUpdate);
    info.field("m_StretchDirection", &A::m_StretchDirection);
    info.field("m_SnapTo", &A::m_SnapTo);
    info.field("m_Margin", &A::m_Margin);
    info.field("m_ParentPosition", &A::m_ParentPosition);
    info.field("m_DestinationPosition", &A::m_DestinationPosition);
    info.field("m_OriginalZOffset", &A::m_OriginalZOffset);
    info.target("UpdateFromMessage", &A::UpdateFromMessage);
}

ENGINE_COMPONENT_NAMED(CAlignment, void, "CAlignment")

void CAlignment::OnEnable() {
    // The depth is read only on enabling, so a later change to the graphic's m_GraphicDepth is not
    // picked up until the component is enabled again.
    if (const CBaseGraphic* placed = m_BaseGraphic.get()) m_OriginalZOffset = placed->m_GraphicDepth;
}

void CAlignment::FixedUpdate() {
    if (m_ConstantUpdate) Modify();
}

void CAlignment::UpdateFromMessage() { Modify(); }

namespace {

// Prefers the renderer the graphic has recorded, then one found on its object. With neither, it
// gives a box of no size at the graphic's position, so a stretch to it comes out as the margins
// alone.
engine::Bounds rendererBounds(const CBaseGraphic& graphic) {
    if (const engine::MeshRenderer* r = graphic.m_Components.m_Renderer.get()) return r->bounds();
    if (const engine::MeshRenderer* r = graphic.getComponent<engine::MeshRenderer>()) return r->bounds();
    return {graphic.transform().position(), {}};
}

}  // namespace

// Measures the parent first, because the stretch cases and UpdateAlignmentOrigin both work from
// m_ParentPosition and m_RenderRect. The target is moved to the parent's position at its own
// stored depth, and then either stretched or given a new offset.
void CAlignment::Modify() {
    CBaseGraphic* parent = m_ParentGraphic.get();
    CBaseGraphic* placed = m_BaseGraphic.get();
    if (!parent || !placed) return;
    m_ParentPosition = parent->transform().position();
    m_RenderRect = rendererBounds(*parent);
    m_DestinationPosition = {m_ParentPosition.x, m_ParentPosition.y, m_OriginalZOffset};
    placed->m_Offset = {-m_Margin.x, m_Margin.y, 0};
    placed->transform().setPosition(m_DestinationPosition);
    const engine::Vec3 e = m_RenderRect.extents;
    CSprite* sprite = dynamic_cast<CSprite*>(placed);
    using A = enums::_ALIGNMENT;
    switch (m_StretchDirection) {
        case A::None:
        case A::PositionOffset:
            UpdateAlignmentOrigin();
            break;
        case A::StretchAll:
            if (!sprite) break;
            // Extents are half sizes. A parent drawn 200 by 100 with margins of 10 on all four
            // sides gives 220 by 120.
            sprite->m_Misc.m_AddToSize = {2 * e.x + m_Margin.x + m_Margin.z, 2 * e.y + m_Margin.y + m_Margin.w};
            sprite->Generate(false, true, true);
            break;
        case A::StretchHorizontal:
            if (!sprite) break;
            // Only the width is set; the height part of m_AddToSize keeps its value.
            sprite->m_Misc.m_AddToSize.x = 2 * e.x + m_Margin.x + m_Margin.z;
            sprite->Generate(false, true, true);
            break;
        case A::StretchVertical:
            break;
    }
}

// Replaces the offset Modify has just set, using the parent's position and bounds that Modify
// stored. With parent extents of 100 by 40, LeftCenter starts from (0, -40) and RightCenter from
// (200, -40), before the margin is added.
void CAlignment::UpdateAlignmentOrigin() {
    CBaseGraphic* parent = m_ParentGraphic.get();
    CBaseGraphic* placed = m_BaseGraphic.get();
    if (!parent || !placed) return;
    const engine::Vec3 e = m_RenderRect.extents;
    m_DestinationPosition = m_ParentPosition;
    if (m_SnapTo == enums::_ORIGIN::LeftCenter) m_DestinationPosition = {0, -e.y, m_DestinationPosition.z};
    else if (m_SnapTo == enums::_ORIGIN::RightCenter) m_DestinationPosition = {2 * e.x, -e.y, m_DestinationPosition.z};
    m_DestinationPosition.z = parent->m_GraphicDepth + m_OriginalZOffset;
    placed->m_Offset = {m_DestinationPosition.x + m_Margin.x, m_DestinationPosition.y + m_Margin.y, m_DestinationPosition.z};
    placed->Generate(false, true, true);
}

// ---- snap -----------------------------------------------------------------------------------------

void CSnapTo::describe(engine::ClassInfo& info) {
    using S = CSnapTo;
    info.field("m_Type", &S::m_Type);
    info.field("m_Offset", &S::m_Offset);
    info.field("m_Origin", &S::m_Origin);
    info.field("m_SpriteToUpdate", &S::m_SpriteToUpdate);
    info.field("m_SnapTo", &S::m_SnapTo);
    info.field("m_Sprite", &S::m_Sprite);
    info.field("m_SourcePosition", &S::m_SourcePosition);
    info.field("m_SourceSize", &S::m_SourceSize);
    info.field("m_OriginalZOffset", &S::m_OriginalZOffset);
}

ENGINE_COMPONENT_NAMED(CSnapTo, void, "CSnapTo")

void CSnapTo::OnEnable() {
    if (const CSprite* target = m_SpriteToUpdate.get()) m_OriginalZOffset = target->m_GraphicDepth;
}

void CSnapTo::FixedUpdate() {
    CSprite* target = m_SpriteToUpdate.get();
    CSprite* reference = m_Sprite.get();
    if (!target || !reference) return;
    const engine::Bounds b = rendererBounds(*reference);
    m_SourcePosition = reference->transform().position();
    // The centre comes from the drawn bounds, since anchor and origin can set the image away from
    // the transform's own position.
    m_SourcePosition.x = b.center.x;
    m_SourcePosition.y = b.center.y;
    m_SourceSize = reference->m_InternalQuadData.m_RenderedSize;
    using O = enums::_ORIGIN;
    // Corner and edge lie half the rendered size from the centre, with y pointing up. For a centre
    // of (10, 20) and a size of 80 by 40, BottomLeft gives (-30, 0) and TopCenter (10, 40).
    switch (m_SnapTo) {
        case O::Center:
            m_SourcePosition.z = m_OriginalZOffset;
            break;
        case O::BottomLeft:
            m_SourcePosition.x -= m_SourceSize.x / 2;
            m_SourcePosition.y -= m_SourceSize.y / 2;
            m_SourcePosition.z = m_OriginalZOffset;
            break;
        case O::TopCenter:
            m_SourcePosition.y += m_SourceSize.y / 2;
            m_SourcePosition.z = m_OriginalZOffset;
            break;
        default:
            m_SourcePosition.z = target->transform().position().z;
            break;
    }
    target->transform().setPosition(m_SourcePosition + m_Offset);
}

// ---- font baker settings --------------------------------------------------------------------------

void CFontCreation::CFontData::describe(engine::ClassInfo& info) {
    using F = CFontData;
    info.field("m_FontName", &F::m_FontName);
    info.field("m_Sizes", &F::m_Sizes);
    info.field("m_Enabled", &F::m_Enabled);
    info.field("m_CharacterSelection", &F::m_CharacterSelection);
    info.field("m_Characters", &F::m_Characters);
    info.field("m_FontSelectedId", &F::m_FontSelectedId);
    info.field("m_Expanded", &F::m_Expanded);
}

// The registered name writes the nesting with a dot, unlike the C++ name.
ENGINE_RECORD_NAMED(CFontCreation::CFontData, "CFontCreation.CFontData")
ENGINE_COMPONENT_NAMED(CFontCreation, void, "CFontCreation")

std::string CFontCreation::DefaultCharacters() { return fontcreation::kDefaultCharacters; }
