#include "audio/audio_library.h"
#include "audio/sound.h"
#include "audio_fixture.h"
#include "engine/audio_wav.h"
#include "engine/message.h"
#include "engine/registry.h"
#include "engine/scene.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

std::size_t countNamed(const CAudioLibrary& library, const std::string& name) {
    return static_cast<std::size_t>(std::count_if(library.m_ActiveSounds.begin(), library.m_ActiveSounds.end(),
                                                  [&](const auto& s) { return s->m_Name == name; }));
}

// Interleaved stereo floats in [-1, 1] as a 16-bit PCM WAV file.
void writeWav(const std::filesystem::path& file, const std::vector<float>& samples, int rate) {
    auto u32 = [](std::ofstream& out, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) out.put(static_cast<char>((v >> (8 * i)) & 0xff));
    };
    auto u16 = [](std::ofstream& out, std::uint16_t v) {
        out.put(static_cast<char>(v & 0xff));
        out.put(static_cast<char>(v >> 8));
    };
    const auto channels = static_cast<std::uint16_t>(engine::AudioDevice::outputChannels);
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    std::ofstream out(file, std::ios::binary);
    out.write("RIFF", 4);
    u32(out, 36 + dataBytes);
    out.write("WAVEfmt ", 8);
    u32(out, 16);
    u16(out, 1);
    u16(out, channels);
    u32(out, static_cast<std::uint32_t>(rate));
    u32(out, static_cast<std::uint32_t>(rate) * channels * 2);
    u16(out, static_cast<std::uint16_t>(channels * 2));
    u16(out, 16);
    out.write("data", 4);
    u32(out, dataBytes);
    for (float s : samples) u16(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(std::clamp(s, -1.0f, 1.0f) * 32767.0f)));
}

// The root-mean-square level of the frames between two times, in [0, 1].
double level(const engine::Pcm& pcm, double from, double to) {
    const auto first = static_cast<std::size_t>(from * pcm.rate);
    const auto last = std::min(pcm.frames(), static_cast<std::size_t>(to * pcm.rate));
    double sum = 0;
    std::size_t count = 0;
    for (std::size_t f = first; f < last; ++f)
        for (int c = 0; c < pcm.channels; ++c) {
            const double v = pcm.samples[f * static_cast<std::size_t>(pcm.channels) + static_cast<std::size_t>(c)] / 32768.0;
            sum += v * v;
            ++count;
        }
    return count ? std::sqrt(sum / static_cast<double>(count)) : 0.0;
}

}  // namespace

class SoundComponentTest : public AudioLibraryTest {
protected:
    CSound* makeSound(const std::string& name, const std::function<void(CSound&)>& configure) {
        engine::SceneObject* obj = runtime->createObject("Sound");
        obj->setActive(false);
        auto* sound = obj->addComponent<CSound>();
        sound->m_ResourceName = name;
        configure(*sound);
        return sound;
    }
};

TEST_F(SoundComponentTest, PlaysAfterItsDelayAndAtOnceWhenArmedAgain) {
    makeLibrary();
    CSound* sound = makeSound("music", [](CSound& s) {
        s.m_PlayOnEnable = true;
        s.m_TimeBeforePlay = 1;
    });
    sound->object().setActive(true);
    EXPECT_TRUE(sound->armed());
    seconds(0.96);
    EXPECT_EQ(countNamed(*library, "music"), 0u);
    seconds(0.08);
    EXPECT_EQ(countNamed(*library, "music"), 1u);
    EXPECT_FALSE(sound->armed());

    sound->object().setActive(false);
    seconds(3);
    sound->object().setActive(true);
    frame();
    EXPECT_EQ(countNamed(*library, "music"), 2u);

    // Armed on start instead, with the request built from its fields.
    CSound* looped = makeSound("tap", [](CSound& s) {
        s.m_PlayOnCreate = true;
        s.m_TimeBeforePlay = 0.1f;
        s.m_Loop = true;
        s.m_Volume = 0.25f;
    });
    looped->object().setActive(true);
    EXPECT_FALSE(looped->armed());  // arms when it starts, in the next frame
    seconds(0.06);
    EXPECT_EQ(countNamed(*library, "tap"), 0u);
    seconds(0.08);
    ASSERT_EQ(countNamed(*library, "tap"), 1u);
    auto tap = library->Find("tap");
    EXPECT_TRUE(tap->m_Loop);
    EXPECT_FLOAT_EQ(tap->m_OriginalVolume, 0.25f);
    EXPECT_FLOAT_EQ(tap->Source()->volume(), 0.075f);
}

TEST_F(SoundComponentTest, WaitsForTheLibraryAndItsItem) {
    CSound* sound = makeSound("later", [](CSound& s) {
        s.m_PlayOnEnable = true;
        s.m_TimeBeforePlay = 0;
    });
    sound->object().setActive(true);
    seconds(0.2);  // no library yet
    EXPECT_TRUE(sound->armed());
    makeLibrary();
    seconds(0.2);  // no item of that name yet
    EXPECT_TRUE(sound->armed());
    library->m_AudioItems.push_back(item("later", CAudioLibrary::_AudioType::SFX, 1));
    frame();
    EXPECT_FALSE(sound->armed());
    EXPECT_EQ(countNamed(*library, "later"), 1u);

    // The message target replaces the item for good and plays it at once.
    EXPECT_EQ(engine::sendMessage(sound->object(), "Play", std::string("tap")), 1);
    EXPECT_EQ(sound->m_ResourceName, "tap");
    EXPECT_EQ(countNamed(*library, "tap"), 1u);
}

