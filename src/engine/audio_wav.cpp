#include "engine/audio_wav.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {

namespace {

constexpr std::uint16_t formatPcm = 1;
constexpr std::uint16_t formatFloat = 3;
constexpr std::uint16_t formatExtensible = 0xFFFE;

std::uint16_t read16(const std::uint8_t* p) { return std::uint16_t(p[0] | (p[1] << 8)); }

std::uint32_t read32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
           (std::uint32_t(p[3]) << 24);
}

bool tagIs(const std::uint8_t* p, const char* tag) { return std::memcmp(p, tag, 4) == 0; }

std::int16_t fromFloat(double value) {
    if (!(value == value)) return 0;  // NaN
    value = std::clamp(value, -1.0, 1.0);
    return std::int16_t(std::lround(value * 32767.0));
}

// One sample of the given layout, converted to 16 bits (integer formats keep their top 16 bits).
std::int16_t convertSample(const std::uint8_t* p, std::uint16_t format, int bits) {
    if (format == formatFloat) {
        if (bits == 32) {
            std::uint32_t raw = read32(p);
            float value;
            std::memcpy(&value, &raw, sizeof value);
            return fromFloat(value);
        }
        std::uint64_t raw = std::uint64_t(read32(p)) | (std::uint64_t(read32(p + 4)) << 32);
        double value;
        std::memcpy(&value, &raw, sizeof value);
        return fromFloat(value);
    }
    switch (bits) {
        case 8: return std::int16_t((int(p[0]) - 128) * 256);  // 8-bit WAV is unsigned
        case 16: return std::int16_t(read16(p));
        case 24: return std::int16_t(read16(p + 1));
        default: return std::int16_t(read16(p + 2));
    }
}

}  // namespace

std::optional<Pcm> decodeWav(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < 12 || !tagIs(bytes.data(), "RIFF") || !tagIs(bytes.data() + 8, "WAVE"))
        return std::nullopt;

    std::uint16_t format = 0;
    int channels = 0;
    std::uint32_t rate = 0;
    int bits = 0;
    bool haveFormat = false;
    const std::uint8_t* data = nullptr;
    std::size_t dataSize = 0;

    std::size_t pos = 12;
    while (pos + 8 <= bytes.size()) {
        const std::uint8_t* chunk = bytes.data() + pos;
        std::size_t size = read32(chunk + 4);
        std::size_t available = bytes.size() - pos - 8;
        if (tagIs(chunk, "fmt ")) {
            if (size < 16 || size > available) return std::nullopt;
            format = read16(chunk + 8);
            channels = read16(chunk + 10);
            rate = read32(chunk + 12);
            bits = read16(chunk + 22);
            if (format == formatExtensible) {
                // The real format tag is the start of the sub-format GUID.
                if (size < 40) return std::nullopt;
                format = read16(chunk + 8 + 24);
            }
            haveFormat = true;
        } else if (tagIs(chunk, "data")) {
            data = chunk + 8;
            dataSize = std::min(size, available);
            break;
        }
        if (size > available) break;
        pos += 8 + size + (size & 1);  // chunks are padded to an even length
    }
    if (!haveFormat || data == nullptr) return std::nullopt;

    bool supported = (format == formatPcm && (bits == 8 || bits == 16 || bits == 24 || bits == 32)) ||
                     (format == formatFloat && (bits == 32 || bits == 64));
    if (!supported || (channels != 1 && channels != 2) || rate == 0 || rate > 768000) return std::nullopt;

    std::size_t sampleBytes = std::size_t(bits / 8);
    std::size_t frames = dataSize / (sampleBytes * std::size_t(channels));
    if (frames == 0) return std::nullopt;

    Pcm pcm;
    pcm.channels = channels;
    pcm.rate = int(rate);
    pcm.samples.resize(frames * std::size_t(channels));
    for (std::size_t i = 0; i < pcm.samples.size(); ++i)
        pcm.samples[i] = convertSample(data + i * sampleBytes, format, bits);
    return pcm;
}

}  // namespace engine
