#include "audio/audio_library.h"

#include "core/logging.h"
#include "core/util.h"
#include "engine/numbers.h"
#include "engine/preferences.h"
#include "engine/runtime.h"

#include <algorithm>

namespace {

// The key the ball announcements need; not one of the library's configurable keys.
constexpr const char* kSpeechEnabledKey = "speechEnabled";

engine::Preferences* prefs() { return engine::Preferences::current(); }

// The stored text of a switch; empty when the key is missing.
std::string stored(const std::string& key) {
    engine::Preferences* p = prefs();
    return p && p->hasKey(key) ? p->getString(key) : std::string();
}

bool hasKey(const std::string& key) {
    engine::Preferences* p = prefs();
    return p && p->hasKey(key);
}

void store(const std::string& key, const std::string& value) {
    if (engine::Preferences* p = prefs()) p->setString(key, value);
}

// The ","-fields of a request; fewer than `count` is a failed request.
std::vector<std::string> fields(const std::string& arguments, std::size_t count) {
    std::vector<std::string> out = Util::Split(arguments, ',');
    if (out.size() < count)
        throw ParseError("expected " + std::to_string(count) + " fields separated by \",\"");
    return out;
}

std::uint8_t parseByte(const std::string& text) {
    int value = 0;
    if (!engine::parseInt(text, value) || value < 0 || value > 255)
        throw ParseError("\"" + text + "\" is not a number from 0 to 255");
    return static_cast<std::uint8_t>(value);
}

bool equalsIgnoringCase(const std::string& a, const std::string& b) { return Util::ToLower(a) == Util::ToLower(b); }

const CAudioLibrary::CAudioItem* findItem(const std::vector<CAudioLibrary::CAudioItem>& items,
                                          const std::string& name) {
    for (const auto& item : items)
        if (equalsIgnoringCase(item.m_Name, name)) return &item;
    return nullptr;
}

void destroyLater(engine::Object* target) {
    if (engine::Runtime* runtime = engine::Runtime::current()) runtime->destroy(target);
}

void savePreferences(const char* what) {
    engine::Preferences* p = prefs();
    if (!p) return;
    try {
        p->save();
    } catch (const engine::PreferencesError& e) {
        Util::Log(nullptr, std::string("[ CAudioLibrary: ") + what + " ] ( could not save the preferences: " + e.what() + " )",
                  nullptr, Logging::_LogType::Error);
    }
}

// How a number is announced: up to 20 by its own item, above by its tens ("40") and then its
// unit digit when that is not 0 ("3").
std::vector<std::string> spokenNumber(int value) {
    if (value <= 20) return {std::to_string(value)};
    std::vector<std::string> out{std::to_string(value / 10) + "0"};
    if (value % 10 != 0) out.push_back(std::to_string(value % 10));
    return out;
}

}  // namespace

// ---- registration ------------------------------------------------------------------------------

void CAudioLibrary::CAudioItem::describe(engine::ClassInfo& info) {
    info.field("m_Name", &CAudioItem::m_Name);
    info.field("m_AudioFile", &CAudioItem::m_AudioFile);
    info.field("m_AudioType", &CAudioItem::m_AudioType);
}

void CAudioLibrary::CAudioGroup::describe(engine::ClassInfo& info) {
    info.field("m_Name", &CAudioGroup::m_Name);
    info.field("m_Resource", &CAudioGroup::m_Resource);
}

