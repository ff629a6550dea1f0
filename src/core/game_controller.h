#pragma once
// CGame_Controller: ten touch slots, one per finger id 0 to 9, advanced once per frame so that
// every clickable part reads the same picture of the fingers. Readers test a slot's m_PrevState:
// a press shows as one frame Pressing, then Swiping frames while the finger stays down, one frame
// Released, then None. The root object converts the held slots' positions into world points.
#include "engine/math.h"
#include "engine/object.h"
#include "engine/registry.h"

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class TouchInput;
class MouseInput;

class CGame_Controller : public engine::Behaviour {
public:
    static constexpr int kSlots = 10;

    // Started is never entered here.
    enum class _STATE { Pressing = 0, Released = 1, Started = 2, Swiping = 3, None = 4 };

    struct CTouch {
        int m_iID = 0;
        engine::Vec2 m_vPosition;  // whole pixels, origin bottom left
        float m_fLife = 0;
        _STATE m_State = _STATE::None;
        _STATE m_PrevState = _STATE::None;
        bool m_bError = false;
        float m_fHeldFor = 0;
        float m_fDistance = 0;
        engine::Vec2 m_vDirection;
        int m_iTapCount = 0;
        engine::Vec2 m_StartPosition;

        static void describe(engine::ClassInfo& info);
        bool Held() const { return m_State == _STATE::Pressing || m_State == _STATE::Swiping; }
    };

    CGame_Controller();
    ~CGame_Controller() override;

    static void describe(engine::ClassInfo& info);

    // The registered controller; null before its start step.
    static CGame_Controller* Instance() { return m_Instance.get(); }

    // ---- fields
    int m_iTouchCount = 0;
    bool m_AllowSwipe = true;
    std::unique_ptr<::MouseInput> m_pMouseInput;
    std::unique_ptr<::TouchInput> m_pTouchInput;
    std::vector<CTouch> m_BaseTouch;  // index = finger id; always ten slots
    bool m_InputEnabled = true;
    std::array<engine::Vec2, kSlots> m_ClickedPosition{};  // packed in slot order, written by Game
    std::array<engine::Vec3, kSlots> m_ConvertedPos{};     // their world points, written by Game
    CTouch* m_TouchError = nullptr;
    CTouch* m_Touch = nullptr;  // the first held slot by id, or null
    bool m_Released = false;

    // ---- properties
    int TouchCount() const { return m_iTouchCount; }
    bool AllowSwipe() const { return m_AllowSwipe; }
    void AllowSwipe(bool allow) { m_AllowSwipe = allow; }
    std::vector<CTouch>& TouchArray() { return m_BaseTouch; }
    std::array<engine::Vec2, kSlots>& ClickedPosition() { return m_ClickedPosition; }
    std::array<engine::Vec3, kSlots>& ConvertedPos() { return m_ConvertedPos; }
    CTouch* Touch() const { return m_Touch; }
    bool TouchReleased() const { return m_Released; }
    void TouchReleased(bool released) { m_Released = released; }

    // ---- operations
    // The slot of that finger id; ids at or beyond ten give the last slot, negative ids the first.
    CTouch& TouchData(int id);
    void GetPosition(int id, engine::Vec2& out);
    int HowManyTouches() const;
    CTouch* GetFirstTouch();
    bool HaveWeAnyTouches() const;
    // Marks the slot released; the next frame step ends it.
    void ClearTouch(CTouch& slot);
    // Clears the current touch and sets every slot idle (the number has no effect).
    void ClearAndDisable(float unused);
    // Message target: polling is off for exactly "0", on for anything else.
    void Enable(std::string text);
    // Creates the mouse source driving slot 0 (nothing calls it by default).
    void MouseInput();

    // Handlers the sources call.
    void Pressing(CTouch& slot, int x, int y, bool allowSwipe);
    void PressingWithDirection(CTouch& slot, engine::Vec2 direction, int x, int y);
    void Released(CTouch& slot, int tapCount);

    void Start() override;
    // Reads this frame's touches into the slots and advances their states; run by the runtime
    // before any frame update.
    void Poll();

private:
    void makeSlots();
    static inline engine::Ref<CGame_Controller> m_Instance;
};

ENGINE_ENUM(CGame_Controller::_STATE, {"Pressing", 0}, {"Released", 1}, {"Started", 2}, {"Swiping", 3},
            {"None", 4})

using PressHandler = std::function<void(CGame_Controller::CTouch&, int x, int y, bool allowSwipe)>;
using PressWithDirectionHandler = std::function<void(CGame_Controller::CTouch&, engine::Vec2 direction, int x, int y)>;
using ReleasedHandler = std::function<void(CGame_Controller::CTouch&, int tapCount)>;

// Reads the platform's touches each poll and reports presses, moves and releases to its handlers.
class TouchInput {
public:
    int AddPressHandler(PressHandler h);
    int AddPressWithDirectionHandler(PressWithDirectionHandler h);
    int AddReleasedHandler(ReleasedHandler h);
    void RemoveHandler(int id);
    // Returns the slot a read failed on, or null.
    CGame_Controller::CTouch* Poll(std::vector<CGame_Controller::CTouch>& slots, bool allowSwipe);

private:
    std::vector<std::pair<int, PressHandler>> m_Press;
    std::vector<std::pair<int, PressWithDirectionHandler>> m_PressWithDirection;
    std::vector<std::pair<int, ReleasedHandler>> m_Released;
    int m_NextId = 1;
};

// Drives slot 0 from mouse button 0.
class MouseInput {
public:
    int AddPressHandler(PressHandler h);
    int AddReleasedHandler(ReleasedHandler h);
    void RemoveHandler(int id);
    CGame_Controller::CTouch* Poll(std::vector<CGame_Controller::CTouch>& slots, bool allowSwipe);

private:
    std::vector<std::pair<int, PressHandler>> m_Press;
    std::vector<std::pair<int, ReleasedHandler>> m_Released;
    bool m_WasHeld = false;
    int m_NextId = 1;
};
