#include "engine/audio_player.h"

#include "engine/log.h"
#include "engine/resources.h"

namespace engine {

AudioClipRef AudioClipRef::load(std::string_view resourcePath) {
    AudioClipRef ref;
    ref.path = std::string(resourcePath);
    if (!Resources::isSafePath(resourcePath)) return ref;
    if (auto file = Resources::find(resourcePath, {".wav"})) ref.clip = AudioClip::cached(file->string());
    return ref;
}

void FieldCodec<AudioClipRef>::read(const Json& j, AudioClipRef& v, ReadContext& ctx) {
    if (j.is_null()) {
        v = {};
        return;
    }
    if (!j.is_string()) throwFieldError(ctx, "expected the resource path of a sound or null");
    const std::string path = j.get<std::string>();
    if (path.empty()) {
        v = {};
        return;
    }
    if (!Resources::isSafePath(path)) throwFieldError(ctx, "\"" + path + "\" is not a resource path");
    v = AudioClipRef::load(path);
    if (!v.clip) Console::error("no sound \"" + path + "\" (" + ctx.currentField() + ")");
}

Json FieldCodec<AudioClipRef>::write(const AudioClipRef& v, WriteContext&) {
    if (v.path.empty()) return nullptr;
    return v.path;
}

void AudioPlayer::describe(ClassInfo& info) {
    info.field("clip", &AudioPlayer::clipRef_);
    info.field("volume", &AudioPlayer::volume_);
    info.field("pitch", &AudioPlayer::pitch_);
    info.field("loop", &AudioPlayer::loop_);
}

void AudioPlayer::Awake() {
    if (source_.clip() != clipRef_.clip) source_.setClip(clipRef_.clip);
    source_.setVolume(volume_);
    source_.setPitch(pitch_);
    source_.setLoop(loop_);
}

void AudioPlayer::OnDestroy() { source_.stop(); }

void AudioPlayer::setClip(std::shared_ptr<AudioClip> clip) {
    // Without its resource path the clip is not written to scene data.
    clipRef_ = AudioClipRef{std::string(), clip};
    source_.setClip(std::move(clip));
}

void AudioPlayer::setClip(AudioClipRef clip) {
    source_.setClip(clip.clip);
    clipRef_ = std::move(clip);
}

void AudioPlayer::setVolume(float volume) {
    volume_ = volume;
    source_.setVolume(volume);
}

void AudioPlayer::setPitch(float pitch) {
    pitch_ = pitch;
    source_.setPitch(pitch);
}

void AudioPlayer::setLoop(bool loop) {
    loop_ = loop;
    source_.setLoop(loop);
}

}  // namespace engine

ENGINE_COMPONENT_NAMED(engine::AudioPlayer, void, "AudioPlayer")