void CAudioLibrary::describe(engine::ClassInfo& info) {
    info.field("m_VolumePlayerPrefs", &CAudioLibrary::m_VolumePlayerPrefs);
    info.field("m_SFXVolumePlayerPrefs", &CAudioLibrary::m_SFXVolumePlayerPrefs);
    info.field("m_MusicVolumePlayerPrefs", &CAudioLibrary::m_MusicVolumePlayerPrefs);
    info.field("m_SpeechVolumePlayerPrefs", &CAudioLibrary::m_SpeechVolumePlayerPrefs);
    info.field("m_InitialVolume", &CAudioLibrary::m_InitialVolume);
    info.field("m_GlobalVolume", &CAudioLibrary::m_GlobalVolume);
    info.field("m_GlobalMusicVolume", &CAudioLibrary::m_GlobalMusicVolume);
    info.field("m_GlobalSFXVolume", &CAudioLibrary::m_GlobalSFXVolume);
    info.field("m_GlobalSpeechVolume", &CAudioLibrary::m_GlobalSpeechVolume);
    // The sound lists hold live players and are not scene data.
    info.field("m_AudioItems", &CAudioLibrary::m_AudioItems);
    info.field("m_SpeechItems", &CAudioLibrary::m_SpeechItems);
    info.field("m_AudioGroups", &CAudioLibrary::m_AudioGroups);
    info.field("m_OnVolumeEnabledMessages", &CAudioLibrary::m_OnVolumeEnabledMessages);
    info.field("m_OnVolumeDisabledMessages", &CAudioLibrary::m_OnVolumeDisabledMessages);
    info.field("m_PlayList", &CAudioLibrary::m_PlayList);
    info.field("m_Initialised", &CAudioLibrary::m_Initialised);

    using Text = void (CAudioLibrary::*)(const std::string&);
    info.target("Play", static_cast<Text>(&CAudioLibrary::Play));
    info.target("PlaySpeech", &CAudioLibrary::PlaySpeech);
    info.target("PlayFromGroup", &CAudioLibrary::PlayFromGroup);
    info.target("Fade", static_cast<Text>(&CAudioLibrary::Fade));
    info.target("StopAndDelete", &CAudioLibrary::StopAndDelete);
    info.target("Delete", &CAudioLibrary::Delete);
    info.target("EnableAudio", &CAudioLibrary::EnableAudio);
    info.target("ToggleVolume", &CAudioLibrary::ToggleVolume);
    info.target("ToggleAudio", &CAudioLibrary::ToggleAudio);
    info.target("SetSFXVolume", &CAudioLibrary::SetSFXVolume);
    info.target("SetMusicVolume", &CAudioLibrary::SetMusicVolume);
    info.target("SetVolumeOfPlayingResoure", &CAudioLibrary::SetVolumeOfPlayingResoure);
    info.target("ResetVolumeOfPlayingResource", &CAudioLibrary::ResetVolumeOfPlayingResource);
}

ENGINE_RECORD_NAMED(CAudioLibrary::CAudioItem, "CAudioLibrary.CAudioItem")
ENGINE_RECORD_NAMED(CAudioLibrary::CAudioGroup, "CAudioLibrary.CAudioGroup")
ENGINE_COMPONENT(CAudioLibrary, void)

// ---- helpers -------------------------------------------------------------------------------------

float* CAudioLibrary::typeVolume(_AudioType type) {
    switch (type) {
    case _AudioType::Music: return &m_GlobalMusicVolume;
    case _AudioType::SFX: return &m_GlobalSFXVolume;
    case _AudioType::Speech: return &m_GlobalSpeechVolume;
    }
    return nullptr;
}

void CAudioLibrary::applyVolumes() {
    for (const SoundRecord& sound : m_ActiveSounds) {
        engine::AudioPlayer* player = sound->m_Source.get();
        if (!player || !sound->m_LibraryItem) continue;
        if (float* type = typeVolume(sound->m_LibraryItem->m_AudioType))
            player->setVolume(m_GlobalVolume * *type * sound->m_OriginalVolume);
    }
}

void CAudioLibrary::destroyPlayer(CSound& sound) {
    if (engine::AudioPlayer* player = sound.m_Source.get()) {
        player->stop();
        destroyLater(player);
    }
    sound.m_Source = nullptr;
}

