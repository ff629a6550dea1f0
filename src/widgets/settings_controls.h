#pragma once
// Settings controls that keep their value in the player preferences under a key that scene data
// gives each instance: the slider CSlider (number text), the switches CToggleFlip and CToggle and
// the tick box CCheckBox ("1"/"0"), the radio group CRadioButton, and the text field CEditBox (the
// typed text, entered through the on-screen keyboard). Every write is followed by a save.
#include "core/enums.h"
#include "core/messages.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/registry.h"
#include "platform/keyboard.h"

#include <memory>
#include <string>
#include <vector>

class CSprite;
class CMoveToTargetAnimation;
class CBaseBitmapFont;

// A number picked by dragging on a bar; each whole value owns an equal share of the bar.
class CSlider : public engine::Behaviour {
public:
    enums::_DIRECTION m_Axis = enums::_DIRECTION::Horizontal;  // only x is used
    std::string m_PlayerPrefVar;                                // empty: nothing is stored
    bool m_WholeNumbers = true;
    bool m_Snap = true;
    bool m_Visible = true;
    bool m_SliderEnabled = true;
    float m_ActualValue = 0;
    engine::Vec2 m_SliderPadding;
    engine::Vec2 m_MinMaxValues{0, 100};
    engine::Ref<CSprite> m_SliderBar;
    engine::Ref<CSprite> m_SliderDisc;
    engine::Ref<CBaseBitmapFont> m_Label;
    std::vector<engine::Ref<engine::SceneObject>> m_SliderObjects;
    std::vector<float> m_SliderValues;
    MessageList m_OnSliderRules;  // kept for the scene wiring; not evaluated
    MessageList m_OnValueChangeMessages;

    static void describe(engine::ClassInfo& info);

    // One load step now (the stored value, clamped, stored back, redrawn).
    void ForceLoad();
    // Message target: a decimal number, cut when whole numbers are on; stored and redrawn. Text
    // that is not a number fails the call.
    void SetValue(std::string text);
    void SetValue(float value);
    void Show(std::string text);
    void Enable(std::string text);
    void UpdateDoubleClickVar(std::string text);
    void ProcessGenericClicks(bool doubleClicked);
    // m_SliderValues[whole value]; the value itself when that entry does not exist.
    float GetActualSliderValue() const;
    void SetMaxValue(float value) { m_MinMaxValues.y = value; }
    void ProcessUpdateMessages();

    void OnEnable() override;
    void FixedUpdate() override;

    int InitialiseCounter() const { return m_InitialiseCounter; }

private:
    void LoadStep();
    void StoreValue();
    void Redraw();
    float BarWidth() const;

    engine::Vec3 m_OriginalPosition;
    int m_InitialiseCounter = 5;
    float m_PreviousValue = 0;
};

// An on/off switch whose disc is carried between two places by a move animation.
class CToggleFlip : public engine::Behaviour {
public:
    enum class _State { Idle = 0, On = 1, Off = 2, AnimatingOn = 3, AnimatingOff = 4 };

    bool m_CurrentState = false;
    std::string m_PlayerPrefVar;
    engine::Ref<engine::SceneObject> m_Disc;
    engine::Ref<engine::SceneObject> m_OnPosition;
    engine::Ref<engine::SceneObject> m_OffPosition;
    engine::Ref<CMoveToTargetAnimation> m_TransformAnimComp;
    _State m_State = _State::Idle;
    MessageList m_OnToggleOnMessages;
    MessageList m_OnToggleOffMessages;
    MessageList m_OnToggleMessages;

    static void describe(engine::ClassInfo& info);

    void ForceLoad();
    void Toggle();
    void AnimFinished() { m_State = _State::Idle; }

    void OnEnable() override;
    void FixedUpdate() override;

private:
    void PlaceDisc();
    void Store(const char* value);

    bool m_Initialised = false;
    int m_InitialPositionUpdate = 10;
};

// An on/off switch whose knob slides between two points by itself.
class CToggle : public engine::Behaviour {
public:
    enum class _State { Idle = 0, On = 1, Off = 2, AnimatingOn = 3, AnimatingOff = 4 };

    _State m_State = _State::Idle;
    float m_Speed = 1;  // fraction of the way per second
    engine::Ref<engine::SceneObject> m_OnPoint;
    engine::Ref<engine::SceneObject> m_OffPoint;
    engine::Ref<engine::SceneObject> m_Toggle;  // the knob
    std::string m_PlayerPrefVar;
    MessageList m_OnToggleOnMesages;
    MessageList m_OnToggleOffMesages;

