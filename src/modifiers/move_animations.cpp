#include "modifiers/move_animations.h"

#include "core/util.h"
#include "modifiers/curve_animations.h"
#include "modifiers/curve_timer.h"

#include <algorithm>

namespace {

void sendList(MessageList& list) { Util::ProcessMessages(list, nullptr); }

constexpr float kMinDistance = 0.00001f;

}  // namespace

// ---- CMoveToTargetAnimation ----------------------------------------------------------------------------

void CMoveToTargetAnimation::describe(engine::ClassInfo& info) {
    using C = CMoveToTargetAnimation;
    info.field("m_ObjectToMove", &C::m_ObjectToMove);
    info.field("m_StartPosition", &C::m_StartPosition);
    info.field("m_TargetPosition", &C::m_TargetPosition);
    info.field("m_DistanceToTarget", &C::m_DistanceToTarget);
    info.field("m_XMultiplier", &C::m_XMultiplier);
    info.field("m_YMultiplier", &C::m_YMultiplier);
    info.field("m_LoopType", &C::m_LoopType);
    info.field("m_UseMultiplier", &C::m_UseMultiplier);
    info.field("m_RunOnCreate", &C::m_RunOnCreate);
    info.field("m_RunOnEnable", &C::m_RunOnEnable);
    info.field("m_AllowMessages", &C::m_AllowMessages);
    info.field("m_LocalPosition", &C::m_LocalPosition);
    info.field("m_SetPositionOnEnable", &C::m_SetPositionOnEnable);
    info.field("m_Speed", &C::m_Speed);
    info.field("m_TimeBeforeStart", &C::m_TimeBeforeStart);
    info.field("m_ZOffset", &C::m_ZOffset);
    info.field("m_ZOffsetAfterFinished", &C::m_ZOffsetAfterFinished);
    info.field("m_SourceOffset", &C::m_SourceOffset);
    info.field("m_TargetOffset", &C::m_TargetOffset);
    info.field("m_OnAnimStarted", &C::m_OnAnimStarted);
    info.field("m_OnFinishedAnim", &C::m_OnFinishedAnim);
    info.field("m_AnimStarted", &C::m_AnimStarted);
    info.field("m_PlayBackwards", &C::m_PlayBackwards);
    info.field("m_MaxTime", &C::m_MaxTime);
    info.field("m_TimerThroughAnim", &C::m_TimerThroughAnim);
    info.field("m_ActualDistance", &C::m_ActualDistance);
    info.field("m_InternalTimeCountdown", &C::m_InternalTimeCountdown);
    info.field("m_DeltaTime", &C::m_DeltaTime);
    info.field("m_OriginalPostition", &C::m_OriginalPostition);
    info.field("m_Direction", &C::m_Direction);
    info.field("m_TempPosition", &C::m_TempPosition);
    info.field("m_Finished", &C::m_Finished);
    info.field("m_AnimStartedMessagesPlayed", &C::m_AnimStartedMessagesPlayed);
    info.target("Play", &C::Play);
    info.target("Reset", &C::Reset);
    info.target("ResetPosition", &C::ResetPosition);
    info.target("Clear", &C::Clear);
}

engine::Vec3 CMoveToTargetAnimation::Read(const engine::SceneObject& obj) const {
    return m_LocalPosition ? obj.transform().localPosition() : obj.transform().position();
}

void CMoveToTargetAnimation::Write(engine::SceneObject& obj, engine::Vec3 position) const {
    if (m_LocalPosition) obj.transform().setLocalPosition(position);
    else obj.transform().setPosition(position);
}

void CMoveToTargetAnimation::ResetPosition() {
    if (engine::SceneObject* moved = m_ObjectToMove.get()) m_OriginalPostition = Read(*moved);
    if (engine::SceneObject* start = m_StartPosition.get()) m_OriginalPostition = Read(*start);
}