void CAudioLibrary::refuse(const char* target, const std::string& arguments, const std::string& why) {
    Util::Log(this, std::string("[ CAudioLibrary: ") + target + " ] ( refused \"" + arguments + "\": " + why + " )",
              &object(), Logging::_LogType::Error);
}

void CAudioLibrary::save(const char* target) { savePreferences(target); }

// ---- playing -------------------------------------------------------------------------------------

void CAudioLibrary::Play(const std::string& arguments) {
    try {
        playFrom(m_AudioItems, arguments);
    } catch (const ParseError& e) {
        refuse("Play", arguments, e.what());
    }
}

void CAudioLibrary::PlaySpeech(const std::string& arguments) {
    try {
        playFrom(m_SpeechItems, arguments);
    } catch (const ParseError& e) {
        refuse("PlaySpeech", arguments, e.what());
    }
}

CAudioLibrary::SoundRecord CAudioLibrary::playFrom(const std::vector<CAudioItem>& items, const std::string& arguments) {
    const std::vector<std::string> f = fields(arguments, 4);
    const bool loop = Util::ParseBool(f[1]);
    const bool autoPlay = Util::ParseBool(f[2]);
    const float volume = Util::ParseFloat(f[3]);
    if (const CAudioItem* item = findItem(items, f[0])) return Play(item, loop, autoPlay, volume);
    PlayFromGroup(arguments);
    return nullptr;
}

void CAudioLibrary::PlayFromGroup(const std::string& arguments) {
    try {
        const std::vector<std::string> f = fields(arguments, 4);
        const CAudioGroup* group = nullptr;
        for (const auto& g : m_AudioGroups)
            if (g.m_Name == f[0]) {
                group = &g;
                break;
            }
        if (!group || group->m_Resource.empty()) return;
        if (m_GroupDepth >= kMaxGroupDepth) {
            Util::Log(this,
                      "[ CAudioLibrary: PlayFromGroup ] ( group \"" + f[0] + "\" nests more than " +
                          std::to_string(kMaxGroupDepth) + " groups deep; nothing played )",
                      &object(), Logging::_LogType::Error);
            return;
        }
        const int count = static_cast<int>(group->m_Resource.size());
        const std::string member = group->m_Resource[static_cast<std::size_t>(Util::GetNextRandom(0, count))];
        struct Depth {
            int& depth;
            explicit Depth(int& d) : depth(d) { ++depth; }
            ~Depth() { --depth; }
        } nested(m_GroupDepth);
        Play(member + "," + f[1] + "," + f[2] + "," + f[3]);
    } catch (const ParseError& e) {
        refuse("PlayFromGroup", arguments, e.what());
    }
}

CAudioLibrary::SoundRecord CAudioLibrary::Play(const CAudioItem* item, bool loop, bool autoPlay, float volume) {
    if (!item || !item->m_AudioFile) return nullptr;
    auto sound = std::make_shared<CSound>();
    sound->m_Clip = item->m_AudioFile.clip;
    sound->m_Name = item->m_Name;
    sound->m_Loop = loop;
    sound->m_Playing = autoPlay;
    sound->m_LibraryItem = *item;

    engine::AudioPlayer* player = object().addComponent<engine::AudioPlayer>();
    sound->m_Source = player;
    player->setLoop(loop);
    if (float* type = typeVolume(item->m_AudioType)) {
        player->setVolume(m_GlobalVolume * *type * volume);
        sound->m_OriginalVolume = volume;
    }
    if (autoPlay) {
        player->setClip(item->m_AudioFile);
        player->play();
    }
    (item->m_AudioType == _AudioType::Speech ? m_ActiveSpeechSounds : m_ActiveSounds).push_back(sound);
    return sound;
}

void CAudioLibrary::Play(const std::string& name, bool loop, float volume) {
    Play(name + "," + (loop ? "1" : "0") + ",1," + engine::formatNumber(volume));
}

