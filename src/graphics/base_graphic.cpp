#include "graphics/base_graphic.h"

#include "core/game.h"
#include "core/util.h"
#include "engine/numbers.h"
#include "engine/runtime.h"

void CSpriteColourAndMaterial::describe(engine::ClassInfo& info) {
    using C = CSpriteColourAndMaterial;
    info.field("m_Colour", &C::m_Colour);
    info.field("m_MaterialOverride", &C::m_MaterialOverride);
    info.field("m_MaxAlpha", &C::m_MaxAlpha);
}

ENGINE_RECORD(CSpriteColourAndMaterial)

void CBaseGraphic::CComponents::describe(engine::ClassInfo& info) {
    info.field("m_Filter", &CComponents::m_Filter);
    info.field("m_Renderer", &CComponents::m_Renderer);
}

ENGINE_RECORD_NAMED(CBaseGraphic::CComponents, "CBaseGraphic.CComponents")

CBaseGraphic::CBaseGraphic() : m_InternalQuadData(this) {}

void CBaseGraphic::describe(engine::ClassInfo& info) {
    using G = CBaseGraphic;
    info.field("m_Anchor", &G::m_Anchor);
    info.field("m_Origin", &G::m_Origin);
    info.field("m_Flip", &G::m_Flip);
    info.field("m_DrawType", &G::m_DrawType);
    info.field("m_LockedVertexArray", &G::m_LockedVertexArray);
    info.field("m_Offset", &G::m_Offset);
    info.field("m_Scale", &G::m_Scale);
    info.field("m_Rotation", &G::m_Rotation);
    info.field("m_GraphicDepth", &G::m_GraphicDepth);
    info.field("m_UseLocalPosition", &G::m_UseLocalPosition);
    info.field("m_PositionAsPercentage", &G::m_PositionAsPercentage);
    info.field("m_ScaleAsPercentage", &G::m_ScaleAsPercentage);
    info.field("m_UseCalculatedPosition", &G::m_UseCalculatedPosition);
    info.field("m_UseCalculatedScale", &G::m_UseCalculatedScale);
    info.field("m_IgnoreScale", &G::m_IgnoreScale);
    info.field("m_IgnoreRotation", &G::m_IgnoreRotation);
    info.field("m_IgnoreZOrder", &G::m_IgnoreZOrder);
    info.field("m_IgnoreUIScaling", &G::m_IgnoreUIScaling);
    info.field("m_UseAtlasUV", &G::m_UseAtlasUV);
    info.field("m_UseDynamicFlag", &G::m_UseDynamicFlag);
    info.field("m_Components", &G::m_Components);
    info.field("m_ColourAndMaterial", &G::m_ColourAndMaterial);
    info.field("m_InternalQuadData", &G::m_InternalQuadData);
    info.field("m_Modifiers", &G::m_Modifiers);
    info.field("m_OnUpdateMessages", &G::m_OnUpdateMessages);
    info.target("SetAlpha", static_cast<void (G::*)(std::string)>(&G::SetAlpha));
    info.target("Show", &G::Show);
}

ENGINE_COMPONENT(CBaseGraphic, CBaseComponent)
ENGINE_COMPONENT(CSpriteNode, CBaseGraphic)
ENGINE_COMPONENT(CBitmapFontNode, CBaseGraphic)

void CBaseGraphic::Generate(bool, bool, bool) {}
void CBaseGraphic::UpdateObjectFromInspector(bool) {}

// ---- colour and material ------------------------------------------------------------------------

void CBaseGraphic::ModifyColourAndAlpha(float alpha, float maxAlpha) {
    m_ColourAndMaterial.m_MaxAlpha = maxAlpha;
    m_ColourAndMaterial.m_Colour.a = alpha;
    m_InternalQuadData.ModifyColourAndAlpha(maxAlpha);
}

void CBaseGraphic::SetAlpha(float alpha) {
    m_ColourAndMaterial.m_Colour.a = alpha;
    m_InternalQuadData.Dirty(true);
}

void CBaseGraphic::SetAlpha(std::string arguments) {
    float value = 0;
    if (!engine::parseFloat(arguments, value)) throw ParseError("\"" + arguments + "\" is not a number");
    SetAlpha(value);
}

void CBaseGraphic::SetMaxAlpha(float alpha) { m_ColourAndMaterial.m_MaxAlpha = alpha; }

void CBaseGraphic::SetColour(engine::Color colour, float alpha) {
    m_ColourAndMaterial.m_Colour = colour;
    m_ColourAndMaterial.m_Colour.a = alpha == -1 ? colour.a : alpha;
    m_InternalQuadData.SetColour(m_ColourAndMaterial.m_Colour);
}

