#pragma once
// The sound layer: one output device, decoded clips and the sources that play them, on OpenAL.
// Everything here is called from the main loop. When no device can be opened every call still
// works and stays silent: sources report that they are not playing.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <unordered_set>
#include <vector>

#include <AL/alc.h>

#include "engine/audio_wav.h"

namespace engine {

class AudioClip;
class AudioSource;

// The process-wide output. Realtime plays through the default device; Loopback renders only when
// advance() is called, so headless runs and tests hear exactly the simulated time and need no
// sound hardware.
class AudioDevice {
public:
    enum class Mode { Realtime, Loopback };

    static AudioDevice& shared();

    // Closes any open device first. Realtime falls back to Loopback when there is no output device;
    // if even that fails the device stays closed and the failure is logged once.
    void open(Mode mode);
    void close();
    bool isOpen() const { return m_device != nullptr; }
    Mode mode() const { return m_mode; }
    double sampleRate() const;  // 0 while closed
    static constexpr int outputChannels = 2;

    // Loopback only: renders exactly `seconds` of audio (fractions of a frame carry over to the next
    // call). The output of the last call stays readable, interleaved stereo in [-1, 1]; a long call
    // keeps only its final second. A no-op in Realtime or while closed.
    void advance(double seconds);
    std::span<const float> lastRendered() const { return m_rendered; }
    float lastPeak() const;
    float lastRms() const;

    // Scales everything that plays; stored as given, clamped to [0, 1] on the way out.
    void setMasterVolume(float volume);
    float masterVolume() const { return m_masterVolume; }

    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

private:
    friend class AudioClip;
    friend class AudioSource;

    AudioDevice() = default;
    bool openRealtime();
    bool openLoopback();
    bool createContext(const int* attributes);
    void renderFrames(float* out, int frames);
    // Reports a failure to create an OpenAL object once per opened device, not once per sound.
    void reportObjectFailure(const char* what);

    ALCdevice* m_device = nullptr;
    ALCcontext* m_context = nullptr;
    Mode m_mode = Mode::Realtime;
    bool m_floatOutput = true;
    bool m_reportedObjectFailure = false;
    double m_frameRemainder = 0.0;
    float m_masterVolume = 1.0f;
    std::vector<float> m_rendered;
    std::vector<float> m_scratch;
    std::vector<std::int16_t> m_scratch16;
    void (*m_renderSamples)(ALCdevice*, void*, int) = nullptr;

    // Every live clip and source, so that closing the device can hand back their OpenAL objects
    // (sources first, since a buffer cannot be deleted while a source holds it).
    std::unordered_set<AudioClip*> m_clips;
    std::unordered_set<AudioSource*> m_sources;
};

// Decoded 16-bit PCM, mono or stereo. The samples stay in memory so the OpenAL buffer can be
// made again after the device is reopened.
class AudioClip {
public:
    std::string name;  // the file name without its extension for loaded clips

    // nullptr when the file is missing or is not a WAV file this layer reads.
    static std::shared_ptr<AudioClip> load(const std::string& filePath);
    // nullptr unless channels is 1 or 2, rate is positive and there is at least one whole frame.
    static std::shared_ptr<AudioClip> fromSamples(std::vector<std::int16_t> samples, int channels, int rate);

    // Clips shared by path: the first request loads, later ones share it. Failed loads are not
    // remembered, so a file that appears later still loads.
    static std::shared_ptr<AudioClip> cached(const std::string& path);
    // Drops the cached clips that nothing else holds any more.
    static void releaseUnused();

    double length() const { return m_pcm.rate > 0 ? double(m_pcm.frames()) / double(m_pcm.rate) : 0.0; }
    int channels() const { return m_pcm.channels; }
    int rate() const { return m_pcm.rate; }
    std::size_t frames() const { return m_pcm.frames(); }

    explicit AudioClip(Pcm pcm);
    ~AudioClip();
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

private:
    friend class AudioDevice;
    friend class AudioSource;

    unsigned buffer();  // made on first use; 0 while the device is closed or on failure
    void releaseBuffer();

    Pcm m_pcm;
    unsigned m_buffer = 0;
};

// One playing voice. Volume, pitch and loop are kept here exactly as set and applied to the
// OpenAL source, which is made on first need and released with this object.
class AudioSource {
public:
    AudioSource();
    ~AudioSource();
    AudioSource(const AudioSource&) = delete;
    AudioSource& operator=(const AudioSource&) = delete;

    // Changing the clip stops the source.
    void setClip(std::shared_ptr<AudioClip> clip);
    const std::shared_ptr<AudioClip>& clip() const { return m_clip; }

    // Read back exactly as set; what is heard is clamped to [0, 1].
    void setVolume(float volume);
    float volume() const { return m_volume; }
    void setPitch(float pitch);  // 1 is the clip's own speed; negative values play as 0
    float pitch() const { return m_pitch; }
    void setLoop(bool loop);
    bool loop() const { return m_loop; }

    void play();  // from the start, also when already playing
    void stop();
    // True from play() until a non-looping clip has ended or stop() is called. A source without a
    // clip, or with no open device, never plays.
    bool isPlaying() const;

private:
    friend class AudioDevice;

    unsigned source();  // made on first use; 0 while the device is closed or on failure
    void releaseSource();
    void applyProperties();

    std::shared_ptr<AudioClip> m_clip;
    float m_volume = 1.0f;
    float m_pitch = 1.0f;
    bool m_loop = false;
    unsigned m_source = 0;
    unsigned m_attachedBuffer = 0;
};

}  // namespace engine
