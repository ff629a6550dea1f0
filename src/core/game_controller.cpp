/*
 * Turns raw touches, and the mouse once its source is created, into per-finger slot states. Start
 * wires the touch source's handlers back to the controller and registers Poll with the runtime. In
 * a poll the sources call Pressing, PressingWithDirection and Released, which write m_State; the
 * controller then copies m_State to m_PrevState and moves m_State one step on, so the two stages
 * must keep that order. The sources hold no slots of their own: they work on the controller's
 * array, and m_Touch and m_TouchError point into it.
 */
#include "core/game_controller.h"

#include "engine/input.h"
#include "engine/runtime.h"

#include <algorithm>

namespace {

using State = CGame_Controller::_STATE;

bool held(State s) { return s == State::Pressing || s == State::Swiping; }

template <class List>
void removeHandler(List& list, int id) {
    list.erase(std::remove_if(list.begin(), list.end(), [id](const auto& e) { return e.first == id; }), list.end());
}

}  // namespace

void CGame_Controller::CTouch::describe(engine::ClassInfo& info) {
    info.field("m_iID", &CTouch::m_iID);
    info.field("m_vPosition", &CTouch::m_vPosition);
    info.field("m_fLife", &CTouch::m_fLife);
    info.field("m_State", &CTouch::m_State);
    info.field("m_PrevState", &CTouch::m_PrevState);
    info.field("m_bError", &CTouch::m_bError);
    info.field("m_fHeldFor", &CTouch::m_fHeldFor);
    info.field("m_fDistance", &CTouch::m_fDistance);
    info.field("m_vDirection", &CTouch::m_vDirection);
    info.field("m_iTapCount", &CTouch::m_iTapCount);
    info.field("m_StartPosition", &CTouch::m_StartPosition);
}

// ---- sources ---------------------------------------------------------------------------------------

int TouchInput::AddPressHandler(PressHandler h) {
    // The id is stored, then returned before it steps, so the three handlers Start adds get 1, 2
    // and 3.
    m_Press.emplace_back(m_NextId, std::move(h));
    return m_NextId++;
}

int TouchInput::AddPressWithDirectionHandler(PressWithDirectionHandler h) {
    m_PressWithDirection.emplace_back(m_NextId, std::move(h));
    return m_NextId++;
}

int TouchInput::AddReleasedHandler(ReleasedHandler h) {
    m_Released.emplace_back(m_NextId, std::move(h));
    return m_NextId++;
}

// The three lists draw ids from one counter, so an id matches at most one entry; an unknown id
// removes nothing.
void TouchInput::RemoveHandler(int id) {
    removeHandler(m_Press, id);
    removeHandler(m_PressWithDirection, id);
    removeHandler(m_Released, id);
}

CGame_Controller::CTouch* TouchInput::Poll(std::vector<CGame_Controller::CTouch>& slots, bool allowSwipe) {
    CGame_Controller::CTouch* inHand = nullptr;
    try {
        for (const engine::Touch& touch : engine::Input::current().touches()) {
            // The finger id is the slot index, so with ten slots a finger with id 10 is skipped.
            if (touch.fingerId < 0 || touch.fingerId >= static_cast<int>(slots.size())) continue;
            CGame_Controller::CTouch& slot = slots[static_cast<std::size_t>(touch.fingerId)];
            inHand = &slot;
            // Whole pixels, truncated toward zero.
            const int x = static_cast<int>(touch.position.x);
            const int y = static_cast<int>(touch.position.y);
            // A slot still held ignores a second Began. Released is accepted as well as None
            // because ClearTouch can leave that state between polls.
            if (touch.phase == engine::TouchPhase::Began &&
                (slot.m_State == State::Released || slot.m_State == State::None)) {
                // Handlers must not add or remove handlers here, since that could invalidate the
                // list being walked.
                for (auto& [id, h] : m_Press) h(slot, x, y, allowSwipe);
            }
            if (allowSwipe &&
                (touch.phase == engine::TouchPhase::Moved || touch.phase == engine::TouchPhase::Stationary) &&
                held(slot.m_State)) {
                for (auto& [id, h] : m_PressWithDirection) h(slot, touch.deltaPosition, x, y);
                // PressingWithDirection leaves the slot Pressing. Without this line the controller
                // would take each move for a new press and reset m_StartPosition, so the drag
                // distance would stay 0.
                slot.m_State = State::Swiping;
            }
            if (touch.phase == engine::TouchPhase::Ended && held(slot.m_State)) {
                for (auto& [id, h] : m_Released) h(slot, touch.tapCount);
            }
            // A touch the platform cancels is not reported.
        }
    } catch (...) {
        // An exception ends the poll for the remaining touches too; changes already made to
        // earlier slots stand.
        engine::Runtime::reportSwallowed(nullptr, "touch poll");
        if (inHand) inHand->m_bError = true;
        return inHand;
    }
    return nullptr;
}

