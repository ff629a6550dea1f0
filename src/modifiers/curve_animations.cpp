#include "modifiers/curve_animations.h"

#include "core/game.h"
#include "core/logging.h"
#include "core/util.h"
#include "graphics/sprite.h"
#include "modifiers/curve_timer.h"

#include <algorithm>

namespace {

void sendList(MessageList& list) { Util::ProcessMessages(list, nullptr); }

// The step's screen ratios; false (and a log line) when the designed size is not usable, in which
// case the scaling is left out rather than dividing by zero.
bool screenRatios(const engine::SceneObject& context, float& width, float& height) {
    Game* game = Game::Instance();
    if (!game) return false;
    const Game::CUIData& ui = game->m_UIData;
    if (ui.m_DesignedScreenWidth <= 0 || ui.m_DesignedScreenHeight <= 0) {
        Util::Log(nullptr, "[ Position scaling skipped: the designed screen size is not set ] ( " + context.name() + " )",
                  const_cast<engine::SceneObject*>(&context), Logging::_LogType::Error);
        return false;
    }
    width = ui.m_PixelWidth / static_cast<float>(ui.m_DesignedScreenWidth);
    height = ui.m_PixelHeight / static_cast<float>(ui.m_DesignedScreenHeight);
    return true;
}

}  // namespace

// ---- RigidBody -----------------------------------------------------------------------------------------

void RigidBody::MoveRotation(const engine::Quaternion& rotation) { transform().setRotation(rotation); }

// ---- CBaseTransformAnimComp -----------------------------------------------------------------------------

void CBaseTransformAnimComp::CAnimCurveData::describe(engine::ClassInfo& info) {
    info.field("m_AnimCurve", &CAnimCurveData::m_AnimCurve);
}

void CBaseTransformAnimComp::describe(engine::ClassInfo& info) {
    using C = CBaseTransformAnimComp;
    info.field("m_Object", &C::m_Object);
    info.field("m_Speed", &C::m_Speed);
    info.field("m_Scale", &C::m_Scale);
    info.field("m_AnimCurveX", &C::m_AnimCurveX);
    info.field("m_AnimCurveY", &C::m_AnimCurveY);
    info.field("m_AnimCurveZ", &C::m_AnimCurveZ);
    info.field("m_MaxTime", &C::m_MaxTime);
    info.field("m_TimerThroughAnim", &C::m_TimerThroughAnim);
    info.field("m_AnimStarted", &C::m_AnimStarted);
    info.field("m_Finished", &C::m_Finished);
    info.field("m_OnFinishedAnim", &C::m_OnFinishedAnim);
    info.target("Play", &C::Play);
    info.target("EnableMessages", &C::EnableMessages);
}

void CBaseTransformAnimComp::Play(std::string arguments) {
    CurveTimer::Raise(m_MaxTime, m_AnimCurveX.m_AnimCurve);
    m_TimerThroughAnim = 0;
    m_PlayBackwards = false;
    if (ModifierArgs::Lower(arguments) == "back") {
        m_PlayBackwards = true;
        m_TimerThroughAnim = m_MaxTime;
    }
    m_AnimStarted = true;
    m_Finished = false;
}

void CBaseTransformAnimComp::EnableMessages(std::string arguments) {
    std::string text = ModifierArgs::Lower(arguments);
    if (text == "true") m_EnableMessages = true;
    else if (text == "false") m_EnableMessages = false;
}

void CBaseTransformAnimComp::OnEnable() {
    if (m_CallType == enums::_MessageCallType::OnEnable) Play("");
}

void CBaseTransformAnimComp::FixedUpdate() {
    if (!m_AnimStarted) return;
    const float delta = CurveTimer::StepTime() * m_Speed;
    // Loop and PingPong both wrap here: this timer has no reversal.
    const bool ended = CurveTimer::Advance(m_TimerThroughAnim, delta, m_MaxTime, m_PlayBackwards,
                                           m_Loop != enums::_LoopType::None);
    if (ended) {
        m_AnimStarted = false;
        m_Finished = true;
        if (m_EnableMessages) sendList(m_OnFinishedAnim);
    }
    if (m_MaxTime > 0) UpdateTransform();
}