CAudioLibrary::SoundRecord CAudioLibrary::Add(const std::string& resource, bool loop, bool autoplay, float volume) {
    engine::AudioClipRef clip = engine::AudioClipRef::load(resource);
    if (!clip) {
        Util::Log(this, "CAudio: Add: Clip is Null", &object(), Logging::_LogType::General);
        return nullptr;
    }
    auto sound = std::make_shared<CSound>();
    sound->m_Clip = clip.clip;
    sound->m_Loop = loop;
    sound->m_Playing = autoplay;
    sound->m_OriginalVolume = volume;

    engine::AudioPlayer* player = object().addComponent<engine::AudioPlayer>();
    sound->m_Source = player;
    player->setClip(std::move(clip));
    player->setLoop(loop);
    player->setVolume(m_GlobalMusicVolume * volume);
    if (autoplay) player->play();
    m_ActiveSounds.push_back(sound);
    return sound;
}

void CAudioLibrary::PlayModifyPitch(const std::string& arguments, float pitch) {
    try {
        const std::vector<std::string> f = fields(arguments, 4);
        const bool loop = Util::ParseBool(f[1]);
        const bool autoPlay = Util::ParseBool(f[2]);
        const float volume = Util::ParseFloat(f[3]);
        const CAudioItem* item = findItem(m_AudioItems, f[0]);
        if (!item) {
            PlayFromGroup(arguments);
            return;
        }
        if (!item->m_AudioFile) return;
        auto sound = std::make_shared<CSound>();
        sound->m_Clip = item->m_AudioFile.clip;
        sound->m_Name = item->m_Name;
        if (f.size() >= 5) sound->m_UniqueName = f[4];
        sound->m_Loop = loop;
        sound->m_Playing = autoPlay;
        sound->m_LibraryItem = *item;

        engine::AudioPlayer* player = object().addComponent<engine::AudioPlayer>();
        sound->m_Source = player;
        player->setLoop(loop);
        if (float* type = typeVolume(item->m_AudioType)) {
            player->setVolume(volume * *type);
            sound->m_OriginalVolume = volume;
        }
        if (autoPlay) {
            player->setPitch(1.0f + 0.07f * pitch);
            player->setClip(item->m_AudioFile);
            player->play();
        }
        m_ActiveSounds.push_back(sound);
    } catch (const ParseError& e) {
        refuse("PlayModifyPitch", arguments, e.what());
    }
}

// ---- searching, fading and stopping ----------------------------------------------------------------

const CAudioLibrary::CAudioItem* CAudioLibrary::GetItemFromLibrary(const std::string& name, _AudioType type) const {
    return findItem(type == _AudioType::Speech ? m_SpeechItems : m_AudioItems, name);
}

CAudioLibrary::SoundRecord CAudioLibrary::Find(const std::string& text) const {
    const std::string wanted = Util::ToLower(text);
    for (const SoundRecord& sound : m_ActiveSounds)
        if (Util::ToLower(sound->m_UniqueName).find(wanted) != std::string::npos ||
            Util::ToLower(sound->m_Name).find(wanted) != std::string::npos)
            return sound;
    return nullptr;
}

void CAudioLibrary::Fade(const std::string& arguments) {
    try {
        // Every number is read before anything changes, so a bad request leaves the sound as it was.
        const std::vector<std::string> f = fields(arguments, 4);
        const float seconds = Util::ParseFloat(f[2]);
        const float target = Util::ParseFloat(f[3]);
        std::optional<std::uint8_t> endAction;
        if (f.size() == 5) endAction = parseByte(f[4]);

        SoundRecord sound = Find(f[0]);
        if (!sound || !sound->m_Source) return;
        if (f[1] == "1") sound->m_Modifiers.clear();

        CModifier modifier;
        modifier.m_Type = _ModifierType::Fade;
        modifier.m_Timer = seconds;
        modifier.InitialTimer(seconds);
        modifier.m_Value.x = target;
        // A fade runs from the sound's own volume; the master and type volumes scale both ends.
        const bool typed = sound->m_LibraryItem && typeVolume(sound->m_LibraryItem->m_AudioType);
        modifier.InitialValues({typed ? sound->m_OriginalVolume : sound->m_Source->volume(), 0, 0, 0});
        if (endAction) modifier.DeleteWhenFinished(*endAction);
        sound->m_Modifiers.push_back(modifier);
    } catch (const ParseError& e) {
        refuse("Fade", arguments, e.what());
    }
}

