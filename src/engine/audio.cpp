#include "engine/audio.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>

namespace engine {

namespace {

constexpr int loopbackRate = 44100;
constexpr int renderChunkFrames = 4096;
// More simultaneous voices than OpenAL's default of 256: music, speech and many short effects.
constexpr int requestedMonoSources = 256;
constexpr int requestedStereoSources = 256;

float clampGain(float value) {
    if (!(value == value)) return 0.0f;  // NaN
    return std::clamp(value, 0.0f, 1.0f);
}

std::map<std::string, std::shared_ptr<AudioClip>>& clipCache() {
    static std::map<std::string, std::shared_ptr<AudioClip>> cache;
    return cache;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// AudioDevice

AudioDevice& AudioDevice::shared() {
    // Never destroyed: clips and sources held by other statics unregister from it during exit.
    static AudioDevice* device = new AudioDevice;
    return *device;
}

void AudioDevice::open(Mode mode) {
    close();
    if (mode == Mode::Realtime) {
        if (openRealtime()) return;
        std::cerr << "audio: no sound output device; rendering silently to a loopback device\n";
    }
    if (!openLoopback()) std::cerr << "audio: OpenAL could not open a loopback device; sound is off\n";
}

bool AudioDevice::openRealtime() {
    ALCdevice* device = alcOpenDevice(nullptr);
    if (device == nullptr) return false;
    m_device = device;
    m_mode = Mode::Realtime;
    const ALCint attributes[] = {ALC_MONO_SOURCES, requestedMonoSources, ALC_STEREO_SOURCES,
                                 requestedStereoSources, 0};
    if (!createContext(attributes)) {
        close();
        return false;
    }
    return true;
}

bool AudioDevice::openLoopback() {
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) return false;
    auto openLoopbackDevice =
        reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    auto isFormatSupported = reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(
        alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
    auto renderSamples =
        reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    if (openLoopbackDevice == nullptr || isFormatSupported == nullptr || renderSamples == nullptr) return false;

    ALCdevice* device = openLoopbackDevice(nullptr);
    if (device == nullptr) return false;

    ALCenum type = ALC_FLOAT_SOFT;
    if (!isFormatSupported(device, loopbackRate, ALC_STEREO_SOFT, type)) {
        type = ALC_SHORT_SOFT;
        if (!isFormatSupported(device, loopbackRate, ALC_STEREO_SOFT, type)) {
            alcCloseDevice(device);
            return false;
        }
    }
    m_device = device;
    m_mode = Mode::Loopback;
    m_floatOutput = type == ALC_FLOAT_SOFT;
    m_renderSamples = renderSamples;
    // No HRTF: the rendered output must not depend on the machine's configuration.
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, type,
                                 ALC_FREQUENCY, loopbackRate, ALC_HRTF_SOFT, ALC_FALSE,
                                 ALC_MONO_SOURCES, requestedMonoSources, ALC_STEREO_SOURCES,
                                 requestedStereoSources, 0};
    if (!createContext(attributes)) {
        close();
        return false;
    }
    return true;
}

bool AudioDevice::createContext(const int* attributes) {
    m_context = alcCreateContext(m_device, attributes);
    if (m_context == nullptr || !alcMakeContextCurrent(m_context)) return false;
    // A flat 2D game: no distance attenuation, no Doppler.
    alDistanceModel(AL_NONE);
    alListenerf(AL_GAIN, clampGain(m_masterVolume));
    m_reportedObjectFailure = false;
    m_frameRemainder = 0.0;
    m_rendered.clear();
    return true;
}

void AudioDevice::close() {
    if (m_context != nullptr) {
        for (AudioSource* source : m_sources) source->releaseSource();
        for (AudioClip* clip : m_clips) clip->releaseBuffer();
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(m_context);
        m_context = nullptr;
    }
    if (m_device != nullptr) {
        alcCloseDevice(m_device);
        m_device = nullptr;
    }
    m_renderSamples = nullptr;
    m_rendered.clear();
    m_frameRemainder = 0.0;
}

double AudioDevice::sampleRate() const {
    if (m_device == nullptr) return 0.0;
    if (m_mode == Mode::Loopback) return loopbackRate;
    ALCint rate = 0;
    alcGetIntegerv(m_device, ALC_FREQUENCY, 1, &rate);
    return rate;
}

void AudioDevice::advance(double seconds) {
    if (m_device == nullptr || m_mode != Mode::Loopback || !(seconds > 0.0)) return;
    double exact = seconds * loopbackRate + m_frameRemainder;
    double whole = std::floor(exact);
    m_frameRemainder = exact - whole;
    auto frames = static_cast<long long>(whole);

    // Frames beyond the kept last second are rendered into scratch space and dropped.
    const long long keptFrames = std::min<long long>(frames, loopbackRate);
    m_scratch.resize(std::size_t(renderChunkFrames) * outputChannels);
    for (long long dropped = frames - keptFrames; dropped > 0;) {
        int chunk = int(std::min<long long>(dropped, renderChunkFrames));
        renderFrames(m_scratch.data(), chunk);
        dropped -= chunk;
    }
    m_rendered.resize(std::size_t(keptFrames) * outputChannels);
    for (long long done = 0; done < keptFrames;) {
        int chunk = int(std::min<long long>(keptFrames - done, renderChunkFrames));
        renderFrames(m_rendered.data() + done * outputChannels, chunk);
        done += chunk;
    }
}

void AudioDevice::renderFrames(float* out, int frames) {
    if (m_floatOutput) {
        m_renderSamples(m_device, out, frames);
        return;
    }
    m_scratch16.resize(std::size_t(frames) * outputChannels);
    m_renderSamples(m_device, m_scratch16.data(), frames);
    std::transform(m_scratch16.begin(), m_scratch16.end(), out, [](std::int16_t s) { return float(s) / 32768.0f; });
}

float AudioDevice::lastPeak() const {
    float peak = 0.0f;
    for (float s : m_rendered) peak = std::max(peak, std::fabs(s));
    return peak;
}

float AudioDevice::lastRms() const {
    if (m_rendered.empty()) return 0.0f;
    double sum = 0.0;
    for (float s : m_rendered) sum += double(s) * s;
    return float(std::sqrt(sum / double(m_rendered.size())));
}

void AudioDevice::setMasterVolume(float volume) {
    m_masterVolume = volume;
    if (m_context != nullptr) alListenerf(AL_GAIN, clampGain(volume));
}

void AudioDevice::reportObjectFailure(const char* what) {
    if (m_reportedObjectFailure) return;
    m_reportedObjectFailure = true;
    std::cerr << "audio: OpenAL could not create a " << what << "; some sounds stay silent\n";
}

// ---------------------------------------------------------------------------------------------
// AudioClip

AudioClip::AudioClip(Pcm pcm) : m_pcm(std::move(pcm)) { AudioDevice::shared().m_clips.insert(this); }

AudioClip::~AudioClip() {
    releaseBuffer();
    AudioDevice::shared().m_clips.erase(this);
}

std::shared_ptr<AudioClip> AudioClip::load(const std::string& filePath) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(filePath, error)) return nullptr;
    auto size = std::filesystem::file_size(filePath, error);
    if (error) return nullptr;
    std::ifstream file(filePath, std::ios::binary);
    std::vector<std::uint8_t> bytes(size);
    // read() reports a failing file through its state rather than by throwing.
    if (!file.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(size))) return nullptr;
    std::optional<Pcm> pcm = decodeWav(bytes);
    if (!pcm) return nullptr;
    auto clip = std::make_shared<AudioClip>(std::move(*pcm));
    clip->name = std::filesystem::path(filePath).stem().string();
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::fromSamples(std::vector<std::int16_t> samples, int channels, int rate) {
    if ((channels != 1 && channels != 2) || rate <= 0) return nullptr;
    samples.resize(samples.size() - samples.size() % std::size_t(channels));
    if (samples.empty()) return nullptr;
    Pcm pcm;
    pcm.channels = channels;
    pcm.rate = rate;
    pcm.samples = std::move(samples);
    return std::make_shared<AudioClip>(std::move(pcm));
}