// ---- CTransformAnimate ---------------------------------------------------------------------------------

void CTransformAnimate::CFlags::describe(engine::ClassInfo& info) {
    info.field("m_Loop", &CFlags::m_Loop);
    info.field("m_RunOnCreate", &CFlags::m_RunOnCreate);
    info.field("m_RunOnEnable", &CFlags::m_RunOnEnable);
    info.field("m_PlayBackwards", &CFlags::m_PlayBackwards);
    info.field("m_EnableMessages", &CFlags::m_EnableMessages);
    info.field("m_UseLocalPosition", &CFlags::m_UseLocalPosition);
    info.field("m_AutoSetPosition", &CFlags::m_AutoSetPosition);
    info.field("m_PositionScaling", &CFlags::m_PositionScaling);
    info.field("m_ScaleScaling", &CFlags::m_ScaleScaling);
    info.field("m_UpdateOriginalPosition", &CFlags::m_UpdateOriginalPosition);
}

void CTransformAnimate::describe(engine::ClassInfo& info) {
    using C = CTransformAnimate;
    info.field("m_Object", &C::m_Object);
    info.field("m_VerticalAnimate", &C::m_VerticalAnimate);
    info.field("m_HorizontalAnimate", &C::m_HorizontalAnimate);
    info.field("m_Flags", &C::m_Flags);
    info.field("m_Speed", &C::m_Speed);
    info.field("m_Scale", &C::m_Scale);
    info.field("m_TimeOffset", &C::m_TimeOffset);
    info.field("m_TimeTillStart", &C::m_TimeTillStart);
    info.field("m_SwapXForZ", &C::m_SwapXForZ);
    info.field("m_ResetOnDisable", &C::m_ResetOnDisable);
    info.field("m_MaxHorizontalTime", &C::m_MaxHorizontalTime);
    info.field("m_MaxVerticalTime", &C::m_MaxVerticalTime);
    info.field("m_TimerThroughHorizontalAnim", &C::m_TimerThroughHorizontalAnim);
    info.field("m_TimerThroughVerticalAnim", &C::m_TimerThroughVerticalAnim);
    info.field("m_Transform", &C::m_Transform);
    info.field("m_OriginalTransform", &C::m_OriginalTransform);
    info.field("m_AnimStarted", &C::m_AnimStarted);
    info.field("m_InternalTimer", &C::m_InternalTimer);
    info.field("m_Finished", &C::m_Finished);
    info.field("m_Rules", &C::m_Rules);
    info.field("m_OnFinishedAnim", &C::m_OnFinishedAnim);
    info.field("m_Initialised", &C::m_Initialised);
    info.target("Play", &C::Play);
    info.target("ResetAndPlay", &C::ResetAndPlay);
    info.target("Stop", &C::Stop);
    info.target("Reset", &C::Reset);
    info.target("ResetToStart", &C::ResetToStart);
    info.target("SetScale", &C::SetScale);
    info.target("UpdateOriginalPosition", &C::UpdateOriginalPosition);
}

engine::SceneObject* CTransformAnimate::Moved() {
    if (!m_ObjectResolved) {
        if (!m_Object) m_Object = &object();
        m_ObjectResolved = true;
    }
    return m_Object.get();
}

engine::Vec3 CTransformAnimate::ReadPosition(engine::SceneObject& moved) const {
    return m_Flags.m_UseLocalPosition ? moved.transform().localPosition() : moved.transform().position();
}

void CTransformAnimate::WritePosition(engine::SceneObject& moved, engine::Vec3 position) const {
    if (m_Flags.m_UseLocalPosition) moved.transform().setLocalPosition(position);
    else moved.transform().setPosition(position);
}

engine::Vec3 CTransformAnimate::Offset(float horizontal, float vertical, bool swap) {
    engine::Vec3 offset = swap ? engine::Vec3{0, vertical, horizontal} : engine::Vec3{horizontal, vertical, 0};
    float width = 1, height = 1;
    if (m_Flags.m_PositionScaling && screenRatios(object(), width, height)) {
        if (swap) offset.z *= width;
        else offset.x *= width;
        offset.y *= height;
    }
    return offset;
}

