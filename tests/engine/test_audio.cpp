#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/audio.h"

namespace {

using engine::AudioClip;
using engine::AudioDevice;
using engine::AudioSource;

// A steady tone, loud enough that any rendered block of it is clearly not silent.
std::shared_ptr<AudioClip> tone(double seconds, int rate = 44100, int channels = 1) {
    std::vector<std::int16_t> samples(std::size_t(seconds * rate) * std::size_t(channels));
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = std::int16_t(12000.0 * std::sin(double(i / std::size_t(channels)) * 0.07));
    return AudioClip::fromSamples(std::move(samples), channels, rate);
}

// Steps simulated time the way the main loop does, in physics-sized slices.
void step(double seconds, double slice = 0.02) {
    for (double done = 0.0; done < seconds - 1e-9; done += slice)
        AudioDevice::shared().advance(std::min(slice, seconds - done));
}

class AudioTest : public ::testing::Test {
protected:
    void SetUp() override {
        AudioDevice::shared().open(AudioDevice::Mode::Loopback);
        ASSERT_TRUE(AudioDevice::shared().isOpen());
        ASSERT_EQ(AudioDevice::shared().mode(), AudioDevice::Mode::Loopback);
        AudioDevice::shared().setMasterVolume(1.0f);
    }
    void TearDown() override {
        AudioDevice::shared().setMasterVolume(1.0f);
        AudioDevice::shared().close();
    }
};

TEST_F(AudioTest, SourcePlaysUntilItsClipEndsThenFallsSilent) {
    AudioSource source;
    source.setClip(tone(0.5));
    source.play();
    EXPECT_TRUE(source.isPlaying());

    step(0.2);
    EXPECT_TRUE(source.isPlaying());
    EXPECT_GT(AudioDevice::shared().lastPeak(), 0.05f);

    step(0.4);
    EXPECT_FALSE(source.isPlaying());
    step(0.02);
    EXPECT_EQ(AudioDevice::shared().lastPeak(), 0.0f);

    // play() starts again from the beginning.
    source.play();
    step(0.4);
    EXPECT_TRUE(source.isPlaying());
}

TEST_F(AudioTest, StopEndsPlayingAtOnce) {
    AudioSource source;
    source.setClip(tone(1.0));
    source.play();
    step(0.1);
    source.stop();
    EXPECT_FALSE(source.isPlaying());
    step(0.02);
    EXPECT_EQ(AudioDevice::shared().lastPeak(), 0.0f);
}

TEST_F(AudioTest, LoopingSourceKeepsPlayingPastItsLength) {
    AudioSource source;
    source.setClip(tone(0.2));
    source.setLoop(true);
    source.play();
    step(1.0);
    EXPECT_TRUE(source.isPlaying());
    EXPECT_GT(AudioDevice::shared().lastPeak(), 0.05f);

    // Turning the loop off lets the current pass finish.
    source.setLoop(false);
    step(0.25);
    EXPECT_FALSE(source.isPlaying());
}

TEST_F(AudioTest, PitchAndClipRateSetThePlayingTime) {
    struct Case { int rate; float pitch; double elapsed; bool playing; };
    const Case cases[] = {
        {44100, 2.0f, 0.2, true},  {44100, 2.0f, 0.3, false}, {44100, 1.0f, 0.45, true},
        {44100, 1.0f, 0.55, false}, {22050, 1.0f, 0.45, true}, {22050, 1.0f, 0.55, false},
        {44100, 0.5f, 0.95, true},  {44100, 0.5f, 1.05, false},
    };
    for (const Case& c : cases) {
        AudioSource source;
        source.setClip(tone(0.5, c.rate));
        source.setPitch(c.pitch);
        source.play();
        step(c.elapsed, 0.05);
        EXPECT_EQ(source.isPlaying(), c.playing) << "rate " << c.rate << " pitch " << c.pitch << " at " << c.elapsed;
    }
}

TEST_F(AudioTest, SourceWithoutClipStaysSilent) {
    AudioSource source;
    source.play();
    EXPECT_FALSE(source.isPlaying());
    step(0.1);
    EXPECT_EQ(AudioDevice::shared().lastPeak(), 0.0f);

    // Dropping the clip of a playing source stops it.
    source.setClip(tone(1.0));
    source.play();
    source.setClip(nullptr);
    EXPECT_FALSE(source.isPlaying());
    source.play();
    EXPECT_FALSE(source.isPlaying());
}

TEST_F(AudioTest, VolumeReadsBackAsSetAndIsClampedWhenHeard) {
    const float values[] = {2.0f, 0.3f, 0.15f, -1.0f, 0.0f, 1.0f};
    for (float v : values) {
        AudioSource source;
        source.setVolume(v);
        EXPECT_EQ(source.volume(), v);
    }

    auto peakAt = [](float volume) {
        AudioSource source;
        source.setClip(tone(1.0));
        source.setVolume(volume);
        source.play();
        step(0.1);
        return AudioDevice::shared().lastPeak();
    };
    const float full = peakAt(1.0f);
    EXPECT_GT(full, 0.05f);
    EXPECT_FLOAT_EQ(peakAt(2.0f), full);
    EXPECT_NEAR(peakAt(0.5f), full * 0.5f, full * 0.02f);
    EXPECT_EQ(peakAt(-1.0f), 0.0f);
}

TEST_F(AudioTest, MasterVolumeScalesEverything) {
    AudioSource source;
    source.setClip(tone(1.0));
    source.setLoop(true);
    source.play();
    step(0.1);
    const float full = AudioDevice::shared().lastPeak();

    AudioDevice::shared().setMasterVolume(0.25f);
    EXPECT_EQ(AudioDevice::shared().masterVolume(), 0.25f);
    step(0.1);
    EXPECT_NEAR(AudioDevice::shared().lastPeak(), full * 0.25f, full * 0.02f);

    AudioDevice::shared().setMasterVolume(0.0f);
    step(0.1);
    EXPECT_EQ(AudioDevice::shared().lastPeak(), 0.0f);
    EXPECT_TRUE(source.isPlaying());
}

TEST_F(AudioTest, ManySourcesPlayAtOnce) {
    std::shared_ptr<AudioClip> clip = tone(0.3);
    std::vector<std::unique_ptr<AudioSource>> sources;
    for (int i = 0; i < 300; ++i) {
        sources.push_back(std::make_unique<AudioSource>());
        sources.back()->setClip(clip);
        sources.back()->setVolume(0.002f);
        sources.back()->play();
    }
    step(0.1);
    for (const auto& source : sources) EXPECT_TRUE(source->isPlaying());
    step(0.3);
    for (const auto& source : sources) EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioTest, AdvanceRendersExactlyTheSteppedTime) {
    AudioDevice& device = AudioDevice::shared();
    EXPECT_EQ(device.sampleRate(), 44100.0);

    device.advance(0.02);
    EXPECT_EQ(device.lastRendered().size(), 882u * AudioDevice::outputChannels);

    // Fractions of a frame carry over, so many small steps add up to the same total.
    std::size_t frames = 0;
    for (int i = 0; i < 600; ++i) {
        device.advance(1.0 / 600.0);
        frames += device.lastRendered().size() / AudioDevice::outputChannels;
    }
    EXPECT_NEAR(double(frames), 44100.0, 1.0);

    // A long step keeps only its final second.
    device.advance(3.0);
    EXPECT_EQ(device.lastRendered().size(), 44100u * AudioDevice::outputChannels);
    for (double bad : {0.0, -1.0, std::nan("")}) {
        device.advance(bad);
        EXPECT_EQ(device.lastRendered().size(), 44100u * AudioDevice::outputChannels);
    }
}

TEST_F(AudioTest, ClipsAndSourcesSurviveReopeningTheDevice) {
    AudioSource source;
    source.setClip(tone(0.5));
    source.play();
    step(0.1);

    AudioDevice::shared().close();
    EXPECT_FALSE(source.isPlaying());
    EXPECT_EQ(AudioDevice::shared().sampleRate(), 0.0);

    AudioDevice::shared().open(AudioDevice::Mode::Loopback);
    EXPECT_FALSE(source.isPlaying());
    source.play();
    EXPECT_TRUE(source.isPlaying());
    step(0.1);
    EXPECT_GT(AudioDevice::shared().lastPeak(), 0.05f);
}

// Without a device nothing is heard, nothing fails and no source claims to play.
TEST(AudioWithoutDevice, EveryCallIsSilent) {
    AudioDevice& device = AudioDevice::shared();
    device.close();
    AudioSource source;
    source.setClip(tone(0.5));
    source.setVolume(0.7f);
    source.setPitch(1.5f);
    source.setLoop(true);
    source.play();
    EXPECT_FALSE(source.isPlaying());
    EXPECT_EQ(source.volume(), 0.7f);
    EXPECT_EQ(source.pitch(), 1.5f);
    device.advance(0.1);
    EXPECT_TRUE(device.lastRendered().empty());
    source.stop();
    device.setMasterVolume(0.5f);
    EXPECT_EQ(device.masterVolume(), 0.5f);
    device.setMasterVolume(1.0f);
}

TEST(AudioRealtime, OpensAnOutputOrFallsBackToLoopback) {
    AudioDevice& device = AudioDevice::shared();
    device.open(AudioDevice::Mode::Realtime);
    EXPECT_TRUE(device.isOpen());
    EXPECT_GT(device.sampleRate(), 0.0);
    device.close();
    EXPECT_FALSE(device.isOpen());
}

// ---------------------------------------------------------------------------------------------
// WAV files

struct WavLayout {
    std::uint16_t format = 1;
    std::uint16_t channels = 1;
    std::uint32_t rate = 44100;
    std::uint16_t bits = 16;
};

void put16(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(std::uint8_t(v));
    out.push_back(std::uint8_t(v >> 8));
}
void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}
void putTag(std::vector<std::uint8_t>& out, const char* tag) {
    for (int i = 0; i < 4; ++i) out.push_back(std::uint8_t(tag[i]));
}

