#pragma once
// Components that move a scene object along animation curves:
// - CMoveToTargetAnimation: slides an object from a start object toward a target object by a
//   distance-fraction curve (every card move and the switch's disc run on it);
// - CMoveToPosition: moves between two fixed local positions, with optional blend curves;
// - CMoveToOverPath and CLinearGraphComponent: follow x, y and z curves built from timed points;
// - CLinearGraphComponentUpdate: advances a Graph::CLinear, a piecewise-linear interpolator of
//   4-vectors that any code can use on its own.
// All advance in physics steps by the step time (modifiers/curve_timer.h).
#include "core/enums.h"
#include "core/messages.h"
#include "engine/curve.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/registry.h"

#include <string>
#include <vector>

class CBlendCurve;

// ---- move toward a target object --------------------------------------------------------------------

class CMoveToTargetAnimation : public engine::Behaviour {
public:
    engine::Ref<engine::SceneObject> m_ObjectToMove;
    engine::Ref<engine::SceneObject> m_StartPosition;
    engine::Ref<engine::SceneObject> m_TargetPosition;
    engine::AnimationCurve m_DistanceToTarget;  // fraction of the way, by time
    engine::AnimationCurve m_XMultiplier;
    engine::AnimationCurve m_YMultiplier;
    enums::_LoopType m_LoopType = enums::_LoopType::None;
    bool m_UseMultiplier = false;
    bool m_RunOnCreate = false;
    bool m_RunOnEnable = false;
    bool m_AllowMessages = true;
    bool m_LocalPosition = false;
    bool m_SetPositionOnEnable = false;
    float m_Speed = 1;
    float m_TimeBeforeStart = 0;
    float m_ZOffset = 0;
    float m_ZOffsetAfterFinished = -999;  // -999 or lower: not set
    engine::Vec3 m_SourceOffset;
    engine::Vec3 m_TargetOffset;  // its z is also the depth while idle
    MessageList m_OnAnimStarted;
    MessageList m_OnFinishedAnim;

    bool m_AnimStarted = false;
    bool m_PlayBackwards = false;
    float m_MaxTime = 0;
    float m_TimerThroughAnim = 0;
    float m_ActualDistance = 0;
    float m_InternalTimeCountdown = 0;
    float m_DeltaTime = 0;
    engine::Vec3 m_OriginalPostition;
    engine::Vec3 m_Direction;
    engine::Vec3 m_TempPosition;
    bool m_Finished = true;
    bool m_AnimStartedMessagesPlayed = false;

    static void describe(engine::ClassInfo& info);

    bool IsFinished() const { return m_Finished; }

    // "back" (any letter case) plays backwards. Without a start or a target object it only
    // leaves the move not playing.
    void Play(std::string arguments);
    // Marks the move finished with the timer at 0, or at the maximum for exactly "back".
    void Reset(std::string arguments);
    void ResetPosition();
    void Clear();
    void SetActualPositions(engine::Vec3 origin, engine::Vec3 from, engine::Vec3 to);

    void OnEnable() override;
    void Start() override;
    void FixedUpdate() override;

private:
    engine::Vec3 Read(const engine::SceneObject& object) const;
    void Write(engine::SceneObject& object, engine::Vec3 position) const;
    void Placement();
};

// ---- move between two local positions ---------------------------------------------------------------

class CMoveToPosition : public engine::Behaviour {
public:
    engine::Ref<engine::SceneObject> m_ObjectToMove;
    engine::AnimationCurve m_AnimCurve;
    engine::Vec3 m_StartPosition;
    engine::Vec3 m_TargetPosition;
    bool m_RunOnEnable = false;
    float m_Speed = 1;
    engine::Ref<CBlendCurve> m_BlendCurves;
    MessageList m_OnAnimStarted;
    MessageList m_OnFinishedAnim;

    bool m_AnimStarted = false;
    float m_MaxTime = 0;
    float m_TimeThroughCurve = 0;
    float m_CurveValue = 0;
    engine::Vec3 m_VectorDistance;
    engine::Vec3 m_TempPosition;

    static void describe(engine::ClassInfo& info);

    void Play();
    void SetPosition(engine::Vec3 start, engine::Vec3 target);

    void OnEnable() override;
    void FixedUpdate() override;
};

// ---- follow timed points ---------------------------------------------------------------------------

class CMoveToOverPath : public engine::Behaviour {
public:
    struct CKeyData {
        float m_Time = 0;
        engine::Ref<engine::SceneObject> m_Object;  // optional
        engine::Vec3 m_Position;                    // used when there is no object
        static void describe(engine::ClassInfo& info);
    };

