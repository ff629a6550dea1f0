#include "graphics/quad_modifiers.h"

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