void CTransformAnimate::Place() {
    m_Transform = Offset(m_HorizontalAnimate.evaluate(m_TimerThroughHorizontalAnim) * m_Scale,
                         m_VerticalAnimate.evaluate(m_TimerThroughVerticalAnim) * m_Scale, m_SwapXForZ);
    if (engine::SceneObject* moved = Moved()) WritePosition(*moved, m_OriginalTransform + m_Transform);
}

void CTransformAnimate::UpdateOriginalPosition() {
    if (engine::SceneObject* moved = Moved()) m_OriginalTransform = ReadPosition(*moved);
    m_Initialised = true;
}

void CTransformAnimate::SetOriginalPosition(engine::Vec3 position) {
    m_OriginalTransform = position;
    m_Initialised = true;
}

void CTransformAnimate::Start() {
    m_InternalTimer = m_TimeTillStart;
    Moved();
    if (m_Flags.m_RunOnCreate) m_Finished = false;
}

void CTransformAnimate::OnEnable() {
    if (m_Flags.m_UpdateOriginalPosition) UpdateOriginalPosition();
    if (m_Flags.m_RunOnEnable) Play("");
    CBaseBehaviour::OnEnable();
}

void CTransformAnimate::OnDisable() {
    if (m_ResetOnDisable) {
        // Restart now, so the object is back at its first step when it shows again.
        m_Finished = false;
        m_Flags.m_RunOnCreate = true;
        FixedUpdate();
    }
    CBaseBehaviour::OnDisable();
}

void CTransformAnimate::Play(std::string arguments) {
    if (m_Flags.m_ScaleScaling) {
        if (Game* game = Game::Instance()) {
            const Game::CUIData& ui = game->m_UIData;
            if (ui.m_DesignedScreenHeight > 0) {
                m_Scale *= ui.m_PixelHeight / static_cast<float>(ui.m_DesignedScreenHeight);
                m_Flags.m_ScaleScaling = false;
            } else {
                Util::Log(nullptr, "[ Scale scaling skipped: the designed screen size is not set ] ( " + name() + " )",
                          &object(), Logging::_LogType::Error);
            }
        }
    }
    if (!Util::CheckRuleList(m_Rules)) return;
    if (m_Flags.m_AutoSetPosition && m_Initialised) UpdateOriginalPosition();

    CurveTimer::Raise(m_MaxHorizontalTime, m_HorizontalAnimate);
    CurveTimer::Raise(m_MaxVerticalTime, m_VerticalAnimate);
    m_TimerThroughHorizontalAnim = 0;
    m_TimerThroughVerticalAnim = 0;
    m_AnimStarted = false;
    m_InternalTimer = m_TimeTillStart;
    m_Flags.m_PlayBackwards = false;
    m_Flags.m_EnableMessages = true;
    m_Finished = false;
    m_Transform = {};

    for (const std::string& token : ModifierArgs::Tokens(ModifierArgs::Lower(arguments), '|')) {
        if (token == "disablemessages") {
            m_Flags.m_EnableMessages = false;
        } else if (token == "back") {
            m_TimerThroughHorizontalAnim = m_MaxHorizontalTime;
            m_TimerThroughVerticalAnim = m_MaxVerticalTime;
            m_Flags.m_PlayBackwards = true;
        }
    }
    m_Flags.m_RunOnCreate = true;
}