void CAudioLibrary::Fade(const std::string& name, float fadeTime, float fadeTo) {
    Fade(name + ",1," + engine::formatNumber(fadeTime) + "," + engine::formatNumber(fadeTo) + ",0");
}

void CAudioLibrary::StopAndDelete(const std::string& arguments) {
    try {
        const std::vector<std::string> f = fields(arguments, 3);
        const float seconds = Util::ParseFloat(f[2]);
        SoundRecord sound = Find(f[0]);
        if (!sound) return;
        if (f[1] == "1") sound->m_Modifiers.clear();
        CModifier modifier;
        modifier.m_Type = _ModifierType::StopAndDelete;
        modifier.m_Timer = seconds;
        modifier.InitialTimer(seconds);
        modifier.DeleteWhenFinished(1);
        sound->m_Modifiers.push_back(modifier);
    } catch (const ParseError& e) {
        refuse("StopAndDelete", arguments, e.what());
    }
}

void CAudioLibrary::Delete(const std::string& arguments) {
    SoundRecord sound = Find(Util::Split(arguments, ',').front());
    if (sound) Destroy(sound.get());
}

void CAudioLibrary::Destroy(CSound* sound) {
    if (!sound) return;
    if (engine::AudioPlayer* player = sound->m_Source.get()) player->stop();
    auto at = std::find_if(m_ActiveSounds.begin(), m_ActiveSounds.end(),
                           [sound](const SoundRecord& s) { return s.get() == sound; });
    if (at == m_ActiveSounds.end()) return;
    SoundRecord keep = *at;
    m_ActiveSounds.erase(at);
    destroyPlayer(*keep);
}

// ---- volumes -------------------------------------------------------------------------------------

void CAudioLibrary::SetVolume(float volume) {
    m_GlobalMusicVolume = volume;
    for (const SoundRecord& sound : m_ActiveSounds)
        if (engine::AudioPlayer* player = sound->m_Source.get()) player->setVolume(volume * sound->m_OriginalVolume);
}

void CAudioLibrary::SetGlobalVolume(float volume) {
    m_GlobalVolume = volume;
    applyVolumes();
}

void CAudioLibrary::SetVolume(float volume, _AudioType audiotype) {
    if (float* type = typeVolume(audiotype)) *type = volume;
    applyVolumes();
}

void CAudioLibrary::ResetVolume(float startVolume, float) {
    for (const SoundRecord& sound : m_ActiveSounds) sound->m_OriginalVolume = startVolume;
    applyVolumes();
}

void CAudioLibrary::SetSFXVolume(const std::string& volume) {
    try {
        SetVolume(Util::ParseFloat(volume), _AudioType::SFX);
    } catch (const ParseError& e) {
        refuse("SetSFXVolume", volume, e.what());
    }
}

void CAudioLibrary::SetMusicVolume(const std::string& volume) {
    try {
        SetVolume(Util::ParseFloat(volume), _AudioType::Music);
    } catch (const ParseError& e) {
        refuse("SetMusicVolume", volume, e.what());
    }
}

void CAudioLibrary::SetVolumeOfPlayingResoure(const std::string& arguments) {
    try {
        const std::vector<std::string> f = fields(Util::ToLower(arguments), 2);
        const float volume = Util::ParseFloat(f[1]);
        SoundRecord sound = Find(f[0]);
        if (!sound || !sound->m_Source) return;
        // The sound's own volume stays as it is: it is what ResetVolumeOfPlayingResource restores.
        sound->m_Source->setVolume(volume * m_GlobalMusicVolume);
    } catch (const ParseError& e) {
        refuse("SetVolumeOfPlayingResoure", arguments, e.what());
    }
}

