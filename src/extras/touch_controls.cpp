#include "extras/touch_controls.h"

#include "core/click_lists.h"
#include "core/game.h"
#include "core/util.h"
#include "extras/extras_log.h"
#include "widgets/swiper.h"
#include "widgets/widget_helpers.h"

#include <cmath>

namespace {
using State = CGame_Controller::_STATE;
}

// ---- the stick -----------------------------------------------------------------------------------

void CTouchController::describe(engine::ClassInfo& info) {
    info.field("m_ScreenSide", &CTouchController::m_ScreenSide);
    info.field("m_IncrementPosition", &CTouchController::m_IncrementPosition);
    info.field("m_Inverse", &CTouchController::m_Inverse);
    info.field("m_LockXAxis", &CTouchController::m_LockXAxis);
    info.field("m_LockYAxis", &CTouchController::m_LockYAxis);
    info.field("m_MaxDistance", &CTouchController::m_MaxDistance);
    info.field("m_SpeedCurve", &CTouchController::m_SpeedCurve);
    info.field("m_ClickPosition", &CTouchController::m_ClickPosition);
    info.field("m_CurrentPosition", &CTouchController::m_CurrentPosition);
    info.field("m_Direction", &CTouchController::m_Direction);
    info.field("m_DistanceMoved", &CTouchController::m_DistanceMoved);
    info.field("m_Distance", &CTouchController::m_Distance);
    info.field("m_Angle", &CTouchController::m_Angle);
    info.field("m_Speed", &CTouchController::m_Speed);
    info.field("m_ControllerGFX", &CTouchController::m_ControllerGFX);
    info.field("m_TrailRenderer", &CTouchController::m_TrailRenderer);
    info.field("m_OffsetCamera", &CTouchController::m_OffsetCamera);
    info.field("m_OnClickMessages", &CTouchController::m_OnClickMessages);
    info.field("m_OnReleaseMessages", &CTouchController::m_OnReleaseMessages);
    info.field("m_TrailTimer", &CTouchController::m_TrailTimer);
    info.field("m_CheckCounter", &CTouchController::m_CheckCounter);
}

bool CTouchController::IsTouchIdPressed(int id) const {
    CGame_Controller* controller = CGame_Controller::Instance();
    return controller && controller->TouchData(id).m_PrevState == State::Swiping;
}

float CTouchController::StickAngle(engine::Vec3 press, engine::Vec3 current) {
    const float distance = engine::Vec3::distance(press, current);
    if (distance < 0.00001f) return 0;
    const engine::Vec2 d = (press - current).xy() / distance;
    const float lengths = std::sqrt(engine::Vec2::dot(d, d));  // the up vector has length 1
    float u = 0;
    if (lengths >= 1e-15f) u = std::acos(std::clamp(d.y / lengths, -1.0f, 1.0f)) * engine::kRadToDeg;
    const float angle = u + 180;
    return press.x < current.x ? 360 - angle : angle;
}

void CTouchController::OnEnable() {
    if (engine::TrailRenderer* trail = m_TrailRenderer.get()) trail->time = -1;
    m_Distance = 0;
    m_Angle = 0;
    m_CheckCounter = 0;
    m_ClickPosition = {};
}

void CTouchController::FixedUpdate() {
    if (m_TrailTimer >= kTrailDelay) return;
    m_TrailTimer += widgets::stepTime();
    if (m_TrailTimer >= kTrailDelay)
        if (engine::TrailRenderer* trail = m_TrailRenderer.get()) trail->time = kTrailTime;
}

void CTouchController::Release() {
    Util::ProcessMessages(m_OnReleaseMessages, this);
    m_ClickPosition = m_CurrentPosition = m_DistanceMoved = {};
    m_Speed = m_Distance = m_Angle = 0;
    m_CheckCounter = 0;
    m_Finger = -1;
}