void CMoveToTargetAnimation::Placement() {
    ResetPosition();
    if (engine::SceneObject* target = m_TargetPosition.get()) {
        const engine::Vec3 from = m_OriginalPostition + m_SourceOffset;
        const engine::Vec3 to = Read(*target) + m_TargetOffset;
        const engine::Vec3 way = to - from;
        m_ActualDistance = way.length();
        m_Direction = m_ActualDistance > kMinDistance ? way / m_ActualDistance : engine::Vec3{};
    }
    // The way is measured between the offset points but walked from the unshifted origin.
    const float s = m_DistanceToTarget.evaluate(m_TimerThroughAnim) * m_ActualDistance;
    float dx = m_Direction.x * s;
    float dy = m_Direction.y * s;
    if (m_UseMultiplier) {
        dx *= m_XMultiplier.evaluate(m_TimerThroughAnim);
        dy *= m_YMultiplier.evaluate(m_TimerThroughAnim);
    }
    const float depth = !m_Finished || m_ZOffsetAfterFinished <= -999 ? m_ZOffset : m_ZOffsetAfterFinished;
    if (engine::SceneObject* moved = m_ObjectToMove.get())
        Write(*moved, {m_OriginalPostition.x + dx, m_OriginalPostition.y + dy, depth});
}

void CMoveToTargetAnimation::Play(std::string arguments) {
    if (!m_StartPosition || !m_TargetPosition) {
        m_AnimStarted = false;
        return;
    }
    CurveTimer::ComputeIfUnset(m_MaxTime, m_DistanceToTarget);
    m_TimerThroughAnim = 0;
    m_InternalTimeCountdown = m_TimeBeforeStart;
    m_AnimStarted = true;
    m_PlayBackwards = false;
    m_Finished = false;
    m_AnimStartedMessagesPlayed = false;
    if (ModifierArgs::Lower(arguments) == "back") {
        m_PlayBackwards = true;
        m_TimerThroughAnim = m_MaxTime;
    }
    // A backwards play shows its end point at once.
    Placement();
}

void CMoveToTargetAnimation::Reset(std::string arguments) {
    m_Finished = true;
    m_TimerThroughAnim = arguments == "back" ? m_MaxTime : 0;
    m_AnimStartedMessagesPlayed = false;
    Placement();
}

void CMoveToTargetAnimation::Clear() {
    m_TimerThroughAnim = 0;
    m_StartPosition.reset();
    m_TargetPosition.reset();
    m_Finished = true;
    m_AnimStartedMessagesPlayed = false;
}

void CMoveToTargetAnimation::SetActualPositions(engine::Vec3 origin, engine::Vec3 from, engine::Vec3 to) {
    m_OriginalPostition = origin;
    const engine::Vec3 way = to - from;
    m_ActualDistance = way.length();
    m_Direction = m_ActualDistance > kMinDistance ? way / m_ActualDistance : engine::Vec3{};
    CurveTimer::ComputeIfUnset(m_MaxTime, m_DistanceToTarget);
    m_TimerThroughAnim = 0;
    m_InternalTimeCountdown = m_TimeBeforeStart;
    m_AnimStarted = true;
    m_PlayBackwards = false;
    m_Finished = false;
    Placement();
}

void CMoveToTargetAnimation::OnEnable() {
    m_AnimStarted = false;
    m_TimerThroughAnim = 0;
    m_AnimStartedMessagesPlayed = false;
    if (m_SetPositionOnEnable) ResetPosition();
    if (m_RunOnEnable) Play("");
}

void CMoveToTargetAnimation::Start() {
    ResetPosition();
    if (m_RunOnCreate) Play("");
}

