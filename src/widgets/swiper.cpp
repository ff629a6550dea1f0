#include "widgets/swiper.h"

#include "core/game.h"
#include "core/game_controller.h"
#include "core/util.h"
#include "graphics/sprite.h"
#include "widgets/widget_helpers.h"

#include <algorithm>
#include <cmath>

namespace {

using State = CSwiper::_DragState;

engine::Vec3 zeroZ(engine::Vec3 v) { return {v.x, v.y, 0}; }

}  // namespace

// ---- records ------------------------------------------------------------------------------------

void CSwiper::CSnap::describe(engine::ClassInfo& info) {
    info.field("m_Value", &CSnap::m_Value);
    info.field("m_Speed", &CSnap::m_Speed);
    info.field("m_SnapCurve", &CSnap::m_SnapCurve);
    info.field("m_InternalTime", &CSnap::m_InternalTime);
    info.field("m_Distance", &CSnap::m_Distance);
    info.field("m_OriginalPosition", &CSnap::m_OriginalPosition);
}

void CSwiper::CDragInfo::describe(engine::ClassInfo& info) {
    info.field("m_Time", &CDragInfo::m_Time);
    info.field("m_Angle", &CDragInfo::m_Angle);
    info.field("m_Length", &CDragInfo::m_Length);
    info.field("m_Distance", &CDragInfo::m_Distance);
    info.field("m_SwipeDirection", &CDragInfo::m_SwipeDirection);
}

void CSwiper::describe(engine::ClassInfo& info) {
    using S = CSwiper;
    info.field("m_ObjectToUpdate", &S::m_ObjectToUpdate);
    info.field("m_SwipeArea", &S::m_SwipeArea);
    info.field("m_MaxScrollAreaComp", &S::m_MaxScrollAreaComp);
    info.field("m_Type", &S::m_Type);
    info.field("m_CurrentPosition", &S::m_CurrentPosition);
    info.field("m_Direction", &S::m_Direction);
    info.field("m_MinDistanceOnReleaseMessages", &S::m_MinDistanceOnReleaseMessages);
    info.field("m_MinPosition", &S::m_MinPosition);
    info.field("m_MaxPosition", &S::m_MaxPosition);
    info.field("m_OffsetTransformPosition", &S::m_OffsetTransformPosition);
    info.field("m_SwipingEnabled", &S::m_SwipingEnabled);
    info.field("m_AllowSwipeOutSideArea", &S::m_AllowSwipeOutSideArea);
    info.field("m_ResetOnEnable", &S::m_ResetOnEnable);
    info.field("m_AllowSpringBack", &S::m_AllowSpringBack);
    info.field("m_AllowInertia", &S::m_AllowInertia);
    info.field("m_LockedAxis", &S::m_LockedAxis);
    info.field("m_InvertedAxis", &S::m_InvertedAxis);
    info.field("m_InertiaDamping", &S::m_InertiaDamping);
    info.field("m_SpringBackSpeed", &S::m_SpringBackSpeed);
    info.field("m_Speed", &S::m_Speed);
    info.field("m_DirectionMultiplier", &S::m_DirectionMultiplier);
    info.field("m_TrimScrollExtents", &S::m_TrimScrollExtents);
    info.field("m_Snap", &S::m_Snap);
    info.field("m_DragState", &S::m_DragState);
    info.field("m_DragDirection", &S::m_DragDirection);
    info.field("m_DragInfo", &S::m_DragInfo);
    info.field("m_OnStartDragMessages", &S::m_OnStartDragMessages);
    info.field("m_OnReleasedMessages", &S::m_OnReleasedMessages);
    info.field("m_OnFailedReleaseMessages", &S::m_OnFailedReleaseMessages);
    info.field("m_OnSnapToFinishMessages", &S::m_OnSnapToFinishMessages);
    info.field("m_OnSwipeMessages", &S::m_OnSwipeMessages);
    info.field("m_PreviousPosition", &S::m_PreviousPosition);
    info.field("m_OffsetStartPosition", &S::m_OffsetStartPosition);
    info.field("m_OffsetPosition", &S::m_OffsetPosition);
    info.field("m_StartPosition", &S::m_StartPosition);
    info.field("m_TotalMovedDistance", &S::m_TotalMovedDistance);
    info.field("m_DisableSwiperTimer", &S::m_DisableSwiperTimer);

    info.target("EnableSwiping", &S::EnableSwiping);
    info.target("AddToPosition", static_cast<void (S::*)(std::string)>(&S::AddToPosition));
    info.target("SetOffsetPosition", static_cast<void (S::*)(std::string)>(&S::SetOffsetPosition));
    info.target("SetMaxLimits", static_cast<void (S::*)(std::string)>(&S::SetMaxLimits));
    info.target("ForceUpdate", &S::ForceUpdate);
    info.target("Reset", &S::Reset);
    info.target("ProcessGenericClicks", &S::ProcessGenericClicks);
    info.target("IsTap", &S::IsTap);
}

