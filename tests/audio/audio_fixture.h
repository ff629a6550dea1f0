#pragma once
// A fresh runtime per test on the loopback sound device, with in-memory preferences, console
// capture and a root object that lets every log line through to the console. Frames advance the
// device by the same time as the physics step, so sounds end when their clip has been heard.
#include "audio/audio_library.h"
#include "core/game.h"
#include "core/logging.h"
#include "engine/audio.h"
#include "engine/audio_player.h"
#include "engine/log.h"
#include "engine/preferences.h"
#include "engine/runtime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class AudioLibraryTest : public ::testing::Test {
protected:
    static constexpr float kStep = 0.02f;

    void SetUp() override {
        engine::Console::setEcho(false);
        engine::Console::clearCaptured();
        engine::Console::startCapture();
        Logging::ResetShared();
        prefs = engine::Preferences::inMemory();
        engine::Preferences::setCurrent(prefs.get());
        engine::AudioDevice::shared().open(engine::AudioDevice::Mode::Loopback);
        ASSERT_TRUE(engine::AudioDevice::shared().isOpen());
        runtime = std::make_unique<engine::Runtime>();
        engine::SceneObject* root = runtime->createObject("Game");
        game = root->addComponent<Game>();
        game->m_LogSettings.m_LogTypes = (1 << 18) - 1;
        game->m_LogSettings.m_OnScreen = false;
    }

    void TearDown() override {
        runtime.reset();
        engine::AudioDevice::shared().close();
        engine::Preferences::setCurrent(nullptr);
        prefs.reset();
        Logging::ResetShared();
        engine::Console::stopCapture();
        engine::Console::setEcho(true);
    }

    // A steady tone of that length, loud enough that any block of it is clearly not silent.
    static std::shared_ptr<engine::AudioClip> tone(double seconds, int rate = 44100) {
        std::vector<std::int16_t> samples(static_cast<std::size_t>(seconds * rate));
        for (std::size_t i = 0; i < samples.size(); ++i)
            samples[i] = static_cast<std::int16_t>(12000.0 * std::sin(static_cast<double>(i) * 0.07));
        return engine::AudioClip::fromSamples(std::move(samples), 1, rate);
    }

    static CAudioLibrary::CAudioItem item(const std::string& name, CAudioLibrary::_AudioType type, double seconds) {
        CAudioLibrary::CAudioItem out;
        out.m_Name = name;
        out.m_AudioType = type;
        out.m_AudioFile = engine::AudioClipRef{"test/" + name, tone(seconds)};
        return out;
    }

    // The library with "music" (10 s), "chime" (SFX, 0.1 s), "tap" (SFX, 0.3 s), "voice"
    // (speech, 0.1 s) and "silent" (SFX without a clip), started and past its first physics step.
    // Then master 1, music 0.3, effects 0.3 and speech 1.
    CAudioLibrary* makeLibrary(const std::function<void(CAudioLibrary&)>& configure = {}) {
        engine::SceneObject* obj = runtime->createObject("Audio");
        obj->setActive(false);
        library = obj->addComponent<CAudioLibrary>();
        library->m_AudioItems.push_back(item("music", CAudioLibrary::_AudioType::Music, 10));
        library->m_AudioItems.push_back(item("chime", CAudioLibrary::_AudioType::SFX, 0.1));
        library->m_AudioItems.push_back(item("tap", CAudioLibrary::_AudioType::SFX, 0.3));
        CAudioLibrary::CAudioItem silent;
        silent.m_Name = "silent";
        silent.m_AudioType = CAudioLibrary::_AudioType::SFX;
        library->m_AudioItems.push_back(silent);
        library->m_SpeechItems.push_back(item("voice", CAudioLibrary::_AudioType::Speech, 0.1));
        if (configure) configure(*library);
        obj->setActive(true);
        frame();
        library->m_GlobalVolume = 1;
        library->m_GlobalMusicVolume = 0.3f;
        library->m_GlobalSFXVolume = 0.3f;
        library->m_GlobalSpeechVolume = 1;
        return library;
    }

    // One frame of `steps` physics steps; the device hears the same time.
    void frame(int steps = 1) {
        runtime->stepFrame(steps, kStep);
        engine::AudioDevice::shared().advance(static_cast<double>(steps) * kStep);
    }
    void seconds(double s) {
        for (int i = 0, n = static_cast<int>(std::lround(s / kStep)); i < n; ++i) frame();
    }

    std::size_t players() const { return library->object().getComponents<engine::AudioPlayer>().size(); }
    std::string pref(const char* key) const { return prefs->hasKey(key) ? prefs->getString(key) : "<missing>"; }
    static bool logged(const std::string& fragment) { return engine::Console::contains(fragment); }

    std::unique_ptr<engine::Preferences> prefs;
    std::unique_ptr<engine::Runtime> runtime;
    Game* game = nullptr;
    CAudioLibrary* library = nullptr;
};
