#pragma once
// A sound voice as a component: one AudioSource living on a scene object, so that a sound can be
// added to an object at run time and destroyed on its own (the player of one sound), and a clip
// reference that scene data names by resource path ("sounds/chime").
#include "engine/audio.h"
#include "engine/object.h"
#include "engine/registry.h"

#include <memory>
#include <string>
#include <string_view>

namespace engine {

// A clip named by its resource path. The path is kept so that the reference writes back as it was
// read; the clip is shared through the clip cache and is null when no such sound file exists.
struct AudioClipRef {
    std::string path;
    std::shared_ptr<AudioClip> clip;

    // Looks the path up under the asset roots (".wav" when it has no extension). An unsafe path
    // (absolute, holding "..") or a missing or unreadable file gives a reference without a clip.
    static AudioClipRef load(std::string_view resourcePath);

    explicit operator bool() const { return static_cast<bool>(clip); }
    AudioClip* get() const { return clip.get(); }
};

// In scene files: "sounds/chime" or null. An unsafe path is a load error; a path that names no
// sound file is reported on the console and leaves the reference without a clip.
template <>
struct FieldCodec<AudioClipRef> {
    static void read(const Json& j, AudioClipRef& v, ReadContext& ctx);
    static Json write(const AudioClipRef& v, WriteContext&);
};

// Fields in scene data: "clip", "volume", "pitch", "loop"; they are handed to the voice when the
// player wakes. Nothing plays until play() is called. Destroying the player stops its sound.
class AudioPlayer : public Component {
public:
    static void describe(ClassInfo& info);

    void Awake() override;
    void OnDestroy() override;

    // Changing the clip stops the sound.
    void setClip(std::shared_ptr<AudioClip> clip);
    void setClip(AudioClipRef clip);
    const std::shared_ptr<AudioClip>& clip() const { return source_.clip(); }

    // Kept exactly as set; what is heard is clamped to [0, 1].
    void setVolume(float volume);
    float volume() const { return source_.volume(); }
    void setPitch(float pitch);  // 1 is the clip's own speed
    float pitch() const { return source_.pitch(); }
    void setLoop(bool loop);
    bool loop() const { return source_.loop(); }

    void play() { source_.play(); }  // from the start, also when already playing
    void stop() { source_.stop(); }
    // True from play() until a non-looping clip has ended or stop() is called.
    bool isPlaying() const { return source_.isPlaying(); }

private:
    // The scene-data view of the voice; the setters keep it equal to the source.
    AudioClipRef clipRef_;
    float volume_ = 1.0f;
    float pitch_ = 1.0f;
    bool loop_ = false;
    AudioSource source_;
};

}  // namespace engine
