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