void CTransformAnimate::FixedUpdate() {
    const float step = CurveTimer::StepTime();
    m_InternalTimer -= step;
    if (m_Flags.m_RunOnCreate && m_InternalTimer <= 0) {
        if (!m_Initialised) UpdateOriginalPosition();
        m_InternalTimer = 0;
        if (!m_Finished) {
            CurveTimer::Raise(m_MaxHorizontalTime, m_HorizontalAnimate);
            CurveTimer::Raise(m_MaxVerticalTime, m_VerticalAnimate);
            if (m_Flags.m_PlayBackwards) {
                m_TimerThroughHorizontalAnim = m_MaxHorizontalTime;
                m_TimerThroughVerticalAnim = m_MaxVerticalTime;
            } else {
                m_TimerThroughHorizontalAnim = m_TimeOffset;
                m_TimerThroughVerticalAnim = m_TimeOffset;
            }
            m_AnimStarted = true;
            m_Flags.m_RunOnCreate = false;
        }
    }
    if (!m_AnimStarted) return;

    const float delta = step * m_Speed;
    float& h = m_TimerThroughHorizontalAnim;
    float& v = m_TimerThroughVerticalAnim;
    bool finish = false;
    if (!m_Flags.m_PlayBackwards) {
        // Each timer waits at its own end; the play ends when both are there.
        if (CurveTimer::Forward(h, delta, m_MaxHorizontalTime)) h = m_MaxHorizontalTime;
        if (CurveTimer::Forward(v, delta, m_MaxVerticalTime)) v = m_MaxVerticalTime;
        if (h >= m_MaxHorizontalTime && v >= m_MaxVerticalTime) {
            if (m_Flags.m_Loop) {
                h = 0;
                v = 0;
                if (m_Flags.m_EnableMessages) sendList(m_OnFinishedAnim);
            } else {
                finish = true;
            }
        }
    } else {
        if (CurveTimer::Backward(h, delta)) h = m_Flags.m_Loop ? m_MaxHorizontalTime : 0;
        if (CurveTimer::Backward(v, delta)) v = m_Flags.m_Loop ? m_MaxVerticalTime : 0;
        finish = !m_Flags.m_Loop && h <= 0 && v <= 0;
    }
    if (finish) {
        m_AnimStarted = false;
        m_Finished = true;
        if (m_Flags.m_EnableMessages) sendList(m_OnFinishedAnim);
    }
    Place();
}

void CTransformAnimate::ResetToStart() {
    m_AnimStarted = false;
    m_Flags.m_PlayBackwards = false;
    m_Flags.m_RunOnCreate = false;
    m_TimerThroughHorizontalAnim = 0;
    m_TimerThroughVerticalAnim = 0;
    // The start pose is always in x and y, also when the horizontal curve drives z.
    m_Transform = Offset(m_HorizontalAnimate.evaluate(0) * m_Scale, m_VerticalAnimate.evaluate(0) * m_Scale, false);
    if (engine::SceneObject* moved = Moved()) WritePosition(*moved, m_OriginalTransform + m_Transform);
}

void CTransformAnimate::Stop(std::string) {
    ResetToStart();
    m_InternalTimer = m_TimeTillStart;
    m_Flags.m_EnableMessages = true;
    m_Finished = true;
}

void CTransformAnimate::Reset(std::string) {
    m_Finished = false;
    m_Flags.m_RunOnCreate = true;
}

void CTransformAnimate::SetScale(std::string arguments) {
    if (auto value = ModifierArgs::Decimal(arguments)) m_Scale = *value;
}

// ---- CRotateTransformAnimate ---------------------------------------------------------------------------

void CRotateTransformAnimate::describe(engine::ClassInfo& info) {
    using C = CRotateTransformAnimate;
    info.field("m_Object", &C::m_Object);
    info.field("m_RigidBody", &C::m_RigidBody);
    info.field("m_Animate", &C::m_Animate);
    info.field("m_Loop", &C::m_Loop);
    info.field("m_RunOnCreate", &C::m_RunOnCreate);
    info.field("m_RunOnEnable", &C::m_RunOnEnable);
    info.field("m_UseLocalRotation", &C::m_UseLocalRotation);
    info.field("m_X", &C::m_X);
    info.field("m_Y", &C::m_Y);
    info.field("m_Z", &C::m_Z);
    info.field("m_Speed", &C::m_Speed);
    info.field("m_Scale", &C::m_Scale);
    info.field("m_TimeOffset", &C::m_TimeOffset);
    info.field("m_TimeTillStart", &C::m_TimeTillStart);
    info.field("m_OffsetAngle", &C::m_OffsetAngle);
    info.field("m_UsePhysics", &C::m_UsePhysics);
    info.field("m_MaxTime", &C::m_MaxTime);
    info.field("m_TimerThroughAnim", &C::m_TimerThroughAnim);
    info.field("m_InternalScale", &C::m_InternalScale);
    info.field("m_OriginalScale", &C::m_OriginalScale);
    info.field("m_AnimStarted", &C::m_AnimStarted);
    info.field("m_Backwards", &C::m_Backwards);
    info.field("m_InternalTimer", &C::m_InternalTimer);
    info.field("m_Finished", &C::m_Finished);
    info.field("m_OnFinishedAnim", &C::m_OnFinishedAnim);
    info.field("m_StoredAngle", &C::m_StoredAngle);
    info.target("Play", &C::Play);
    info.target("Loop", &C::Loop);
    info.target("Reset", &C::Reset);
    info.target("ResetToStart", &C::ResetToStart);
}

