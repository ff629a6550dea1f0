#include "graphics/bitmap_font.h"

#include "core/game.h"
#include "core/localization.h"
#include "core/util.h"
#include "engine/utf8.h"
#include "graphics/atlas_manager.h"

#include <algorithm>

// ---- records --------------------------------------------------------------------------------------

void CBaseBitmapFont::CFontSettings::describe(engine::ClassInfo& info) {
    using S = CBaseBitmapFont::CFontSettings;
    info.field("m_FontName", &S::m_FontName);
    info.field("m_UnmodifiedText", &S::m_UnmodifiedText);
    info.field("m_Alignment", &S::m_Alignment);
    info.field("m_DefaultText", &S::m_DefaultText);
    info.field("m_Padding", &S::m_Padding);
    info.field("m_SpaceMultiplier", &S::m_SpaceMultiplier);
    info.field("m_MaxWordWrapWidth", &S::m_MaxWordWrapWidth);
    info.field("m_MaxSplitLines", &S::m_MaxSplitLines);
    info.field("m_LetterScaleX", &S::m_LetterScaleX);
    info.field("m_LetterScaleY", &S::m_LetterScaleY);
    info.field("m_LetterSpacing", &S::m_LetterSpacing);
    info.field("m_ScaleToFit", &S::m_ScaleToFit);
}

ENGINE_RECORD_NAMED(CBaseBitmapFont::CFontSettings, "CBaseBitmapFont.CFontSettings")

void CBaseBitmapFont::CTextureFontOverrides::describe(engine::ClassInfo& info) {
    using T = CBaseBitmapFont::CTextureFontOverrides;
    info.field("m_ScanSpriteAtlas", &T::m_ScanSpriteAtlas);
    info.field("m_FontFolder", &T::m_FontFolder);
}

ENGINE_RECORD_NAMED(CBaseBitmapFont::CTextureFontOverrides, "CBaseBitmapFont.CTextureFontOverrides")

void CBaseBitmapFont::CStringData::describe(engine::ClassInfo& info) {
    using D = CBaseBitmapFont::CStringData;
    info.field("m_Text", &D::m_Text);
    info.field("m_Length", &D::m_Length);
    info.field("m_PixelWidth", &D::m_PixelWidth);
}

ENGINE_RECORD_NAMED(CBaseBitmapFont::CStringData, "CBaseBitmapFont.CStringData")

void CBaseBitmapFont::CColourPositionID::describe(engine::ClassInfo& info) {
    using C = CBaseBitmapFont::CColourPositionID;
    info.field("m_SpaceOffset", &C::m_SpaceOffset);
    info.field("m_StartID", &C::m_StartID);
    info.field("m_EndID", &C::m_EndID);
    info.field("m_Length", &C::m_Length);
    info.field("m_CalculatedStart", &C::m_CalculatedStart);
    info.field("m_Colour", &C::m_Colour);
}

ENGINE_RECORD_NAMED(CBaseBitmapFont::CColourPositionID, "CBaseBitmapFont.CColourPositionID")

void CBaseBitmapFont::describe(engine::ClassInfo& info) {
    using B = CBaseBitmapFont;
    info.field("m_Settings", &B::m_Settings);
    info.field("m_TextureFontOverride", &B::m_TextureFontOverride);
    info.field("m_OnSetTextMessages", &B::m_OnSetTextMessages);
    info.field("m_FontModifiers", &B::m_FontModifiers);
    info.field("m_SelectedIndex", &B::m_SelectedIndex);
    info.field("m_FreshInstall", &B::m_FreshInstall);
    info.field("m_OriginalScale", &B::m_OriginalScale);
    info.field("m_TextureName", &B::m_TextureName);
    info.field("m_ZOverride", &B::m_ZOverride);
    info.field("m_SizeScale", &B::m_SizeScale);
    info.field("m_PercentageScale", &B::m_PercentageScale);
    info.field("m_FitToScaleScale", &B::m_FitToScaleScale);
}