    engine::Ref<engine::SceneObject> m_ObjectToMove;
    bool m_Loop = false;
    bool m_RunOnCreate = false;
    bool m_RunOnEnable = false;
    float m_Speed = 1;
    std::vector<CKeyData> m_PathObjects;
    MessageList m_OnFinishedAnimMessages;

    bool m_AnimStarted = false;
    float m_MaxTime = 0;
    float m_TimerThroughAnim = 0;
    // Never emptied: a later Play adds to the keys already there.
    engine::AnimationCurve m_XCurve;
    engine::AnimationCurve m_YCurve;
    engine::AnimationCurve m_ZCurve;
    engine::Vec3 m_CalculatedPoint;

    static void describe(engine::ClassInfo& info);

    engine::Vec3 CalculatedPoint() const { return m_CalculatedPoint; }

    // The argument is ignored.
    void Play(std::string arguments);
    void Clear() { m_PathObjects.clear(); }
    void AddPoints(const std::vector<CKeyData>& points) { m_PathObjects = points; }

    void OnEnable() override;
    void Start() override;
    void FixedUpdate() override;
};

class CLinearGraphComponent : public engine::Behaviour {
public:
    struct CKeyData {
        float m_Time = 0;
        engine::Ref<engine::SceneObject> m_Object;
        static void describe(engine::ClassInfo& info);
    };

    bool m_Loopable = true;
    float m_SpeedMultiplier = 1;
    engine::Ref<engine::SceneObject> m_ObjectToMove;
    std::vector<CKeyData> m_NodeKeyData;

    bool m_Initialised = false;
    engine::AnimationCurve m_XCurve;
    engine::AnimationCurve m_YCurve;
    engine::AnimationCurve m_ZCurve;
    float m_InternalTime = 0;
    float m_MaxTime = 0;
    engine::Vec4 m_CalculatedPoint;  // w stays 0

    static void describe(engine::ClassInfo& info);

    engine::Vec4 CalculatedPoint() const { return m_CalculatedPoint; }

    void Start() override;
    void FixedUpdate() override;
};

// ---- piecewise-linear graph of 4-vectors ------------------------------------------------------------

namespace Graph {

class CLinear {
public:
    struct Key {
        engine::Vec4 m_Data;
        double m_Time = 0;
        double m_Percent = 0;  // the time as a fraction of the maximum
        static void describe(engine::ClassInfo& info);
    };
    struct KeyData {
        int m_iID = 0;             // the key at the start of the segment last used
        float m_Percentage = 0;    // the position inside that segment, before clamping
        static void describe(engine::ClassInfo& info);
    };

    std::vector<Key> m_pTable;
    double m_MaxTime = 0;  // only grows: Clear keeps it
    KeyData m_KeyData;
    bool m_Loopable = true;
    bool m_DeleteWhenFinished = true;
    bool m_Delete = false;
    double m_TimeThroughAnim = 0;

    static void describe(engine::ClassInfo& info);

    const std::vector<Key>& Table() const { return m_pTable; }
    bool Loopable() const { return m_Loopable; }
    void Loopable(bool loopable) { m_Loopable = loopable; }
    bool DeleteWhenFinished() const { return m_DeleteWhenFinished; }

    // Add every key, then CalculatePercentages, then Update once per step.
    void Add(engine::Vec4 value, double time);
    void CalculatePercentages();
    void Update(float deltaTime, engine::Vec4& value);
    // Leaves `value` unchanged with no keys or when no segment holds the percentage.
    void GetValueAtPercent(double percent, engine::Vec4& value);
    bool Finished() const;
    void Clear();
};

}  // namespace Graph

class CLinearGraphComponentUpdate : public engine::Behaviour {
public:
    enum class _State { Idle = 0, Animating = 1, Paused = 2, Finished = 3 };

    _State m_State = _State::Idle;
    float m_SpeedMultiplier = 1;
    Graph::CLinear m_GraphData;
    engine::Vec4 m_CalculatedPoint;

    static void describe(engine::ClassInfo& info);

    engine::Vec4 CalculatedPoint() const { return m_CalculatedPoint; }

    void Clear() { m_GraphData.Clear(); }
    void Add(float time, engine::Vec4 data) { m_GraphData.Add(data, time); }
    void Calculate(bool loopable, float speed);
    // The argument is ignored.
    void Play(std::string arguments);

    void FixedUpdate() override;
};

ENGINE_ENUM(CLinearGraphComponentUpdate::_State, {"Idle", 0}, {"Animating", 1}, {"Paused", 2}, {"Finished", 3})