// A RIFF file with a "fmt " chunk for the layout (extensible when asked), an odd-sized chunk that
// must be skipped with its padding byte, and the data chunk.
std::vector<std::uint8_t> wavFile(const WavLayout& layout, const std::vector<std::uint8_t>& data,
                                  bool extensible = false) {
    std::vector<std::uint8_t> out;
    putTag(out, "RIFF");
    put32(out, 0);  // overall size, which readers do not need
    putTag(out, "WAVE");
    putTag(out, "LIST");
    put32(out, 3);
    out.insert(out.end(), {'a', 'b', 'c', 0});
    putTag(out, "fmt ");
    put32(out, extensible ? 40 : 16);
    put16(out, extensible ? 0xFFFE : layout.format);
    put16(out, layout.channels);
    put32(out, layout.rate);
    put32(out, layout.rate * layout.channels * layout.bits / 8);
    put16(out, layout.channels * layout.bits / 8);
    put16(out, layout.bits);
    if (extensible) {
        put16(out, 22);
        put16(out, layout.bits);
        put32(out, 0);
        put16(out, layout.format);
        out.insert(out.end(), {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71});
    }
    putTag(out, "data");
    put32(out, std::uint32_t(data.size()));
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

std::vector<std::uint8_t> floatBytes(std::initializer_list<float> values) {
    std::vector<std::uint8_t> out;
    for (float v : values) {
        std::uint32_t raw;
        std::memcpy(&raw, &v, 4);
        put32(out, raw);
    }
    return out;
}

TEST(WavDecoding, ConvertsEverySupportedLayoutTo16Bits) {
    struct Case {
        const char* what;
        WavLayout layout;
        std::vector<std::uint8_t> data;
        bool extensible;
        std::vector<std::int16_t> expected;
    };
    const Case cases[] = {
        {"8-bit unsigned", {1, 1, 8000, 8}, {0, 128, 255}, false, {-32768, 0, 32512}},
        {"16-bit stereo", {1, 2, 22050, 16}, {0x01, 0x00, 0xFF, 0xFF, 0x00, 0x80, 0xFF, 0x7F}, false,
         {1, -1, -32768, 32767}},
        {"24-bit keeps the top bits", {1, 1, 48000, 24}, {0xFF, 0x34, 0x12, 0x00, 0x00, 0x80}, false,
         {0x1234, -32768}},
        {"32-bit integer", {1, 1, 48000, 32}, {0x00, 0x00, 0x34, 0x12}, false, {0x1234}},
        {"float is clamped", {3, 1, 44100, 32}, floatBytes({1.0f, -1.0f, 0.5f, 2.0f, -3.0f}), false,
         {32767, -32767, 16384, 32767, -32767}},
        {"extensible float", {3, 2, 44100, 32}, floatBytes({0.0f, -0.5f}), true, {0, -16384}},
        {"extensible 16-bit", {1, 1, 44100, 16}, {0x10, 0x00}, true, {16}},
        {"partial last frame dropped", {1, 2, 44100, 16}, {1, 0, 2, 0, 3}, false, {1, 2}},
    };
    for (const Case& c : cases) {
        auto pcm = engine::decodeWav(wavFile(c.layout, c.data, c.extensible));
        ASSERT_TRUE(pcm.has_value()) << c.what;
        EXPECT_EQ(pcm->channels, c.layout.channels) << c.what;
        EXPECT_EQ(pcm->rate, int(c.layout.rate)) << c.what;
        EXPECT_EQ(pcm->samples, c.expected) << c.what;
    }
}

TEST(WavDecoding, RefusesWhatItCannotRead) {
    const std::vector<std::uint8_t> samples = {0, 0, 0, 0};
    std::vector<std::uint8_t> truncatedFormat = wavFile({}, samples);
    truncatedFormat.resize(40);  // inside the "fmt " chunk
    std::vector<std::uint8_t> noData = wavFile({}, samples);
    noData.resize(noData.size() - 12);  // cuts the data chunk's header
    std::vector<std::uint8_t> notWave = wavFile({}, samples);
    std::memcpy(notWave.data() + 8, "AVI ", 4);

    struct Case { const char* what; std::vector<std::uint8_t> bytes; };
    const Case cases[] = {
        {"empty", {}},
        {"garbage", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!', '!', '!'}},
        {"not WAVE", notWave},
        {"truncated fmt", truncatedFormat},
        {"no data chunk", noData},
        {"no whole frame", wavFile({1, 2, 44100, 16}, {1, 0})},
        {"three channels", wavFile({1, 3, 44100, 16}, {0, 0, 0, 0, 0, 0})},
        {"12-bit", wavFile({1, 1, 44100, 12}, samples)},
        {"16-bit float", wavFile({3, 1, 44100, 16}, samples)},
        {"compressed", wavFile({2, 1, 44100, 4}, samples)},
        {"rate 0", wavFile({1, 1, 0, 16}, samples)},
    };
    for (const Case& c : cases) EXPECT_FALSE(engine::decodeWav(c.bytes).has_value()) << c.what;
}

TEST(WavDecoding, DataSizeBeyondTheFileReadsToTheEnd) {
    std::vector<std::uint8_t> bytes = wavFile({}, {1, 0, 2, 0});
    bytes[bytes.size() - 8] = 0xFF;  // data chunk size now far larger than the file
    auto pcm = engine::decodeWav(bytes);
    ASSERT_TRUE(pcm.has_value());
    EXPECT_EQ(pcm->samples, (std::vector<std::int16_t>{1, 2}));
}

class AudioFiles : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir = std::filesystem::temp_directory_path() /
                ("cardgames-audio-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(m_dir);
    }
    void TearDown() override {
        AudioClip::releaseUnused();
        std::filesystem::remove_all(m_dir);
    }
    std::string write(const std::string& name, const std::vector<std::uint8_t>& bytes) {
        std::string path = (m_dir / name).string();
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return path;
    }
    std::filesystem::path m_dir;
};

TEST_F(AudioFiles, LoadReadsLengthAndNameOrReturnsNull) {
    std::vector<std::uint8_t> quarterSecond(11025 * 2 * 2);
    auto clip = AudioClip::load(write("chime.wav", wavFile({1, 2, 44100, 16}, quarterSecond)));
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->name, "chime");
    EXPECT_EQ(clip->channels(), 2);
    EXPECT_DOUBLE_EQ(clip->length(), 0.25);

    EXPECT_EQ(AudioClip::load((m_dir / "missing.wav").string()), nullptr);
    EXPECT_EQ(AudioClip::load(write("garbage.wav", {'n', 'o', 't', ' ', 'a', ' ', 'w', 'a', 'v'})), nullptr);
    EXPECT_EQ(AudioClip::load(m_dir.string()), nullptr);  // a folder
}