ENGINE_COMPONENT(CBaseBitmapFont, CBitmapFontNode)

// ---- characters -------------------------------------------------------------------------------------

std::u32string CBaseBitmapFont::Characters(std::string_view text) { return engine::decodeUtf8(text); }

std::string CBaseBitmapFont::Utf8(std::u32string_view characters) { return engine::encodeUtf8(characters); }

namespace {

constexpr int kMaxCharacters = 500;

void log(const CBaseBitmapFont* text, const std::string& line, Logging::_LogType type) {
    Util::Log(text, line, &text->object(), type);
}

bool isLineBreak(char32_t c) { return c == U'|' || c == U'\n'; }
bool isSpace(char32_t c) { return c == U' ' || c == U'_'; }

float ratio(float value, int designed) { return designed != 0 ? value / static_cast<float>(designed) : 1.0f; }

}  // namespace

// ---- lifecycle ---------------------------------------------------------------------------------------

void CBaseBitmapFont::Start() {
    m_FreshInstall = 1;
    m_OriginalScale = 1;
}

void CBaseBitmapFont::FixedUpdate() {
    while (m_FreshInstall > 0) {
        if (Game* game = Game::Instance()) game->CheckOrientation();
        if (engine::MeshRenderer* renderer = m_Components.m_Renderer.get()) renderer->setEnabled(true);
        m_InternalQuadData.m_SceneObject = &object();

        // The text as set decides whether it is a string id: scene data may leave the default text
        // (what the last generation produced) empty.
        const std::string& asSet =
            !m_Settings.m_UnmodifiedText.empty() ? m_Settings.m_UnmodifiedText : m_Settings.m_DefaultText;
        if (asSet.empty() || asSet.front() != '@') {
            if (!GenerateText(false, true)) return;  // no fonts yet: again next step
            --m_FreshInstall;
            continue;
        }
        const CLocalization* localization = CLocalization::Instance();
        if (!localization || !localization->DataLoaded()) return;
        // From now on the text is the id itself, so a language change looks it up again.
        const std::string id = asSet.substr(1);
        m_Settings.m_UnmodifiedText = id;
        const float scale = m_Scale;
        Text(localization->Get(id), true);
        m_Scale = scale;
        if (!GenerateText(false, true)) return;
        --m_FreshInstall;
    }
}

// ---- setting the text ------------------------------------------------------------------------------

void CBaseBitmapFont::SetText(const std::string& arguments, bool) {
    m_Settings.m_UnmodifiedText = arguments;
    const float scale = m_Scale;
    Text(arguments, true);
    m_Scale = scale;
    m_FitToScaleScale = 1;
    Generate(false, true, true);
    Util::ProcessMessages(m_OnSetTextMessages, arguments);
}

void CBaseBitmapFont::Text(const std::string& text, bool forceupdate) {
    if (text == m_Settings.m_DefaultText && !forceupdate) return;
    if (text != m_Settings.m_DefaultText) m_Scale = m_OriginalScale;
    m_PercentageScale = m_OriginalScale;
    if (m_ScaleAsPercentage)
        if (const Game* game = Game::Instance())
            m_PercentageScale = ratio(game->m_UIData.m_CalcPixelHeight, game->m_UIData.m_DesignedScreenHeight);
    m_Dirty = true;
    ProcessString();
    // A text that fits again (a shorter translation after a language change) is drawn at full size.
    if (m_Settings.m_ScaleToFit) m_FitToScaleScale = 1;
    if (m_Settings.m_ScaleToFit && !m_Strings.empty() && m_Strings.front().m_PixelWidth > m_Settings.m_MaxWordWrapWidth)
        m_FitToScaleScale = m_Settings.m_MaxWordWrapWidth / m_Strings.front().m_PixelWidth;
}

// ---- colour tags --------------------------------------------------------------------------------------