void CTouchController::Update() {
    CGame_Controller* controller = CGame_Controller::Instance();
    Game* game = Game::Instance();
    engine::Camera* camera =
        game && !game->m_2DCameraArray.empty() ? game->m_2DCameraArray.front().m_Camera.get() : nullptr;
    engine::SceneObject* offset = m_OffsetCamera.get();
    if (!controller || !camera || !offset) {
        if (!m_Reported)
            extras::refuse("CTouchController", "the stick needs the input controller, the root's 2D camera and its offset object");
        m_Reported = true;
        return;
    }

    // One finger drives the stick for the whole hold: a second finger on the same half would
    // otherwise make the stick jump between the two and send its messages twice a frame.
    auto pointOf = [&](const CGame_Controller::CTouch& slot) {
        return camera->screenToWorldPoint(engine::Vec3(slot.m_vPosition, 0)) + offset->transform().position();
    };
    auto onSide = [&](engine::Vec3 p) { return m_ScreenSide == _ScreenSide::Left ? p.x < 0 : p.x > 0; };
    int finger = -1;
    engine::Vec3 current;
    auto& slots = controller->TouchArray();
    if (m_Finger >= 0 && static_cast<std::size_t>(m_Finger) < slots.size() &&
        slots[static_cast<std::size_t>(m_Finger)].m_PrevState == State::Swiping) {
        current = pointOf(slots[static_cast<std::size_t>(m_Finger)]);
        if (onSide(current)) finger = m_Finger;
    }
    if (finger < 0) {
        for (std::size_t i = 0; i < slots.size() && finger < 0; ++i) {
            if (slots[i].m_PrevState != State::Swiping) continue;
            current = pointOf(slots[i]);
            if (onSide(current)) finger = static_cast<int>(i);
        }
        if (finger >= 0 && finger != m_Finger) m_CheckCounter = 0;  // a new hold settles afresh
    }
    if (finger < 0) {
        Release();
        return;
    }
    m_Finger = finger;
    m_CurrentPosition = current;
    if (m_CheckCounter < kSettleFrames) {
        m_ClickPosition = m_CurrentPosition;
        m_DistanceMoved = {};
        ++m_CheckCounter;
    }
    if (m_LockXAxis) m_CurrentPosition.x = m_ClickPosition.x;
    if (m_LockYAxis) m_CurrentPosition.y = m_ClickPosition.y;
    if (m_IncrementPosition) {
        if (m_Inverse) m_DistanceMoved -= m_CurrentPosition - m_ClickPosition;
        else m_DistanceMoved += m_CurrentPosition - m_ClickPosition;
    } else {
        m_DistanceMoved = m_Inverse ? m_CurrentPosition - m_ClickPosition : m_ClickPosition - m_CurrentPosition;
    }
    m_Direction = m_DistanceMoved.length() < 0.00001f ? engine::Vec3{} : m_DistanceMoved.normalized();
    if (engine::Vec3::distance(m_ClickPosition, m_CurrentPosition) < 0.00001f) {
        m_Angle = 0;
        m_Distance = 0;
    } else {
        m_Angle = StickAngle(m_ClickPosition, m_CurrentPosition);
        m_Distance = engine::Vec3::distance(m_ClickPosition, m_CurrentPosition);
    }
    m_Speed = m_SpeedCurve.evaluate(m_MaxDistance != 0 ? m_Distance / m_MaxDistance : 0.0f);
    if (engine::SceneObject* gfx = m_ControllerGFX.get(); gfx && !gfx->activeSelf()) gfx->setActive(true);
    Util::ProcessMessages(m_OnClickMessages, this);
    if (engine::SceneObject* gfx = m_ControllerGFX.get()) gfx->transform().setPosition(m_CurrentPosition);
}

// ---- the tracker ---------------------------------------------------------------------------------

void CTouchControllerTracker::describe(engine::ClassInfo& info) {
    info.field("m_UpdateTransform", &CTouchControllerTracker::m_UpdateTransform);
    info.field("m_ClampToDisplay", &CTouchControllerTracker::m_ClampToDisplay);
    info.field("m_Multiplier", &CTouchControllerTracker::m_Multiplier);
    info.field("m_TouchTrackerComp", &CTouchControllerTracker::m_TouchTrackerComp);
    info.field("IsTracking", &CTouchControllerTracker::IsTracking);
    info.field("InitialPosition", &CTouchControllerTracker::InitialPosition);
    info.field("m_CalculatedPosition", &CTouchControllerTracker::m_CalculatedPosition);
    info.field("m_ScreenSize", &CTouchControllerTracker::m_ScreenSize);
    info.target("StartTracking", &CTouchControllerTracker::StartTracking);
    info.target("StopTracking", &CTouchControllerTracker::StopTracking);
}

void CTouchControllerTracker::StartTracking() {
    if (m_TouchTrackerComp && !IsTracking) {
        InitialPosition = transform().position();
        IsTracking = true;
    }
    if (const Game* game = Game::Instance())
        m_ScreenSize = {game->m_UIData.m_CalcPixelWidth / 2, game->m_UIData.m_CalcPixelHeight / 2};
}

void CTouchControllerTracker::StopTracking() {
    if (!IsTracking) return;
    m_CalculatedPosition = transform().position();
    IsTracking = false;
}

