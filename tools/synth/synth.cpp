// Synthesises the game's sounds into 16-bit mono 44.1 kHz WAV files: a calm music loop and short,
// soft effects. Usage: synth OUTPUT_FOLDER
//
// Everything is additive synthesis with smooth envelopes, so nothing starts or stops with a click,
// and every sound is normalised to a fixed peak well below full scale. The output is the same on
// every run: the only randomness is a noise generator with a fixed seed.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int sampleRate = 44100;
constexpr double pi = 3.14159265358979323846;

using Buffer = std::vector<double>;

std::size_t samplesFor(double seconds) { return std::size_t(std::lround(seconds * sampleRate)); }

double noteHz(double midiNote) { return 440.0 * std::pow(2.0, (midiNote - 69.0) / 12.0); }

// xorshift32: small, fast and identical everywhere.
class Noise {
public:
    explicit Noise(std::uint32_t seed) : m_state(seed) {}
    double next() {
        m_state ^= m_state << 13;
        m_state ^= m_state >> 17;
        m_state ^= m_state << 5;
        return double(m_state) / 2147483648.0 - 1.0;
    }

private:
    std::uint32_t m_state;
};

// Smooth 0 -> 1 over `length` seconds (half a cosine), so attacks have no corner.
double rise(double t, double length) {
    if (t <= 0.0) return 0.0;
    if (t >= length) return 1.0;
    return 0.5 - 0.5 * std::cos(pi * t / length);
}

// A struck note: smooth attack, exponential decay with time constant `decay`, and a short fade to
// exact silence at `length` so the tail never ends on a step.
double strike(double t, double attack, double decay, double length) {
    if (t < 0.0 || t >= length) return 0.0;
    double fade = std::min(1.0, (length - t) / 0.03);
    return rise(t, attack) * std::exp(-t / decay) * rise(fade, 1.0);
}

// A held note: slow rise, sustain, slow release after `hold` seconds.
double swell(double t, double attack, double hold, double release) {
    if (t < 0.0 || t >= hold + release) return 0.0;
    double level = rise(t, attack);
    if (t > hold) level *= 1.0 - rise(t - hold, release);
    return level;
}

// Adds a voice to `out` from `start` seconds for `length` seconds. The voice gets the time since
// its start and returns a sample. With `wrap`, samples past the end continue at the beginning,
// which is how the music's tails flow across the loop point.
void addVoice(Buffer& out, double start, double length, const std::function<double(double)>& voice,
              bool wrap = false) {
    std::size_t first = samplesFor(start);
    std::size_t count = samplesFor(length);
    for (std::size_t i = 0; i < count; ++i) {
        std::size_t index = first + i;
        if (index >= out.size()) {
            if (!wrap) break;
            index %= out.size();
        }
        out[index] += voice(double(i) / sampleRate);
    }
}

// A soft bell: a few harmonic partials, the upper ones dying away faster.
void bell(Buffer& out, double start, double midiNote, double amplitude, double decay, double length) {
    double f = noteHz(midiNote);
    addVoice(out, start, length, [=](double t) {
        double body = std::sin(2 * pi * f * t) * strike(t, 0.004, decay, length);
        double shine = 0.35 * std::sin(2 * pi * 2 * f * t) * strike(t, 0.004, decay * 0.5, length) +
                       0.12 * std::sin(2 * pi * 3 * f * t) * strike(t, 0.003, decay * 0.3, length) +
                       0.05 * std::sin(2 * pi * 4.2 * f * t) * strike(t, 0.002, decay * 0.15, length);
        return amplitude * (body + shine);
    });
}

// A mellow pluck for the music's arpeggio.
void pluck(Buffer& out, double start, double midiNote, double amplitude, bool wrap) {
    double f = noteHz(midiNote);
    const double length = 1.6;
    addVoice(out, start, length, [=](double t) {
        double tone = std::sin(2 * pi * f * t) + 0.2 * std::sin(2 * pi * 2 * f * t) * std::exp(-t / 0.15);
        return amplitude * tone * strike(t, 0.012, 0.45, length);
    }, wrap);
}

// A warm pad: two slightly detuned soft triangles (odd harmonics falling as 1/n^2).
void pad(Buffer& out, double start, double midiNote, double amplitude, double hold, double release, bool wrap) {
    double f = noteHz(midiNote);
    addVoice(out, start, hold + release, [=](double t) {
        double sum = 0.0;
        for (double detune : {-0.004, 0.004}) {
            double phase = 2 * pi * f * (1.0 + detune) * t;
            sum += std::sin(phase) + std::sin(3 * phase) / 9.0 + std::sin(5 * phase) / 25.0;
        }
        double breathe = 1.0 + 0.08 * std::sin(2 * pi * 0.25 * t);
        return amplitude * 0.5 * sum * breathe * swell(t, 1.2, hold, release);
    }, wrap);
}