void CMoveToTargetAnimation::FixedUpdate() {
    engine::SceneObject* moved = m_ObjectToMove.get();
    const float step = CurveTimer::StepTime();
    if (!m_AnimStarted) {
        // Idle: the object rests at the target offset's depth.
        if (moved) {
            m_TempPosition = moved->transform().position();
            m_TempPosition.z = m_TargetOffset.z;
            moved->transform().setPosition(m_TempPosition);
        }
        return;
    }
    m_DeltaTime = step;
    if (!CurveTimer::CountDown(m_InternalTimeCountdown, step)) return;
    m_InternalTimeCountdown = 0;
    if (!m_AnimStartedMessagesPlayed) {
        m_AnimStartedMessagesPlayed = true;
        sendList(m_OnAnimStarted);
    }

    const float delta = step * m_Speed;
    bool finish = false;
    if (!m_PlayBackwards) {
        if (CurveTimer::Forward(m_TimerThroughAnim, delta, m_MaxTime)) {
            switch (m_LoopType) {
                case enums::_LoopType::None:
                    m_TimerThroughAnim = m_MaxTime;
                    finish = true;
                    break;
                case enums::_LoopType::Loop:
                    m_TimerThroughAnim = 0;
                    break;
                case enums::_LoopType::PingPong:
                    m_TimerThroughAnim = m_MaxTime;
                    m_PlayBackwards = true;
                    if (m_AllowMessages) sendList(m_OnFinishedAnim);
                    break;
            }
        }
    } else if (CurveTimer::Backward(m_TimerThroughAnim, delta)) {
        switch (m_LoopType) {
            case enums::_LoopType::None:
                m_TimerThroughAnim = 0;
                finish = true;
                break;
            case enums::_LoopType::Loop:
                m_TimerThroughAnim = m_MaxTime;
                break;
            case enums::_LoopType::PingPong:
                m_TimerThroughAnim = 0;
                m_PlayBackwards = false;
                if (m_AllowMessages) sendList(m_OnFinishedAnim);
                break;
        }
    }
    if (finish) {
        // The list goes out while the move still reads as running; the flags change after it.
        if (m_AllowMessages) sendList(m_OnFinishedAnim);
        if (m_ZOffsetAfterFinished > -999) {
            if (engine::SceneObject* obj = m_ObjectToMove.get()) {
                engine::Vec3 p = Read(*obj);
                p.z = m_ZOffsetAfterFinished;
                Write(*obj, p);
            }
        }
        m_AnimStarted = false;
        m_Finished = true;
    }
    Placement();
}

// ---- CMoveToPosition -----------------------------------------------------------------------------------

void CMoveToPosition::describe(engine::ClassInfo& info) {
    using C = CMoveToPosition;
    info.field("m_ObjectToMove", &C::m_ObjectToMove);
    info.field("m_AnimCurve", &C::m_AnimCurve);
    info.field("m_StartPosition", &C::m_StartPosition);
    info.field("m_TargetPosition", &C::m_TargetPosition);
    info.field("m_RunOnEnable", &C::m_RunOnEnable);
    info.field("m_Speed", &C::m_Speed);
    info.field("m_BlendCurves", &C::m_BlendCurves);
    info.field("m_OnAnimStarted", &C::m_OnAnimStarted);
    info.field("m_OnFinishedAnim", &C::m_OnFinishedAnim);
    info.field("m_AnimStarted", &C::m_AnimStarted);
    info.field("m_MaxTime", &C::m_MaxTime);
    info.field("m_TimeThroughCurve", &C::m_TimeThroughCurve);
    info.field("m_CurveValue", &C::m_CurveValue);
    info.field("m_VectorDistance", &C::m_VectorDistance);
    info.field("m_TempPosition", &C::m_TempPosition);
    info.target("Play", &C::Play);
}

void CMoveToPosition::Play() {
    m_VectorDistance = m_TargetPosition - m_StartPosition;
    if (engine::SceneObject* moved = m_ObjectToMove.get()) moved->transform().setLocalPosition(m_StartPosition);
    m_MaxTime = CurveTimer::MaxTime(m_AnimCurve);
    m_TimeThroughCurve = 0;
    m_AnimStarted = true;
    sendList(m_OnAnimStarted);
}

void CMoveToPosition::SetPosition(engine::Vec3 start, engine::Vec3 target) {
    m_StartPosition = start;
    m_TargetPosition = target;
}

void CMoveToPosition::OnEnable() {
    if (m_RunOnEnable) Play();
}

