#include "modifiers/sprite_modifiers.h"

#include "core/util.h"
#include "graphics/atlas_manager.h"
#include "graphics/resource_fields.h"
#include "graphics/sprite.h"
#include "engine/runtime.h"

#include <algorithm>
#include <charconv>

namespace {

float frameStep() {
    engine::Runtime* runtime = engine::Runtime::current();
    return runtime ? runtime->deltaTime() : 0.0f;
}

float physicsStep() {
    engine::Runtime* runtime = engine::Runtime::current();
    return runtime ? runtime->fixedDeltaTime() : 0.0f;
}

std::shared_ptr<Pellux::CImageData> findImage(const std::string& name) {
    Pellux::CAtlasManager* atlas = Pellux::CAtlasManager::Instance();
    return atlas ? atlas->Get(name) : nullptr;
}

// A whole decimal integer (an optional sign, then digits only).
bool parseFrame(const std::string& text, int& out) {
    const char* first = text.data();
    const char* last = first + text.size();
    if (first != last && *first == '+') ++first;
    auto [end, error] = std::from_chars(first, last, out);
    return error == std::errc{} && end == last && first != last;
}

}  // namespace

// ---- CSpriteAnim ------------------------------------------------------------------------------

void CSpriteAnim::CFrameData::describe(engine::ClassInfo& info) {
    info.field("m_Resource", &CFrameData::m_Resource);
    info.field("m_Offset", &CFrameData::m_Offset);
}

void CSpriteAnim::describe(engine::ClassInfo& info) {
    info.field("m_SpriteQuad", &CSpriteAnim::m_SpriteQuad);
    info.field("m_Loop", &CSpriteAnim::m_Loop);
    info.field("m_StartOnEnable", &CSpriteAnim::m_StartOnEnable);
    info.field("m_ResetOnEnable", &CSpriteAnim::m_ResetOnEnable);
    info.field("m_FrameTime", &CSpriteAnim::m_FrameTime);
    info.field("m_FrameData", &CSpriteAnim::m_FrameData);
    info.field("m_OnFinishMessages", &CSpriteAnim::m_OnFinishMessages);
    info.target("Play", &CSpriteAnim::Play);
    info.target("Reset", &CSpriteAnim::Reset);
    info.target("Pause", &CSpriteAnim::Pause);
}

ENGINE_RECORD_NAMED(CSpriteAnim::CFrameData, "CSpriteAnim.CFrameData")
ENGINE_COMPONENT(CSpriteAnim, void)

void CSpriteAnim::OnEnable() {
    m_InternalTimer = m_FrameTime;
    if (m_StartOnEnable) m_Started = true;
    if (m_ResetOnEnable) m_FrameID = 0;
}

void CSpriteAnim::FixedUpdate() {
    if (m_Initialised) return;
    m_Initialised = true;
    // The reference is the trim of the image the sprite shows now; every frame is moved by how
    // much its own trim differs, so the picture does not jump between differently trimmed images.
    engine::Vec4 reference;
    if (m_SpriteQuad) {
        if (auto image = findImage(m_SpriteQuad->m_Misc.m_Filename)) reference = image->m_MetaData.m_TrimPosition;
    }
    m_OriginalPosition = {reference.x, reference.w, 0};
    for (CFrameData& frame : m_FrameData) {
        frame.m_ImageData = findImage(frame.m_Resource);
        if (frame.m_ImageData) {
            const engine::Vec4 trim = frame.m_ImageData->m_MetaData.m_TrimPosition;
            frame.m_Offset = {reference.x - trim.x, reference.w - trim.w};
        } else {
            frame.m_Offset = {0, 0};
            Util::Log(this, "[ CSpriteAnim ] ( " + object().path() + " ) unknown frame image \"" + frame.m_Resource +
                                "\"; its offset is zero",
                      &object(), Logging::_LogType::Sprite);
        }
    }
    m_ActualFrameCount = static_cast<int>(m_FrameData.size());
}

void CSpriteAnim::Update() {
    if (!m_Initialised || !m_Started) return;
    m_InternalTimer -= frameStep();
    if (m_InternalTimer > 0) return;
    m_InternalTimer = m_FrameTime;
    if (m_FrameID + 1 < m_ActualFrameCount) {
        ShowFrame(++m_FrameID);
    } else if (m_Loop) {
        m_FrameID = 0;
        ShowFrame(m_FrameID);
    } else {
        m_Started = false;
        Util::ProcessMessages(m_OnFinishMessages, this);
    }
}

void CSpriteAnim::ShowFrame(int frame) {
    if (!m_SpriteQuad || frame < 0 || frame >= static_cast<int>(m_FrameData.size())) return;
    const CFrameData& data = m_FrameData[static_cast<std::size_t>(frame)];
    m_SpriteQuad->m_Offset.x = -data.m_Offset.x;
    m_SpriteQuad->m_Offset.y = -data.m_Offset.y;
    m_SpriteQuad->UpdateResource(data.m_Resource);
}

