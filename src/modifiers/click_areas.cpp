/*
 * Turns presses and pointer positions into message lists. A hot spot reacts when a click is passed
 * to it: it tests the press point against its shape, and a pause counted down in physics steps
 * limits how often it responds. The hover component instead polls the pointer each frame against a
 * sprite and remembers whether it is inside, so that entering, staying and leaving send different
 * lists. Its physics step can also repeat the list for the current state at an interval.
 */
#include "modifiers/click_areas.h"

#include "core/game.h"
#include "core/util.h"
#include "graphics/base_graphic.h"
#include "graphics/sprite.h"

#include "engine/components.h"
#include "engine/input.h"
#include "engine/runtime.h"

namespace {

// Zero without a runtime, which freezes both timers.
float stepTime() {
    engine::Runtime* runtime = engine::Runtime::current();
    return runtime ? runtime->fixedDeltaTime() : 0.0f;
}

}  // namespace

// Edges come as pairs of points, and each edge crossed to the right of p flips the result; an odd
// number of crossings means inside. For a square from 0 to 10 and p (5, 5), only the side at x =
// 10 lies to the right, so one flip gives true. A last point without a partner is ignored.
bool insidePolygon(const std::vector<engine::Vec3>& edges, engine::Vec3 p) {
    bool inside = false;
    for (std::size_t i = 0; i + 1 < edges.size(); i += 2) {
        const engine::Vec3 a = edges[i];
        const engine::Vec3 b = edges[i + 1];
        // A corner shared by two edges is counted consistently because only one end of the
        // comparison is strict. Level edges never pass, so the division below cannot be by zero.
        if ((a.y > p.y) != (b.y > p.y)) {
            const float x = a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y);
            if (p.x < x) inside = !inside;
        }
    }
    return inside;
}

// ---- CHotSpot -----------------------------------------------------------------------------------

void CHotSpot::describe(engine::ClassInfo& info) {
    info.field("m_ClickAllowed", &CHotSpot::m_ClickAllowed);
    info.field("m_ClickTimer", &CHotSpot::m_ClickTimer);
    info.field("m_Shape", &CHotSpot::m_Shape);
    info.field("m_Offset", &CHotSpot::m_Offset);
    info.field("m_Graphic", &CHotSpot::m_Graphic);
    info.field("m_CircleRadius", &CHotSpot::m_CircleRadius);
    info.field("m_RectSize", &CHotSpot::m_RectSize);
    info.field("m_PolyPoints", &CHotSpot::m_PolyPoints);
    info.field("m_OnClickMessages", &CHotSpot::m_OnClickMessages);
    info.field("m_InternalTimer", &CHotSpot::m_InternalTimer);
    info.field("m_CirclePosition", &CHotSpot::m_CirclePosition);
    info.field("m_TempPositions", &CHotSpot::m_TempPositions);
    info.field("m_TempRect", &CHotSpot::m_TempRect);
    info.target("Enabled", &CHotSpot::Enabled);
    info.target("ProcessGenericClicks", &CHotSpot::ProcessGenericClicks);
}

ENGINE_COMPONENT(CHotSpot, void)

void CHotSpot::Enabled(std::string arguments) {
    // Any other text leaves the flag as it is.
    if (arguments == "0") m_ClickAllowed = false;
    else if (arguments == "1") m_ClickAllowed = true;
}

bool CHotSpot::hitTest(engine::Vec3 point) {
    const engine::Vec3 p = transform().position();
    switch (m_Shape) {
    case enums::_Shape::Rect: {
        // The object's position is the top left corner and the rectangle hangs below it: at (0, 0)
        // with size (100, 40) and no offset it covers x 0 to 100 and y -40 to 0. The right and top
        // borders are excluded, so two touching rectangles do not both take a point on their
        // shared border.
        m_TempRect = {p.x + m_Offset.x, p.y - m_RectSize.y + m_Offset.y, m_RectSize.x, m_RectSize.y};
        return point.x >= m_TempRect.x && point.x < m_TempRect.x + m_TempRect.width && point.y >= m_TempRect.y &&
               point.y < m_TempRect.y + m_TempRect.height;
    }
    case enums::_Shape::Circle: {
        m_CirclePosition = {p.x + m_Offset.x, p.y + m_Offset.y, 0};
        // Click points lie in the camera's plane, wherever the camera stands in depth; the circle is
        // measured in that plane, as every other click test is.
        return engine::Vec3::distance({point.x, point.y, m_CirclePosition.z}, m_CirclePosition) <= m_CircleRadius;
    }
    case enums::_Shape::Polygon: {
        m_TempPositions.clear();
        const std::size_t n = m_PolyPoints.size();
        // Fewer than three points enclose no area.
        if (n < 3) return false;
        // The offset's x and y count twice, as content was laid out with.
        const engine::Vec3 base = p + m_Offset + engine::Vec3(m_Offset.x, m_Offset.y, 0);
        for (std::size_t i = 0; i < n; ++i) {
            const engine::Vec2 a = m_PolyPoints[i];
            // The modulo joins the last point to the first and closes the outline; a triangle
            // gives three pairs, six points.
            const engine::Vec2 b = m_PolyPoints[(i + 1) % n];
            m_TempPositions.push_back(base + engine::Vec3(a.x, a.y, 0));
            m_TempPositions.push_back(base + engine::Vec3(b.x, b.y, 0));
        }
        return insidePolygon(m_TempPositions, point);
    }
    case enums::_Shape::Graphic: {
        CBaseGraphic* graphic = m_Graphic.get();
        if (!graphic) return false;
        engine::MeshRenderer* renderer = graphic->m_Components.m_Renderer.get();
        // Falls back to a renderer on the graphic's object when the graphic holds none.
        if (!renderer) renderer = graphic->object().getComponent<engine::MeshRenderer>();
        // A flat mesh has no depth; the box is tested in x and y like every other click test.
        return renderer && renderer->bounds().contains(point);
    }
    }
    return false;
}