void CBaseBitmapFont::StripColourData() {
    m_ColourChangePositionIDs.clear();
    m_TagPositions.clear();
    std::u32string text = Characters(m_Settings.m_DefaultText);
    const engine::Color own = m_ColourAndMaterial.m_Colour;

    int spaces = 0;
    int open = -1;
    int openSpaces = 0;
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] == U' ') ++spaces;
        if (text[i] == U'[' && text[i + 1] == U'#') {
            open = static_cast<int>(i);
            openSpaces = spaces;
        } else if (text[i] == U'#' && text[i + 1] == U']' && open >= 0) {
            const std::size_t bodyStart = static_cast<std::size_t>(open) + 2;
            const int start = open;
            open = -1;
            if (i < bodyStart) continue;  // "[#]": no components
            const std::vector<std::string> parts = Util::Split(Utf8(text.substr(bodyStart, i - bodyStart)), ',');
            if (parts.size() != 3) continue;
            float rgb[3];
            try {
                for (int k = 0; k < 3; ++k) rgb[k] = Util::ParseFloat(parts[static_cast<std::size_t>(k)]);
            } catch (const ParseError&) {
                continue;  // the tag stays in the text
            }
            CColourPositionID tag;
            tag.m_SpaceOffset = openSpaces;
            tag.m_StartID = start;
            tag.m_EndID = static_cast<int>(i) + 3;
            tag.m_Length = static_cast<int>(i) + 2 - start + 1;
            if (rgb[0] == -1 && rgb[1] == -1 && rgb[2] == -1)
                tag.m_Colour = {own.r, own.g, own.b, own.a};
            else
                tag.m_Colour = {rgb[0] / 255.0f, rgb[1] / 255.0f, rgb[2] / 255.0f, own.a};
            m_ColourChangePositionIDs.push_back(tag);
        }
    }
    int removed = 0;
    for (const CColourPositionID& tag : m_ColourChangePositionIDs) {
        m_TagPositions.push_back(tag.m_StartID - removed);
        removed += tag.m_Length - 1;
    }
    for (auto it = m_ColourChangePositionIDs.rbegin(); it != m_ColourChangePositionIDs.rend(); ++it)
        text.erase(static_cast<std::size_t>(it->m_StartID), static_cast<std::size_t>(it->m_Length - 1));
    for (std::size_t k = 0; k < m_ColourChangePositionIDs.size(); ++k)
        m_ColourChangePositionIDs[k].m_CalculatedStart = m_TagPositions[k];
    m_Settings.m_DefaultText = Utf8(text);
    m_Characters = std::move(text);
}

void CBaseBitmapFont::ApplyColours() {
    UIQuadObject& quad = m_InternalQuadData;
    if (m_ColourChangePositionIDs.empty()) {
        quad.EnableColourOverride(false, 0);
        return;
    }
    // Override colours go to the drawn glyphs in order, so a tag starts at the number of glyphs drawn
    // before it: breaks, spaces and characters without a glyph take no colour.
    for (std::size_t t = 0; t < m_ColourChangePositionIDs.size(); ++t) {
        const int position = t < m_TagPositions.size() ? m_TagPositions[t] : 0;
        int drawn = 0;
        for (std::size_t q = 0; q < m_QuadCharacter.size() && q < quad.m_Quads.size(); ++q)
            if (m_QuadCharacter[q] >= 0 && m_QuadCharacter[q] < position && quad.m_Quads[q].m_Enabled) ++drawn;
        m_ColourChangePositionIDs[t].m_CalculatedStart = drawn;
    }
    const int count = static_cast<int>(m_Characters.size());
    quad.EnableColourOverride(true, count);
    for (int i = 0; i < count; ++i) {
        engine::Color colour = m_ColourAndMaterial.m_Colour;
        for (const CColourPositionID& tag : m_ColourChangePositionIDs)
            if (i >= tag.m_CalculatedStart) colour = tag.m_Colour;
        quad.UpdateQuadColour(i, colour);
    }
}