TEST_F(AudioLibraryTest, AudioPlayerAndClipPathsInSceneData) {
    const engine::Json scene = engine::Json::parse(R"({"objects": [
        {"name": "Speaker", "components": [
            {"type": "AudioPlayer", "clip": "sounds/tap", "volume": 0.5, "pitch": 1.5, "loop": true}]},
        {"name": "Quiet", "components": [{"type": "AudioPlayer", "clip": "sounds/nosuch"}]}]})");
    runtime->loadSceneFromJson(scene, "speaker.json", "speaker");
    auto* player = runtime->find("Speaker")->getComponent<engine::AudioPlayer>();
    ASSERT_NE(player, nullptr);
    ASSERT_NE(player->clip(), nullptr);
    EXPECT_FLOAT_EQ(player->volume(), 0.5f);
    EXPECT_FLOAT_EQ(player->pitch(), 1.5f);
    EXPECT_TRUE(player->loop());
    EXPECT_FALSE(player->isPlaying());
    EXPECT_EQ(engine::getFieldByName(*player, "clip"), engine::Json("sounds/tap"));
    EXPECT_EQ(runtime->find("Quiet")->getComponent<engine::AudioPlayer>()->clip(), nullptr);
    EXPECT_TRUE(logged("no sound \"sounds/nosuch\""));

    // A copy names the same clip; playing it is heard.
    engine::SceneObject* copy = runtime->instantiate(*runtime->find("Speaker"));
    auto* copied = copy->getComponent<engine::AudioPlayer>();
    EXPECT_EQ(copied->clip(), player->clip());
    copied->play();
    frame();
    EXPECT_TRUE(copied->isPlaying());
    EXPECT_GT(engine::AudioDevice::shared().lastPeak(), 0.01f);

    for (const char* unsafe : {"../sounds/tap", "/tmp/tap.wav"}) {
        engine::Json bad = engine::Json::parse(R"({"objects": [{"name": "Bad", "components": [{"type": "AudioPlayer"}]}]})");
        bad["objects"][0]["components"][0]["clip"] = unsafe;
        EXPECT_THROW(runtime->loadSceneFromJson(bad, "bad.json", "bad"), engine::SceneError) << unsafe;
    }
}

// A small scene run headless: the library with items named by resource path, and a CSound that
// plays the chime half a second in. The mix, written to a WAV file and read back, is silent
// before the chime, sounds while it plays and is silent again once it has ended.
TEST_F(AudioLibraryTest, HeadlessSceneRendersItsMixToAWavFile) {
    const engine::Json scene = engine::Json::parse(R"({"objects": [
        {"name": "Audio", "keep": true, "components": [{"type": "CAudioLibrary", "m_InitialVolume": 1,
            "m_AudioItems": [
                {"m_Name": "music", "m_AudioFile": "sounds/music", "m_AudioType": "Music"},
                {"m_Name": "chime", "m_AudioFile": "sounds/chime", "m_AudioType": "SFX"}]}]},
        {"name": "Jingle", "components": [{"type": "CSound", "m_ResourceName": "chime", "m_PlayOnCreate": true,
            "m_TimeBeforePlay": 0.5}]}]})");
    runtime->loadSceneFromJson(scene, "jingle.json", "jingle");
    auto* lib = runtime->find("Audio")->getComponent<CAudioLibrary>();
    ASSERT_NE(lib, nullptr);
    ASSERT_EQ(lib->m_AudioItems.size(), 2u);
    ASSERT_TRUE(lib->m_AudioItems[1].m_AudioFile);
    const double chimeLength = lib->m_AudioItems[1].m_AudioFile.clip->length();
    ASSERT_GT(chimeLength, 0.15);
    ASSERT_LT(chimeLength, 3.0);

    const double total = 0.5 + chimeLength + 0.5;
    std::vector<float> mix;
    double heardUntil = -1;  // when the chime's record was last present
    for (int i = 0, n = static_cast<int>(std::ceil(total / kStep)); i < n; ++i) {
        frame();
        if (!lib->m_ActiveSounds.empty()) heardUntil = (i + 1) * kStep;
        auto block = engine::AudioDevice::shared().lastRendered();
        mix.insert(mix.end(), block.begin(), block.end());
    }
    EXPECT_GT(heardUntil, 0.5 + chimeLength - 0.05);
    EXPECT_TRUE(lib->m_ActiveSounds.empty());
    EXPECT_EQ(runtime->find("Audio")->getComponents<engine::AudioPlayer>().size(), 0u);

    const std::filesystem::path file = std::filesystem::temp_directory_path() / "cardgames_audio_scene_mix.wav";
    writeWav(file, mix, static_cast<int>(engine::AudioDevice::shared().sampleRate()));
    std::ifstream in(file, std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::filesystem::remove(file);
    auto pcm = engine::decodeWav(bytes);
    ASSERT_TRUE(pcm);
    EXPECT_EQ(pcm->channels, 2);
    EXPECT_NEAR(static_cast<double>(pcm->frames()) / pcm->rate, total, 0.03);

    EXPECT_EQ(level(*pcm, 0.0, 0.45), 0.0);
    EXPECT_GT(level(*pcm, 0.52, 0.52 + chimeLength / 2), 0.005);
    EXPECT_EQ(level(*pcm, 0.5 + chimeLength + 0.1, total), 0.0);
}