ENGINE_RECORD_NAMED(CSwiper::CSnap, "CSwiper.CSnap")
ENGINE_RECORD_NAMED(CSwiper::CDragInfo, "CSwiper.CDragInfo")
ENGINE_COMPONENT(CSwiper, void)

// ---- axes ---------------------------------------------------------------------------------------

bool CSwiper::locked(enums::_LockAxis axis) const {
    return (static_cast<int>(m_LockedAxis) & static_cast<int>(axis)) != 0;
}

bool CSwiper::inverted(enums::_LockAxis axis) const {
    return (static_cast<int>(m_InvertedAxis) & static_cast<int>(axis)) != 0;
}

// ---- message targets ----------------------------------------------------------------------------

void CSwiper::EnableSwiping(std::string text) {
    if (text == "0") {
        m_SwipingEnabled = false;
    } else if (text == "1" || text == "2") {
        m_SwipingEnabled = true;
        m_DisableSwiperTimer = 0.1f;
        if (text == "2") {
            UpdatePosition();
            ClampAndMove();
        }
    }
}

void CSwiper::AddToPosition(std::string text) { AddToPosition(Util::Parse3(text)); }

void CSwiper::AddToPosition(engine::Vec3 position) {
    m_OffsetPosition = position;
    m_SwipingEnabled = true;
    m_DisableSwiperTimer = 0.1f;
}

void CSwiper::SetOffsetPosition(std::string text) {
    const engine::Vec3 p = Util::Parse3(text);
    SetOffsetPosition(p.x, p.y, p.z);
}

void CSwiper::SetOffsetPosition(float x, float y, float z) {
    const engine::Vec3 p{x, y, z};
    m_OffsetStartPosition = p;
    m_OffsetPosition = p;
    m_PreviousPosition = p;
    m_CurrentPosition = {};
    ApplyLocalPosition();
    ClampAndMove();
}

void CSwiper::SetMaxLimits(std::string text) { m_MaxPosition = Util::Parse3(text); }

void CSwiper::SetMaxLimits(float x, float y, float z) {
    m_MaxPosition = {x + m_TrimScrollExtents.x, y + m_TrimScrollExtents.y, z};
}

void CSwiper::SetMinLimits(float x, float y, float z) {
    m_MinPosition = {x - m_TrimScrollExtents.z, y - m_TrimScrollExtents.w, z};
}

void CSwiper::ForceUpdate(std::string) {
    UpdatePosition();
    ClampAndMove();
}

void CSwiper::Reset() {
    m_CurrentPosition = {};
    m_DragState = State::None;
}

void CSwiper::ProcessGenericClicks(bool) {
    if (!m_SwipingEnabled) return;
    CGame_Controller* controller = CGame_Controller::Instance();
    if (!controller) return;
    const CGame_Controller::CTouch* touch = controller->Touch();
    if (!touch || touch->m_PrevState != CGame_Controller::_STATE::Pressing) return;
    // A press while gliding catches the page; a press during a snap does not.
    if (m_DragState == State::None || m_DragState == State::CalcInertia) m_DragState = State::Started;
}