// ---- layout -------------------------------------------------------------------------------------------

const CBaseFontLibraryData::Letter* CBaseBitmapFont::FindLetter(int code) const {
    if (m_TextureFontOverride.m_ScanSpriteAtlas)
        return m_CustomFontData ? m_CustomFontData->m_BaseFontData.FindLetter(code) : nullptr;
    return m_FontData ? m_FontData->m_BaseFontData.FindLetter(code) : nullptr;
}

IBitmapFontModifier* CBaseBitmapFont::FirstFontModifier() const {
    if (m_FontModifiers.empty()) return nullptr;
    return dynamic_cast<IBitmapFontModifier*>(m_FontModifiers.front().get());
}

void CBaseBitmapFont::CalculateLetterPositions() {
    m_Strings.clear();
    m_StoredPositions.clear();
    m_StoredSizes.clear();
    m_LineStarts.clear();
    m_Characters = Characters(m_Settings.m_DefaultText);
    const std::u32string& text = m_Characters;
    if (text.empty()) return;
    // Glyph records of an earlier layout may belong to another font.
    m_TempLetter = m_PreviousLetter = nullptr;
    m_SymbolLetters.clear();

    const CFontSettings& st = m_Settings;
    const float s = m_Scale * m_PercentageScale;
    const float pad = s * st.m_Padding;
    IBitmapFontModifier* modifier = FirstFontModifier();

    float penX = 0, lineWidth = 0, d = 0;
    std::size_t lineStart = 0;
    std::size_t lineFirstStored = 0;  // stored index of the line's first character
    auto closeLine = [&](std::size_t end) {
        CStringData line;
        const std::u32string part = text.substr(lineStart, end - lineStart);
        line.m_Text = Utf8(part);
        line.m_Length = static_cast<int>(part.size());
        // A one-character line is as wide as its character.
        if (part.size() == 1)
            line.m_PixelWidth = lineFirstStored < m_StoredSizes.size() ? m_StoredSizes[lineFirstStored].x : d;
        else
            line.m_PixelWidth = lineWidth - pad;
        m_Strings.push_back(line);
        m_LineStarts.push_back(lineStart);
    };

    int processed = 0;
    for (std::size_t k = 0; k < text.size(); ++k) {
        if (processed >= kMaxCharacters) {
            log(this, "Failed String: " + st.m_DefaultText, Logging::_LogType::General);
            break;
        }
        const char32_t c = text[k];
        bool cut = false;  // a line break or a wrap
        if (isLineBreak(c)) {
            d = 0;
            cut = true;
        } else if (isSpace(c)) {
            if (st.m_MaxWordWrapWidth > 0 && penX > st.m_MaxWordWrapWidth && !st.m_ScaleToFit) {
                d = 0;
                cut = true;
            } else {
                d = s * st.m_SpaceMultiplier;
            }
        } else {
            m_PreviousLetter = m_TempLetter;
            m_TempLetter = FindLetter(static_cast<int>(c));
            if (m_TempLetter) {
                if (modifier)
                    if (std::optional<float> width = modifier->SymbolWidth(c)) {
                        // The symbol's width applies to this layout only; the font's letter is shared.
                        CBaseFontLibraryData::Letter symbol = *m_TempLetter;
                        symbol.m_PreviousOverlap = 0;
                        symbol.m_ActualArea.z = *width;
                        symbol.m_OverlapWidth = -*width;
                        m_SymbolLetters.push_back(symbol);
                        m_TempLetter = &m_SymbolLetters.back();
                    }
                d = s * m_TempLetter->m_ActualArea.z * m_SizeScale.x;
            } else {
                log(this, "[ Error: Cannot Find Letter Or Missing Font ( " + object().name() + " ) ]",
                    Logging::_LogType::BitmapFont);
            }
        }
        const float h = m_TempLetter ? s * m_TempLetter->m_ActualArea.w * st.m_LetterScaleY : st.m_LetterScaleY;
        if (!cut) {
            m_StoredPositions.push_back({penX, 0, 0});
            m_StoredSizes.push_back({d, h});
            lineWidth += d + pad;
        }
        penX += d + pad;
        if (m_TempLetter) {
            const float back = s * static_cast<float>(m_TempLetter->m_PreviousOverlap + m_TempLetter->m_OverlapWidth);
            penX -= back;
            lineWidth -= back;
        }
        ++processed;
        if (!cut) continue;
        if (k > 0) {
            closeLine(k);
            if (st.m_MaxSplitLines > 0 && static_cast<float>(m_Strings.size()) >= st.m_MaxSplitLines) {
                lineStart = k + 1;
                lineFirstStored = m_StoredSizes.size();
                lineWidth = 0;
                log(this, "Failed String: " + st.m_DefaultText, Logging::_LogType::General);
                break;
            }
        }
        // A break as the very first character starts the text on the next character; it makes no
        // empty line.
        lineWidth = 0;
        penX = 0;
        lineStart = k + 1;
        lineFirstStored = m_StoredSizes.size();
    }
    closeLine(text.size());
    if (modifier) modifier->CheckAndUpdate(this);
}