void CMoveToPosition::FixedUpdate() {
    if (!m_AnimStarted) return;
    if (CurveTimer::Forward(m_TimeThroughCurve, CurveTimer::StepTime() * m_Speed, m_MaxTime)) {
        m_TimeThroughCurve = m_MaxTime;
        m_AnimStarted = false;
        sendList(m_OnFinishedAnim);
    }
    m_CurveValue = m_AnimCurve.evaluate(m_TimeThroughCurve);
    m_TempPosition = m_VectorDistance * m_CurveValue;
    if (CBlendCurve* blend = m_BlendCurves.get()) blend->GetValues(m_TempPosition, m_TimeThroughCurve);
    if (engine::SceneObject* moved = m_ObjectToMove.get())
        moved->transform().setLocalPosition(m_StartPosition + m_TempPosition);
}

// ---- CMoveToOverPath -----------------------------------------------------------------------------------

void CMoveToOverPath::CKeyData::describe(engine::ClassInfo& info) {
    info.field("m_Time", &CKeyData::m_Time);
    info.field("m_Object", &CKeyData::m_Object);
    info.field("m_Position", &CKeyData::m_Position);
}

void CMoveToOverPath::describe(engine::ClassInfo& info) {
    using C = CMoveToOverPath;
    info.field("m_ObjectToMove", &C::m_ObjectToMove);
    info.field("m_Loop", &C::m_Loop);
    info.field("m_RunOnCreate", &C::m_RunOnCreate);
    info.field("m_RunOnEnable", &C::m_RunOnEnable);
    info.field("m_Speed", &C::m_Speed);
    info.field("m_PathObjects", &C::m_PathObjects);
    info.field("m_OnFinishedAnimMessages", &C::m_OnFinishedAnimMessages);
    info.field("m_AnimStarted", &C::m_AnimStarted);
    info.field("m_MaxTime", &C::m_MaxTime);
    info.field("m_TimerThroughAnim", &C::m_TimerThroughAnim);
    info.field("m_XCurve", &C::m_XCurve);
    info.field("m_YCurve", &C::m_YCurve);
    info.field("m_ZCurve", &C::m_ZCurve);
    info.field("m_CalculatedPoint", &C::m_CalculatedPoint);
    info.target("Play", &C::Play);
    info.target("Clear", &C::Clear);
}

void CMoveToOverPath::Play(std::string) {
    m_AnimStarted = false;
    m_MaxTime = 0;
    m_TimerThroughAnim = 0;
    for (const CKeyData& entry : m_PathObjects) {
        const engine::SceneObject* obj = entry.m_Object.get();
        const engine::Vec3 p = obj ? obj->transform().position() : entry.m_Position;
        // A time that already holds a key keeps the first value seen there.
        m_XCurve.addKey(entry.m_Time, p.x, 0, 0);
        m_YCurve.addKey(entry.m_Time, p.y, 0, 0);
        m_ZCurve.addKey(entry.m_Time, p.z, 0, 0);
        m_MaxTime = std::max(m_MaxTime, entry.m_Time);
    }
    m_AnimStarted = !m_PathObjects.empty();
}

void CMoveToOverPath::OnEnable() {
    if (m_RunOnEnable) Play("");
}

void CMoveToOverPath::Start() {
    if (m_RunOnCreate) Play("");
}

void CMoveToOverPath::FixedUpdate() {
    if (!m_AnimStarted) return;
    if (CurveTimer::Forward(m_TimerThroughAnim, CurveTimer::StepTime() * m_Speed, m_MaxTime)) {
        if (m_Loop) {
            m_TimerThroughAnim = 0;
        } else {
            m_TimerThroughAnim = m_MaxTime;
            m_AnimStarted = false;
            sendList(m_OnFinishedAnimMessages);
        }
    }
    m_CalculatedPoint = {m_XCurve.evaluate(m_TimerThroughAnim), m_YCurve.evaluate(m_TimerThroughAnim),
                         m_ZCurve.evaluate(m_TimerThroughAnim)};
    if (engine::SceneObject* moved = m_ObjectToMove.get()) moved->transform().setPosition(m_CalculatedPoint);
}

// ---- CLinearGraphComponent -----------------------------------------------------------------------------