TEST_F(AudioFiles, CacheSharesClipsUntilReleased) {
    const std::string path = (m_dir / "tap.wav").string();
    EXPECT_EQ(AudioClip::cached(path), nullptr);  // not there yet, and not remembered as missing
    write("tap.wav", wavFile({}, std::vector<std::uint8_t>(200)));

    std::shared_ptr<AudioClip> first = AudioClip::cached(path);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(AudioClip::cached(path), first);

    std::weak_ptr<AudioClip> watch = first;
    AudioClip::releaseUnused();
    EXPECT_FALSE(watch.expired());  // still held here
    first.reset();
    AudioClip::releaseUnused();
    EXPECT_TRUE(watch.expired());
}

TEST(AudioFromSamples, RefusesBadLayouts) {
    EXPECT_EQ(AudioClip::fromSamples({1, 2, 3}, 3, 44100), nullptr);
    EXPECT_EQ(AudioClip::fromSamples({1, 2, 3}, 1, 0), nullptr);
    EXPECT_EQ(AudioClip::fromSamples({}, 1, 44100), nullptr);
    EXPECT_EQ(AudioClip::fromSamples({1}, 2, 44100), nullptr);
    auto clip = AudioClip::fromSamples({1, 2, 3}, 2, 10);
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->frames(), 1u);
    EXPECT_DOUBLE_EQ(clip->length(), 0.1);
}