int MouseInput::AddPressHandler(PressHandler h) {
    m_Press.emplace_back(m_NextId, std::move(h));
    return m_NextId++;
}

int MouseInput::AddReleasedHandler(ReleasedHandler h) {
    m_Released.emplace_back(m_NextId, std::move(h));
    return m_NextId++;
}

void MouseInput::RemoveHandler(int id) {
    removeHandler(m_Press, id);
    removeHandler(m_Released, id);
}

CGame_Controller::CTouch* MouseInput::Poll(std::vector<CGame_Controller::CTouch>& slots, bool allowSwipe) {
    if (slots.empty()) return nullptr;
    CGame_Controller::CTouch& slot = slots[0];
    try {
        const engine::Input& input = engine::Input::current();
        // The press is reported on every frame the button is down, not just the first; Pressing
        // tells the two apart by the slot's state.
        if (input.mouseButton(0)) {
            const engine::Vec2 p = input.mousePosition();
            for (auto& [id, h] : m_Press) h(slot, static_cast<int>(p.x), static_cast<int>(p.y), allowSwipe);
        } else if (input.mouseButtonUp(0)) {
            for (auto& [id, h] : m_Released) h(slot, 0);
        }
    } catch (...) {
        engine::Runtime::reportSwallowed(nullptr, "mouse poll");
        slot.m_bError = true;
        return &slot;
    }
    return nullptr;
}

// ---- the controller --------------------------------------------------------------------------------

CGame_Controller::CGame_Controller() { makeSlots(); }

// Defined where TouchInput and MouseInput are complete types, which unique_ptr needs to delete
// them.
CGame_Controller::~CGame_Controller() = default;

void CGame_Controller::describe(engine::ClassInfo& info) {
    info.field("m_iTouchCount", &CGame_Controller::m_iTouchCount);
    info.field("m_AllowSwipe", &CGame_Controller::m_AllowSwipe);
    info.field("m_InputEnabled", &CGame_Controller::m_InputEnabled);
    info.field("m_Released", &CGame_Controller::m_Released);
    info.target("Enable", &CGame_Controller::Enable);
}

// The two pointers refer to slots, so they are dropped when the slots are reset. Each m_iID must
// equal its index, because Poll uses it to index m_ConvertedPos.
void CGame_Controller::makeSlots() {
    m_BaseTouch.assign(kSlots, CTouch{});
    for (int i = 0; i < kSlots; ++i) m_BaseTouch[static_cast<std::size_t>(i)].m_iID = i;
    m_ClickedPosition.fill({});
    m_ConvertedPos.fill({});
    m_Touch = nullptr;
    m_TouchError = nullptr;
}

void CGame_Controller::Start() {
    m_Instance = this;
    makeSlots();
    m_pTouchInput = std::make_unique<::TouchInput>();
    m_pTouchInput->AddPressHandler([this](CTouch& s, int x, int y, bool a) { Pressing(s, x, y, a); });
    m_pTouchInput->AddPressWithDirectionHandler(
        [this](CTouch& s, engine::Vec2 d, int x, int y) { PressingWithDirection(s, d, x, y); });
    m_pTouchInput->AddReleasedHandler([this](CTouch& s, int taps) { Released(s, taps); });
    // Click routing and every other reader of the slots run in the frame update; the poll runs
    // before all of them, so they see this frame's touches whatever the scene order.
    if (engine::Runtime* runtime = engine::Runtime::current()) runtime->addInputPoll(*this, [this] { Poll(); });
}

void CGame_Controller::MouseInput() {
    // The leading :: is needed: inside the class, MouseInput names this method and hides the type.
    m_pMouseInput = std::make_unique<::MouseInput>();
    m_pMouseInput->AddPressHandler([this](CTouch& s, int x, int y, bool a) { Pressing(s, x, y, a); });
    m_pMouseInput->AddReleasedHandler([this](CTouch& s, int taps) { Released(s, taps); });
}

