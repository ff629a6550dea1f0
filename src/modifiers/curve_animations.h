#pragma once
// Components that move, turn and scale a scene object along animation curves:
// - CTransformAnimate: x and y (or z) offsets from an origin, from a horizontal and a vertical
//   curve, each with its own timer; the banner slides in on it;
// - CRotateTransformAnimate: turns chosen axes by a curve of degrees, optionally through a
//   physics body;
// - CScaleTransformAnimate: scales the local scale per axis (the flip card holds one);
// - CScaleAnim: a uniform scale of the transform or of a sprite's quads;
// - CBaseTransformAnimComp: a plain timer base;
// - CBlendCurve: extra curve values that CMoveToPosition adds to its position.
// All advance in physics steps by the step time (modifiers/curve_timer.h).
#include "core/bases.h"
#include "core/enums.h"
#include "core/messages.h"
#include "engine/curve.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/registry.h"

#include <string>
#include <vector>

class CSprite;

// Stand-in for a physics body: a rotation set through it turns its object in world space.
class RigidBody : public engine::Component {
public:
    static void describe(engine::ClassInfo&) {}
    void MoveRotation(const engine::Quaternion& rotation);
};

// ---- the plain timer base ----------------------------------------------------------------------

class CBaseTransformAnimComp : public CBaseComp {
public:
    struct CAnimCurveData {
        engine::AnimationCurve m_AnimCurve;
        static void describe(engine::ClassInfo& info);
    };

    engine::Ref<engine::SceneObject> m_Object;
    float m_Speed = 1;
    float m_Scale = 1;
    CAnimCurveData m_AnimCurveX;
    CAnimCurveData m_AnimCurveY;
    CAnimCurveData m_AnimCurveZ;
    float m_MaxTime = 0;
    float m_TimerThroughAnim = 0;
    bool m_AnimStarted = false;
    bool m_Finished = false;
    MessageList m_OnFinishedAnim;

    static void describe(engine::ClassInfo& info);

    bool isFinished() const { return m_Finished; }

    // "back" plays backwards from the maximum.
    void Play(std::string arguments);
    // "true" switches the finish list on, "false" off; other text changes nothing.
    void EnableMessages(std::string arguments);
    // Applies the timer's value; nothing here.
    virtual void UpdateTransform() {}

    void OnEnable() override;
    void FixedUpdate() override;
};

// ---- position offsets ------------------------------------------------------------------------------

class CTransformAnimate : public CTransformNode {
public:
    struct CFlags {
        bool m_Loop = false;
        bool m_RunOnCreate = false;  // also the pending start that Play sets
        bool m_RunOnEnable = false;
        bool m_PlayBackwards = false;
        bool m_EnableMessages = true;
        bool m_UseLocalPosition = true;
        bool m_AutoSetPosition = false;         // take the origin afresh at every Play once taken
        bool m_PositionScaling = false;         // offsets scaled by the pixel-to-design ratio
        bool m_ScaleScaling = false;            // m_Scale scaled once by the height ratio
        bool m_UpdateOriginalPosition = false;  // take the origin whenever enabled
        static void describe(engine::ClassInfo& info);
    };

    engine::Ref<engine::SceneObject> m_Object;
    engine::AnimationCurve m_VerticalAnimate;
    engine::AnimationCurve m_HorizontalAnimate;
    CFlags m_Flags;
    float m_Speed = 1;
    float m_Scale = 1;
    float m_TimeOffset = 0;
    float m_TimeTillStart = 0;
    bool m_SwapXForZ = false;
    bool m_ResetOnDisable = false;
    float m_MaxHorizontalTime = 0;
    float m_MaxVerticalTime = 0;
    float m_TimerThroughHorizontalAnim = 0;
    float m_TimerThroughVerticalAnim = 0;
    engine::Vec3 m_Transform;
    engine::Vec3 m_OriginalTransform;
    bool m_AnimStarted = false;
    float m_InternalTimer = 0;
    bool m_Finished = true;
    MessageList m_Rules;
    MessageList m_OnFinishedAnim;
    bool m_Initialised = false;

    static void describe(engine::ClassInfo& info);

    engine::Vec3 OriginalPosition() const { return m_OriginalTransform; }
    void OriginalPosition(engine::Vec3 position) { SetOriginalPosition(position); }
    bool IsFinished() const { return m_Finished; }

    // Tokens separated by "|": "back" plays backwards, "disablemessages" keeps the finish list
    // quiet for this play. Refused by a failing rule, it changes nothing.
    void Play(std::string arguments);
    void ResetAndPlay() { Play(""); }
    void Stop(std::string arguments);
    void Reset(std::string arguments);
    void ResetToStart();
    // Decimal text replaces m_Scale; other text changes nothing.
    void SetScale(std::string arguments);
    // The origin becomes the object's current position (local or world by the flags).
    void UpdateOriginalPosition();
    void SetOriginalPosition(engine::Vec3 position);

    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
    void FixedUpdate() override;

private:
    engine::SceneObject* Moved();
    engine::Vec3 ReadPosition(engine::SceneObject& moved) const;
    void WritePosition(engine::SceneObject& moved, engine::Vec3 position) const;
    // The offset for the given curve values, with the screen scaling applied.
    engine::Vec3 Offset(float horizontal, float vertical, bool swap);
    void Place();
    bool m_ObjectResolved = false;
};

// ---- rotation --------------------------------------------------------------------------------------

