#include "graphics/quad_modifiers.h"

#include "graphics/atlas_manager.h"
#include "graphics/sprite.h"

#include <algorithm>
#include <cmath>

void CQuadModifiers::CQuadData::describe(engine::ClassInfo& info) {
    info.field("m_Position", &CQuadData::m_Position);
    info.field("m_UV", &CQuadData::m_UV);
    info.field("m_Scale", &CQuadData::m_Scale);
    info.field("m_Rotation", &CQuadData::m_Rotation);
}

ENGINE_RECORD_NAMED(CQuadModifiers::CQuadData, "CQuadModifiers.CQuadData")

void CQuadModifiers::describe(engine::ClassInfo& info) {
    using M = CQuadModifiers;
    info.field("m_Type", &M::m_Type);
    info.field("m_ModifierEnabled", &M::m_ModifierEnabled);
    info.field("m_RefreshOnRun", &M::m_RefreshOnRun);
    info.field("m_TransformModifier", &M::m_TransformModifier);
    info.field("m_IsBaked", &M::m_IsBaked);
    info.field("m_QuadData", &M::m_QuadData);
}

ENGINE_COMPONENT(CQuadModifiers, void)

bool CQuadModifiers::UpdateCheck() const {
    return !m_IsBaked && m_Type != enums::_ModifierType::ViaComponent && m_RefreshOnRun;
}

void CQuadModifiers::GiveQuads(CSprite* sprite, int count) {
    if (!sprite) return;
    UIQuadObject& quad = sprite->m_InternalQuadData;
    quad.AddQuads(count);
    if (!quad.m_AtlasData) return;
    const engine::Vec4 r = quad.m_AtlasData->m_MetaData.m_UV;
    // The corner order of a generated quad: top-right, top-left, bottom-left, bottom-right.
    for (CSingleQuadData& q : quad.m_Quads) {
        if (q.m_SingleUVs.size() < 4) q.m_SingleUVs.resize(4);
        q.m_SingleUVs[0] = {r.x, r.w};
        q.m_SingleUVs[1] = {r.z, r.w};
        q.m_SingleUVs[2] = {r.z, r.y};
        q.m_SingleUVs[3] = {r.x, r.y};
    }
    quad.Dirty(true);
}

// ---- circle ---------------------------------------------------------------------------------------

void CCircleArray::describe(engine::ClassInfo& info) {
    using C = CCircleArray;
    info.field("m_StartAngle", &C::m_StartAngle);
    info.field("m_EndAngle", &C::m_EndAngle);
    info.field("m_Amount", &C::m_Amount);
    info.field("m_Radius", &C::m_Radius);
    info.field("m_RotateQuads", &C::m_RotateQuads);
    info.field("m_LastQuadIsStartAngle", &C::m_LastQuadIsStartAngle);
    info.field("m_AngleDiv", &C::m_AngleDiv);
}

ENGINE_COMPONENT(CCircleArray, CQuadModifiers)

void CCircleArray::Process(CSprite* spriteComp) {
    if (!UpdateCheck()) return;
    m_QuadData.clear();
    const int divisor = m_LastQuadIsStartAngle ? m_Amount - 1 : m_Amount;
    m_AngleDiv = divisor > 0 ? static_cast<float>(m_EndAngle - m_StartAngle) / static_cast<float>(divisor) : 0.0f;
    const int count = std::max(1, m_Amount);
    constexpr double kDegrees = 3.14159265358979323846 / 180.0;
    for (int i = 0; i < count; ++i) {
        const float theta = m_AngleDiv * static_cast<float>(i) + static_cast<float>(m_StartAngle);
        CQuadData data;
        if (m_RotateQuads) {
            // The mesh build turns the copy about the graphic's centre by this angle.
            data.m_Position = {m_Radius, 0, 0};
            data.m_Rotation = theta + 90;
        } else {
            data.m_Position = {static_cast<float>(m_Radius * std::sin(theta * kDegrees)),
                               static_cast<float>(m_Radius * std::cos(theta * kDegrees)), 0};
            data.m_Rotation = 0;
        }
        data.m_Scale = 1;
        m_QuadData.push_back(data);
    }
    GiveQuads(spriteComp, count);
}

// ---- grid -----------------------------------------------------------------------------------------

void CGridModifier::describe(engine::ClassInfo& info) {
    info.field("m_GridSize", &CGridModifier::m_GridSize);
    info.field("m_Padding", &CGridModifier::m_Padding);
}

ENGINE_COMPONENT(CGridModifier, CQuadModifiers)

void CGridModifier::Process(CSprite* spriteComp) {
    if (!UpdateCheck()) return;
    m_QuadData.clear();
    if (!spriteComp || !spriteComp->m_InternalQuadData.m_AtlasData) return;
    const engine::Vec2 size = spriteComp->m_InternalQuadData.m_AtlasData->m_MetaData.m_TrimSize;
    const float W = size.x, H = size.y;
    for (int r = 0; static_cast<float>(r) < m_GridSize.y; ++r)
        for (int c = 0; static_cast<float>(c) < m_GridSize.x; ++c) {
            CQuadData data;
            data.m_Position = {W * (static_cast<float>(c) + m_Padding.x) + W / 2,
                               H * (static_cast<float>(r) + m_Padding.y) - H / 2, 0};
            data.m_Scale = 1;
            data.m_Rotation = 0;
            m_QuadData.push_back(data);
        }
    GiveQuads(spriteComp, static_cast<int>(m_QuadData.size()));
}

// ---- stretch --------------------------------------------------------------------------------------

void CResizeUsingAspect::describe(engine::ClassInfo& info) {
    info.field("m_BaseObject", &CResizeUsingAspect::m_BaseObject);
    info.field("m_ScalePoint", &CResizeUsingAspect::m_ScalePoint);
    info.field("m_OriginalSize", &CResizeUsingAspect::m_OriginalSize);
}

ENGINE_COMPONENT(CResizeUsingAspect, CQuadModifiers)

void CResizeUsingAspect::Process(CSprite* spriteComp) {
    if (!UpdateCheck() || !spriteComp) return;
    engine::SceneObject* base = m_BaseObject.get();
    engine::SceneObject* point = m_ScalePoint.get();
    if (!base || !point) return;
    const float d = (point->transform().position() - base->transform().position()).length();
    if (!m_HasBaseOffset) {
        m_BaseOffsetY = spriteComp->m_Offset.y;
        m_HasBaseOffset = true;
    }
    spriteComp->m_Misc.m_AddToSize = {m_OriginalSize.x, d};
    spriteComp->m_Offset.y = m_BaseOffsetY + (d - m_OriginalSize.y) * -0.5f;
}