void CBaseGraphic::SetMaterial(std::shared_ptr<engine::Material> material) {
    engine::MeshRenderer* renderer = m_Components.m_Renderer.get();
    if (!renderer) renderer = getComponent<engine::MeshRenderer>();
    if (renderer) renderer->material = std::move(material);
}

void CBaseGraphic::DeleteObject() {
    if (!m_InternalQuadData.m_SceneObject) return;
    m_InternalQuadData.ClearQuads();
    m_InternalQuadData.Destroy();
}

void CBaseGraphic::Show(std::string arguments) {
    if (arguments == "show") object().setActive(true);
    else if (arguments == "hide") object().setActive(false);
}

void CBaseGraphic::RegenerateAll() {
    for (engine::SceneObject* obj : Util::GetAllObjectsInScene(false)) {
        CBaseGraphic* graphic = obj->getComponent<CBaseGraphic>();
        if (!graphic) continue;
        graphic->Generate(false, true, true);
        graphic->UpdateObjectFromInspector(true);
    }
}

// ---- placement ----------------------------------------------------------------------------------

void CBaseGraphic::CalculateAnchorPosition() {
    const float W = m_InternalQuadData.m_RenderedSize.x, H = m_InternalQuadData.m_RenderedSize.y;
    using O = enums::_ORIGIN;
    engine::Vec3 o;
    switch (m_Origin) {
        case O::TopLeft: o = {W / 2, -H / 2, 0}; break;
        case O::TopRight: o = {-W / 2, -H / 2, 0}; break;
        case O::BottomLeft: o = {W / 2, H / 2, 0}; break;
        case O::BottomRight: o = {-W / 2, H / 2, 0}; break;
        case O::BottomCenter: o = {0, H / 2, 0}; break;
        case O::TopCenter: o = {0, -H / 2, 0}; break;
        case O::RightCenter: o = {-W / 2, 0, 0}; break;
        case O::LeftCenter: o = {W / 2, 0, 0}; break;
        default: break;
    }
    m_OriginOffset = o;
    for (CSingleQuadData& quad : m_InternalQuadData.m_Quads) quad.m_Offset = o;
}

void CBaseGraphic::UpdatePositionViaAnchor() {
    const Game* game = Game::Instance();
    engine::Vec3 camera;
    if (game && !game->m_2DCameraArray.empty())
        if (const engine::Camera* c = game->m_2DCameraArray[0].m_Camera.get()) camera = c->transform().position();
    const CUIData* ui = game ? &game->m_UIData : nullptr;
    auto ratio = [](float a, int b) { return b != 0 ? a / static_cast<float>(b) : 1.0f; };

    engine::Vec3 pos;
    using O = enums::_ORIGIN;
    switch (m_Anchor) {
        case O::Parent:
        case O::WorldSpace: {
            // Placed from where the object stood before the offsets were added, so that placing it
            // again does not move it further each time.
            engine::Vec3 current = transform().position();
            if (!(m_HasAnchorBase && current == m_AnchorPlaced)) m_AnchorBase = current;
            pos = m_AnchorBase;
            if (!m_IgnoreZOrder) pos.z = m_GraphicDepth;
            m_AnchorPlaced = pos + m_Offset + m_OriginOffset;
            m_HasAnchorBase = true;
            transform().setPosition(m_AnchorPlaced);
            return;
        }
        case O::Inherited:
        case O::_3DSpace: {
            engine::Vec3 offset = m_Offset;
            if (m_Anchor == O::_3DSpace && m_PositionAsPercentage && ui) {
                offset.x *= ratio(ui->m_CalcPixelWidth, ui->m_DesignedScreenWidth);
                offset.y *= ratio(ui->m_CalcPixelHeight, ui->m_DesignedScreenHeight);
            }
            m_InternalQuadData.CalcAnchorPosition(pos, offset, camera);
            if (m_Anchor == O::_3DSpace && !m_PositionAsPercentage) pos.z = m_Offset.z;
            if (m_PositionAsPercentage && ui) {
                pos.x *= ratio(ui->m_PixelWidth, ui->m_DesignedScreenWidth);
                pos.y *= ratio(ui->m_PixelHeight, ui->m_DesignedScreenHeight);
            }
            transform().setLocalPosition(pos + m_Offset + m_OriginOffset);
            return;
        }
        default: {
            engine::Vec3 offset = m_Offset;
            if (m_PositionAsPercentage && ui) {
                offset.x *= ratio(ui->m_CalcPixelWidth, ui->m_DesignedScreenWidth);
                offset.y *= ratio(ui->m_CalcPixelHeight, ui->m_DesignedScreenHeight);
            }
            m_InternalQuadData.CalcAnchorPosition(pos, offset, camera);
            transform().setPosition(pos + m_Offset + m_OriginOffset);
            return;
        }
    }
}
