#include "modifiers/utility.h"

#include "core/game.h"
#include "core/util.h"
#include "engine/numbers.h"
#include "engine/render_system.h"
#include "engine/runtime.h"
#include "modifiers/click_areas.h"

#include <cmath>
#include <random>

// ---- CDebugDataDisplay ---------------------------------------------------------------------------

void CDebugDataDisplay::CData::describe(engine::ClassInfo& info) {
    info.field("m_Enabled", &CData::m_Enabled);
    info.field("m_IsLabel", &CData::m_IsLabel);
    info.field("m_Rect", &CData::m_Rect);
    info.field("m_Label", &CData::m_Label);
    info.field("m_Component", &CData::m_Component);
    info.field("m_VariableField", &CData::m_VariableField);
    info.field("m_Object", &CData::m_Object);
}

void CDebugDataDisplay::describe(engine::ClassInfo& info) {
    info.field("m_Enable", &CDebugDataDisplay::m_Enable);
    info.field("m_TextColour", &CDebugDataDisplay::m_TextColour);
    info.field("m_FontSize", &CDebugDataDisplay::m_FontSize);
    info.field("m_DataVariables", &CDebugDataDisplay::m_DataVariables);
}

void CDebugDataDisplay::Start() {
    m_Instance = this;
    m_pStyle.fontSize = static_cast<float>(m_FontSize);
    m_pStyle.textColor = m_TextColour;
}

void CDebugDataDisplay::AddLabel(engine::Rect rect, const std::string& label) {
    if (!m_Enable) return;
    CData data;
    data.m_IsLabel = true;
    data.m_Rect = rect;
    data.m_Label = label;
    m_DataVariables.push_back(std::move(data));
}

void CDebugDataDisplay::AddData(engine::Rect rect, const std::string& label, engine::Component* component,
                                const std::string& variablename) {
    if (!m_Enable) return;
    CData data;
    data.m_Rect = rect;
    data.m_Label = label;
    data.m_Component = component;
    // Only what a class registers can be read: there is no lookup by symbol.
    if (component && component->classInfo()) {
        for (const engine::FieldInfo* field : component->classInfo()->allFields()) {
            if (field->name.find(variablename) != std::string::npos) {
                data.m_VariableField = field->name;
                break;
            }
        }
    }
    m_DataVariables.push_back(std::move(data));
}

std::string CDebugDataDisplay::ValueText(const engine::Json& value) {
    if (value.is_string()) return value.get<std::string>();
    if (value.is_boolean()) return value.get<bool>() ? "True" : "False";
    if (value.is_number_integer()) return std::to_string(value.get<long long>());
    if (value.is_number()) {
        // Most fields are floats widened on the way out: shown as the float they were.
        const double d = value.get<double>();
        const auto f = static_cast<float>(d);
        return static_cast<double>(f) == d ? engine::formatNumber(f) : engine::formatNumber(d);
    }
    return value.dump();
}

void CDebugDataDisplay::OnGUI() {
    if (!m_Enable) return;
    for (CData& data : m_DataVariables) {
        if (!data.m_Enabled) continue;
        engine::Label label;
        label.rect = data.m_Rect;
        label.fontSize = m_pStyle.fontSize;
        label.color = m_pStyle.textColor;
        if (data.m_IsLabel) {
            label.text = data.m_Label;
        } else {
            engine::Component* component = data.m_Component.get();
            if (!component || data.m_VariableField.empty()) continue;
            const std::optional<engine::Json> value = engine::getFieldByName(*component, data.m_VariableField);
            if (!value) continue;
            data.m_Object = ValueText(*value);
            label.text = data.m_Label + " : " + data.m_Object;
        }
        engine::RenderSystem::label(label);
    }
}

ENGINE_RECORD_NAMED(CDebugDataDisplay::CData, "CDebugDataDisplay.CData")
ENGINE_COMPONENT(CDebugDataDisplay, void)

// ---- CGizmoBlockerManager ------------------------------------------------------------------------

void CGizmoBlockerManager::CGizmoBlocker::describe(engine::ClassInfo& info) {
    info.field("m_Type", &CGizmoBlocker::m_Type);
    info.field("m_AnchorOrigin", &CGizmoBlocker::m_AnchorOrigin);
    info.field("m_LinkToObject", &CGizmoBlocker::m_LinkToObject);
    info.field("m_Size", &CGizmoBlocker::m_Size);
    info.field("m_Position", &CGizmoBlocker::m_Position);
    info.field("m_AnchorPosition", &CGizmoBlocker::m_AnchorPosition);
}