void CSpriteAnim::Play(const std::string&) {
    m_FrameID = 0;
    m_Started = true;
}

void CSpriteAnim::Reset(const std::string& arguments) {
    // The whole argument is checked before anything changes: a bad frame number is a wiring
    // error and leaves the frame shown as it was.
    int frame = 0;
    bool play = false;
    const std::string text = Util::ToLower(arguments);
    if (!text.empty()) {
        const std::vector<std::string> fields = Util::Split(text, ',');
        if (fields.empty() || !parseFrame(fields[0], frame) || frame < 0 ||
            frame >= static_cast<int>(m_FrameData.size())) {
            Util::Log(this, "[ CSpriteAnim ] ( " + object().path() + " ) Reset: no frame \"" + arguments + "\"",
                      &object(), Logging::_LogType::Error);
            return;
        }
        play = fields.size() > 1 && fields[1] == "play";
    }
    m_FrameID = frame;
    if (play) m_Started = true;
    ShowFrame(m_FrameID);
}

void CSpriteAnim::Pause(const std::string& arguments) {
    const std::string text = Util::ToLower(arguments);
    if (text == "enable") m_Started = false;
    else if (text == "disable") m_Started = true;
}

// ---- CSpriteUVManipulation ----------------------------------------------------------------------

void CSpriteUVManipulation::describe(engine::ClassInfo& info) {
    using S = CSpriteUVManipulation;
    info.field("m_Quad", &S::m_Quad);
    info.field("m_UAnimate", &S::m_UAnimate);
    info.field("m_VAnimate", &S::m_VAnimate);
    info.field("m_Loop", &S::m_Loop);
    info.field("m_RunOnCreate", &S::m_RunOnCreate);
    info.field("m_RunOnEnable", &S::m_RunOnEnable);
    info.field("m_PlayBackwards", &S::m_PlayBackwards);
    info.field("m_UseTextureOffset", &S::m_UseTextureOffset);
    info.field("m_Speed", &S::m_Speed);
    info.field("m_Scale", &S::m_Scale);
    info.field("m_StartUV", &S::m_StartUV);
    info.field("m_OnFinishedMessages", &S::m_OnFinishedMessages);
    info.target("Play", &S::Play);
    info.target("Reset", &S::Reset);
    info.target("Pause", &S::Pause);
}

ENGINE_COMPONENT(CSpriteUVManipulation, void)

void CSpriteUVManipulation::CalculateMaxTime() {
    m_MaxHorizontalTime = std::max(m_MaxHorizontalTime, Util::GetMaxTime(m_UAnimate));
    m_MaxVerticalTime = std::max(m_MaxVerticalTime, Util::GetMaxTime(m_VAnimate));
    m_UV = m_StartUV;
}

void CSpriteUVManipulation::makePending() {
    m_RunOnCreate = true;
    m_UV = m_StartUV;
}

void CSpriteUVManipulation::Start() {
    if (m_RunOnCreate) makePending();
}

void CSpriteUVManipulation::OnEnable() {
    if (m_RunOnEnable) makePending();
}

void CSpriteUVManipulation::Play(const std::string& arguments) {
    const std::string text = Util::ToLower(arguments);
    m_PlayBackwards = false;
    CalculateMaxTime();
    if (text == "reset") makePending();
    if (text == "back") {
        m_PlayBackwards = true;
        m_TimerThroughHorizontalAnim = m_MaxHorizontalTime;
        m_TimerThroughVerticalAnim = m_MaxVerticalTime;
    }
    m_AnimStarted = true;
}

void CSpriteUVManipulation::Reset(const std::string&) { makePending(); }

void CSpriteUVManipulation::Pause(const std::string&) { m_AnimStarted = false; }

void CSpriteUVManipulation::FixedUpdate() {
    if (m_RunOnCreate) {
        CalculateMaxTime();
        m_RunOnCreate = false;
        m_AnimStarted = true;
        m_TimerThroughHorizontalAnim = m_PlayBackwards ? m_MaxHorizontalTime : 0;
        m_TimerThroughVerticalAnim = m_PlayBackwards ? m_MaxVerticalTime : 0;
    } else {
        if (!m_AnimStarted) return;
        const float step = physicsStep() * m_Speed;
        float& h = m_TimerThroughHorizontalAnim;
        float& v = m_TimerThroughVerticalAnim;
        bool hEnd = false, vEnd = false;
        // Each timer runs (and wraps) on its own, so a shorter curve still animates.
        if (!m_PlayBackwards) {
            h += step;
            v += step;
            if (h >= m_MaxHorizontalTime) { h = m_Loop ? 0 : m_MaxHorizontalTime; hEnd = true; }
            if (v >= m_MaxVerticalTime) { v = m_Loop ? 0 : m_MaxVerticalTime; vEnd = true; }
        } else {
            h -= step;
            v -= step;
            if (h <= 0) { h = m_Loop ? m_MaxHorizontalTime : 0; hEnd = true; }
            if (v <= 0) { v = m_Loop ? m_MaxVerticalTime : 0; vEnd = true; }
        }
        apply();
        if (!m_Loop && hEnd && vEnd) {
            m_AnimStarted = false;
            Util::ProcessMessages(m_OnFinishedMessages, this);
        }
        return;
    }
    apply();
}