engine::SceneObject* CRotateTransformAnimate::Moved() {
    if (!m_ObjectResolved) {
        if (!m_Object) m_Object = &object();
        m_ObjectResolved = true;
    }
    return m_Object.get();
}

void CRotateTransformAnimate::Start() {
    if (engine::SceneObject* moved = Moved()) m_OriginalScale = moved->transform().eulerAngles();
    m_InternalTimer = m_TimeTillStart;
    if (m_RunOnCreate) m_Finished = false;
    m_UsePhysics = static_cast<bool>(m_RigidBody);
}

void CRotateTransformAnimate::OnEnable() {
    if (m_RunOnEnable) Play("");
    m_StoredAngle = transform().eulerAngles().z;
    CBaseBehaviour::OnEnable();
}

void CRotateTransformAnimate::OnDisable() {
    // Only the z angle is kept; the disable list is not sent.
    transform().setEulerAngles({0, 0, m_StoredAngle});
}

void CRotateTransformAnimate::Play(std::string arguments) {
    CurveTimer::Raise(m_MaxTime, m_Animate);
    m_TimerThroughAnim = 0;
    m_AnimStarted = false;
    m_InternalTimer = m_TimeTillStart;
    m_RunOnCreate = true;
    m_Finished = false;
    m_Backwards = ModifierArgs::Lower(arguments) == "back";
    if (m_Backwards) m_TimerThroughAnim = m_MaxTime;
}

void CRotateTransformAnimate::Loop(std::string arguments) {
    if (arguments == "0") {
        m_Loop = false;
    } else if (arguments == "1") {
        m_Loop = true;
        Play("");
    }
}

void CRotateTransformAnimate::Reset(std::string) {
    m_Finished = false;
    m_RunOnCreate = true;
}

void CRotateTransformAnimate::ResetToStart() {
    m_TimerThroughAnim = 0;
    m_AnimStarted = false;
    m_InternalTimer = m_TimeTillStart;
    m_RunOnCreate = true;
    m_Finished = true;
    ApplyAngles();
}

void CRotateTransformAnimate::ApplyAngles() {
    const float a = m_Animate.evaluate(m_TimerThroughAnim) * m_Scale;
    m_InternalScale = {m_X ? a : 0, m_Y ? a : 0, m_Z ? a : 0};
    const engine::Vec3 euler = m_OriginalScale + m_InternalScale + engine::Vec3{0, 0, m_OffsetAngle};
    if (m_UsePhysics) {
        if (RigidBody* body = m_RigidBody.get()) body->MoveRotation(engine::Quaternion::euler(euler));
        return;
    }
    engine::SceneObject* moved = Moved();
    if (!moved) return;
    if (m_UseLocalRotation) moved->transform().setLocalEulerAngles(euler);
    else moved->transform().setEulerAngles(euler);
}

void CRotateTransformAnimate::FixedUpdate() {
    const float step = CurveTimer::StepTime();
    m_InternalTimer -= step;
    if (m_RunOnCreate && m_InternalTimer <= 0) {
        m_InternalTimer = 0;
        if (!m_Finished) {
            CurveTimer::Raise(m_MaxTime, m_Animate);
            m_AnimStarted = true;
            m_RunOnCreate = false;
            m_TimerThroughAnim = m_Backwards ? m_MaxTime : m_TimeOffset;
        }
    }
    if (!m_AnimStarted) return;

    const float delta = step * m_Speed;
    const bool finish = CurveTimer::Advance(m_TimerThroughAnim, delta, m_MaxTime, m_Backwards, m_Loop);
    ApplyAngles();
    if (finish) {
        // The flags change before the list goes out, so a Play or Reset sent back to this
        // component from its own finish list starts a new run instead of being undone.
        m_AnimStarted = false;
        m_Finished = true;
        sendList(m_OnFinishedAnim);
    }
}