void CTouchControllerTracker::Update() {
    if (!m_UpdateTransform) return;
    if (IsTracking && m_TouchTrackerComp) {
        m_CalculatedPosition = InitialPosition + m_TouchTrackerComp->m_DistanceMoved * m_Multiplier;
        if (m_ClampToDisplay) {
            m_CalculatedPosition.x = std::clamp(m_CalculatedPosition.x, -std::fabs(m_ScreenSize.x), std::fabs(m_ScreenSize.x));
            m_CalculatedPosition.y = std::clamp(m_CalculatedPosition.y, -std::fabs(m_ScreenSize.y), std::fabs(m_ScreenSize.y));
        }
    }
    transform().setPosition(m_CalculatedPosition);
}

// ---- the manager ---------------------------------------------------------------------------------

void CTouchControllerManager::describe(engine::ClassInfo& info) {
    info.field("m_ClickList", &CTouchControllerManager::m_ClickList);
    info.field("m_TouchControllers", &CTouchControllerManager::m_TouchControllers);
    info.target("SwapHands", &CTouchControllerManager::SwapHands);
}

void CTouchControllerManager::SwapHands() {
    for (auto& stick : m_TouchControllers)
        if (CTouchController* s = stick.get())
            s->m_ScreenSide = s->m_ScreenSide == CTouchController::_ScreenSide::Left ? CTouchController::_ScreenSide::Right
                                                                                      : CTouchController::_ScreenSide::Left;
}

// ---- the pan controller --------------------------------------------------------------------------

void CPanPinchZoomController::CObjectsToMove::describe(engine::ClassInfo& info) {
    info.field("m_Object", &CObjectsToMove::m_Object);
    info.field("m_Speed", &CObjectsToMove::m_Speed);
    info.field("m_StartPosition", &CObjectsToMove::m_StartPosition);
}

void CPanPinchZoomController::describe(engine::ClassInfo& info) {
    info.field("m_Swiper", &CPanPinchZoomController::m_Swiper);
    info.field("m_AllowMovement", &CPanPinchZoomController::m_AllowMovement);
    info.field("m_ObjectsToMove", &CPanPinchZoomController::m_ObjectsToMove);
    info.field("m_ObjectCount", &CPanPinchZoomController::m_ObjectCount);
    info.target("AllowMovement", &CPanPinchZoomController::AllowMovement);
}

void CPanPinchZoomController::Start() {
    m_Instance = this;
    m_ObjectCount = static_cast<int>(m_ObjectsToMove.size());
}

std::size_t CPanPinchZoomController::Count() const {
    return std::min(m_ObjectsToMove.size(), static_cast<std::size_t>(std::max(0, m_ObjectCount)));
}

void CPanPinchZoomController::AllowMovement(std::string arguments) {
    arguments = Util::ToLower(arguments);
    if (arguments == "0") m_AllowMovement = false;
    else if (arguments == "1") m_AllowMovement = true;
}

engine::Vec3 CPanPinchZoomController::Clamp(engine::Vec3 p) {
    return {std::clamp(p.x, kMinX, kMaxX), std::clamp(p.y, kMinY, kMaxY), p.z};
}

void CPanPinchZoomController::SetOriginalObjectPositions() {
    if (!m_AllowMovement) return;
    for (std::size_t i = 0; i < Count(); ++i)
        if (engine::SceneObject* o = m_ObjectsToMove[i].m_Object.get()) m_ObjectsToMove[i].m_StartPosition = o->transform().position();
}

void CPanPinchZoomController::UpdateObjectPositions(float x, float y, bool force) {
    if (!force && !m_AllowMovement) return;
    for (std::size_t i = 0; i < Count(); ++i) {
        CObjectsToMove& entry = m_ObjectsToMove[i];
        if (engine::SceneObject* o = entry.m_Object.get())
            o->transform().setPosition(Clamp(entry.m_StartPosition + engine::Vec3{x, y, 0} * entry.m_Speed));
    }
}

void CPanPinchZoomController::UpdateFromInspectorObjectPosition(float x, float y) {
    for (std::size_t i = 0; i < Count(); ++i) {
        CObjectsToMove& entry = m_ObjectsToMove[i];
        if (engine::SceneObject* o = entry.m_Object.get())
            o->transform().setPosition(Clamp(o->transform().position() + engine::Vec3{x, y, 0} * entry.m_Speed));
    }
}

ENGINE_COMPONENT(CTouchController, void)
ENGINE_COMPONENT(CTouchControllerTracker, void)
ENGINE_COMPONENT(CTouchControllerManager, void)
ENGINE_RECORD_NAMED(CPanPinchZoomController::CObjectsToMove, "CPanPinchZoomController.CObjectsToMove")
ENGINE_COMPONENT(CPanPinchZoomController, void)