void CGame_Controller::Poll() {
    m_TouchError = nullptr;
    if (!m_InputEnabled) return;

    if (m_pMouseInput)
        if (CTouch* failed = m_pMouseInput->Poll(m_BaseTouch, m_AllowSwipe)) m_TouchError = failed;
    if (m_pTouchInput)
        if (CTouch* failed = m_pTouchInput->Poll(m_BaseTouch, m_AllowSwipe)) m_TouchError = failed;

    m_iTouchCount = HowManyTouches();

    for (CTouch& slot : m_BaseTouch) {
        // Readers get the state the sources just wrote, while m_State is already a step ahead: on
        // the press frame m_PrevState is Pressing and m_State is Swiping.
        slot.m_PrevState = slot.m_State;
        switch (slot.m_State) {
        case State::Pressing:
            slot.m_State = State::Swiping;
            // Fixes the point drags are measured from: a press at (100, 200) now at (103, 204)
            // gives a distance of 5.
            slot.m_StartPosition = slot.m_vPosition;
            break;
        case State::Swiping:
            slot.m_fDistance = (slot.m_vPosition - slot.m_StartPosition).length();
            break;
        case State::Released:
            slot.m_State = State::None;
            slot.m_fDistance = 0;
            // Released has already zeroed the position, but ClearTouch sets only the state, so its
            // slots are cleaned here.
            slot.m_vPosition = {};
            if (slot.m_iID >= 0 && slot.m_iID < kSlots) m_ConvertedPos[static_cast<std::size_t>(slot.m_iID)] = {};
            break;
        case State::Started:
        case State::None:
            break;
        }
    }
    // Chosen after the states advance, so a slot released in this poll is not the current touch.
    m_Touch = GetFirstTouch();
}

CGame_Controller::CTouch& CGame_Controller::TouchData(int id) {
    const int last = static_cast<int>(m_BaseTouch.size()) - 1;
    // Id 12 gives slot 9 and -1 gives slot 0. The clamp needs a non-empty array, which the
    // constructor provides through makeSlots.
    return m_BaseTouch[static_cast<std::size_t>(std::clamp(id, 0, last))];
}

void CGame_Controller::GetPosition(int id, engine::Vec2& out) { out = TouchData(id).m_vPosition; }

int CGame_Controller::HowManyTouches() const {
    return static_cast<int>(std::count_if(m_BaseTouch.begin(), m_BaseTouch.end(), [](const CTouch& t) { return t.Held(); }));
}

// The lowest held finger id wins, even if another finger went down earlier.
CGame_Controller::CTouch* CGame_Controller::GetFirstTouch() {
    for (CTouch& slot : m_BaseTouch)
        if (slot.Held()) return &slot;
    return nullptr;
}

bool CGame_Controller::HaveWeAnyTouches() const { return HowManyTouches() > 0; }

// The next poll shows readers a normal Released frame, but the Released handler does not run, so
// m_Released and the tap count stay unchanged. A finger still down is then ignored until it begins
// a new touch.
void CGame_Controller::ClearTouch(CTouch& slot) { slot.m_State = State::Released; }

// Unlike ClearTouch, this skips the Released frame, so readers see no release. Polling itself is
// switched by Enable.
void CGame_Controller::ClearAndDisable(float) {
    m_Touch = nullptr;
    for (CTouch& slot : m_BaseTouch) {
        slot.m_State = State::None;
        slot.m_PrevState = State::None;
    }
}

void CGame_Controller::Enable(std::string text) { m_InputEnabled = text != "0"; }

void CGame_Controller::Pressing(CTouch& slot, int x, int y, bool) {
    slot.m_fHeldFor = 0;
    slot.m_vPosition = {static_cast<float>(x), static_cast<float>(y)};
    // A mouse held for three frames gives Pressing, then Swiping twice, because Poll has moved the
    // slot on in between.
    slot.m_State = held(slot.m_State) ? State::Swiping : State::Pressing;
}

void CGame_Controller::PressingWithDirection(CTouch& slot, engine::Vec2 direction, int x, int y) {
    slot.m_State = State::Pressing;
    if (const engine::Runtime* runtime = engine::Runtime::current()) slot.m_fHeldFor += runtime->deltaTime();
    slot.m_vDirection = direction;
    slot.m_vPosition = {static_cast<float>(x), static_cast<float>(y)};
}

void CGame_Controller::Released(CTouch& slot, int tapCount) {
    slot.m_fHeldFor = 0;
    slot.m_State = State::Released;
    slot.m_iTapCount = tapCount;
    // The position is already zero when readers see the Released frame, so code that needs the
    // release point must keep it from an earlier frame.
    slot.m_vPosition = {};
    slot.m_StartPosition = {};
    // Stays set across polls until TouchReleased(false) is called.
    m_Released = true;
}

ENGINE_RECORD_NAMED(CGame_Controller::CTouch, "CGame_Controller.CTouch")
ENGINE_COMPONENT(CGame_Controller, void)
