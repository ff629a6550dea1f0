#pragma once
// CAudioLibrary: the one component through which the program plays sound. Scene data fills its
// item, speech-item and group tables; callers ask for sounds by name with comma-separated argument
// texts ("chime,0,1,0.5": name, loop flag, autoplay flag, volume). Every request that finds a
// playable item gets a sound record with an audio player of its own on the library's object; the
// physics step runs the records' fades and timed stops and destroys the players of sounds that
// have ended. Heard volume = master volume x the volume of the item's type x the request volume.
// The sound switches live in player preferences as "1" / "0".
#include "core/bases.h"
#include "core/messages.h"
#include "engine/audio_player.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/registry.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CAudioLibrary : public CSingleton<CAudioLibrary> {
public:
    // Bit values, only ever compared for equality.
    enum class _AudioType { Music = 1, SFX = 2, Speech = 4 };
    enum class _ModifierType { Fade = 0, StopAndDelete = 1 };

    struct CAudioItem {
        std::string m_Name;
        engine::AudioClipRef m_AudioFile;  // may be missing: the item then plays nothing
        _AudioType m_AudioType = _AudioType::Music;

        static void describe(engine::ClassInfo& info);
    };

    struct CAudioGroup {
        std::string m_Name;
        std::vector<std::string> m_Resource;  // item names

        static void describe(engine::ClassInfo& info);
    };

    // A timed change of one sound.
    class CModifier {
    public:
        _ModifierType m_Type = _ModifierType::Fade;
        float m_Timer = 0;            // seconds left
        engine::Vec4 m_Value;         // x: the fade's target volume
        MessageList m_OnModifierFinishMessages;

        // End action: 0 leaves the sound playing, 1 stops it and clears its loop flag, 2 removes
        // the modifier from the sound's list.
        std::uint8_t DeleteWhenFinished() const { return m_DeleteWhenFinished; }
        void DeleteWhenFinished(std::uint8_t action) { m_DeleteWhenFinished = action; }
        float InitialTimer() const { return m_InitialTimer; }
        void InitialTimer(float seconds) { m_InitialTimer = seconds; }
        engine::Vec4 InitialValues() const { return m_InitialValues; }  // x: the fade's start volume
        void InitialValues(engine::Vec4 values) { m_InitialValues = values; }
        bool Enabled() const { return m_Enabled; }
        void Enabled(bool enabled) { m_Enabled = enabled; }

    private:
        std::uint8_t m_DeleteWhenFinished = 1;
        float m_InitialTimer = 0;
        engine::Vec4 m_InitialValues;
        bool m_Enabled = true;
    };

    // The record of one requested sound (not the scene component CSound).
    class CSound {
    public:
        bool m_Loop = false;  // cleared when a modifier stops the sound
        std::string m_Name;
        std::string m_UniqueName;  // an extra search name
        // The request's volume, before the master and type volumes; fades keep it up to date.
        float m_OriginalVolume = 0;
        std::optional<CAudioItem> m_LibraryItem;  // none for sounds started by Add
        std::vector<CModifier> m_Modifiers;

        bool Loop() const { return m_Loop; }
        void Loop(bool loop) { m_Loop = loop; }
        const std::string& Name() const { return m_Name; }
        void Name(const std::string& name) { m_Name = name; }
        const std::string& UniqueName() const { return m_UniqueName; }
        void UniqueName(const std::string& name) { m_UniqueName = name; }
        float OriginalVolume() const { return m_OriginalVolume; }
        void OriginalVolume(float volume) { m_OriginalVolume = volume; }
        const CAudioItem* LibraryItem() const { return m_LibraryItem ? &*m_LibraryItem : nullptr; }
        std::vector<CModifier>& Modifiers() { return m_Modifiers; }
        // Null once the player has been destroyed.
        engine::AudioPlayer* Source() const { return m_Source.get(); }
        const std::shared_ptr<engine::AudioClip>& Clip() const { return m_Clip; }
        void Playing(bool playing) { m_Playing = playing; }

    private:
        friend class CAudioLibrary;
        engine::Ref<engine::AudioPlayer> m_Source;
        std::shared_ptr<engine::AudioClip> m_Clip;
        bool m_Playing = false;  // the request's autoplay flag
    };

    using SoundRecord = std::shared_ptr<CSound>;

    // ---- fields (scene data first, then the run-time state)
    std::string m_VolumePlayerPrefs = "audioenabled";
    std::string m_SFXVolumePlayerPrefs = "enableSFX";
    std::string m_MusicVolumePlayerPrefs = "enableMusic";
    std::string m_SpeechVolumePlayerPrefs = "enableSpeech";
    float m_InitialVolume = 0.05f;  // effects and music volume at start-up when switched on
    float m_GlobalVolume = 1;
    float m_GlobalMusicVolume = 1;
    float m_GlobalSFXVolume = 1;
    float m_GlobalSpeechVolume = 1;
    std::vector<SoundRecord> m_ActiveSounds;        // every sound but those of speech items
    std::vector<SoundRecord> m_ActiveSpeechSounds;  // sounds of speech items
    std::vector<CAudioItem> m_AudioItems;
    std::vector<CAudioItem> m_SpeechItems;
    std::vector<CAudioGroup> m_AudioGroups;
    MessageList m_OnVolumeEnabledMessages;
    MessageList m_OnVolumeDisabledMessages;
    std::vector<std::string> m_PlayList;  // speech items still to be played
    bool m_Initialised = false;

    // A group naming itself, directly or through other groups, stops at this depth.
    static constexpr int kMaxGroupDepth = 16;

    static void describe(engine::ClassInfo& info);

    void FixedUpdate() override;
    void OnDestroy() override;

    // ---- message targets (one text argument). A request with missing fields or a field that
    // should be a number and is not is refused: nothing changes and the refusal is logged.
    // "name,loop,autoplay,volume": an item of m_AudioItems (any letter case), else a group.
    void Play(const std::string& arguments);
    // The same grammar, looking in m_SpeechItems first.
    void PlaySpeech(const std::string& arguments);
    // "group,loop,autoplay,volume": a random member of the group (exact name) is played.
    void PlayFromGroup(const std::string& arguments);
    // "name,clear,seconds,target[,endAction]": fades the first sound whose name holds `name`.
    void Fade(const std::string& arguments);
    // "name,clear,seconds": stops that sound after the time.
    void StopAndDelete(const std::string& arguments);
    // "name": stops that sound at once and drops it.
    void Delete(const std::string& arguments);
    // "1|true,volume" switches sound on, "0|false" off, "flip[,volume]" the other way from the
    // stored master switch.
    void EnableAudio(const std::string& arguments);
    // "sfx|music|speech[,volume]": flips one type's switch.
    void ToggleVolume(const std::string& arguments);
    // Flips every type switch from the master switch.
    void ToggleAudio();
    void SetSFXVolume(const std::string& volume);
    void SetMusicVolume(const std::string& volume);
    // "name,volume": the sound plays at volume x music volume until reset.
    void SetVolumeOfPlayingResoure(const std::string& arguments);
    // "name": back to music volume x its own volume.
    void ResetVolumeOfPlayingResource(const std::string& arguments);

    // ---- operations called from code
    // Builds "name,0/1,1,volume" (autoplay always on) for Play(arguments).
    void Play(const std::string& name, bool loop, float volume);
    // Starts a sound of the item; the record, or null when the item is missing or has no clip.
    SoundRecord Play(const CAudioItem* item, bool loop, bool autoPlay, float volume);
    // Builds "name,1,seconds,target,0": clears the sound's modifiers and leaves it playing.
    void Fade(const std::string& name, float fadeTime, float fadeTo);
    // Type Speech searches m_SpeechItems, any other m_AudioItems; null when none matches.
    const CAudioItem* GetItemFromLibrary(const std::string& name, _AudioType type) const;
    // The first main-list sound whose unique name or name holds the text (any letter case),
    // playing or not; speech sounds are never found.
    SoundRecord Find(const std::string& text) const;
    SoundRecord IsPlaying(const std::string& resource) const { return Find(resource); }
    // Stops the sound and, when it is in the main list, drops it and destroys its player.
    void Destroy(CSound* sound);
    // Music volume := volume; every main-list sound plays at volume x its own volume.
    void SetVolume(float volume);
    void SetGlobalVolume(float volume);
    void SetVolume(float volume, _AudioType audiotype);
    // Every main-list sound's own volume := startVolume, then the volumes are applied again.
    void ResetVolume(float startVolume, float globalvolume);
    // Plays a clip by resource path without a library item, at music volume x volume; null and
    // a log line when no clip loads.
    SoundRecord Add(const std::string& resource, bool loop, bool autoplay, float volume);
    // The Play grammar with an optional fifth field, the unique name; pitch 1 + 0.07 x pitch.
    void PlayModifyPitch(const std::string& arguments, float pitch);
    // Replaces the speech playlist and plays its first entry.
    void CreatePlayList(const std::vector<std::string>& names);
    // Speech playlists announcing drawn numbered balls; both need "speechEnabled" = "1" and hand
    // their list to the registered library. They return the list built (empty: none).
    static std::vector<std::string> BuildDrawnBallSpeechPattern(int ballId);
    static std::vector<std::string> BuildCurrentDrawnBallsSpeech(std::vector<int> values);

    // ---- properties: plain reads and writes of the four volumes
    float GlobalVolume() const { return m_GlobalVolume; }
    void GlobalVolume(float volume) { m_GlobalVolume = volume; }
    float GlobalMusicVolume() const { return m_GlobalMusicVolume; }
    void GlobalMusicVolume(float volume) { m_GlobalMusicVolume = volume; }
    float GlobalSFXVolume() const { return m_GlobalSFXVolume; }
    void GlobalSFXVolume(float volume) { m_GlobalSFXVolume = volume; }
    float GlobalSpeechVolume() const { return m_GlobalSpeechVolume; }
    void GlobalSpeechVolume(float volume) { m_GlobalSpeechVolume = volume; }

private:
    SoundRecord playFrom(const std::vector<CAudioItem>& items, const std::string& arguments);
    void firstStep();
    void stepSounds(float step);
    void stepSpeech();
    // The volume of a type; null for a value that is no type.
    float* typeVolume(_AudioType type);
    // Gives every main-list player of a typed item master x type x its own volume.
    void applyVolumes();
    void destroyPlayer(CSound& sound);
    void refuse(const char* target, const std::string& arguments, const std::string& why);
    void save(const char* target);

    int m_GroupDepth = 0;
};

ENGINE_ENUM(CAudioLibrary::_AudioType, {"Music", 1}, {"SFX", 2}, {"Speech", 4})
ENGINE_ENUM(CAudioLibrary::_ModifierType, {"Fade", 0}, {"StopAndDelete", 1})