void CAudioLibrary::ResetVolumeOfPlayingResource(const std::string& arguments) {
    SoundRecord sound = Find(Util::Split(Util::ToLower(arguments), ',').front());
    if (!sound || !sound->m_Source) return;
    sound->m_Source->setVolume(m_GlobalMusicVolume * sound->m_OriginalVolume);
}

// ---- switches ------------------------------------------------------------------------------------

void CAudioLibrary::EnableAudio(const std::string& arguments) {
    std::vector<std::string> f = Util::Split(Util::ToLower(arguments), ',');
    std::optional<float> volume;
    try {
        if (f.size() > 1) volume = Util::ParseFloat(f[1]);
        if (f.size() > 2) Util::ParseFloat(f[2]);
    } catch (const ParseError& e) {
        refuse("EnableAudio", arguments, e.what());
        return;
    }

    std::string& word = f[0];
    if (word == "flip") {
        const std::string master = stored(m_VolumePlayerPrefs);
        if (master == "0") word = "true";
        else if (master == "1") word = "false";
    }

    if (word == "true" || word == "1") {
        m_GlobalVolume = 1;
        // Without a volume, each type gets its start-up volume back, as its own switch says.
        const bool sfxOn = stored(m_SFXVolumePlayerPrefs) != "0";
        const bool musicOn = stored(m_MusicVolumePlayerPrefs) != "0";
        const bool speechOn = stored(m_SpeechVolumePlayerPrefs) != "0";
        SetVolume(volume ? *volume : (musicOn ? m_InitialVolume : 0.0f), _AudioType::Music);
        SetVolume(volume ? *volume : (sfxOn ? m_InitialVolume : 0.0f), _AudioType::SFX);
        SetVolume(volume ? *volume : (speechOn ? 1.0f : 0.0f), _AudioType::Speech);
        store(m_VolumePlayerPrefs, "1");
        Util::ProcessMessages(m_OnVolumeEnabledMessages, nullptr);
    } else if (word == "false" || word == "0") {
        m_GlobalVolume = 0;
        SetVolume(0, _AudioType::Music);
        SetVolume(0, _AudioType::SFX);
        SetVolume(0, _AudioType::Speech);
        store(m_VolumePlayerPrefs, "0");
        Util::ProcessMessages(m_OnVolumeDisabledMessages, nullptr);
    }
    save("EnableAudio");
}

void CAudioLibrary::ToggleVolume(const std::string& arguments) {
    const std::vector<std::string> f = Util::Split(Util::ToLower(arguments), ',');
    float volume = 1;
    try {
        if (f.size() > 1) volume = Util::ParseFloat(f[1]);
    } catch (const ParseError& e) {
        refuse("ToggleVolume", arguments, e.what());
        return;
    }
    const std::string* key = nullptr;
    float* value = nullptr;
    if (f[0] == "sfx") {
        key = &m_SFXVolumePlayerPrefs;
        value = &m_GlobalSFXVolume;
    } else if (f[0] == "music") {
        key = &m_MusicVolumePlayerPrefs;
        value = &m_GlobalMusicVolume;
    } else if (f[0] == "speech") {
        key = &m_SpeechVolumePlayerPrefs;
        value = &m_GlobalSpeechVolume;
    } else {
        return;
    }
    // Sounds already playing keep their volume until the next volume change.
    if (stored(*key) == "0") {
        *value = volume;
        store(*key, "1");
    } else {
        *value = 0;
        store(*key, "0");
    }
    save("ToggleVolume");
}

