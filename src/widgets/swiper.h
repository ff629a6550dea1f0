#pragma once
// The drag scroller: CSwiper moves one scene object with the finger (a page, a list, a pager),
// glides on with damped inertia or snaps to whole pages along x after the release, and springs back
// when it was dragged past its limits. The frame update follows the finger; the physics step runs
// inertia, snapping, spring-back and the short input block. Presses reach it through the click
// routing. CSwiperMaxScrollArea sets the vertical limit from an item count; CSwiperResolutionModifier
// shifts both limits by how far the visible screen differs from the designed one.
#include "core/enums.h"
#include "core/messages.h"
#include "engine/curve.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/registry.h"
#include "engine/render/mesh.h"

#include <string>

class CSprite;
class Game;
class CSwiperMaxScrollArea;

class CSwiper : public engine::Behaviour {
public:
    // UpdateCheck and PreInit fall back to None in the next physics step; AnimatingToPosition and
    // SpringBack are never entered.
    enum class _DragState {
        None = 0,
        UpdateCheck = 1,
        Started = 2,
        Dragging = 3,
        Released = 4,
        CalcInertia = 5,
        AnimatingToPosition = 6,
        SpringBack = 7,
        PreInit = 8,
        SnapTo = 9,
    };
    // The drag plane.
    enum class _Direction { XZ = 0, XY = 1, YZ = 2 };
    // What the offset drives.
    enum class _Type { Position = 0, Rotation = 1 };

    // Paging along x: m_Value is the page width (0: no paging).
    struct CSnap {
        float m_Value = 0;
        float m_Speed = 1;  // progress per second
        engine::AnimationCurve m_SnapCurve;
        float m_InternalTime = 0;
        engine::Vec3 m_Distance;
        engine::Vec3 m_OriginalPosition;

        static void describe(engine::ClassInfo& info);
        float InternalTime() const { return m_InternalTime; }
        engine::Vec3 Distance() const { return m_Distance; }
        engine::Vec3 OriginalPosition() const { return m_OriginalPosition; }
    };

    struct CDragInfo {
        float m_Time = 0;    // seconds dragged
        float m_Angle = 0;   // degrees, 0 to 360; 0 (or 360) points up
        float m_Length = 0;  // set at the release
        engine::Vec2 m_Distance;
        enums::_ORIGIN m_SwipeDirection = enums::_ORIGIN::None;

        static void describe(engine::ClassInfo& info);
    };

    static void describe(engine::ClassInfo& info);

    // The scroller that started last.
    static CSwiper* Instance() { return m_Instance.get(); }

    // ---- fields
    engine::Ref<engine::SceneObject> m_ObjectToUpdate;
    engine::Ref<CSprite> m_SwipeArea;  // none: a drag may start anywhere
    engine::Ref<CSwiperMaxScrollArea> m_MaxScrollAreaComp;
    _Type m_Type = _Type::Position;
    engine::Vec3 m_CurrentPosition;
    engine::Vec3 m_Direction;
    float m_MinDistanceOnReleaseMessages = 0;
    engine::Vec3 m_MinPosition;
    engine::Vec3 m_MaxPosition;
    engine::Vec3 m_OffsetTransformPosition;
    bool m_SwipingEnabled = true;
    bool m_AllowSwipeOutSideArea = false;
    bool m_ResetOnEnable = false;
    bool m_AllowSpringBack = true;
    bool m_AllowInertia = true;
    enums::_LockAxis m_LockedAxis = static_cast<enums::_LockAxis>(0);    // bits X 8, Y 16, Z 32
    enums::_LockAxis m_InvertedAxis = static_cast<enums::_LockAxis>(0);  // bits X 8, Y 16
    float m_InertiaDamping = 0.9f;
    float m_SpringBackSpeed = 12;
    float m_Speed = 1;
    float m_DirectionMultiplier = 50;
    engine::Vec4 m_TrimScrollExtents;  // x, y grow the maximum; z, w lower the minimum
    CSnap m_Snap;
    _DragState m_DragState = _DragState::None;
    _Direction m_DragDirection = _Direction::XY;
    CDragInfo m_DragInfo;
    MessageList m_OnStartDragMessages;
    MessageList m_OnReleasedMessages;        // released after moving no more than the test distance
    MessageList m_OnFailedReleaseMessages;  // released after moving further
    MessageList m_OnSnapToFinishMessages;
    MessageList m_OnSwipeMessages;           // every position update
    engine::Vec3 m_PreviousPosition;
    engine::Vec3 m_OffsetStartPosition;
    engine::Vec3 m_OffsetPosition;
    engine::Vec3 m_StartPosition;
    engine::Bounds m_CalculatedSwipeArea;
    float m_TotalMovedDistance = 0;
    float m_DisableSwiperTimer = 0;