// A round, soft bass note.
void bass(Buffer& out, double start, double midiNote, double amplitude, double hold, bool wrap) {
    double f = noteHz(midiNote);
    addVoice(out, start, hold + 0.6, [=](double t) {
        double tone = std::sin(2 * pi * f * t) + 0.15 * std::sin(4 * pi * f * t);
        return amplitude * tone * swell(t, 0.05, hold, 0.6) * (0.7 + 0.3 * std::exp(-t / 0.4));
    }, wrap);
}

// A feedback echo that treats the buffer as a ring, run until the echoes have died away, so the
// echo of the end of a loop is heard at its start.
void ringEcho(Buffer& buffer, double delaySeconds, double feedback, double mix) {
    const std::size_t n = buffer.size();
    const std::size_t delay = samplesFor(delaySeconds);
    Buffer wet(n, 0.0);
    double lowpass = 0.0;
    for (int pass = 0; pass < 12; ++pass) {
        for (std::size_t i = 0; i < n; ++i) {
            std::size_t from = (i + n - delay) % n;
            double input = buffer[from] + feedback * wet[from];
            lowpass += 0.25 * (input - lowpass);  // darker repeats
            wet[i] = lowpass;
        }
    }
    for (std::size_t i = 0; i < n; ++i) buffer[i] += mix * wet[i];
}

// A state-variable band-pass filter for noise.
class BandPass {
public:
    double process(double input, double centreHz, double q) {
        double f = 2.0 * std::sin(pi * std::min(centreHz, sampleRate / 6.0) / sampleRate);
        double high = input - m_low - m_band / q;
        m_band += f * high;
        m_low += f * m_band;
        return m_band;
    }

private:
    double m_low = 0.0;
    double m_band = 0.0;
};

// A gentle one-pole low-pass, used twice in a row to take the hiss off filtered noise.
class LowPass {
public:
    explicit LowPass(double cutoffHz) : m_coefficient(1.0 - std::exp(-2.0 * pi * cutoffHz / sampleRate)) {}
    double process(double input) {
        m_first += m_coefficient * (input - m_first);
        m_second += m_coefficient * (m_first - m_second);
        return m_second;
    }

private:
    double m_coefficient;
    double m_first = 0.0;
    double m_second = 0.0;
};

void normalise(Buffer& buffer, double peakDb) {
    double peak = 0.0;
    for (double s : buffer) peak = std::max(peak, std::fabs(s));
    if (peak <= 0.0) return;
    double gain = std::pow(10.0, peakDb / 20.0) / peak;
    for (double& s : buffer) s *= gain;
}

// --------------------------------------------------------------------------------------------
// The sounds

// Calm background music: I-vi-IV-V in C, two bars each at 80 beats a minute, 24 s in all. Pads,
// a soft arpeggio and a bass, with every tail wrapped round so the loop has no seam.
Buffer music() {
    const double beat = 0.75;
    const double chordLength = 8 * beat;
    Buffer out(samplesFor(4 * chordLength), 0.0);
    Buffer arpeggio(out.size(), 0.0);

    struct Chord { double bassNote; double padNotes[3]; double arpNotes[4]; };
    const Chord chords[] = {
        {48, {55, 60, 64}, {72, 76, 79, 84}},  // C
        {45, {57, 60, 64}, {69, 72, 76, 81}},  // Am
        {41, {57, 60, 65}, {65, 69, 72, 77}},  // F
        {43, {55, 59, 62}, {67, 71, 74, 79}},  // G
    };
    // Sixteen eighth notes per chord; -1 is a rest so the line breathes.
    const int pattern[16] = {0, 1, 2, 3, 2, 1, -1, 1, 0, 2, 1, 3, 2, -1, 1, -1};

    for (int c = 0; c < 4; ++c) {
        const Chord& chord = chords[c];
        double start = c * chordLength;
        for (double note : chord.padNotes) pad(out, start, note, 0.10, chordLength - 0.4, 1.6, true);
        bass(out, start, chord.bassNote, 0.22, 2.5 * beat, true);
        bass(out, start + 4 * beat, chord.bassNote, 0.18, 2.5 * beat, true);
        for (int e = 0; e < 16; ++e) {
            if (pattern[e] < 0) continue;
            double accent = (e % 4 == 0) ? 1.0 : 0.75;
            pluck(arpeggio, start + e * beat / 2, chord.arpNotes[pattern[e]], 0.11 * accent, true);
        }
    }
    ringEcho(arpeggio, 1.5 * beat / 2, 0.35, 0.5);
    for (std::size_t i = 0; i < out.size(); ++i) out[i] += arpeggio[i];
    normalise(out, -10.0);
    return out;
}