// The game's generated sounds all load, fit the lengths the game expects and do not clip.
TEST(GeneratedSounds, LoadWithSensibleLengthsAndPeaks) {
    struct Case { const char* name; double minSeconds; double maxSeconds; };
    const Case cases[] = {
        {"music", 20.0, 90.0},        {"chime", 0.05, 1.5},          {"stackComplete", 0.05, 1.5},
        {"complete", 0.05, 1.5},      {"gameover", 0.05, 1.5},       {"wrongButton", 0.05, 1.5},
        {"correctHighLow", 0.05, 1.5}, {"multiplier", 0.05, 1.5},    {"tap", 0.05, 1.5},
        {"flip", 0.05, 1.5},
    };
    for (const Case& c : cases) {
        std::string path = std::string(CARDGAMES_BUILD_ASSETS) + "/sounds/" + c.name + ".wav";
        std::ifstream file(path, std::ios::binary);
        std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        auto pcm = engine::decodeWav(bytes);
        ASSERT_TRUE(pcm.has_value()) << path;
        EXPECT_EQ(pcm->channels, 1) << c.name;
        EXPECT_EQ(pcm->rate, 44100) << c.name;
        double seconds = double(pcm->frames()) / pcm->rate;
        EXPECT_GE(seconds, c.minSeconds) << c.name;
        EXPECT_LE(seconds, c.maxSeconds) << c.name;
        int peak = 0;
        for (std::int16_t s : pcm->samples) peak = std::max(peak, std::abs(int(s)));
        EXPECT_GT(peak, 1000) << c.name << " is nearly silent";
        EXPECT_LT(peak, 29205) << c.name << " peaks above -1 dBFS";  // 32767 * 10^(-1/20)
    }
}

}  // namespace