void CAudioLibrary::ToggleAudio() {
    if (!hasKey(m_VolumePlayerPrefs)) {
        store(m_VolumePlayerPrefs, "1");
    } else {
        const std::string master = stored(m_VolumePlayerPrefs);
        if (master == "1") {
            ToggleVolume("music");
            ToggleVolume("sfx");
            ToggleVolume("speech");
            store(m_VolumePlayerPrefs, "0");
        } else if (master == "0") {
            ToggleVolume("music,0.03");
            ToggleVolume("sfx,0.03");
            ToggleVolume("speech,1.0");
            store(m_VolumePlayerPrefs, "1");
        } else {
            store(m_VolumePlayerPrefs, master);
        }
    }
    save("ToggleAudio");
}

// ---- the physics step ----------------------------------------------------------------------------

void CAudioLibrary::firstStep() {
    for (const std::string* key : {&m_SFXVolumePlayerPrefs, &m_MusicVolumePlayerPrefs, &m_SpeechVolumePlayerPrefs})
        if (!hasKey(*key)) store(*key, "1");
    save("first step");
    m_GlobalSFXVolume = stored(m_SFXVolumePlayerPrefs) == "0" ? 0.0f : m_InitialVolume;
    m_GlobalMusicVolume = stored(m_MusicVolumePlayerPrefs) == "0" ? 0.0f : m_InitialVolume;
    m_GlobalSpeechVolume = stored(m_SpeechVolumePlayerPrefs) == "0" ? 0.0f : 1.0f;
    m_Initialised = true;
}

void CAudioLibrary::FixedUpdate() {
    if (!m_Initialised) firstStep();
    engine::Runtime* runtime = engine::Runtime::current();
    stepSounds(runtime ? runtime->fixedDeltaTime() : 0.0f);
    stepSpeech();
}

void CAudioLibrary::stepSounds(float step) {
    // From the end, so that removing a record leaves the ones still to visit in place. Finish
    // messages may change the lists, hence the bounds checks.
    for (std::size_t i = m_ActiveSounds.size(); i-- > 0;) {
        if (i >= m_ActiveSounds.size()) continue;
        SoundRecord sound = m_ActiveSounds[i];
        engine::AudioPlayer* player = sound->m_Source.get();
        if (!player) continue;
        float* type = sound->m_LibraryItem ? typeVolume(sound->m_LibraryItem->m_AudioType) : nullptr;

        for (std::size_t j = sound->m_Modifiers.size(); j-- > 0;) {
            if (j >= sound->m_Modifiers.size()) continue;
            CModifier& modifier = sound->m_Modifiers[j];
            if (!modifier.Enabled()) continue;
            const float before = modifier.m_Timer;
            modifier.m_Timer -= step;
            const bool finished = !(modifier.m_Timer > 0);

            if (modifier.m_Type == _ModifierType::Fade) {
                if (type) {
                    // Linear from the start towards the target; the step that ends the fade
                    // writes the target itself.
                    const float target = modifier.m_Value.x;
                    const float value =
                        finished ? target
                                 : target + (modifier.InitialValues().x - target) / modifier.InitialTimer() * before;
                    player->setVolume(m_GlobalVolume * *type * value);
                    sound->m_OriginalVolume = value;
                } else {
                    sound->m_OriginalVolume = player->volume();
                }
            }
            if (!finished) continue;

            modifier.Enabled(false);
            modifier.m_Timer = 0;
            const std::uint8_t action = modifier.DeleteWhenFinished();
            bool unchanged = true;
            if (!modifier.m_OnModifierFinishMessages.empty()) {
                // Sent from a copy: a receiver may change this sound's modifiers.
                MessageList finish = modifier.m_OnModifierFinishMessages;
                const std::size_t count = sound->m_Modifiers.size();
                Util::ProcessMessages(finish, nullptr);
                unchanged = sound->m_Modifiers.size() == count;
                if (unchanged) sound->m_Modifiers[j].m_OnModifierFinishMessages = std::move(finish);
            }
            if (action == 1) {
                player->stop();
                sound->m_Loop = false;
            } else if (action == 2 && unchanged) {
                sound->m_Modifiers.erase(sound->m_Modifiers.begin() + static_cast<std::ptrdiff_t>(j));
            }
            if (!unchanged) break;
        }

        if (!player->isPlaying() && !sound->m_Loop) {
            auto at = std::find(m_ActiveSounds.begin(), m_ActiveSounds.end(), sound);
            if (at != m_ActiveSounds.end()) m_ActiveSounds.erase(at);
            destroyPlayer(*sound);
        }
    }
}