void CLinearGraphComponent::CKeyData::describe(engine::ClassInfo& info) {
    info.field("m_Time", &CKeyData::m_Time);
    info.field("m_Object", &CKeyData::m_Object);
}

void CLinearGraphComponent::describe(engine::ClassInfo& info) {
    using C = CLinearGraphComponent;
    info.field("m_Loopable", &C::m_Loopable);
    info.field("m_SpeedMultiplier", &C::m_SpeedMultiplier);
    info.field("m_ObjectToMove", &C::m_ObjectToMove);
    info.field("m_NodeKeyData", &C::m_NodeKeyData);
    info.field("m_Initialised", &C::m_Initialised);
    info.field("m_XCurve", &C::m_XCurve);
    info.field("m_YCurve", &C::m_YCurve);
    info.field("m_ZCurve", &C::m_ZCurve);
    info.field("m_InternalTime", &C::m_InternalTime);
    info.field("m_MaxTime", &C::m_MaxTime);
    info.field("m_CalculatedPoint", &C::m_CalculatedPoint);
}

void CLinearGraphComponent::Start() {
    m_MaxTime = 0;
    for (const CKeyData& entry : m_NodeKeyData) {
        if (const engine::SceneObject* obj = entry.m_Object.get()) {
            const engine::Vec3 p = obj->transform().position();
            m_XCurve.addKey(entry.m_Time, p.x, 0, 0);
            m_YCurve.addKey(entry.m_Time, p.y, 0, 0);
            m_ZCurve.addKey(entry.m_Time, p.z, 0, 0);
        }
        m_MaxTime = std::max(m_MaxTime, entry.m_Time);
    }
    m_Initialised = true;
}

void CLinearGraphComponent::FixedUpdate() {
    if (!m_Initialised) return;
    if (CurveTimer::Forward(m_InternalTime, CurveTimer::StepTime() * m_SpeedMultiplier, m_MaxTime))
        m_InternalTime = m_Loopable ? 0 : m_MaxTime;
    m_CalculatedPoint = {m_XCurve.evaluate(m_InternalTime), m_YCurve.evaluate(m_InternalTime),
                         m_ZCurve.evaluate(m_InternalTime), 0};
    if (engine::SceneObject* moved = m_ObjectToMove.get())
        moved->transform().setPosition({m_CalculatedPoint.x, m_CalculatedPoint.y, m_CalculatedPoint.z});
}

// ---- Graph::CLinear ------------------------------------------------------------------------------------

