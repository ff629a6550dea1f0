#include "shell/settings.h"

#include "audio/audio_library.h"
#include "core/meta_data.h"
#include "core/util.h"
#include "engine/preferences.h"

ENGINE_COMPONENT(CAudioCheck, void)

namespace {

const char* const kAudioEnabledKey = "audioenabled";

std::string storedAudioFlag() {
    engine::Preferences* prefs = engine::Preferences::current();
    return prefs ? prefs->getString(kAudioEnabledKey, "") : std::string();
}

void setActive(const engine::Ref<engine::SceneObject>& ref, bool active) {
    if (engine::SceneObject* obj = ref.get()) obj->setActive(active);
}

}  // namespace

// ---- CAudioCheck ---------------------------------------------------------------------------------

void CAudioCheck::describe(engine::ClassInfo& info) {
    info.field("m_AudioOnButtonOn", &CAudioCheck::m_AudioOnButtonOn);
    info.field("m_AudioOnButtonOff", &CAudioCheck::m_AudioOnButtonOff);
    info.target("CheckAudio", &CAudioCheck::CheckAudio);
    info.target("SetAudioVolume", &CAudioCheck::SetAudioVolume);
    info.target("ShowAudioButton", &CAudioCheck::ShowAudioButton);
}

void CAudioCheck::FixedUpdate() {
    if (m_Initialised) return;
    CMetaData* data = CMetaData::Instance();
    if (!data || !data->IsDataLoaded()) return;
    m_Initialised = true;
    CheckAudio();
}

void CAudioCheck::CheckAudio() {
    const std::string value = storedAudioFlag();
    SetAudioVolume(value);
    if (value == "1")
        ShowButtons(true);
    else if (value == "0")
        ShowButtons(false);
}

void CAudioCheck::SetAudioVolume(std::string value) {
    Util::Log(this, "Volume: " + value, &object(), Logging::_LogType::General);
    CAudioLibrary* library = CAudioLibrary::Instance();
    if (value == "1") {
        if (library) library->EnableAudio("1,0.3");
    } else if (value == "0") {
        if (library) library->EnableAudio("0,0.0");
    }
}

void CAudioCheck::ShowAudioButton(bool show) {
    if (!show) {
        setActive(m_AudioOnButtonOn, false);
        setActive(m_AudioOnButtonOff, false);
        return;
    }
    ShowButtons(storedAudioFlag() == "1");
}

void CAudioCheck::ShowButtons(bool on) {
    setActive(m_AudioOnButtonOn, on);
    setActive(m_AudioOnButtonOff, !on);
}