    static void describe(engine::ClassInfo& info);

    // Message targets; the argument is not read.
    void Toggle(std::string text);
    void Set(std::string text);

    void OnEnable() override;
    void FixedUpdate() override;

    float InternalTimer() const { return m_InternalTimer; }

private:
    void Store(const char* value);
    void PlaceKnob(engine::Vec3 world);

    engine::Vec3 m_OnOffDirection;
    float m_InternalTimer = 0;
    int m_SetCounter = 10;
};

class CRadioButton;

// A tick box, optionally one of a radio group.
class CCheckBox : public engine::Behaviour {
public:
    engine::Ref<engine::SceneObject> m_Tick;
    engine::Ref<CRadioButton> m_RadioButtonComp;
    std::string m_PlayerPrefVar;
    bool m_InitialValue = false;  // the checked state
    MessageList m_OnCheckedMessages;
    MessageList m_OnUnCheckedMessages;
    MessageList m_OnToggleMessages;

    static void describe(engine::ClassInfo& info);

    bool Checked() const { return m_InitialValue; }
    void Toggle();
    void SetToggle(std::string text);
    void IsChecked(bool checked);
    void ForceLoad(bool processMessages);
    void ProcessMessages(bool toggleMessages);

    void FixedUpdate() override;

private:
    void Load();
    void Redraw();

    bool m_Initialised = false;
};

class CRadioButton : public engine::Behaviour {
public:
    std::vector<engine::Ref<CCheckBox>> m_CheckBoxArray;

    static void describe(engine::ClassInfo& info);

    // Every box of the group unchecked in list order, then the given one checked.
    void CheckAndSelect(CCheckBox* checkBox);
};

// Base of controls that take the keyboard.
class CBaseUIComponent : public engine::Behaviour {
public:
    bool m_IsFocus = false;

    static void describe(engine::ClassInfo& info);
};

// A text field filled from the on-screen keyboard.
class CEditBox : public CBaseUIComponent {
public:
    enum class _Type { Default = 0, LettersAndNumbers = 1, LettersOnly = 2, NumbersOnly = 3 };

    struct CTextSettings {
        _Type m_Type = _Type::Default;
        std::string m_Text;
        engine::Vec2 m_MinMaxValues{-1, -1};  // whole-number limits of NumbersOnly

        static void describe(engine::ClassInfo& info);
    };

    bool m_ClearEdit = true;
    bool m_ClearOnFinish = false;
    bool m_UnfocusOnReturn = true;
    std::string m_OnErrorDefaultValue;
    int m_MaxCharacters = 19;  // passed to the keyboard as its length limit
    float m_BackSpaceClickTimer = 0.1f;
    float m_DefaultClickTimer = 0.025f;
    bool m_SetTextOnInitialise = true;
    std::string m_PlayerPrefVar;
    engine::Ref<CBaseBitmapFont> m_Label;
    CTextSettings m_TextSettings;
    MessageList m_OnEditMessages;
    MessageList m_OnFinishMessages;
    MessageList m_OnEmptyFinishStringMessages;

    static void describe(engine::ClassInfo& info);

    void Edit();
    void ClearEditBox();
    void SetText(std::string text);
    void ForceOnFinishMessagesMessages();
    void ForceLoad();

    const std::string& Text() const { return m_TextSettings.m_Text; }

    void FixedUpdate() override;
    void Update() override;

private:
    void Load();

    std::string m_OriginalText;
    float m_KeyClick = 0;
    bool m_Initialised = false;
    std::shared_ptr<engine::KeyboardEntry> m_Keyboard;
};

ENGINE_ENUM(CToggleFlip::_State, {"Idle", 0}, {"On", 1}, {"Off", 2}, {"AnimatingOn", 3}, {"AnimatingOff", 4})
ENGINE_ENUM(CToggle::_State, {"Idle", 0}, {"On", 1}, {"Off", 2}, {"AnimatingOn", 3}, {"AnimatingOff", 4})
ENGINE_ENUM(CEditBox::_Type, {"Default", 0}, {"LettersAndNumbers", 1}, {"LettersOnly", 2}, {"NumbersOnly", 3})