std::shared_ptr<AudioClip> AudioClip::cached(const std::string& path) {
    auto& cache = clipCache();
    if (auto found = cache.find(path); found != cache.end()) return found->second;
    std::shared_ptr<AudioClip> clip = load(path);
    if (clip) cache.emplace(path, clip);
    return clip;
}

void AudioClip::releaseUnused() {
    std::erase_if(clipCache(), [](const auto& entry) { return entry.second.use_count() == 1; });
}

unsigned AudioClip::buffer() {
    AudioDevice& device = AudioDevice::shared();
    if (m_buffer != 0 || !device.isOpen()) return m_buffer;
    alGetError();
    ALuint name = 0;
    alGenBuffers(1, &name);
    if (alGetError() != AL_NO_ERROR) {
        device.reportObjectFailure("sound buffer");
        return 0;
    }
    ALenum format = m_pcm.channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
    alBufferData(name, format, m_pcm.samples.data(), ALsizei(m_pcm.samples.size() * sizeof(std::int16_t)),
                 m_pcm.rate);
    if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(1, &name);
        device.reportObjectFailure("sound buffer");
        return 0;
    }
    m_buffer = name;
    return m_buffer;
}

void AudioClip::releaseBuffer() {
    if (m_buffer == 0) return;
    alDeleteBuffers(1, &m_buffer);
    m_buffer = 0;
}

