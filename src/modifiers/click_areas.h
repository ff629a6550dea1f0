#pragma once
// Click areas without a visible button:
// - CHotSpot turns an invisible rectangle, circle, polygon or a graphic's bounds into a target of
//   the click routing ("ProcessGenericClicks" from a click list), with a cool-down after each press;
// - COnHover reports the pointer (or the first touch) entering, staying over and leaving a sprite.
#include "core/enums.h"
#include "core/game_controller.h"
#include "core/messages.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/registry.h"

#include <string>
#include <vector>

class CBaseGraphic;
class CSprite;

// Even-odd crossing rule in x and y over a polygon's corners given as edge pairs (a, b).
bool insidePolygon(const std::vector<engine::Vec3>& edges, engine::Vec3 p);

class CHotSpot : public engine::Behaviour {
public:
    bool m_ClickAllowed = true;
    float m_ClickTimer = 0.15f;  // cool-down in seconds started by each tested press
    enums::_Shape m_Shape = enums::_Shape::Rect;
    engine::Vec3 m_Offset;  // of the area from the object's world position
    engine::Ref<CBaseGraphic> m_Graphic;  // the Graphic shape's area
    float m_CircleRadius = 32;
    engine::Vec2 m_RectSize{64, 64};
    std::vector<engine::Vec2> m_PolyPoints;  // corners relative to the object
    MessageList m_OnClickMessages;
    float m_InternalTimer = 0;  // cool-down left
    engine::Vec3 m_CirclePosition;
    std::vector<engine::Vec3> m_TempPositions;  // the polygon's world corners as edge pairs
    engine::Rect m_TempRect;

    static void describe(engine::ClassInfo& info);

    // Message target: exactly "0" stops testing presses, exactly "1" resumes.
    void Enabled(std::string arguments);
    // The click message. A press is tested once, in the frame the finger went down: the routing
    // repeats the message every frame while a finger is held and on the release frame, when the
    // controller has already cleared the point.
    void ProcessGenericClicks(bool doubleClicked);

    // Whether a world point lies in the area, from the object's current place.
    bool hitTest(engine::Vec3 point);

    void FixedUpdate() override;
};

class COnHover : public engine::Behaviour {
public:
    enum class _State { Outside = 0, Inside = 1 };

    bool m_TouchOnly = false;
    float m_SendMessageEvery = 0;  // seconds; 0: no repeats
    engine::Ref<CSprite> m_Sprite;  // the area, and the sender of every list
    MessageList m_OnEnteredAreaMessages;
    MessageList m_OnHoverMessages;
    MessageList m_OnExistedAreaMessages;
    _State m_State = _State::Outside;
    float m_InternalTimer = 0;
    engine::Vec3 m_MousePosition;  // the last world point tested

    static void describe(engine::ClassInfo& info);

    // The touch slot being followed, or null.
    CGame_Controller::CTouch* CurrentTouch() const;

    void Update() override;
    void FixedUpdate() override;

private:
    void send(MessageList& list);
    void leave();

    // The followed slot is kept by index: the controller owns the slots.
    engine::Ref<CGame_Controller> m_Controller;
    int m_CurrentTouch = -1;
};

ENGINE_ENUM(COnHover::_State, {"Outside", 0}, {"Inside", 1})