void CSwiper::IsTap(engine::SceneObject*) {
    Game* game = Game::Instance();
    if (!game) return;
    CGame_Controller* controller = CGame_Controller::Instance();
    const engine::Vec3 point = controller && controller->Touch() ? controller->m_ConvertedPos[0]
                                                                 : game->m_PreviousPositionConverted;
    const float moved = engine::Vec2::distance({m_StartPosition.x, m_StartPosition.y},
                                               {m_CurrentPosition.x, m_CurrentPosition.y});
    bool inside = true;
    if (const CSprite* area = m_SwipeArea.get()) inside = widgets::drawnBounds(area).contains(point);
    game->m_PassedRules = inside && moved <= m_MinDistanceOnReleaseMessages;
}

// ---- lifecycle ----------------------------------------------------------------------------------

void CSwiper::Start() {
    m_Instance = this;
    m_OffsetPosition = {};
    m_OffsetStartPosition = {};
    m_DragState = State::PreInit;
}

void CSwiper::OnEnable() {
    if (m_ResetOnEnable) {
        m_StartPosition = m_PreviousPosition = m_OffsetStartPosition = m_OffsetPosition = {};
        if (engine::SceneObject* target = m_ObjectToUpdate.get())
            target->transform().setLocalPosition(m_OffsetTransformPosition);
        m_DragInfo.m_Time = m_DragInfo.m_Angle = m_DragInfo.m_Length = 0;
        m_DragInfo.m_Distance = {};
    }
    m_PreviousPosition = m_CurrentPosition = m_Direction = {};
    m_DisableSwiperTimer = 0.05f;
    m_OffsetStartPosition = {};
    // A finger that was down when the scroller appeared must not start a drag in it.
    if (CGame_Controller* controller = CGame_Controller::Instance()) controller->ClearAndDisable(0);
}

void CSwiper::OnDisable() { m_PreviousPosition = m_CurrentPosition = m_Direction = m_OffsetStartPosition = {}; }

// ---- the frame: following the finger ------------------------------------------------------------

void CSwiper::Update() {
    if (m_DisableSwiperTimer <= 0 && m_SwipingEnabled) {
        CGame_Controller* controller = CGame_Controller::Instance();
        const bool touching = controller && controller->Touch();
        const engine::Vec3 point = controller ? controller->m_ConvertedPos[0] : engine::Vec3{};
        switch (m_DragState) {
            case State::Started:
                m_StartPosition = m_CurrentPosition = point;
                m_OffsetStartPosition = m_OffsetPosition;
                m_Direction = {};
                m_DragInfo.m_Distance = {};
                m_DragInfo.m_Time = 0;
                m_DragState = State::Dragging;
                if (const CSprite* area = m_SwipeArea.get()) {
                    m_CalculatedSwipeArea = widgets::drawnBounds(area);
                    m_CalculatedSwipeArea.center.z = 0;
                    if (m_CalculatedSwipeArea.contains(m_StartPosition)) Util::ProcessMessages(m_OnStartDragMessages, this);
                    else m_DragState = State::None;
                }
                break;
            case State::Dragging:
                if (!touching) {
                    m_DragState = State::Released;
                } else if (m_AllowSwipeOutSideArea || m_CalculatedSwipeArea.contains(point)) {
                    m_DragInfo.m_Time += widgets::frameTime();
                    m_PreviousPosition = m_CurrentPosition;
                    m_CurrentPosition = point;
                    UpdatePosition();
                }
                ClampAndMove();
                break;
            case State::Released:
                Released();
                break;
            default:
                break;
        }
    }
    if (locked(enums::_LockAxis::X)) m_StartPosition.x = m_CurrentPosition.x = m_Direction.x = 0;
    if (locked(enums::_LockAxis::Y)) m_StartPosition.y = m_CurrentPosition.y = m_Direction.y = 0;
}