    // ---- properties
    engine::Vec3 OffsetPosition() const { return m_OffsetPosition; }
    engine::Vec3 StartPosition() const { return m_StartPosition; }
    void StartPosition(engine::Vec3 p) { m_StartPosition = p; }
    float TotalMovedDistance() const { return m_TotalMovedDistance; }

    // ---- message targets
    // Exactly "0": off. "1": on, touches ignored for 0.1 s. "2": as "1", then the offset is applied.
    void EnableSwiping(std::string text);
    // Sets the offset to the point (it does not add), swiping on, touches ignored for 0.1 s.
    void AddToPosition(std::string text);
    void SetOffsetPosition(std::string text);
    // The maximum without the trim.
    void SetMaxLimits(std::string text);
    void ForceUpdate(std::string text);
    void Reset();
    void ProcessGenericClicks(bool doubleClicked);
    // A button rule: passes while the drag under way (or just ended) has moved no more than the
    // release test distance and the finger is inside the swipe area, so rows inside a scroller
    // take taps and not drags.
    void IsTap(engine::SceneObject* sender);

    // ---- code operations
    void SetMaxLimits(float x, float y, float z);
    void SetMinLimits(float x, float y, float z);
    void SetOffsetPosition(float x, float y, float z);
    void AddToPosition(engine::Vec3 position);
    bool isDragging() const { return m_DragState == _DragState::Dragging; }

    // ---- lifecycle
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void FixedUpdate() override;

private:
    bool locked(enums::_LockAxis axis) const;
    bool inverted(enums::_LockAxis axis) const;
    void UpdatePosition();
    void ClampAndMove();
    void SpringBackAxis(float& p, float min, float max, float step);
    void EndDrag();
    void Released();
    void ApplyLocalPosition();

    static inline engine::Ref<CSwiper> m_Instance;
};

// Sets the scroller's vertical limit from how many items of one height the list holds, less the
// span between two marker objects.
class CSwiperMaxScrollArea : public engine::Behaviour {
public:
    engine::Ref<CSwiper> m_SwiperComp;
    bool m_DisableWhenProcessed = true;
    float m_ItemHeightOffset = 0;
    engine::Ref<engine::SceneObject> m_TopPoint;
    engine::Ref<engine::SceneObject> m_BottomPoint;

    static void describe(engine::ClassInfo& info);

    void SetItemCount(int itemCount);
    void SetMaxScrollHeight(float height);

    void OnEnable() override;
    void FixedUpdate() override;

    int CheckCounter() const { return m_CheckCounter; }

private:
    int m_CheckCounter = 0;
    float m_Distance = 0;
    float m_MaximumScrollArea = 0;
};

// Shifts the scroller's limits by the difference between the visible and the designed screen.
class CSwiperResolutionModifier : public engine::Behaviour {
public:
    bool m_ContinuousCheck = false;
    engine::Ref<Game> m_GameComp;
    engine::Ref<CSwiper> m_SwiperComp;
    engine::Vec3 m_OriginalMinSize;
    engine::Vec3 m_OriginalMaxSize;
    engine::Vec3 m_TempPosition;

    static void describe(engine::ClassInfo& info);

    void OnEnable() override;
    void FixedUpdate() override;

private:
    void Apply();
};

ENGINE_ENUM(CSwiper::_DragState, {"None", 0}, {"UpdateCheck", 1}, {"Started", 2}, {"Dragging", 3}, {"Released", 4},
            {"CalcInertia", 5}, {"AnimatingToPosition", 6}, {"SpringBack", 7}, {"PreInit", 8}, {"SnapTo", 9})
ENGINE_ENUM(CSwiper::_Direction, {"XZ", 0}, {"XY", 1}, {"YZ", 2})
ENGINE_ENUM(CSwiper::_Type, {"Position", 0}, {"Rotation", 1})