void CAudioLibrary::stepSpeech() {
    for (std::size_t i = m_ActiveSpeechSounds.size(); i-- > 0;) {
        if (i >= m_ActiveSpeechSounds.size()) continue;
        SoundRecord sound = m_ActiveSpeechSounds[i];
        engine::AudioPlayer* player = sound->m_Source.get();
        if (!player || player->isPlaying() || sound->m_Loop) continue;
        m_ActiveSpeechSounds.erase(m_ActiveSpeechSounds.begin() + static_cast<std::ptrdiff_t>(i));
        destroyPlayer(*sound);
        if (!m_PlayList.empty()) {
            const std::string entry = m_PlayList.front();
            m_PlayList.erase(m_PlayList.begin());
            PlaySpeech(entry + ",0,1,1.0");
        }
    }
}

void CAudioLibrary::OnDestroy() {
    for (auto* list : {&m_ActiveSounds, &m_ActiveSpeechSounds}) {
        for (const SoundRecord& sound : *list)
            if (engine::AudioPlayer* player = sound->m_Source.get()) player->stop();
        list->clear();
    }
}

// ---- speech playlists ----------------------------------------------------------------------------

void CAudioLibrary::CreatePlayList(const std::vector<std::string>& names) {
    m_PlayList = names;
    if (m_PlayList.empty()) return;
    // The entry leaves the list as it is played, so the next speech sound to end plays the second.
    const std::string first = m_PlayList.front();
    m_PlayList.erase(m_PlayList.begin());
    PlaySpeech(first + ",0,1,1.0");
}

std::vector<std::string> CAudioLibrary::BuildDrawnBallSpeechPattern(int ballId) {
    if (!hasKey(kSpeechEnabledKey)) {
        store(kSpeechEnabledKey, "1");
        savePreferences("BuildDrawnBallSpeechPattern");
    }
    if (stored(kSpeechEnabledKey) != "1") return {};

    std::vector<std::string> list;
    const int opening = Util::GetNextRandom(0, 5);
    if (opening == 0) list.push_back("drawn_ball");
    if (opening == 1) list.push_back("ball");
    const bool plain = Util::GetNextRandom(0, 2) == 0;
    const std::vector<std::string> spoken = spokenNumber(ballId);
    list.push_back(plain ? spoken[0] : "number_" + spoken[0]);
    if (spoken.size() > 1) list.push_back(spoken[1]);
    if (opening == 4) list.push_back("has_been_drawn");

    if (CAudioLibrary* library = Instance()) library->CreatePlayList(list);
    return list;
}

std::vector<std::string> CAudioLibrary::BuildCurrentDrawnBallsSpeech(std::vector<int> values) {
    if (stored(kSpeechEnabledKey) != "1" || values.empty()) return {};
    std::sort(values.begin(), values.end());
    std::vector<std::string> list{"current_draw_balls"};
    for (std::size_t i = 0; i + 1 < values.size(); ++i) {
        for (std::string& word : spokenNumber(values[i])) list.push_back(std::move(word));
        list.push_back("pause_1");
    }
    if (values.size() >= 3) list.push_back("and_the_number");
    for (std::string& word : spokenNumber(values.back())) list.push_back(std::move(word));

    if (CAudioLibrary* library = Instance()) library->CreatePlayList(list);
    return list;
}