void CSwiper::Released() {
    m_DragInfo.m_Length = m_DragInfo.m_Distance.length();
    const float moved = engine::Vec2::distance({m_StartPosition.x, m_StartPosition.y},
                                               {m_CurrentPosition.x, m_CurrentPosition.y});
    if (moved <= m_MinDistanceOnReleaseMessages) Util::ProcessMessages(m_OnReleasedMessages, this);
    else Util::ProcessMessages(m_OnFailedReleaseMessages, this);

    if (m_Snap.m_Value != 0) {
        int page = 0;
        if (engine::SceneObject* target = m_ObjectToUpdate.get()) {
            const engine::Vec3 at = target->transform().position();
            float best = 9999;
            for (int i = 0; i < 50; ++i) {
                const float d = engine::Vec3::distance(at, {m_Snap.m_Value * static_cast<float>(i), 0, 0});
                if (d < best) {
                    best = d;
                    page = i;
                }
            }
        }
        float targetX = m_Snap.m_Value * static_cast<float>(page);
        targetX = std::max(targetX, m_MinPosition.x);
        targetX = std::min(targetX, 0.0f);
        m_Snap.m_InternalTime = 0;
        m_Snap.m_Distance = {targetX - m_OffsetPosition.x, -m_OffsetPosition.y, -m_OffsetPosition.z};
        m_DragState = State::SnapTo;
    } else {
        m_Snap.m_Distance = {};
        m_DragState = State::CalcInertia;
    }
    m_Snap.m_OriginalPosition = m_OffsetPosition;
}

void CSwiper::UpdatePosition() {
    const bool lx = locked(enums::_LockAxis::X), ly = locked(enums::_LockAxis::Y), lz = locked(enums::_LockAxis::Z);
    const bool ix = inverted(enums::_LockAxis::X), iy = inverted(enums::_LockAxis::Y);
    const engine::Vec3 moved = m_CurrentPosition - m_StartPosition;
    m_DragInfo.m_Distance = {lx ? 0 : moved.x, ly ? 0 : moved.y};
    m_TotalMovedDistance = engine::Vec3::distance(m_StartPosition, m_CurrentPosition);

    if (m_DragState != State::CalcInertia && m_DragState != State::SnapTo) {
        engine::Vec3 delta = moved * m_Speed;
        if (ix) delta.x = -delta.x;
        if (iy) delta.y = -delta.y;
        m_OffsetPosition = m_OffsetStartPosition + delta;
        const engine::Vec3 step = m_CurrentPosition - m_PreviousPosition;
        m_Direction = step.length() < 0.00001f ? engine::Vec3{} : step.normalized();
        if (ix) m_Direction.x = -m_Direction.x;
        if (iy) m_Direction.y = -m_Direction.y;
    }
    if (lx) m_OffsetPosition.x = m_Direction.x = 0;
    if (ly) m_OffsetPosition.y = m_Direction.y = 0;
    if (lz) m_OffsetPosition.z = m_Direction.z = 0;

    // The angle of the drag, clockwise from up.
    const engine::Vec3 back = (m_StartPosition - m_CurrentPosition).normalized();
    float angle = 180;
    if (back.length() > 0) {
        const float c = std::clamp(engine::Vec3::dot(back, {0, 1, 0}), -1.0f, 1.0f);
        angle = std::acos(c) * engine::kRadToDeg + 180;
        if (m_StartPosition.x < m_CurrentPosition.x) angle = 360 - angle;
    }
    m_DragInfo.m_Angle = angle;
    if (angle >= 315 || angle <= 45) m_DragInfo.m_SwipeDirection = enums::_ORIGIN::Up;
    else if (angle >= 135 && angle <= 225) m_DragInfo.m_SwipeDirection = enums::_ORIGIN::Down;
    else if (angle > 225) m_DragInfo.m_SwipeDirection = enums::_ORIGIN::Left;
    else m_DragInfo.m_SwipeDirection = enums::_ORIGIN::Right;

    Util::ProcessMessages(m_OnSwipeMessages, this);
}