// ---- CScaleTransformAnimate ----------------------------------------------------------------------------

void CScaleTransformAnimate::describe(engine::ClassInfo& info) {
    using C = CScaleTransformAnimate;
    info.field("m_Object", &C::m_Object);
    info.field("m_Animate", &C::m_Animate);
    info.field("m_Loop", &C::m_Loop);
    info.field("m_RunOnCreate", &C::m_RunOnCreate);
    info.field("m_RunOnEnable", &C::m_RunOnEnable);
    info.field("m_RunIfAnimating", &C::m_RunIfAnimating);
    info.field("m_IgnoreOriginalScale", &C::m_IgnoreOriginalScale);
    info.field("m_DisableAfterFirstUse", &C::m_DisableAfterFirstUse);
    info.field("m_ScaleX", &C::m_ScaleX);
    info.field("m_ScaleY", &C::m_ScaleY);
    info.field("m_ScaleAllAxis", &C::m_ScaleAllAxis);
    info.field("m_DisableMessages", &C::m_DisableMessages);
    info.field("m_Backwards", &C::m_Backwards);
    info.field("m_Speed", &C::m_Speed);
    info.field("m_Scale", &C::m_Scale);
    info.field("m_TimeOffset", &C::m_TimeOffset);
    info.field("m_StartTimeOffset", &C::m_StartTimeOffset);
    info.field("m_OnEnableScale", &C::m_OnEnableScale);
    info.field("m_OnDisableScale", &C::m_OnDisableScale);
    info.field("m_MaxTime", &C::m_MaxTime);
    info.field("m_TimerThroughAnim", &C::m_TimerThroughAnim);
    info.field("m_InternalScale", &C::m_InternalScale);
    info.field("m_OriginalScale", &C::m_OriginalScale);
    info.field("m_AnimStarted", &C::m_AnimStarted);
    info.field("m_InternalTimer", &C::m_InternalTimer);
    info.field("m_Finished", &C::m_Finished);
    info.field("m_OnFinishedAnim", &C::m_OnFinishedAnim);
    info.target("Play", &C::Play);
    info.target("Reset", &C::Reset);
    info.target("SetToEnd", &C::SetToEnd);
}

engine::SceneObject* CScaleTransformAnimate::Moved() {
    if (!m_ObjectResolved) {
        if (!m_Object) m_Object = &object();
        m_ObjectResolved = true;
    }
    return m_Object.get();
}

void CScaleTransformAnimate::SetUniformScale(float value) {
    if (engine::SceneObject* moved = Moved()) moved->transform().setLocalScale({value, value, value});
}

void CScaleTransformAnimate::Start() {
    if (engine::SceneObject* moved = Moved()) m_OriginalScale = moved->transform().localScale();
    m_InternalTimer = m_TimeOffset;
    if (m_RunOnCreate) m_Finished = false;
    m_TimerThroughAnim = m_StartTimeOffset;
}

void CScaleTransformAnimate::OnEnable() {
    if (m_OnEnableScale > -1) SetUniformScale(m_OnEnableScale);
    if (m_RunOnEnable) Play("");
    m_TimerThroughAnim = m_StartTimeOffset;
    CBaseBehaviour::OnEnable();
}

void CScaleTransformAnimate::OnDisable() {
    if (m_OnDisableScale > -1) SetUniformScale(m_OnDisableScale);
    CBaseBehaviour::OnDisable();
}

void CScaleTransformAnimate::Play(std::string arguments) {
    if (!m_RunIfAnimating && m_AnimStarted) return;
    CurveTimer::Raise(m_MaxTime, m_Animate);
    m_TimerThroughAnim = 0;
    m_AnimStarted = false;
    m_InternalTimer = m_TimeOffset;
    m_DisableMessages = false;
    m_Backwards = false;
    for (const std::string& token : ModifierArgs::Tokens(ModifierArgs::Lower(arguments), ',')) {
        if (token == "animstarted") {
            m_AnimStarted = true;
        } else if (token == "disablemessages") {
            m_DisableMessages = true;
        } else if (token == "backwards") {
            m_Backwards = true;
            m_TimerThroughAnim = m_MaxTime;
        }
    }
    m_Finished = false;
    m_RunOnCreate = true;
}