void CHotSpot::ProcessGenericClicks(bool /*doubleClicked*/) {
    // A message can arrive while the object is inactive; it is then ignored.
    if (!object().activeInHierarchy()) return;
    CGame_Controller* controller = CGame_Controller::Instance();
    const CGame_Controller::CTouch* touch = controller ? controller->Touch() : nullptr;
    if (!touch || touch->m_PrevState != CGame_Controller::_STATE::Pressing) return;
    if (!m_ClickAllowed || m_InternalTimer > 0) return;
    // The pause starts before the hit test, so a press that misses the shape uses it too: with a
    // timer of 0.5, a press on the shape 0.3 s after a miss is ignored.
    m_InternalTimer = m_ClickTimer;
    if (hitTest(controller->m_ConvertedPos[0]))
        Util::ProcessMessages(m_OnClickMessages, static_cast<engine::Component*>(nullptr));
}

void CHotSpot::FixedUpdate() {
    if (m_InternalTimer > 0) m_InternalTimer -= stepTime();
}

// ---- COnHover -----------------------------------------------------------------------------------

void COnHover::describe(engine::ClassInfo& info) {
    info.field("m_TouchOnly", &COnHover::m_TouchOnly);
    info.field("m_SendMessageEvery", &COnHover::m_SendMessageEvery);
    info.field("m_Sprite", &COnHover::m_Sprite);
    info.field("m_OnEnteredAreaMessages", &COnHover::m_OnEnteredAreaMessages);
    info.field("m_OnHoverMessages", &COnHover::m_OnHoverMessages);
    info.field("m_OnExistedAreaMessages", &COnHover::m_OnExistedAreaMessages);
    info.field("m_State", &COnHover::m_State);
    info.field("m_InternalTimer", &COnHover::m_InternalTimer);
    info.field("m_MousePosition", &COnHover::m_MousePosition);
}

ENGINE_COMPONENT(COnHover, void)

CGame_Controller::CTouch* COnHover::CurrentTouch() const {
    // The controller is stored only in touch mode, so without m_TouchOnly this returns null.
    CGame_Controller* controller = m_Controller.get();
    if (!controller || m_CurrentTouch < 0) return nullptr;
    return &controller->TouchData(m_CurrentTouch);
}

void COnHover::send(MessageList& list) { Util::ProcessMessages(list, m_Sprite.get()); }

void COnHover::leave() {
    // The state changes before the list goes out, so a receiver that reads it already sees
    // Outside.
    m_CurrentTouch = -1;
    m_State = _State::Outside;
    send(m_OnExistedAreaMessages);
}

void COnHover::Update() {
    CGame_Controller* controller = CGame_Controller::Instance();
    const bool fingerDown = controller && controller->TouchData(0).m_State != CGame_Controller::_STATE::None;

    bool test = true;
    if (m_TouchOnly) {
        // In touch mode the mouse alone does not count; the area is tested only while the first
        // finger is down.
        test = fingerDown;
        if (fingerDown) {
            m_Controller = controller;
            m_CurrentTouch = 0;
        }
    }

    const Game* game = Game::Instance();
    engine::Camera* camera =
        game && !game->m_2DCameraArray.empty() ? game->m_2DCameraArray[0].m_Camera.get() : nullptr;
    CSprite* sprite = m_Sprite.get();
    if (test && camera && sprite) {
        // A finger on the screen is the pointer while it is down.
        const engine::Input& input = engine::Input::current();
        const engine::Vec2 pointer = input.touchCount() > 0 ? input.touch(0).position : input.mousePosition();
        m_MousePosition = camera->screenToWorldPoint(engine::Vec3(pointer, 0));
        if (sprite->InternalQuadData()->IsClickWithinArea(m_MousePosition)) {
            // The frame of entering sends only the entered list; the hover list follows from the
            // next frame on.
            if (m_State == _State::Inside) {
                send(m_OnHoverMessages);
            } else {
                m_State = _State::Inside;
                send(m_OnEnteredAreaMessages);
            }
        } else if (!m_TouchOnly && m_State == _State::Inside) {
            // Moving off the sprite ends the hover only outside touch mode; in touch mode it lasts
            // until the finger is lifted.
            leave();
        }
    }

    // Stands outside the block above because a lifted finger skips the area test.
    if (m_TouchOnly && m_State == _State::Inside && !fingerDown) leave();
}

void COnHover::FixedUpdate() {
    // Zero or less turns the repeating off.
    if (m_SendMessageEvery <= 0) return;
    m_InternalTimer -= stepTime();
    if (m_InternalTimer > 0) return;
    send(m_State == _State::Outside ? m_OnExistedAreaMessages : m_OnEnteredAreaMessages);
    // Reloaded in full instead of carrying the remainder, so the interval rounds up to whole
    // steps: 0.05 with steps of 0.02 sends every third step.
    m_InternalTimer = m_SendMessageEvery;
}