// ---------------------------------------------------------------------------------------------
// AudioSource

AudioSource::AudioSource() { AudioDevice::shared().m_sources.insert(this); }

AudioSource::~AudioSource() {
    releaseSource();
    AudioDevice::shared().m_sources.erase(this);
}

unsigned AudioSource::source() {
    AudioDevice& device = AudioDevice::shared();
    if (m_source != 0 || !device.isOpen()) return m_source;
    alGetError();
    ALuint name = 0;
    alGenSources(1, &name);
    if (alGetError() != AL_NO_ERROR) {
        device.reportObjectFailure("sound source");
        return 0;
    }
    m_source = name;
    // Heard as is, wherever the listener is: no panning and no distance fall-off.
    alSourcei(m_source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(m_source, AL_POSITION, 0.0f, 0.0f, 0.0f);
    applyProperties();
    return m_source;
}

void AudioSource::releaseSource() {
    if (m_source == 0) return;
    alSourceStop(m_source);
    alDeleteSources(1, &m_source);
    m_source = 0;
    m_attachedBuffer = 0;
}

void AudioSource::applyProperties() {
    if (m_source == 0) return;
    alSourcef(m_source, AL_GAIN, clampGain(m_volume));
    alSourcef(m_source, AL_PITCH, m_pitch > 0.0f ? m_pitch : 0.0f);
    alSourcei(m_source, AL_LOOPING, m_loop ? AL_TRUE : AL_FALSE);
}

void AudioSource::setClip(std::shared_ptr<AudioClip> clip) {
    if (m_source != 0) {
        alSourceStop(m_source);
        alSourcei(m_source, AL_BUFFER, 0);
        m_attachedBuffer = 0;
    }
    m_clip = std::move(clip);
}

void AudioSource::setVolume(float volume) {
    m_volume = volume;
    applyProperties();
}

void AudioSource::setPitch(float pitch) {
    m_pitch = pitch;
    applyProperties();
}

void AudioSource::setLoop(bool loop) {
    m_loop = loop;
    applyProperties();
}

void AudioSource::play() {
    if (!m_clip) {
        stop();
        return;
    }
    unsigned buffer = m_clip->buffer();
    if (buffer == 0 || source() == 0) return;
    if (m_attachedBuffer != buffer) {
        alSourceStop(m_source);
        alSourcei(m_source, AL_BUFFER, ALint(buffer));
        m_attachedBuffer = buffer;
    }
    alSourceRewind(m_source);
    alSourcePlay(m_source);
}

void AudioSource::stop() {
    if (m_source != 0) alSourceStop(m_source);
}

bool AudioSource::isPlaying() const {
    if (m_source == 0 || m_attachedBuffer == 0) return false;
    ALint state = AL_STOPPED;
    alGetSourcei(m_source, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING;
}

}  // namespace engine
