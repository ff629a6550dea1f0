#include "audio/sound.h"

#include "audio/audio_library.h"
#include "engine/numbers.h"
#include "engine/runtime.h"

void CSound::describe(engine::ClassInfo& info) {
    info.field("m_ResourceName", &CSound::m_ResourceName);
    info.field("m_PlayOnCreate", &CSound::m_PlayOnCreate);
    info.field("m_PlayOnEnable", &CSound::m_PlayOnEnable);
    info.field("m_Loop", &CSound::m_Loop);
    info.field("m_AutoPlay", &CSound::m_AutoPlay);
    info.field("m_Volume", &CSound::m_Volume);
    info.field("m_TimeBeforePlay", &CSound::m_TimeBeforePlay);
    info.target("Play", &CSound::Play);
}

ENGINE_COMPONENT(CSound, CSoundNode)

void CSound::Start() {
    if (m_PlayOnCreate) m_StartAudio = true;
}

void CSound::OnEnable() {
    if (m_PlayOnEnable) m_StartAudio = true;
    CSoundNode::OnEnable();
}

void CSound::FixedUpdate() {
    if (!m_StartAudio) return;
    engine::Runtime* runtime = engine::Runtime::current();
    m_InternalTimer += runtime ? runtime->fixedDeltaTime() : 0.0f;
    if (m_InternalTimer < m_TimeBeforePlay) return;
    // Until the library has registered and holds a playable item of that name, try again next step.
    CAudioLibrary* library = CAudioLibrary::Instance();
    if (!library) return;
    const CAudioLibrary::CAudioItem* item = library->GetItemFromLibrary(m_ResourceName, CAudioLibrary::_AudioType::SFX);
    if (!item || !item->m_AudioFile) return;
    PlayAudio();
    m_StartAudio = false;
}

void CSound::Play(const std::string& arguments) {
    m_ResourceName = arguments;
    PlayAudio();
}

void CSound::PlayAudio() {
    CAudioLibrary* library = CAudioLibrary::Instance();
    if (!library) return;
    library->Play(m_ResourceName + "," + (m_Loop ? "1," : "0,") + (m_AutoPlay ? "1," : "0,") +
                  engine::formatNumber(m_Volume));
}
