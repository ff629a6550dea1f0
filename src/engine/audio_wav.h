#pragma once
// Reads RIFF WAVE files into 16-bit interleaved PCM, the one sample format the sound layer keeps.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace engine {

struct Pcm {
    int channels = 0;                // 1 or 2
    int rate = 0;                    // frames per second
    std::vector<std::int16_t> samples;  // interleaved, channels * frames values

    std::size_t frames() const { return channels > 0 ? samples.size() / std::size_t(channels) : 0; }
};

// Accepts integer PCM of 8, 16, 24 or 32 bits and IEEE float of 32 or 64 bits (also when written
// with the extensible format header), mono or stereo. Returns nullopt for anything else, for a
// file without a "fmt " or "data" chunk and for a file with no whole frame of audio. A data chunk
// that claims more bytes than the file holds is read up to the end of the file, since some
// writers leave the size unset.
std::optional<Pcm> decodeWav(std::span<const std::uint8_t> bytes);

}  // namespace engine