void CGizmoBlockerManager::describe(engine::ClassInfo& info) {
    info.field("m_GameComp", &CGizmoBlockerManager::m_GameComp);
    info.field("m_GizmoColor", &CGizmoBlockerManager::m_GizmoColor);
    info.field("m_Blockers", &CGizmoBlockerManager::m_Blockers);
}

void CGizmoBlockerManager::Update() { UpdateAnchors(); }

void CGizmoBlockerManager::UpdateAnchors() {
    float w = 0, h = 0, o = 0;
    if (auto* game = dynamic_cast<Game*>(m_GameComp.get())) {
        w = game->m_UIData.m_CalcPixelWidth;
        h = game->m_UIData.m_CalcPixelHeight;
        o = game->m_UIData.m_OrthographicSize;
    }
    using O = enums::_ORIGIN;
    for (CGizmoBlocker& blocker : m_Blockers) {
        const engine::Vec3 p = blocker.m_Position;
        if (engine::SceneObject* linked = blocker.m_LinkToObject.get()) {
            blocker.m_AnchorPosition = linked->transform().position() + p;
            continue;
        }
        // The screen point the origin names; the position is then added to it once.
        engine::Vec3 edge{0, 0, 0};
        switch (blocker.m_AnchorOrigin) {
        case O::WorldSpace: break;
        case O::TopLeft: edge = {-w / 2, o, 0}; break;
        case O::TopRight: edge = {w / 2, o, 0}; break;
        case O::BottomLeft: edge = {-w / 2, -o, 0}; break;
        case O::BottomRight: edge = {w / 2, -o, 0}; break;
        case O::BottomCenter: edge = {0, -h / 2, 0}; break;
        case O::TopCenter: edge = {0, h / 2, 0}; break;
        case O::RightCenter: edge = {w / 2, 0, 0}; break;
        case O::LeftCenter: edge = {-w / 2, 0, 0}; break;
        case O::ScreenPosition: edge = object().transform().position(); break;
        default: edge = {0, 0, 0}; break;
        }
        m_AnchorPosition = edge;
        blocker.m_AnchorPosition = edge + p;
    }
}

bool CGizmoBlockerManager::IsPositionWithinBlockers(engine::Vec3 position, float radius) const {
    for (std::size_t i = 0; i < m_Blockers.size(); ++i) {
        const CGizmoBlocker& blocker = m_Blockers[i];
        if (blocker.m_Type == _Type::Circle) {
            if (PointWithinCircle(blocker.m_AnchorPosition, blocker.m_Size.x + radius, position)) return true;
        } else if (blocker.m_Type == _Type::Rect) {
            const engine::Rect rect{blocker.m_AnchorPosition.x, blocker.m_AnchorPosition.y, blocker.m_Size.x,
                                    blocker.m_Size.y};
            const engine::Vec3 corners[] = {{position.x - radius, position.y + radius, 0},
                                            {position.x + radius, position.y + radius, 0},
                                            {position.x - radius, position.y - radius, 0},
                                            {position.x + radius, position.y - radius, 0}};
            for (const engine::Vec3& corner : corners)
                if (PointWithinRect(rect, corner, static_cast<int>(i))) return true;
        }
    }
    return false;
}

bool CGizmoBlockerManager::PointWithinRect(engine::Rect rect, engine::Vec3 point, int) {
    return point.x >= rect.x - rect.width / 2 && point.x <= rect.x + rect.width / 2 &&
           point.y >= rect.y - rect.height / 2 && point.y <= rect.y + rect.height / 2;
}

bool CGizmoBlockerManager::PointWithinCircle(engine::Vec3 center, float radius, engine::Vec3 pointToCheck) {
    const engine::Vec3 d = pointToCheck - center;
    return std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z) <= radius;
}

bool CGizmoBlockerManager::PointInPolygon(const std::vector<engine::Vec3>& points, engine::Vec3 p) {
    return insidePolygon(points, p);
}

ENGINE_RECORD_NAMED(CGizmoBlockerManager::CGizmoBlocker, "CGizmoBlockerManager.CGizmoBlocker")
ENGINE_COMPONENT(CGizmoBlockerManager, void)

// ---- CFeedbackManager ----------------------------------------------------------------------------

void CFeedbackManager::CFeedback::describe(engine::ClassInfo& info) {
    info.field("m_Name", &CFeedback::m_Name);
    info.field("m_Object", &CFeedback::m_Object);
}

