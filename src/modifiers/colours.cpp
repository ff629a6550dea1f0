#include "modifiers/colours.h"

#include "core/logging.h"
#include "core/util.h"
#include "modifiers/curve_timer.h"

#include <algorithm>

// ---- CColourLerp ---------------------------------------------------------------------------------------

void CColourLerp::CColourNode::describe(engine::ClassInfo& info) {
    info.field("m_Time", &CColourNode::m_Time);
    info.field("m_Colour", &CColourNode::m_Colour);
}

void CColourLerp::describe(engine::ClassInfo& info) {
    using C = CColourLerp;
    info.field("m_StartOnEnable", &C::m_StartOnEnable);
    info.field("m_Speed", &C::m_Speed);
    info.field("m_ColourNodes", &C::m_ColourNodes);
    info.field("m_GraphicObjects", &C::m_GraphicObjects);
    info.field("m_Started", &C::m_Started);
    info.field("m_NodeCount", &C::m_NodeCount);
    info.field("m_ObjectCount", &C::m_ObjectCount);
    info.field("m_MaxTime", &C::m_MaxTime);
    info.field("m_InternalTimer", &C::m_InternalTimer);
    info.field("m_LerpTime", &C::m_LerpTime);
    info.field("m_SourceColour", &C::m_SourceColour);
    info.field("m_DestinationColour", &C::m_DestinationColour);
    info.field("m_CalculatedColour", &C::m_CalculatedColour);
    info.target("Play", &C::Play);
}

void CColourLerp::Play() {
    m_MaxTime = 0;
    for (const CColourNode& node : m_ColourNodes) m_MaxTime = std::max(m_MaxTime, node.m_Time);
    m_InternalTimer = 0;
    m_Started = true;
    m_NodeCount = static_cast<int>(m_ColourNodes.size());
    m_ObjectCount = static_cast<int>(m_GraphicObjects.size());
}

void CColourLerp::OnEnable() {
    if (m_StartOnEnable) Play();
}

void CColourLerp::FixedUpdate() {
    if (!m_Started) return;
    if (CurveTimer::Forward(m_InternalTimer, CurveTimer::StepTime() * m_Speed, m_MaxTime)) m_InternalTimer = 0;
    const float t = m_InternalTimer;
    // The counts were taken at Play; entries removed since are not read.
    const int nodes = std::min(m_NodeCount, static_cast<int>(m_ColourNodes.size()));
    for (int i = 0; i + 1 < nodes; ++i) {
        const CColourNode& a = m_ColourNodes[static_cast<std::size_t>(i)];
        const CColourNode& b = m_ColourNodes[static_cast<std::size_t>(i) + 1];
        if (a.m_Time <= t && t < b.m_Time) {
            m_LerpTime = (t - a.m_Time) * (1.0f / (b.m_Time - a.m_Time));
            m_SourceColour = a.m_Colour;
            m_DestinationColour = b.m_Colour;
        }
    }
    m_CalculatedColour = engine::Color::lerp(m_SourceColour, m_DestinationColour, m_LerpTime);
    const int objects = std::min(m_ObjectCount, static_cast<int>(m_GraphicObjects.size()));
    for (int i = 0; i < objects; ++i) {
        CBaseGraphic* graphic = m_GraphicObjects[static_cast<std::size_t>(i)].get();
        if (!graphic) continue;
        graphic->SetColour(m_CalculatedColour, -1);
        graphic->ModifyColourAndAlpha(1, 1);
    }
}

// ---- CSetMaxAlpha --------------------------------------------------------------------------------------

void CSetMaxAlpha::describe(engine::ClassInfo& info) {
    info.field("m_Quads", &CSetMaxAlpha::m_Quads);
    info.field("m_Fonts", &CSetMaxAlpha::m_Fonts);
    info.field("m_OnEnableValue", &CSetMaxAlpha::m_OnEnableValue);
    info.field("m_OnDisableValue", &CSetMaxAlpha::m_OnDisableValue);
    info.target("SetAlpha", &CSetMaxAlpha::SetAlpha);
}

void CSetMaxAlpha::SetAlpha(std::string arguments) {
    if (auto value = ModifierArgs::Decimal(arguments)) Apply(*value);
}

void CSetMaxAlpha::Apply(float value) {
    for (const auto& ref : m_Quads) {
        CSprite* sprite = ref.get();
        if (!sprite || !sprite->InternalQuadData()) continue;
        sprite->m_ColourAndMaterial.m_MaxAlpha = value;
        sprite->m_ColourAndMaterial.m_Colour.a = value;
        sprite->InternalQuadData()->RebuildMesh(false, true);
    }
    // Texts take the values at their next generation.
    for (const auto& ref : m_Fonts) {
        CBitmapFontNode* text = ref.get();
        if (!text || !text->InternalQuadData()) continue;
        text->m_ColourAndMaterial.m_MaxAlpha = value;
        text->m_ColourAndMaterial.m_Colour.a = value;
    }
}

void CSetMaxAlpha::OnEnable() {
    if (m_OnEnableValue > -1) Apply(m_OnEnableValue);
}

void CSetMaxAlpha::OnDisable() {
    if (m_OnDisableValue > -1) Apply(m_OnDisableValue);
}

// ---- CColourSelectionArray -----------------------------------------------------------------------------

void CColourSelectionArray::describe(engine::ClassInfo& info) {
    info.field("m_Colours", &CColourSelectionArray::m_Colours);
}

engine::Color CColourSelectionArray::GetColour(int arrayId, int modulate) const {
    const int count = static_cast<int>(m_Colours.size());
    if (count == 0) {
        Util::Log(this, "[ Colour selection: the palette is empty ] ( " + name() + " )", &object(),
                  Logging::_LogType::Error);
        return engine::Color::white();
    }
    const int divisor = modulate >= 2 ? modulate : count;
    int index = arrayId % divisor;
    if (index < 0) index += divisor;
    // A divisor larger than the palette can reach past its end.
    if (index >= count) index %= count;
    return m_Colours[static_cast<std::size_t>(index)];
}

ENGINE_RECORD_NAMED(CColourLerp::CColourNode, "CColourLerp.CColourNode")
ENGINE_COMPONENT(CColourLerp, void)
ENGINE_COMPONENT(CSetMaxAlpha, void)
ENGINE_COMPONENT(CColourSelectionArray, void)
