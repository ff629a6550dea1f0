#pragma once
// CQuadButton: the button record every sprite carries. The click message reaches the sprite
// through the click lists; the sprite tests the touches against its rendered bounds and its button
// decides by type whether this is a click or a release, checks its locks, guards and rules, keeps
// the shared click state on Game, sends its message lists and asks the audio library for the click
// sound ("name,0,1,volume", "." decimals).
#include "core/messages.h"
#include "engine/object.h"
#include "engine/registry.h"

#include <functional>
#include <string>

class CSprite;

enum class _ButtonType {
    None = 0,
    Single = 1,
    RemoteClickOnly = 2,
    UIBlocker = 3,
    DoubleClick = 4,
    Swipe = 5,
    Continuous = 6,
    External = 7,
};
ENGINE_ENUM(_ButtonType, {"None", 0}, {"Single", 1}, {"RemoteClickOnly", 2}, {"UIBlocker", 3},
            {"DoubleClick", 4}, {"Swipe", 5}, {"Continuous", 6}, {"External", 7})

class CQuadButton {
public:
    class CAudioSettings {
    public:
        std::string m_Audio;  // empty: no sound
        float m_Volume = 0.3f;

        static void describe(engine::ClassInfo& info);
    };

    _ButtonType m_ButtonType = _ButtonType::None;
    CAudioSettings m_AudioSettings;
    int m_RuleCount = 0;  // editing aid
    float m_MaxClickTime = 0.25f;  // the repeat guard after a click, seconds
    MessageList m_Rules;
    MessageList m_OnClick;
    MessageList m_OnRelease;
    engine::Ref<CSprite> m_Quad;  // the owning sprite, set by its generation
    float m_DisableClickTimer = 0;
    float m_InternalClickTime = 0;
    bool m_ClickEnabled = true;
    engine::Ref<engine::SceneObject> m_ClickOffset;

    static void describe(engine::ClassInfo& info);

    // Finds the audio library (by default its registered instance, null before it has started);
    // the click sound request goes to its "Play" target. Replaceable by tests.
    static std::function<engine::Component*()> s_FindAudioLibrary;
    static engine::Component* DefaultAudioLibrary();

    void InternalClickTime(float seconds) { m_InternalClickTime = seconds; }
    // True when the click was handled.
    bool Click(bool doubleClicked);
    // Sends m_OnClick without checks for the clicking types.
    void ForceClickMessages();
    // Counts the repeat guard down by the step time, stopping at 0.
    void UpdateClickTimer(float stepTime);
    // The text of the click sound request: name + ",0,1," + volume.
    std::string ClickSoundArguments() const;

private:
    void PlaySound();
};