void CScaleTransformAnimate::Reset(std::string) {
    m_Finished = false;
    m_RunOnCreate = true;
}

void CScaleTransformAnimate::SetToEnd() { m_TimerThroughAnim = m_MaxTime; }

void CScaleTransformAnimate::ApplyScale() {
    engine::SceneObject* moved = Moved();
    const float a = m_Animate.evaluate(m_TimerThroughAnim) * m_Scale;
    const float sx = m_ScaleX ? a : m_OriginalScale.x;
    const float sy = m_ScaleY ? a : m_OriginalScale.y;
    m_InternalScale = {sx, sy, 1};
    if (!moved) return;
    engine::Vec3 scale;
    if (m_ScaleAllAxis) scale = {m_OriginalScale.x * sx, m_OriginalScale.y * sy, m_OriginalScale.z};
    else if (m_IgnoreOriginalScale) scale = {sx, sy, 1};
    else scale = {m_OriginalScale.x * sx, m_OriginalScale.y * sy, 1};
    moved->transform().setLocalScale(scale);
}

void CScaleTransformAnimate::FixedUpdate() {
    const float step = CurveTimer::StepTime();
    m_InternalTimer -= step;
    if (m_RunOnCreate && m_InternalTimer <= 0 && !m_Finished) {
        CurveTimer::Raise(m_MaxTime, m_Animate);
        m_RunOnCreate = false;
        m_AnimStarted = true;
        m_TimerThroughAnim = m_Backwards ? m_MaxTime - m_StartTimeOffset : m_StartTimeOffset;
        m_InternalTimer = 0;
    }
    if (!m_AnimStarted) return;

    const float delta = step * m_Speed;
    const bool finish = CurveTimer::Advance(m_TimerThroughAnim, delta, m_MaxTime, m_Backwards, m_Loop);
    ApplyScale();
    if (finish) {
        // Flags first: a Play from the component's own finish list is not undone.
        m_AnimStarted = false;
        m_Finished = true;
        if (!m_DisableMessages) sendList(m_OnFinishedAnim);
        if (m_DisableAfterFirstUse) setEnabled(false);
    }
}

// ---- CScaleAnim -----------------------------------------------------------------------------------------

void CScaleAnim::describe(engine::ClassInfo& info) {
    using C = CScaleAnim;
    info.field("m_Quad", &C::m_Quad);
    info.field("m_ScaleAnimate", &C::m_ScaleAnimate);
    info.field("m_Loop", &C::m_Loop);
    info.field("m_StartOnEnable", &C::m_StartOnEnable);
    info.field("m_StartOnCreate", &C::m_StartOnCreate);
    info.field("m_ModifyVertexBuffer", &C::m_ModifyVertexBuffer);
    info.field("m_Speed", &C::m_Speed);
    info.field("m_Scale", &C::m_Scale);
    info.field("m_TimeTillStart", &C::m_TimeTillStart);
    info.field("m_MaxScaleTime", &C::m_MaxScaleTime);
    info.field("m_TimerThroughScaleAnim", &C::m_TimerThroughScaleAnim);
    info.field("m_TransformScale", &C::m_TransformScale);
    info.field("m_AnimStarted", &C::m_AnimStarted);
    info.field("m_InternalTimer", &C::m_InternalTimer);
    info.field("m_FinishedScale", &C::m_FinishedScale);
    info.target("Play", &C::Play);
    info.target("Reset", &C::Reset);
    info.target("SetScale", &C::SetScale);
}

void CScaleAnim::Arm() {
    m_StartOnCreate = true;
    m_InternalTimer = m_TimeTillStart;
}

void CScaleAnim::Play(std::string) { Arm(); }

void CScaleAnim::Reset(std::string) { Arm(); }

void CScaleAnim::OnEnable() {
    if (m_StartOnEnable) Arm();
}

