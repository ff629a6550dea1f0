#pragma once
// CSound: plays one item of the audio library a set time after its scene object starts or is
// enabled (for example the music at start-up). The delay counts only towards the first play;
// arming it again later plays at the next physics step.
#include "core/bases.h"
#include "engine/registry.h"

#include <string>

class CSound : public CSoundNode {
public:
    std::string m_ResourceName;  // the library item to play
    bool m_PlayOnCreate = false;  // arm when the component starts
    bool m_PlayOnEnable = false;  // arm each time it is enabled
    bool m_Loop = false;
    bool m_AutoPlay = true;
    float m_Volume = 1;
    float m_TimeBeforePlay = 1;  // seconds

    static void describe(engine::ClassInfo& info);

    void Start() override;
    void OnEnable() override;
    void FixedUpdate() override;

    // Message target: the text becomes the item for good and is requested at once.
    void Play(const std::string& arguments);
    // Sends "name,loop,autoplay,volume" to the library's Play.
    void PlayAudio();

    bool armed() const { return m_StartAudio; }

private:
    bool m_StartAudio = false;
    float m_InternalTimer = 0;  // seconds armed, from the first arming on
};