void CBaseBitmapFont::ProcessString() {
    if (m_Settings.m_DefaultText.empty()) return;
    if (m_Dirty) CalculateLetterPositions();
    UIQuadObject& quad = m_InternalQuadData;
    m_QuadCharacter.assign(quad.m_Quads.size(), -1);
    const float s = m_Scale * m_PercentageScale;
    float sumX = 0, maxHeight = 0;
    std::size_t first = 0;  // quads used by the earlier lines
    for (std::size_t n = 0; n < m_Strings.size(); ++n) {
        const CStringData& line = m_Strings[n];
        float startX = 0;
        if (m_Settings.m_Alignment == enums::_Alignment::CENTER) startX = -line.m_PixelWidth / 2;
        else if (m_Settings.m_Alignment == enums::_Alignment::RIGHT) startX = -line.m_PixelWidth;
        const std::size_t source = n < m_LineStarts.size() ? m_LineStarts[n] : 0;
        const std::size_t length = static_cast<std::size_t>(std::max(0, line.m_Length));
        for (std::size_t j = 0; j < length; ++j) {
            const std::size_t q = first + j;
            if (q >= m_StoredPositions.size() || q >= quad.m_Quads.size()) continue;
            const std::size_t at = source + j;
            if (at >= m_Characters.size()) continue;
            m_QuadCharacter[q] = static_cast<int>(at);
            const CBaseFontLibraryData::Letter* letter = FindLetter(static_cast<int>(m_Characters[at]));
            if (!letter) {
                quad.m_Quads[q].m_Enabled = false;
                continue;
            }
            quad.m_Quads[q].m_Enabled = true;
            const engine::Vec3 pen = m_StoredPositions[q];
            const engine::Vec2 size = m_StoredSizes[q];
            quad.SetQuadPosition(static_cast<int>(q),
                                 {startX + pen.x, m_Settings.m_LetterSpacing.y * static_cast<float>(n) + letter->m_Offset.y * s, 0});
            quad.SetUV(static_cast<int>(q), letter->m_Left, letter->m_Top, letter->m_Right, letter->m_Bottom);
            quad.SetQuadSizeLetter(static_cast<int>(q), size.x, size.y / 2);
            sumX += startX + pen.x;
            maxHeight = std::max(maxHeight, size.y);
        }
        first += length;
    }
    quad.m_RenderedSize = {sumX, maxHeight};
    m_Dirty = false;
}