void CScaleAnim::SetScale(std::string arguments) {
    if (auto value = ModifierArgs::Decimal(arguments)) Apply(*value * m_Scale);
}

void CScaleAnim::Apply(float value) {
    if (m_ModifyVertexBuffer) {
        // Without a sprite there are no quads to scale: a configuration fault, nothing applied.
        CSprite* sprite = m_Quad.get();
        if (!sprite) return;
        UIQuadObject* quads = sprite->InternalQuadData();
        quads->GlobalScale(value);
        quads->RebuildMesh(false, true);
        return;
    }
    m_TransformScale = {value, value, 1};
    transform().setLocalScale(m_TransformScale);
}

void CScaleAnim::FixedUpdate() {
    const float step = CurveTimer::StepTime();
    m_InternalTimer -= step;
    if (m_StartOnCreate && m_InternalTimer <= 0) {
        m_InternalTimer = 0;
        CurveTimer::Raise(m_MaxScaleTime, m_ScaleAnimate);
        m_StartOnCreate = false;
        m_AnimStarted = true;
        m_TimerThroughScaleAnim = 0;
    }
    if (!m_AnimStarted) return;
    if (CurveTimer::Forward(m_TimerThroughScaleAnim, step * m_Speed, m_MaxScaleTime)) {
        if (m_Loop) {
            m_TimerThroughScaleAnim = 0;
        } else {
            // Stopped before the list goes out, so a Play from the list is not undone.
            m_TimerThroughScaleAnim = m_MaxScaleTime;
            m_AnimStarted = false;
            Util::ProcessMessages(m_FinishedScale, nullptr);
        }
    }
    if (m_MaxScaleTime > 0) Apply(m_ScaleAnimate.evaluate(m_TimerThroughScaleAnim) * m_Scale);
}

// ---- CBlendCurve ---------------------------------------------------------------------------------------

void CBlendCurve::CBlendCurveItem::describe(engine::ClassInfo& info) {
    info.field("m_Direction", &CBlendCurveItem::m_Direction);
    info.field("m_Scale", &CBlendCurveItem::m_Scale);
    info.field("m_Curve", &CBlendCurveItem::m_Curve);
}

void CBlendCurve::describe(engine::ClassInfo& info) {
    info.field("m_BlendCurveItems", &CBlendCurve::m_BlendCurveItems);
    info.field("m_CurveCount", &CBlendCurve::m_CurveCount);
}

void CBlendCurve::OnEnable() { m_CurveCount = static_cast<int>(m_BlendCurveItems.size()); }

void CBlendCurve::GetValues(engine::Vec3& position, float curveTime) const {
    // Items removed since the count was taken are not read.
    const std::size_t count = std::min(static_cast<std::size_t>(std::max(m_CurveCount, 0)), m_BlendCurveItems.size());
    for (std::size_t i = 0; i < count; ++i) {
        const CBlendCurveItem& item = m_BlendCurveItems[i];
        const float value = item.m_Curve.evaluate(curveTime) * item.m_Scale;
        if (item.m_Direction == enums::_DIRECTION::Horizontal) position.x += value;
        else if (item.m_Direction == enums::_DIRECTION::Vertical) position.y += value;
    }
}

ENGINE_COMPONENT(RigidBody, void)
ENGINE_RECORD_NAMED(CBaseTransformAnimComp::CAnimCurveData, "CBaseTransformAnimComp.CAnimCurveData")
ENGINE_COMPONENT(CBaseTransformAnimComp, CBaseComp)
ENGINE_RECORD_NAMED(CTransformAnimate::CFlags, "CTransformAnimate.CFlags")
ENGINE_COMPONENT(CTransformAnimate, CTransformNode)
ENGINE_COMPONENT(CRotateTransformAnimate, CRotationNode)
ENGINE_COMPONENT(CScaleTransformAnimate, CScaleNode)
ENGINE_COMPONENT(CScaleAnim, void)
ENGINE_RECORD_NAMED(CBlendCurve::CBlendCurveItem, "CBlendCurve.CBlendCurveItem")
ENGINE_COMPONENT(CBlendCurve, void)
