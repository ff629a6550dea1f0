#include "graphics/font_modifiers.h"

#include "graphics/sprite.h"

#include <algorithm>

void CBaseFontModifier::CSymbolData::describe(engine::ClassInfo& info) {
    using S = CSymbolData;
    info.field("m_Symbol", &S::m_Symbol);
    info.field("m_Resource", &S::m_Resource);
    info.field("m_OriginalScale", &S::m_OriginalScale);
    info.field("m_TotalSymbolsInString", &S::m_TotalSymbolsInString);
    info.field("m_ArrayIds", &S::m_ArrayIds);
    info.field("m_Positions", &S::m_Positions);
    info.field("m_ImageData", &S::m_ImageData);
}

ENGINE_RECORD_NAMED(CBaseFontModifier::CSymbolData, "CBaseFontModifier.CSymbolData")

char32_t CBaseFontModifier::CSymbolData::Character() const {
    const std::u32string c = CBaseBitmapFont::Characters(m_Symbol);
    return c.empty() ? U'\0' : c.front();
}

void CBaseFontModifier::describe(engine::ClassInfo& info) {
    info.field("m_Initialised", &CBaseFontModifier::m_Initialised);
    info.field("m_Symbols", &CBaseFontModifier::m_Symbols);
}

ENGINE_COMPONENT(CBaseFontModifier, CQuadModifiers)

CBaseFontModifier::CSymbolData* CBaseFontModifier::GetSymbolData(char32_t symbol) {
    for (CSymbolData& s : m_Symbols)
        if (!s.m_Symbol.empty() && s.Character() == symbol) return &s;
    return nullptr;
}

std::optional<float> CBaseFontModifier::SymbolWidth(char32_t character) {
    CSymbolData* symbol = GetSymbolData(character);
    if (!symbol) return std::nullopt;
    // The text lays out before the modifier has looked its images up.
    if (!symbol->m_ImageData)
        if (const Pellux::CAtlasManager* atlas = Pellux::CAtlasManager::Instance())
            symbol->m_ImageData = atlas->Get(symbol->m_Resource);
    if (!symbol->m_ImageData) return std::nullopt;
    return symbol->m_ImageData->m_MetaData.m_TrimSize.x * symbol->m_OriginalScale;
}

void CCharacterReplace::describe(engine::ClassInfo& info) { info.field("m_SymbolSprite", &CCharacterReplace::m_SymbolSprite); }

ENGINE_COMPONENT(CCharacterReplace, CBaseFontModifier)

void CCharacterReplace::CheckAndUpdate(CBaseBitmapFont* font) {
    if (!m_ModifierEnabled || !font) return;
    const Pellux::CAtlasManager* atlas = Pellux::CAtlasManager::Instance();
    for (CSymbolData& s : m_Symbols) {
        s.m_ArrayIds.clear();
        s.m_Positions.clear();
        s.m_TotalSymbolsInString = 0;
        s.m_ImageData = atlas ? atlas->Get(s.m_Resource) : nullptr;
    }
    m_QuadData.clear();

    const std::u32string text = CBaseBitmapFont::Characters(font->DefaultText());
    const float s = font->m_Scale * font->m_PercentageScale;
    for (std::size_t k = 0; k < text.size(); ++k)
        for (CSymbolData& symbol : m_Symbols) {
            if (symbol.m_Symbol.empty() || symbol.Character() != text[k]) continue;
            const std::optional<CBaseBitmapFont::GlyphBox> box = font->LaidOutBox(k);
            if (!box) continue;
            symbol.m_ArrayIds.push_back(static_cast<int>(k));
            // At the start of the room the layout left for it, standing on the line.
            const float half = symbol.m_ImageData ? s * symbol.m_ImageData->m_MetaData.m_TrimSize.y * symbol.m_OriginalScale : 0;
            symbol.m_Positions.push_back({box->left, box->baseline + half, 0});
            ++symbol.m_TotalSymbolsInString;
        }
    m_Initialised = true;

    CSprite* sprite = m_SymbolSprite.get();
    if (!sprite || m_Symbols.empty()) return;
    const CSymbolData& first = m_Symbols.front();
    UIQuadObject& quad = sprite->m_InternalQuadData;
    quad.AddQuads(static_cast<int>(first.m_Positions.size()));
    for (std::size_t i = 0; i < first.m_Positions.size() && i < quad.m_Quads.size(); ++i) {
        const int id = static_cast<int>(i);
        if (!first.m_ImageData) {
            quad.m_Quads[i].m_Enabled = false;
            continue;
        }
        const engine::Vec4 uv = first.m_ImageData->m_MetaData.m_UV;
        const engine::Vec2 trim = first.m_ImageData->m_MetaData.m_TrimSize * (s * first.m_OriginalScale);
        // The quad's lower corners take the rectangle's bottom v, so the image stands upright.
        quad.SetUV(id, uv.x, uv.w, uv.z, uv.y);
        quad.SetQuadPosition(id, first.m_Positions[i]);
        // Twice the symbol's width and height: the layout moved the pen on by twice its width.
        quad.SetQuadSize(id, trim.x, trim.y);
        quad.m_Quads[i].m_Enabled = true;
    }
    quad.Dirty(true);
    quad.Rebuild(false);
    // With nothing to draw the mesh build leaves the mesh alone; the sprite's own image must go.
    const bool any = std::any_of(quad.m_Quads.begin(), quad.m_Quads.end(), [](const CSingleQuadData& q) { return q.m_Enabled; });
    if (!any)
        if (engine::MeshRenderer* r = sprite->m_Components.m_Renderer.get()) r->mesh.clear();
}