void CSpriteUVManipulation::apply() {
    if (!m_Quad) return;
    const float sx = m_UAnimate.evaluate(m_TimerThroughHorizontalAnim) * m_Scale;
    const float sy = m_VAnimate.evaluate(m_TimerThroughVerticalAnim) * m_Scale;
    m_UV = {m_StartUV.x + sx, m_StartUV.y + sy, m_StartUV.z + sx, m_StartUV.w + sy};
    if (m_UseTextureOffset) {
        engine::MeshRenderer* renderer = m_Quad->m_Components.m_Renderer.get();
        if (renderer && renderer->material) renderer->material->textureOffset = {m_UV.x, m_UV.y};
        return;
    }
    UIQuadObject& quad = m_Quad->m_InternalQuadData;
    quad.SetUV(0, m_UV.x, m_UV.y, m_UV.z, m_UV.w);
    quad.RebuildMesh(false, true);
}

// ---- CUVModifier --------------------------------------------------------------------------------

namespace Vantor::UV::Modifiers {

void CUVModifier::describe(engine::ClassInfo& info) {
    info.field("m_ObjectToTrack", &CUVModifier::m_ObjectToTrack);
    info.field("m_OffsetMultiplier", &CUVModifier::m_OffsetMultiplier);
    info.field("m_Material", &CUVModifier::m_Material);
}

void CUVModifier::OnEnable() {
    if (m_Material) m_Material->textureOffset = {0, 0};
}

void CUVModifier::Update() {
    if (!m_ObjectToTrack || !m_Material) return;
    const engine::Vec3 p = m_ObjectToTrack->transform().position();
    m_UVOffsetPosition = {p.x * m_OffsetMultiplier.x, p.y * m_OffsetMultiplier.y, 0};
    m_Material->textureOffset = {m_UVOffsetPosition.x, m_UVOffsetPosition.y};
}

}  // namespace Vantor::UV::Modifiers

ENGINE_COMPONENT_NAMED(Vantor::UV::Modifiers::CUVModifier, void, "CUVModifier")

// ---- CSetSpriteQuadInfo -------------------------------------------------------------------------

void CSetSpriteQuadInfo::describe(engine::ClassInfo& info) {
    using S = CSetSpriteQuadInfo;
    info.field("m_QuadList", &S::m_QuadList);
    info.field("m_SetTransformPos", &S::m_SetTransformPos);
    info.field("m_Position", &S::m_Position);
    info.field("m_ResetRotation", &S::m_ResetRotation);
    info.field("m_Rotation", &S::m_Rotation);
    info.field("m_ResetScale", &S::m_ResetScale);
    info.field("m_Scale", &S::m_Scale);
    info.field("m_ResetAlpha", &S::m_ResetAlpha);
    info.field("m_Alpha", &S::m_Alpha);
    info.target("Reset", &S::Reset);
}

ENGINE_COMPONENT(CSetSpriteQuadInfo, void)

void CSetSpriteQuadInfo::Reset(const std::string&) {
    for (engine::Ref<CSprite>& ref : m_QuadList) {
        CSprite* sprite = ref.get();
        if (!sprite) continue;
        if (m_SetTransformPos) sprite->transform().setPosition(m_Position);
        if (m_ResetRotation) sprite->m_Rotation = m_Rotation;
        if (m_ResetScale) sprite->m_Scale = m_Scale;
        if (m_ResetAlpha) sprite->SetAlpha(m_Alpha);
        sprite->UpdateObjectFromInspector(true);
    }
}

// ---- CLocaleGraphic -----------------------------------------------------------------------------

void CLocaleGraphicData::describe(engine::ClassInfo& info) {
    info.field("m_Language", &CLocaleGraphicData::m_Language);
    info.field("m_Resource", &CLocaleGraphicData::m_Resource);
}

void CLocaleGraphic::describe(engine::ClassInfo& info) {
    info.field("m_Quad", &CLocaleGraphic::m_Quad);
    info.field("m_LocaleData", &CLocaleGraphic::m_LocaleData);
}

ENGINE_RECORD(CLocaleGraphicData)
ENGINE_COMPONENT(CLocaleGraphic, void)

void CLocaleGraphic::FixedUpdate() {
    if (m_Initialised || !m_Quad || !m_Quad->IsIntialised()) return;
    m_Initialised = true;
    CLocalization* localization = CLocalization::Instance();
    if (!localization) return;
    for (const CLocaleGraphicData& entry : m_LocaleData) {
        if (entry.m_Language != localization->m_ForcedLanguage) continue;
        m_Quad->m_Misc.m_Filename = entry.m_Resource;
        m_Quad->DeleteObject();
        m_Quad->Generate(false, true, true);
        break;
    }
}