// Two bell notes rising a fourth.
Buffer chime() {
    Buffer out(samplesFor(0.9), 0.0);
    bell(out, 0.0, 79, 0.6, 0.25, 0.8);
    bell(out, 0.09, 84, 0.7, 0.3, 0.8);
    normalise(out, -4.0);
    return out;
}

// A quick rising arpeggio: a pile is done.
Buffer stackComplete() {
    Buffer out(samplesFor(1.0), 0.0);
    const double notes[] = {72, 76, 79, 84};
    for (int i = 0; i < 4; ++i) bell(out, i * 0.07, notes[i], 0.5 + 0.1 * i, 0.22 + 0.05 * i, 0.75);
    normalise(out, -4.0);
    return out;
}

// A short happy fanfare: three quick notes up to a held major chord, soft brass over bells.
Buffer complete() {
    Buffer out(samplesFor(1.4), 0.0);
    auto horn = [&](double start, double midiNote, double amplitude, double hold) {
        double f = noteHz(midiNote);
        addVoice(out, start, hold + 0.35, [=, phase = 0.0](double t) mutable {
            double vibrato = 1.0 + 0.004 * std::sin(2 * pi * 5.5 * t) * rise(t, 0.3);
            phase += 2 * pi * f * vibrato / sampleRate;
            double brightness = 0.35 + 0.5 * rise(t, 0.08);  // the tone opens up as it sounds
            double sum = 0.0;
            for (int h = 1; h <= 6; ++h) sum += std::pow(brightness, h - 1) * std::sin(h * phase) / h;
            return amplitude * sum * swell(t, 0.025, hold, 0.35);
        });
    };
    horn(0.00, 72, 0.30, 0.09);
    horn(0.12, 76, 0.30, 0.09);
    horn(0.24, 79, 0.30, 0.09);
    for (double note : {72.0, 76.0, 79.0, 84.0}) horn(0.40, note, 0.22, 0.55);
    bell(out, 0.40, 84, 0.25, 0.35, 0.95);
    bell(out, 0.40, 91, 0.10, 0.25, 0.9);
    normalise(out, -3.0);
    return out;
}

// A gentle falling phrase with a soft flute-like tone.
Buffer gameover() {
    Buffer out(samplesFor(1.5), 0.0);
    struct Note { double start; double midi; double hold; };
    const Note phrase[] = {{0.0, 67, 0.18}, {0.25, 65, 0.18}, {0.5, 64, 0.18}, {0.75, 60, 0.4}};
    for (const Note& n : phrase) {
        double f = noteHz(n.midi);
        addVoice(out, n.start, n.hold + 0.3, [=, phase = 0.0](double t) mutable {
            double vibrato = 1.0 + 0.003 * std::sin(2 * pi * 5.0 * t) * rise(t, 0.2);
            phase += 2 * pi * f * vibrato / sampleRate;
            double tone = std::sin(phase) + 0.12 * std::sin(2 * phase) + 0.05 * std::sin(3 * phase);
            return 0.4 * tone * swell(t, 0.05, n.hold, 0.3);
        });
    }
    normalise(out, -4.0);
    return out;
}

// A soft low "dum": a falling low tone with a little body, no edge.
Buffer wrongButton() {
    Buffer out(samplesFor(0.32), 0.0);
    double phase = 0.0;
    addVoice(out, 0.0, 0.32, [&](double t) {
        double f = 95.0 + 45.0 * std::exp(-t / 0.06);
        phase += 2 * pi * f / sampleRate;
        double tone = std::sin(phase) + 0.3 * std::sin(2 * phase) + 0.1 * std::sin(3 * phase);
        return 0.5 * std::tanh(1.2 * tone) * strike(t, 0.008, 0.09, 0.32);
    });
    normalise(out, -4.0);
    return out;
}