void CSwiper::ApplyLocalPosition() {
    if (engine::SceneObject* target = m_ObjectToUpdate.get())
        target->transform().setLocalPosition(m_OffsetPosition + m_OffsetTransformPosition);
}

void CSwiper::ClampAndMove() {
    if (!m_AllowSpringBack) {
        m_OffsetPosition.x = std::min(m_OffsetPosition.x, m_MaxPosition.x);
        m_OffsetPosition.x = std::max(m_OffsetPosition.x, m_MinPosition.x);
        m_OffsetPosition.y = std::min(m_OffsetPosition.y, m_MaxPosition.y);
        m_OffsetPosition.y = std::max(m_OffsetPosition.y, m_MinPosition.y);
    }
    engine::SceneObject* target = m_ObjectToUpdate.get();
    if (!target) return;
    switch (m_DragDirection) {
        case _Direction::XZ:
            m_OffsetPosition.z = m_OffsetPosition.y;
            ApplyLocalPosition();
            break;
        case _Direction::XY:
            if (m_Type == _Type::Position) ApplyLocalPosition();
            else target->transform().setLocalRotation(engine::Quaternion::angleAxis(m_OffsetPosition.length(), {0, 0, 1}));
            break;
        case _Direction::YZ:
            break;
    }
}

// ---- the physics step: gliding, snapping, springing back ----------------------------------------

void CSwiper::SpringBackAxis(float& p, float min, float max, float step) {
    float s = 0;
    if (p < min) {
        s = (min - p) * m_SpringBackSpeed * step;
        if (s < 0.01f) p = min;
    } else if (p > max) {
        s = (max - p) * m_SpringBackSpeed * step;
        if (s > -0.01f) p = max;
    }
    // The last small step lands just inside the limit.
    p += s;
}

void CSwiper::EndDrag() {
    m_StartPosition = m_CurrentPosition = m_Direction = {};
    m_DragInfo.m_Distance = {};
    m_TotalMovedDistance = 0;
    m_DragState = State::None;
}

void CSwiper::FixedUpdate() {
    const float dt = widgets::stepTime();
    if (m_SwipingEnabled) m_DisableSwiperTimer = std::max(0.0f, m_DisableSwiperTimer - dt);

    if (m_SwipingEnabled && m_AllowSpringBack && (m_DragState == State::None || m_DragState == State::CalcInertia)) {
        if (!locked(enums::_LockAxis::Y)) SpringBackAxis(m_OffsetPosition.y, m_MinPosition.y, m_MaxPosition.y, dt);
        if (!locked(enums::_LockAxis::X)) SpringBackAxis(m_OffsetPosition.x, m_MinPosition.x, m_MaxPosition.x, dt);
        ApplyLocalPosition();
    }

    switch (m_DragState) {
        case State::UpdateCheck:
        case State::PreInit:
            m_DragState = State::None;
            break;
        case State::CalcInertia:
            m_PreviousPosition = m_CurrentPosition;
            if (m_AllowInertia) {
                m_OffsetPosition += m_Direction * (m_DirectionMultiplier * m_Speed);
                m_Direction = m_Direction * m_InertiaDamping;
            } else {
                m_Direction = {};
                m_TotalMovedDistance = 0;
            }
            UpdatePosition();
            m_TotalMovedDistance = m_Direction.length();
            ClampAndMove();
            if (std::fabs(m_TotalMovedDistance) <= 0.01f) EndDrag();
            break;
        case State::SnapTo:
            m_Snap.m_InternalTime += dt * m_Snap.m_Speed;
            if (m_Snap.m_InternalTime >= 1) {
                // The last step lands on the page itself, so a pager never rests a step short.
                m_OffsetPosition = m_Snap.m_OriginalPosition + m_Snap.m_Distance * m_Snap.m_SnapCurve.evaluate(1);
                ClampAndMove();
                EndDrag();
                Util::ProcessMessages(m_OnSnapToFinishMessages, this);
                break;
            }
            m_PreviousPosition = m_CurrentPosition;
            m_OffsetPosition = m_Snap.m_OriginalPosition + m_Snap.m_Distance * m_Snap.m_SnapCurve.evaluate(m_Snap.m_InternalTime);
            UpdatePosition();
            ClampAndMove();
            break;
        default:
            break;
    }
}

