#pragma once
// The settings screens: the in-game settings dialog CSettingsDialog (with the Klondike draw-mode
// toggle), the title settings dialog CTitleSettings, and the sound switch CAudioCheck, which turns
// the audio library on or off from the stored flag "audioenabled" and shows the matching button.
// Both dialogs hand theme choices to the hub's theme store and sound choices to the hub's sound
// check, and hold the click lists beneath them off while they are up.
#include "engine/object.h"
#include "engine/registry.h"

#include <string>

class CFadeGraphicsArray;
class CToggleFlip;
class GDPRConsent;

// The in-game settings dialog. Its Klondike-only object (the draw-mode toggle) shows only while
// the current table is Klondike.
class CSettingsDialog : public engine::Behaviour {
public:
    engine::Ref<engine::SceneObject> m_SolitaireObject;  // settings of the Klondike table only
    engine::Ref<CFadeGraphicsArray> m_FadeComp;
    engine::Ref<CToggleFlip> m_ToggleFlipComp;      // the draw-mode toggle, with its own key
    engine::Ref<CToggleFlip> m_AudioOnOffFlipComp;  // the sound toggle

    static void describe(engine::ClassInfo& info);

    // Message targets shared by both dialogs (the argument is a decimal id); they reach the hub's
    // theme store and sound check when the hub has them.
    void SetCardTheme(std::string id);
    void SetBackgroundTheme(std::string id);
    void SetCardFrontTheme(std::string id);
    // The hub's sound check follows the sound toggle ("1" on, "0" off).
    void ToggleVolume();
    void FadeOff();
    // Both toggles take their stored state, then the sound check follows the sound toggle.
    void ForceLoad();

    // Up: the hub's HUD, main and game-type lists off. Down: back on, and the help manager forgets
    // its open page.
    void OnEnable() override;
    void OnDisable() override;
};

// The settings dialog of the title screen; it also offers the button that reopens the consent
// form while consent is required.
class CTitleSettings : public engine::Behaviour {
public:
    engine::Ref<CFadeGraphicsArray> m_FadeComp;
    engine::Ref<CToggleFlip> m_AudioOnOffFlipComp;  // the sound toggle
    engine::Ref<engine::SceneObject> m_ConsentButton;
    engine::Ref<GDPRConsent> m_GDPRConsentComp;

    static void describe(engine::ClassInfo& info);

    void SetCardTheme(std::string id);
    void SetBackgroundTheme(std::string id);
    void SetCardFrontTheme(std::string id);
    void ToggleVolume();
    // The sound toggle takes its stored state, then the sound check follows it.
    void ForceLoad();

    // Up: the hub's HUD, main, game-type and title lists off, then ForceLoad. Down: the lists back
    // on, and the help manager forgets its open page.
    void OnEnable() override;
    void OnDisable() override;
    // The consent button follows the consent requirement; without a consent component it is left
    // as it is.
    void FixedUpdate() override;
};

class CAudioCheck : public engine::Behaviour {
public:
    engine::Ref<engine::SceneObject> m_AudioOnButtonOn;   // shown while sound is on
    engine::Ref<engine::SceneObject> m_AudioOnButtonOff;  // shown while sound is off

    static void describe(engine::ClassInfo& info);

    // The stored flag through SetAudioVolume, then the matching button; a missing or other flag
    // leaves the buttons alone.
    void CheckAudio();
    // "1" switches sound on (volumes 0.3), "0" off; anything else is only logged.
    void SetAudioVolume(std::string value);
    // true: the button of the stored flag ("1" on, anything else off); false: both hidden.
    void ShowAudioButton(bool show);

    // Once, in the first physics step that finds the user data loaded.
    void FixedUpdate() override;

    bool Initialised() const { return m_Initialised; }

private:
    void ShowButtons(bool on);

    bool m_Initialised = false;
};