std::optional<CBaseBitmapFont::GlyphBox> CBaseBitmapFont::LaidOutBox(std::size_t index) const {
    std::size_t first = 0;  // stored entries of the earlier lines
    for (std::size_t n = 0; n < m_Strings.size() && n < m_LineStarts.size(); ++n) {
        const CStringData& line = m_Strings[n];
        const std::size_t length = static_cast<std::size_t>(std::max(0, line.m_Length));
        const std::size_t source = m_LineStarts[n];
        if (index >= source && index < source + length) {
            const std::size_t q = first + (index - source);
            if (q >= m_StoredPositions.size() || q >= m_StoredSizes.size()) return std::nullopt;
            float startX = 0;
            if (m_Settings.m_Alignment == enums::_Alignment::CENTER) startX = -line.m_PixelWidth / 2;
            else if (m_Settings.m_Alignment == enums::_Alignment::RIGHT) startX = -line.m_PixelWidth;
            return GlyphBox{startX + m_StoredPositions[q].x, m_Settings.m_LetterSpacing.y * static_cast<float>(n),
                            m_StoredSizes[q].x, m_StoredSizes[q].y};
        }
        first += length;
    }
    return std::nullopt;
}

bool CBaseBitmapFont::MaxSplitLinesReached() const {
    return m_Settings.m_MaxSplitLines < static_cast<float>(m_Strings.size());
}

float CBaseBitmapFont::GetSpaceWidth() const { return m_Settings.m_SpaceMultiplier * m_Scale * m_PercentageScale; }

float CBaseBitmapFont::GetStringPixelWidth() const { return m_Strings.empty() ? 0.0f : m_Strings.front().m_PixelWidth; }

// ---- generation ---------------------------------------------------------------------------------------

void CBaseBitmapFont::Generate(bool forceUpdate, bool, bool stripColourData) { GenerateText(forceUpdate, stripColourData); }