// ---- CSwiperMaxScrollArea -----------------------------------------------------------------------

void CSwiperMaxScrollArea::describe(engine::ClassInfo& info) {
    using C = CSwiperMaxScrollArea;
    info.field("m_SwiperComp", &C::m_SwiperComp);
    info.field("m_DisableWhenProcessed", &C::m_DisableWhenProcessed);
    info.field("m_ItemHeightOffset", &C::m_ItemHeightOffset);
    info.field("m_TopPoint", &C::m_TopPoint);
    info.field("m_BottomPoint", &C::m_BottomPoint);
}

ENGINE_COMPONENT(CSwiperMaxScrollArea, void)

void CSwiperMaxScrollArea::SetItemCount(int itemCount) {
    if (!enabled()) return;
    m_MaximumScrollArea = m_ItemHeightOffset * static_cast<float>(itemCount);
    m_CheckCounter = 5;
}

void CSwiperMaxScrollArea::SetMaxScrollHeight(float height) { m_MaximumScrollArea = height; }

void CSwiperMaxScrollArea::OnEnable() { m_CheckCounter = 20; }

void CSwiperMaxScrollArea::FixedUpdate() {
    if (m_CheckCounter <= 0) return;
    if (CSwiper* swiper = m_SwiperComp.get())
        swiper->m_MaxPosition = {0, std::max(0.0f, m_MaximumScrollArea - m_Distance - m_ItemHeightOffset), 0};
    const engine::SceneObject* top = m_TopPoint.get();
    const engine::SceneObject* bottom = m_BottomPoint.get();
    if (top && bottom) m_Distance = std::fabs(top->transform().position().y - bottom->transform().position().y);
    if (m_DisableWhenProcessed) {
        m_CheckCounter -= 1;
        if (m_CheckCounter == 0) setEnabled(false);
    }
}

// ---- CSwiperResolutionModifier ------------------------------------------------------------------

void CSwiperResolutionModifier::describe(engine::ClassInfo& info) {
    using C = CSwiperResolutionModifier;
    info.field("m_ContinuousCheck", &C::m_ContinuousCheck);
    info.field("m_GameComp", &C::m_GameComp);
    info.field("m_SwiperComp", &C::m_SwiperComp);
    info.field("m_OriginalMinSize", &C::m_OriginalMinSize);
    info.field("m_OriginalMaxSize", &C::m_OriginalMaxSize);
    info.field("m_TempPosition", &C::m_TempPosition);
}

ENGINE_COMPONENT(CSwiperResolutionModifier, void)

void CSwiperResolutionModifier::OnEnable() {
    if (const CSwiper* swiper = m_SwiperComp.get()) {
        m_OriginalMinSize = swiper->m_MinPosition;
        m_OriginalMaxSize = swiper->m_MaxPosition;
    }
    Apply();
}

void CSwiperResolutionModifier::FixedUpdate() {
    if (m_ContinuousCheck) Apply();
}

void CSwiperResolutionModifier::Apply() {
    CSwiper* swiper = m_SwiperComp.get();
    const Game* game = m_GameComp.get();
    if (!swiper || !game) return;
    const Game::CUIData& ui = game->m_UIData;
    m_TempPosition = {std::fabs(ui.m_CalcPixelWidth - static_cast<float>(ui.m_DesignedScreenWidth)),
                      std::fabs(ui.m_CalcPixelHeight - static_cast<float>(ui.m_DesignedScreenHeight)), 0};
    swiper->m_MinPosition = zeroZ(m_OriginalMinSize + m_TempPosition);
    swiper->m_MaxPosition = zeroZ(m_OriginalMaxSize + m_TempPosition);
}