// Two quick rising notes: a right guess.
Buffer correctHighLow() {
    Buffer out(samplesFor(0.5), 0.0);
    bell(out, 0.0, 76, 0.5, 0.12, 0.3);
    bell(out, 0.08, 83, 0.6, 0.16, 0.42);
    normalise(out, -4.0);
    return out;
}

// A rising sparkle with a soft upward glide underneath.
Buffer multiplier() {
    Buffer out(samplesFor(0.75), 0.0);
    const double notes[] = {72, 76, 79, 84, 88};
    for (int i = 0; i < 5; ++i) bell(out, i * 0.05, notes[i], 0.35 + 0.05 * i, 0.12 + 0.04 * i, 0.5);
    double phase = 0.0;
    addVoice(out, 0.0, 0.4, [&](double t) {
        double f = noteHz(60 + 24 * t / 0.4);
        phase += 2 * pi * f / sampleRate;
        return 0.15 * std::sin(phase) * swell(t, 0.1, 0.2, 0.2);
    });
    normalise(out, -4.0);
    return out;
}

// A card put down on the table: a short band-passed noise click over a tiny low knock.
Buffer tap() {
    Buffer out(samplesFor(0.07), 0.0);
    Noise noise(0x7A11u);
    BandPass filter;
    LowPass soften(4500.0);
    addVoice(out, 0.0, 0.07, [&](double t) {
        double click = soften.process(filter.process(noise.next(), 2600.0, 1.4)) * strike(t, 0.0015, 0.012, 0.07);
        double knock = 0.5 * std::sin(2 * pi * 210.0 * t) * strike(t, 0.002, 0.015, 0.07);
        return click + knock;
    });
    normalise(out, -6.0);
    return out;
}

// A card turned over: a swish of noise whose colour rises, then the card settling.
Buffer flip() {
    const double length = 0.24;
    Buffer out(samplesFor(length), 0.0);
    Noise noise(0xF11Fu);
    BandPass swish;
    BandPass settle;
    LowPass soften(5000.0);
    addVoice(out, 0.0, length, [&](double t) {
        double centre = 700.0 + 3300.0 * rise(t, 0.16);
        double level = rise(t, 0.07) * (1.0 - rise(t - 0.07, 0.12));
        double n = noise.next();
        double sound = 0.8 * swish.process(n, centre, 1.6) * level;
        sound += settle.process(n, 1800.0, 1.5) * strike(t - 0.165, 0.002, 0.012, 0.06);
        return soften.process(sound);
    });
    normalise(out, -6.0);
    return out;
}

bool writeWav(const std::filesystem::path& path, const Buffer& samples) {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(44 + samples.size() * 2);
    auto put16 = [&](std::uint32_t v) {
        bytes.push_back(std::uint8_t(v));
        bytes.push_back(std::uint8_t(v >> 8));
    };
    auto put32 = [&](std::uint32_t v) {
        put16(v & 0xFFFF);
        put16(v >> 16);
    };
    auto tag = [&](const char* t) {
        for (int i = 0; i < 4; ++i) bytes.push_back(std::uint8_t(t[i]));
    };
    const std::uint32_t dataBytes = std::uint32_t(samples.size() * 2);
    tag("RIFF");
    put32(36 + dataBytes);
    tag("WAVE");
    tag("fmt ");
    put32(16);
    put16(1);  // integer PCM
    put16(1);  // mono
    put32(sampleRate);
    put32(sampleRate * 2);
    put16(2);
    put16(16);
    tag("data");
    put32(dataBytes);
    for (double s : samples) {
        long value = std::lround(std::clamp(s, -1.0, 1.0) * 32767.0);
        put16(std::uint32_t(std::uint16_t(std::int16_t(value))));
    }
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return bool(file);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: synth OUTPUT_FOLDER\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        std::fprintf(stderr, "synth: cannot create %s: %s\n", folder.string().c_str(), error.message().c_str());
        return 1;
    }

    struct Sound { const char* name; Buffer (*make)(); };
    const Sound sounds[] = {
        {"music", music},           {"chime", chime},
        {"stackComplete", stackComplete}, {"complete", complete},
        {"gameover", gameover},     {"wrongButton", wrongButton},
        {"correctHighLow", correctHighLow}, {"multiplier", multiplier},
        {"tap", tap},               {"flip", flip},
    };
    for (const Sound& sound : sounds) {
        std::filesystem::path path = folder / (std::string(sound.name) + ".wav");
        if (!writeWav(path, sound.make())) {
            std::fprintf(stderr, "synth: cannot write %s\n", path.string().c_str());
            return 1;
        }
    }
    return 0;
}
