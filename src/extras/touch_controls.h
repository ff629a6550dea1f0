#pragma once
// On-screen touch controls: a drag stick bound to one half of the screen, an object that follows
// a stick's drag, a manager that swaps the sticks between the hands, and a pan controller that
// moves a set of objects by an offset within fixed bounds.
#include "core/game_controller.h"
#include "core/messages.h"
#include "engine/components.h"
#include "engine/curve.h"
#include "engine/math.h"
#include "engine/registry.h"

#include <vector>

class CGenericClickList;
class CSwiper;

class CTouchController : public engine::Behaviour {
public:
    enum class _ScreenSide { Left = 0, Right = 1 };
    static constexpr int kSettleFrames = 6;       // the press point follows the finger this long
    static constexpr float kTrailDelay = 0.05f;   // seconds before the trail shows
    static constexpr float kTrailTime = 0.8f;

    _ScreenSide m_ScreenSide = _ScreenSide::Left;
    bool m_IncrementPosition = false;
    bool m_Inverse = false;
    bool m_LockXAxis = false, m_LockYAxis = false;
    float m_MaxDistance = 512;
    engine::AnimationCurve m_SpeedCurve;
    engine::Vec3 m_ClickPosition, m_CurrentPosition, m_Direction, m_DistanceMoved;
    float m_Distance = 0;
    float m_Angle = 0;
    float m_Speed = 0;
    engine::Ref<engine::SceneObject> m_ControllerGFX;
    engine::Ref<engine::TrailRenderer> m_TrailRenderer;
    engine::Ref<engine::SceneObject> m_OffsetCamera;
    MessageList m_OnClickMessages;
    MessageList m_OnReleaseMessages;
    float m_TrailTimer = 0;
    int m_CheckCounter = 0;

    static void describe(engine::ClassInfo& info);

    bool IsTouchIdPressed(int id) const;
    // The stick angle in degrees for a press and a current point (0 when they coincide): 180 for a
    // drag straight down, 360 straight up, 90 right, 270 left.
    static float StickAngle(engine::Vec3 press, engine::Vec3 current);
    // The finger the current hold follows; -1 while none.
    int HeldFinger() const { return m_Finger; }

    void OnEnable() override;
    void FixedUpdate() override;
    void Update() override;

private:
    void Release();
    int m_Finger = -1;
    bool m_Reported = false;
};

class CTouchControllerTracker : public engine::Behaviour {
public:
    bool m_UpdateTransform = true;
    bool m_ClampToDisplay = false;
    float m_Multiplier = 1;
    engine::Ref<CTouchController> m_TouchTrackerComp;
    bool IsTracking = false;
    engine::Vec3 InitialPosition;
    engine::Vec3 m_CalculatedPosition;
    engine::Vec2 m_ScreenSize;  // half the screen in world units

    static void describe(engine::ClassInfo& info);
    void StartTracking();
    void StopTracking();
    void Update() override;
};

class CTouchControllerManager : public engine::Behaviour {
public:
    engine::Ref<CGenericClickList> m_ClickList;
    std::vector<engine::Ref<CTouchController>> m_TouchControllers;

    static void describe(engine::ClassInfo& info);
    void SwapHands();
};

class CPanPinchZoomController : public engine::Behaviour {
public:
    struct CObjectsToMove {
        engine::Ref<engine::SceneObject> m_Object;
        float m_Speed = 1;
        engine::Vec3 m_StartPosition;
        static void describe(engine::ClassInfo& info);
    };
    // The pan stays inside these world bounds.
    static constexpr float kMinX = -9280, kMaxX = -640, kMinY = -9280, kMaxY = -400;

    engine::Ref<CSwiper> m_Swiper;
    bool m_AllowMovement = false;
    std::vector<CObjectsToMove> m_ObjectsToMove;
    int m_ObjectCount = 0;

    static void describe(engine::ClassInfo& info);
    static CPanPinchZoomController* Instance() { return m_Instance.get(); }

    // Message target, lower-cased: "0" off, "1" on.
    void AllowMovement(std::string arguments);
    void SetOriginalObjectPositions();
    void UpdateObjectPositions(float offsetposition_x, float offsetposition_y, bool force);
    void UpdateFromInspectorObjectPosition(float offsetposition_x, float offsetposition_y);
    static engine::Vec3 Clamp(engine::Vec3 p);

    void Start() override;

private:
    std::size_t Count() const;
    static inline engine::Ref<CPanPinchZoomController> m_Instance;
};

ENGINE_ENUM(CTouchController::_ScreenSide, {"Left", 0}, {"Right", 1})