class CRotateTransformAnimate : public CRotationNode {
public:
    engine::Ref<engine::SceneObject> m_Object;
    engine::Ref<RigidBody> m_RigidBody;
    engine::AnimationCurve m_Animate;  // degrees by time
    bool m_Loop = false;
    bool m_RunOnCreate = false;  // also the pending start
    bool m_RunOnEnable = false;
    bool m_UseLocalRotation = false;
    bool m_X = false;
    bool m_Y = false;
    bool m_Z = true;
    float m_Speed = 1;
    float m_Scale = 1;
    float m_TimeOffset = 0;
    float m_TimeTillStart = 0;
    float m_OffsetAngle = 0;
    bool m_UsePhysics = false;
    float m_MaxTime = 0;
    float m_TimerThroughAnim = 0;
    engine::Vec3 m_InternalScale;  // the angles added per axis
    engine::Vec3 m_OriginalScale;  // the start angles
    bool m_AnimStarted = false;
    bool m_Backwards = false;
    float m_InternalTimer = 0;
    bool m_Finished = true;
    MessageList m_OnFinishedAnim;
    float m_StoredAngle = 0;

    static void describe(engine::ClassInfo& info);

    bool IsFinished() const { return m_Finished; }

    // "back" plays backwards from the maximum.
    void Play(std::string arguments);
    // Exactly "0" stops looping; exactly "1" loops and plays forwards; other text changes nothing.
    void Loop(std::string arguments);
    void Reset(std::string arguments);
    void ResetToStart();

    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
    void FixedUpdate() override;

private:
    engine::SceneObject* Moved();
    void ApplyAngles();
    bool m_ObjectResolved = false;
};

// ---- scale -----------------------------------------------------------------------------------------

class CScaleTransformAnimate : public CScaleNode {
public:
    engine::Ref<engine::SceneObject> m_Object;
    engine::AnimationCurve m_Animate;  // scale factor by time
    bool m_Loop = false;
    bool m_RunOnCreate = false;  // also the pending start
    bool m_RunOnEnable = false;
    bool m_RunIfAnimating = false;
    bool m_IgnoreOriginalScale = false;
    bool m_DisableAfterFirstUse = false;
    bool m_ScaleX = true;
    bool m_ScaleY = true;
    bool m_ScaleAllAxis = false;
    bool m_DisableMessages = false;
    bool m_Backwards = false;
    float m_Speed = 1;
    float m_Scale = 1;
    float m_TimeOffset = 0;       // the delay before a play starts
    float m_StartTimeOffset = 0;  // the curve time a play starts at
    float m_OnEnableScale = -1;
    float m_OnDisableScale = -1;
    float m_MaxTime = 0;
    float m_TimerThroughAnim = 0;
    engine::Vec3 m_InternalScale;
    engine::Vec3 m_OriginalScale;
    bool m_AnimStarted = false;
    float m_InternalTimer = 0;
    bool m_Finished = true;
    MessageList m_OnFinishedAnim;

    static void describe(engine::ClassInfo& info);

    bool AnimStarted() const { return m_AnimStarted; }
    bool IsFinished() const { return m_Finished; }

    // Tokens separated by ",": "animstarted", "disablemessages", "backwards".
    void Play(std::string arguments);
    void Reset(std::string arguments);
    void SetToEnd();

    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
    void FixedUpdate() override;

private:
    engine::SceneObject* Moved();
    void ApplyScale();
    void SetUniformScale(float value);
    bool m_ObjectResolved = false;
};

// ---- uniform scale of a transform or a sprite's quads ------------------------------------------------

class CScaleAnim : public engine::Behaviour {
public:
    engine::Ref<CSprite> m_Quad;
    engine::AnimationCurve m_ScaleAnimate;
    bool m_Loop = false;
    bool m_StartOnEnable = false;
    bool m_StartOnCreate = false;  // also the pending start: set in scene data it plays at the first step
    bool m_ModifyVertexBuffer = false;  // scale the sprite's quads instead of the transform
    float m_Speed = 1;
    float m_Scale = 1;
    float m_TimeTillStart = 0;
    float m_MaxScaleTime = 0;
    float m_TimerThroughScaleAnim = 0;
    engine::Vec3 m_TransformScale{1, 1, 1};
    bool m_AnimStarted = false;
    float m_InternalTimer = 0;
    MessageList m_FinishedScale;

    static void describe(engine::ClassInfo& info);

    // Both arm a play after m_TimeTillStart; the argument is ignored.
    void Play(std::string arguments);
    void Reset(std::string arguments);
    // Decimal text times m_Scale, applied at once; other text changes nothing.
    void SetScale(std::string arguments);

    void OnEnable() override;
    void FixedUpdate() override;

private:
    void Arm();
    void Apply(float value);
};

// ---- extra curves for CMoveToPosition ---------------------------------------------------------------

class CBlendCurve : public engine::Behaviour {
public:
    struct CBlendCurveItem {
        enums::_DIRECTION m_Direction = enums::_DIRECTION::Horizontal;
        float m_Scale = 1;
        engine::AnimationCurve m_Curve;
        static void describe(engine::ClassInfo& info);
    };

    std::vector<CBlendCurveItem> m_BlendCurveItems;
    int m_CurveCount = 0;  // the item count taken when enabled

    static void describe(engine::ClassInfo& info);

    // Adds the values at `curveTime`: horizontal items to x, vertical items to y.
    void GetValues(engine::Vec3& position, float curveTime) const;

    void OnEnable() override;
};