namespace Graph {

void CLinear::Key::describe(engine::ClassInfo& info) {
    info.field("m_Data", &Key::m_Data);
    info.field("m_Time", &Key::m_Time);
    info.field("m_Percent", &Key::m_Percent);
}

void CLinear::KeyData::describe(engine::ClassInfo& info) {
    info.field("m_iID", &KeyData::m_iID);
    info.field("m_Percentage", &KeyData::m_Percentage);
}

void CLinear::describe(engine::ClassInfo& info) {
    info.field("m_pTable", &CLinear::m_pTable);
    info.field("m_MaxTime", &CLinear::m_MaxTime);
    info.field("m_KeyData", &CLinear::m_KeyData);
    info.field("m_Loopable", &CLinear::m_Loopable);
    info.field("m_DeleteWhenFinished", &CLinear::m_DeleteWhenFinished);
    info.field("m_Delete", &CLinear::m_Delete);
    info.field("m_TimeThroughAnim", &CLinear::m_TimeThroughAnim);
}

void CLinear::Add(engine::Vec4 value, double time) {
    m_pTable.push_back({value, time, 0});
    if (time >= m_MaxTime) m_MaxTime = time;
}

void CLinear::CalculatePercentages() {
    // With a maximum of 0 the percentages are not numbers; lookups then find no segment.
    const double reciprocal = 1.0 / m_MaxTime;
    for (Key& key : m_pTable) key.m_Percent = reciprocal * key.m_Time;
}

void CLinear::Update(float deltaTime, engine::Vec4& value) {
    m_TimeThroughAnim += deltaTime;
    if (m_TimeThroughAnim >= m_MaxTime) {
        if (m_Loopable) {
            m_TimeThroughAnim = 0;
        } else {
            m_TimeThroughAnim = m_MaxTime;
            if (m_DeleteWhenFinished) m_Delete = true;
        }
    }
    GetValueAtPercent((1.0 / m_MaxTime) * m_TimeThroughAnim, value);
}

void CLinear::GetValueAtPercent(double percent, engine::Vec4& value) {
    if (m_pTable.empty()) return;
    if (percent <= 0) {
        value = m_pTable.front().m_Data;
        m_KeyData.m_iID = 0;
        return;
    }
    if (percent >= 1) {
        value = m_pTable.back().m_Data;
        m_KeyData.m_iID = static_cast<int>(m_pTable.size()) - 1;
        return;
    }
    for (std::size_t i = 0; i + 1 < m_pTable.size(); ++i) {
        const Key& a = m_pTable[i];
        const Key& b = m_pTable[i + 1];
        if (a.m_Percent <= percent && percent <= b.m_Percent) {
            const double reciprocal = static_cast<float>(1.0 / (b.m_Percent - a.m_Percent));
            const double f = (percent - a.m_Percent) * reciprocal;
            m_KeyData.m_Percentage = static_cast<float>(f);
            const float t = static_cast<float>(std::clamp(f, 0.0, 1.0));
            value = {a.m_Data.x + (b.m_Data.x - a.m_Data.x) * t, a.m_Data.y + (b.m_Data.y - a.m_Data.y) * t,
                     a.m_Data.z + (b.m_Data.z - a.m_Data.z) * t, a.m_Data.w + (b.m_Data.w - a.m_Data.w) * t};
            m_KeyData.m_iID = static_cast<int>(i);
            return;
        }
    }
}

bool CLinear::Finished() const { return m_pTable.empty() || m_TimeThroughAnim >= m_MaxTime; }

void CLinear::Clear() {
    m_TimeThroughAnim = 0;
    m_pTable.clear();
}

}  // namespace Graph

// ---- CLinearGraphComponentUpdate -----------------------------------------------------------------------

void CLinearGraphComponentUpdate::describe(engine::ClassInfo& info) {
    using C = CLinearGraphComponentUpdate;
    info.field("m_State", &C::m_State);
    info.field("m_SpeedMultiplier", &C::m_SpeedMultiplier);
    info.field("m_GraphData", &C::m_GraphData);
    info.field("m_CalculatedPoint", &C::m_CalculatedPoint);
    info.target("Clear", &C::Clear);
    info.target("Play", &C::Play);
}

void CLinearGraphComponentUpdate::Calculate(bool loopable, float speed) {
    m_GraphData.CalculatePercentages();
    m_SpeedMultiplier = speed;
    m_GraphData.Loopable(loopable);
}

void CLinearGraphComponentUpdate::Play(std::string) { m_State = _State::Animating; }

void CLinearGraphComponentUpdate::FixedUpdate() {
    if (m_State != _State::Animating) return;
    m_GraphData.Update(CurveTimer::StepTime() * m_SpeedMultiplier, m_CalculatedPoint);
    if (m_GraphData.Finished()) m_State = _State::Finished;
}

ENGINE_COMPONENT(CMoveToTargetAnimation, void)
ENGINE_COMPONENT(CMoveToPosition, void)
ENGINE_RECORD_NAMED(CMoveToOverPath::CKeyData, "CMoveToOverPath.CKeyData")
ENGINE_COMPONENT(CMoveToOverPath, void)
ENGINE_RECORD_NAMED(CLinearGraphComponent::CKeyData, "CLinearGraphComponent.CKeyData")
ENGINE_COMPONENT(CLinearGraphComponent, void)
ENGINE_RECORD_NAMED(Graph::CLinear::Key, "Graph.CLinear.Key")
ENGINE_RECORD_NAMED(Graph::CLinear::KeyData, "Graph.CLinear.KeyData")
ENGINE_RECORD_NAMED(Graph::CLinear, "Graph.CLinear")
ENGINE_COMPONENT(CLinearGraphComponentUpdate, void)