bool CBaseBitmapFont::GenerateText(bool forceUpdate, bool stripColourData) {
    UIQuadObject& quad = m_InternalQuadData;
    quad.m_SceneObject = &object();
    DeleteObject();

    CFontManager* registry = CFontManager::Instance();
    if (!registry) {
        m_FontData = nullptr;
        log(this, "[ Missing Font Manager ]", Logging::_LogType::General);
        if (!forceUpdate) return true;
    }

    if (!m_TextureFontOverride.m_ScanSpriteAtlas) {
        // A font cleared while the registry was missing is looked up again once it is there.
        if (registry && (forceUpdate || !m_FontData || m_FontData->m_Name != m_Settings.m_FontName)) {
            m_FontData = registry->Get(m_Settings.m_FontName);
            if (!m_FontData) {
                if (registry->m_Fonts.empty() || !registry->m_Fonts.front()) return false;
                m_Settings.m_FontName = registry->m_Fonts.front()->m_Name;
                m_FontData = registry->Get(m_Settings.m_FontName);
            }
        }
        if (registry && m_FontData && !m_FontData->m_Material) m_FontData = registry->Get(m_Settings.m_FontName);
    } else if (!m_TextureFontOverride.m_FontFolder.empty() && m_CustomFontData) {
        CBaseFontLibraryData& custom = m_CustomFontData->m_BaseFontData;
        custom.m_Data.m_UsableCharacters.clear();
        custom.m_LetterData.clear();
        if (const Pellux::CAtlasManager* atlas = Pellux::CAtlasManager::Instance()) {
            for (char32_t c = 0; c <= 254; ++c) {
                const std::string character = Utf8(std::u32string(1, c));
                std::shared_ptr<Pellux::CImageData> image = atlas->Get(m_TextureFontOverride.m_FontFolder + character + ".png");
                if (!image) continue;
                custom.m_Data.m_UsableCharacters += character;
                const Pellux::CImageMetaData& meta = image->m_MetaData;
                CBaseFontLibraryData::Letter letter;
                letter.m_Code = static_cast<int>(c);
                letter.m_Left = meta.m_UV.x;
                letter.m_Bottom = meta.m_UV.y;
                letter.m_Right = meta.m_UV.z;
                letter.m_Top = meta.m_UV.w;
                letter.m_ActualArea = {meta.m_Position.x, meta.m_Position.y, meta.m_TrimSize.x, meta.m_TrimSize.y};
                letter.m_LetterArea = {0, 0, meta.m_TrimSize.x, meta.m_TrimSize.y};
                custom.m_LetterData.push_back(letter);
                if (image->m_SheetData) m_CustomFontData->m_Material = image->m_SheetData->m_Material;
            }
            custom.m_Data.m_Amount = static_cast<int>(custom.m_LetterData.size());
        }
    }

    if (!m_FontData && !m_CustomFontData) {
        log(this, "[ Missing Font on Object " + object().name() + " ]", Logging::_LogType::General);
        return true;
    }

    quad.GetComponents();
    const std::shared_ptr<CFontManager::CFontData>& font =
        m_TextureFontOverride.m_ScanSpriteAtlas || !m_FontData ? m_CustomFontData : m_FontData;
    if (font && font->m_Material)
        if (engine::MeshRenderer* renderer = m_Components.m_Renderer.get()) renderer->material = font->m_Material;

    const CLocalization* localization = CLocalization::Instance();
    m_Settings.m_DefaultText =
        localization ? localization->Get(m_Settings.m_UnmodifiedText) : m_Settings.m_UnmodifiedText;
    m_Characters = Characters(m_Settings.m_DefaultText);
    if (stripColourData) StripColourData();

    quad.AddQuads(static_cast<int>(m_Characters.size()));
    m_QuadCharacter.assign(quad.m_Quads.size(), -1);
    if (m_Characters.empty()) {
        // Nothing to lay out: no lines either.
        m_Strings.clear();
        m_StoredPositions.clear();
        m_StoredSizes.clear();
        m_LineStarts.clear();
    } else if (!m_Settings.m_UnmodifiedText.empty()) {
        Text(m_Settings.m_DefaultText, true);
    }

    ApplyColours();
    if (Game::Instance()) {
        Place();
        if (m_Settings.m_ScaleToFit) transform().setLocalScale({m_FitToScaleScale, m_FitToScaleScale, 1});
        if (stripColourData) quad.Rebuild(false);
    }
    Util::ProcessMessages(m_OnUpdateMessages, this);
    return true;
}

void CBaseBitmapFont::Place() {
    const Game* game = Game::Instance();
    UIQuadObject& quad = m_InternalQuadData;
    if (!game || !quad.m_SceneObject) return;
    const Game::CUIData& ui = game->m_UIData;
    engine::Vec3 camera;
    if (!game->m_2DCameraArray.empty())
        if (const engine::Camera* c = game->m_2DCameraArray.front().m_Camera.get()) camera = c->transform().position();

    using O = enums::_ORIGIN;
    engine::Vec3 offset = m_Offset;
    if (m_PositionAsPercentage && m_Anchor != O::WorldSpace && m_Anchor != O::Inherited) {
        offset.x *= ratio(ui.m_CalcPixelWidth, ui.m_DesignedScreenWidth);
        offset.y *= ratio(ui.m_CalcPixelHeight, ui.m_DesignedScreenHeight);
    }
    engine::Vec3 position;
    quad.CalcAnchorPosition(position, offset, camera);
    switch (m_Anchor) {
        case O::Parent:
        case O::WorldSpace:
            break;
        case O::Center:
            transform().setPosition(position + m_Offset);
            break;
        case O::Inherited:
            if (m_PositionAsPercentage) {
                position.x *= ratio(ui.m_PixelWidth, ui.m_DesignedScreenWidth);
                position.y *= ratio(ui.m_PixelHeight, ui.m_DesignedScreenHeight);
            }
            transform().setLocalPosition(position);
            break;
        default:
            transform().setPosition(position);
            break;
    }
}