void CFeedbackManager::describe(engine::ClassInfo& info) { info.field("m_Feedbacks", &CFeedbackManager::m_Feedbacks); }

void CFeedbackManager::ShowFeedback(const std::string& name) {
    const std::string wanted = Util::ToLower(name);
    for (CFeedback& feedback : m_Feedbacks) {
        if (Util::ToLower(feedback.m_Name).find(wanted) == std::string::npos) continue;
        if (engine::SceneObject* obj = feedback.m_Object.get()) obj->setActive(true);
        return;
    }
}

bool CFeedbackManager::IsFeedbackOpen() const {
    for (const CFeedback& feedback : m_Feedbacks)
        if (engine::SceneObject* obj = feedback.m_Object.get(); obj && obj->activeInHierarchy()) return true;
    return false;
}

ENGINE_RECORD_NAMED(CFeedbackManager::CFeedback, "CFeedbackManager.CFeedback")
ENGINE_COMPONENT(CFeedbackManager, void)

// ---- CTimer --------------------------------------------------------------------------------------

void CTimer::describe(engine::ClassInfo& info) {
    info.field("m_Timer", &CTimer::m_Timer);
    info.field("m_OnTimeOutMessages", &CTimer::m_OnTimeOutMessages);
    info.field("m_InternalTimer", &CTimer::m_InternalTimer);
    info.target("ResetTimer", &CTimer::ResetTimer);
}

void CTimer::OnEnable() { m_InternalTimer = 0; }

void CTimer::ResetTimer() { m_InternalTimer = m_Timer; }

void CTimer::FixedUpdate() {
    if (m_InternalTimer <= 0) return;
    engine::Runtime* runtime = engine::Runtime::current();
    m_InternalTimer -= runtime ? runtime->fixedDeltaTime() : 0.0f;
    if (m_InternalTimer > 0) return;
    m_InternalTimer = 0;
    Util::ProcessMessages(m_OnTimeOutMessages, this);
}

ENGINE_COMPONENT(CTimer, void)

// ---- CRandomSeed ---------------------------------------------------------------------------------

void CRandomSeed::describe(engine::ClassInfo& info) {
    info.field("m_MinValue", &CRandomSeed::m_MinValue);
    info.field("m_MaxValue", &CRandomSeed::m_MaxValue);
    info.field("m_MinDifferencePrevious", &CRandomSeed::m_MinDifferencePrevious);
    info.field("m_Amount", &CRandomSeed::m_Amount);
    info.field("m_Seeds", &CRandomSeed::m_Seeds);
    info.target("Generate", &CRandomSeed::Generate);
    info.target("GenerateMoreSeeds", &CRandomSeed::GenerateMoreSeeds);
}

void CRandomSeed::draw(int count) {
    for (int i = 0; i < count; ++i) {
        const int value = Util::GetNextRandom(m_MinValue, m_MaxValue);
        // In 64 bits: two ints far apart differ by more than an int holds.
        if (m_Seeds.empty() ||
            std::llabs(static_cast<long long>(value) - m_Seeds.back()) > static_cast<long long>(m_MinDifferencePrevious))
            m_Seeds.push_back(value);
    }
}

void CRandomSeed::Generate() {
    m_Seeds.clear();
    draw(m_Amount);
}

void CRandomSeed::GenerateMoreSeeds() { draw(m_Amount - static_cast<int>(m_Seeds.size())); }

ENGINE_COMPONENT(CRandomSeed, void)

// ---- CGuidGenerator and CPassThru ----------------------------------------------------------------

void CGuidGenerator::describe(engine::ClassInfo& info) {
    info.field("m_GUID", &CGuidGenerator::m_GUID);
    info.target("Generate", &CGuidGenerator::Generate);
}

void CGuidGenerator::Generate() {
    static thread_local std::mt19937_64 generator{std::random_device{}()};
    unsigned char bytes[16];
    for (int i = 0; i < 16; i += 8) {
        const std::uint64_t word = generator();
        for (int b = 0; b < 8; ++b) bytes[i + b] = static_cast<unsigned char>(word >> (8 * b));
    }
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0F) | 0x40);  // version 4: random
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3F) | 0x80);  // the standard variant
    static const char* digits = "0123456789abcdef";
    std::string text;
    for (int i = 0; i < 16; ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) text += '-';
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 0x0F];
    }
    m_GUID = text;
}

ENGINE_COMPONENT(CGuidGenerator, void)
ENGINE_COMPONENT_NAMED(Vantor::UI::Modifiers::CPassThru, void, "CPassThru")
