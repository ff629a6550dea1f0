#include "audio/audio_library.h"
#include "audio_fixture.h"
#include "engine/message.h"
#include "engine/random.h"

#include <algorithm>
#include <functional>

using Type = CAudioLibrary::_AudioType;

namespace {

// Counts what the library's message lists send it.
class AudioProbe : public engine::Component {
public:
    std::vector<std::string> heard;
    static void describe(engine::ClassInfo& info) { info.target("Heard", &AudioProbe::Heard); }
    void Heard(const std::string& text) { heard.push_back(text); }
};

ComponentMessenger::MessageData messageTo(AudioProbe* probe, const std::string& text) {
    ComponentMessenger::MessageData m;
    m.m_Script = probe;
    m.m_Methods = {"Heard"};
    m.m_Arguments = text;
    return m;
}

}  // namespace

ENGINE_COMPONENT(AudioProbe, void)

TEST_F(AudioLibraryTest, PlayScalesTheRequestByMasterAndTypeVolume) {
    makeLibrary();
    library->Play("chime,0,1,0.5");
    ASSERT_EQ(library->m_ActiveSounds.size(), 1u);
    const auto& sound = library->m_ActiveSounds[0];
    ASSERT_NE(sound->Source(), nullptr);
    EXPECT_FLOAT_EQ(sound->Source()->volume(), 0.15f);
    EXPECT_FLOAT_EQ(sound->m_OriginalVolume, 0.5f);
    EXPECT_FLOAT_EQ(sound->Source()->pitch(), 1.0f);
    EXPECT_FALSE(sound->Source()->loop());
    EXPECT_TRUE(sound->Source()->isPlaying());
    EXPECT_EQ(sound->m_Name, "chime");
    EXPECT_EQ(&sound->Source()->object(), &library->object());

    // Any letter case finds the item; the code form composes the text with "." decimals and
    // autoplay on; a volume above 1 is kept as given and only clamped on the way out.
    library->Play("CHIME,0,1,0.5");
    library->Play("music", true, 2.5f);
    ASSERT_EQ(library->m_ActiveSounds.size(), 3u);
    EXPECT_EQ(library->m_ActiveSounds[1]->m_Name, "chime");
    const auto& music = library->m_ActiveSounds[2];
    EXPECT_FLOAT_EQ(music->Source()->volume(), 0.75f);
    EXPECT_FLOAT_EQ(music->m_OriginalVolume, 2.5f);
    EXPECT_TRUE(music->Source()->loop());
    EXPECT_TRUE(music->Source()->isPlaying());
    EXPECT_EQ(players(), 3u);

    // Speech items have their own list, which volume changes do not touch.
    library->PlaySpeech("voice,0,1,0.8");
    ASSERT_EQ(library->m_ActiveSpeechSounds.size(), 1u);
    EXPECT_EQ(library->m_ActiveSounds.size(), 3u);
    EXPECT_FLOAT_EQ(library->m_ActiveSpeechSounds[0]->Source()->volume(), 0.8f);
    library->SetGlobalVolume(0.5f);
    EXPECT_FLOAT_EQ(library->m_ActiveSpeechSounds[0]->Source()->volume(), 0.8f);
    EXPECT_FLOAT_EQ(library->m_ActiveSounds[0]->Source()->volume(), 0.075f);
}

TEST_F(AudioLibraryTest, RequestsArriveByNameThroughTheMessageSystem) {
    makeLibrary();
    EXPECT_EQ(engine::sendMessage(library->object(), "Play", std::string("tap,1,1,1")), 1);
    ASSERT_EQ(library->m_ActiveSounds.size(), 1u);
    EXPECT_TRUE(library->m_ActiveSounds[0]->Source()->loop());
    EXPECT_EQ(engine::sendMessage(library->object(), "Delete", std::string("tap")), 1);
    EXPECT_TRUE(library->m_ActiveSounds.empty());
    for (const char* target : {"PlaySpeech", "PlayFromGroup", "Fade", "StopAndDelete", "EnableAudio", "ToggleVolume",
                               "SetSFXVolume", "SetMusicVolume", "SetVolumeOfPlayingResoure",
                               "ResetVolumeOfPlayingResource"})
        EXPECT_NE(engine::classInfoOf<CAudioLibrary>().findTarget(target), nullptr) << target;
    EXPECT_NE(engine::classInfoOf<CAudioLibrary>().findTarget("ToggleAudio"), nullptr);
}

TEST_F(AudioLibraryTest, BadRequestsAreRefusedAndLogged) {
    makeLibrary();
    library->Play("music,1,1,1");
    frame();
    const float musicBefore = library->m_ActiveSounds[0]->Source()->volume();

    struct Case {
        std::function<void(CAudioLibrary&, const std::string&)> target;
        const char* name;
        const char* text;
    };
    using Text = void (CAudioLibrary::*)(const std::string&);
    const Case cases[] = {
        {static_cast<Text>(&CAudioLibrary::Play), "Play", "chime"},
        {static_cast<Text>(&CAudioLibrary::Play), "Play", "chime,0,1"},
        {static_cast<Text>(&CAudioLibrary::Play), "Play", "chime,0,1,abc"},
        {static_cast<Text>(&CAudioLibrary::Play), "Play", "chime,0,1,0.5x"},
        {&CAudioLibrary::PlaySpeech, "PlaySpeech", "voice,0,1,1;5"},
        {&CAudioLibrary::PlayFromGroup, "PlayFromGroup", "group,0"},
        {static_cast<Text>(&CAudioLibrary::Fade), "Fade", "music,1,2"},
        {static_cast<Text>(&CAudioLibrary::Fade), "Fade", "music,1,soon,0.5"},
        {static_cast<Text>(&CAudioLibrary::Fade), "Fade", "music,1,2,0.5,x"},
        {&CAudioLibrary::StopAndDelete, "StopAndDelete", "music,1"},
        {&CAudioLibrary::StopAndDelete, "StopAndDelete", "music,1,later"},
        {&CAudioLibrary::EnableAudio, "EnableAudio", "0,zero"},
        {&CAudioLibrary::ToggleVolume, "ToggleVolume", "music,loud"},
        {&CAudioLibrary::SetSFXVolume, "SetSFXVolume", "loud"},
        {&CAudioLibrary::SetMusicVolume, "SetMusicVolume", ""},
        {&CAudioLibrary::SetVolumeOfPlayingResoure, "SetVolumeOfPlayingResoure", "music"},
    };
    for (const Case& c : cases) {
        engine::Console::clearCaptured();
        const std::size_t sounds = library->m_ActiveSounds.size();
        c.target(*library, c.text);
        EXPECT_TRUE(logged(std::string("[ CAudioLibrary: ") + c.name + " ] ( refused \"" + c.text + "\""))
            << c.name << " " << c.text;
        EXPECT_EQ(library->m_ActiveSounds.size(), sounds) << c.text;
    }
    // "0,zero" switched nothing off; the fades and stops added no modifier.
    ASSERT_EQ(library->m_ActiveSounds.size(), 1u);
    const auto& music = library->m_ActiveSounds[0];
    EXPECT_TRUE(music->m_Modifiers.empty());
    EXPECT_FLOAT_EQ(music->Source()->volume(), musicBefore);
    EXPECT_FLOAT_EQ(library->m_GlobalVolume, 1.0f);
    EXPECT_FLOAT_EQ(library->m_GlobalMusicVolume, 0.3f);
    EXPECT_FLOAT_EQ(library->m_GlobalSFXVolume, 0.3f);
    EXPECT_EQ(pref("audioenabled"), "<missing>");

    // Unknown names and items without a clip play nothing and say nothing.
    engine::Console::clearCaptured();
    library->Play("nosuch,0,1,1");
    library->Play("silent,0,1,1");
    EXPECT_EQ(library->m_ActiveSounds.size(), 1u);
    EXPECT_FALSE(logged("CAudioLibrary"));
}

TEST_F(AudioLibraryTest, EachSoundsPlayerGoesWhenTheSoundEnds) {
    makeLibrary();
    library->Play("chime,0,1,1");     // 0.1 s
    library->Play("tap,0,1,1");       // 0.3 s
    library->Play("tap,1,1,1");       // looping
    library->Play("chime,0,0,1");     // no autoplay: silent, gone at the next step
    library->Play("chime,1,0,1");     // no autoplay but looping: stays, silent
    ASSERT_EQ(players(), 5u);
    EXPECT_EQ(library->m_ActiveSounds[3]->Source()->clip(), nullptr);
    EXPECT_FALSE(library->m_ActiveSounds[4]->Source()->isPlaying());

    frame();
    EXPECT_EQ(library->m_ActiveSounds.size(), 4u);
    EXPECT_EQ(players(), 4u);  // destroyed at the end of the frame that dropped its record

    seconds(0.14);
    EXPECT_EQ(library->m_ActiveSounds.size(), 3u);
    EXPECT_EQ(library->Find("chime")->Source()->clip(), nullptr);  // the silent looping one is left
    EXPECT_EQ(players(), 3u);

    seconds(0.3);
    ASSERT_EQ(library->m_ActiveSounds.size(), 2u);
    EXPECT_EQ(players(), 2u);
    EXPECT_TRUE(library->Find("tap")->Source()->isPlaying());

    // Many short effects at once leave nothing behind.
    for (int i = 0; i < 40; ++i) library->Play("chime", false, 0.3f);
    EXPECT_EQ(players(), 42u);
    seconds(0.2);
    EXPECT_EQ(players(), 2u);
}

TEST_F(AudioLibraryTest, DeleteAndDestroyStopTheSoundAndDestroyItsPlayer) {
    makeLibrary();
    library->Play("chime,1,1,1");
    library->Play("music,1,1,1");
    library->Play("tap,1,1,1");
    frame();

    library->Delete("MUS,ignored");  // contains, in any letter case
    ASSERT_EQ(library->m_ActiveSounds.size(), 2u);
    EXPECT_EQ(library->Find("music"), nullptr);
    frame();
    EXPECT_EQ(players(), 2u);

    auto tap = library->IsPlaying("tap");
    ASSERT_NE(tap, nullptr);
    engine::AudioPlayer* player = tap->Source();
    library->Destroy(tap.get());
    EXPECT_FALSE(player->isPlaying());
    frame();
    EXPECT_EQ(players(), 1u);
    EXPECT_EQ(tap->Source(), nullptr);
    EXPECT_EQ(library->m_ActiveSounds.size(), 1u);

    // A search text matches the unique name as well; speech sounds are never found.
    library->PlayModifyPitch("chime,1,1,1,Combo", 0);
    library->PlaySpeech("voice,1,1,1");
    EXPECT_EQ(library->Find("combo"), library->m_ActiveSounds.back());
    EXPECT_EQ(library->Find("voice"), nullptr);
}

TEST_F(AudioLibraryTest, FadeRunsFromTheSoundsOwnVolumeToItsTarget) {
    makeLibrary();
    library->Play("music,1,1,1");  // heard at 0.3
    frame();
    library->Fade("music,1,2,0.5");
    auto music = library->m_ActiveSounds[0];
    engine::AudioPlayer* player = music->Source();

    // 0.3 x (0.5 + (1 - 0.5) x t / 2): no jump at the start, linear down to 0.15.
    frame();
    EXPECT_NEAR(player->volume(), 0.3f, 1e-5);
    seconds(1.0);  // this step starts with 1 s left
    EXPECT_NEAR(player->volume(), 0.3 * 0.75, 1e-4);
    EXPECT_NEAR(music->m_OriginalVolume, 0.75, 1e-4);
    seconds(0.96);
    EXPECT_TRUE(player->isPlaying());
    EXPECT_NEAR(player->volume(), 0.3 * (0.5 + 0.5 * 0.04 / 2.0), 1e-4);
    // The step that ends the fade writes the target; end action 1 (the default) stops the sound,
    // whose player is gone at the end of that frame.
    seconds(0.04);
    EXPECT_FLOAT_EQ(music->m_OriginalVolume, 0.5f);
    EXPECT_FALSE(music->m_Loop);
    EXPECT_TRUE(library->m_ActiveSounds.empty());
    EXPECT_EQ(players(), 0u);
}

TEST_F(AudioLibraryTest, FadeEndActions) {
    makeLibrary();
    struct Case {
        const char* request;
        bool playing;
        std::size_t modifiersLeft;
    };
    const Case cases[] = {{"music,1,0.2,0.5,0", true, 1}, {"music,1,0.2,0.5,2", true, 0},
                          {"music,1,0.2,0.5,1", false, 0}, {"music,1,0,0.5,0", true, 1}};
    for (const Case& c : cases) {
        library->Play("music,1,1,1");
        auto music = library->m_ActiveSounds.back();
        library->Fade(c.request);
        seconds(0.3);
        if (c.playing) {
            ASSERT_EQ(library->m_ActiveSounds.size(), 1u) << c.request;
            EXPECT_FLOAT_EQ(music->Source()->volume(), 0.15f) << c.request;  // exactly the target
            EXPECT_FLOAT_EQ(music->m_OriginalVolume, 0.5f) << c.request;
            EXPECT_TRUE(music->Source()->isPlaying()) << c.request;
            ASSERT_EQ(music->m_Modifiers.size(), c.modifiersLeft) << c.request;
            if (c.modifiersLeft) {
                EXPECT_FALSE(music->m_Modifiers[0].Enabled()) << c.request;
            }
        } else {
            EXPECT_TRUE(library->m_ActiveSounds.empty()) << c.request;
            EXPECT_FALSE(music->m_Loop) << c.request;
        }
        library->Delete("music");
    }

    // The code form clears earlier modifiers and leaves the sound playing at the target; the
    // title screen's fades land where they aim, however often they run.
    library->Play("music,1,1,1");
    auto music = library->m_ActiveSounds.back();
    library->StopAndDelete("music,0,5");
    for (float target : {0.5f, 0.028f, 0.5f}) {
        library->Fade("music", 0.25f, target);
        ASSERT_EQ(music->m_Modifiers.size(), 1u);
        EXPECT_EQ(music->m_Modifiers[0].DeleteWhenFinished(), 0);
        seconds(0.3);
        EXPECT_FLOAT_EQ(music->Source()->volume(), 0.3f * target);
    }
    seconds(5);
    EXPECT_TRUE(music->Source()->isPlaying());  // the timed stop was cleared
}

TEST_F(AudioLibraryTest, StopAndDeleteEndsALoopingSoundAfterItsTime) {
    makeLibrary();
    library->Play("tap,1,1,1");
    library->StopAndDelete("tap,1,0.5");
    seconds(0.46);
    ASSERT_EQ(library->m_ActiveSounds.size(), 1u);
    EXPECT_TRUE(library->m_ActiveSounds[0]->Source()->isPlaying());
    seconds(0.06);
    EXPECT_TRUE(library->m_ActiveSounds.empty());
    library->StopAndDelete("nosuch,1,0.5");  // no match: nothing
}

TEST_F(AudioLibraryTest, FirstStepWritesMissingTypeSwitchesAndObeysStoredOnes) {
    makeLibrary();
    EXPECT_EQ(pref("enableSFX"), "1");
    EXPECT_EQ(pref("enableMusic"), "1");
    EXPECT_EQ(pref("enableSpeech"), "1");
    EXPECT_EQ(pref("audioenabled"), "<missing>");  // the shell's sound switch applies the master
    EXPECT_TRUE(library->m_Initialised);
    runtime.reset();

    struct Case {
        const char *sfx, *music, *speech;
        float sfxVolume, musicVolume, speechVolume;
    };
    const Case cases[] = {{"1", "1", "1", 0.05f, 0.05f, 1}, {"0", "1", "1", 0, 0.05f, 1},
                          {"1", "0", "0", 0.05f, 0, 0}, {"x", "x", "x", 0.05f, 0.05f, 1}};
    for (const Case& c : cases) {
        prefs->deleteAll();
        prefs->setString("enableSFX", c.sfx);
        prefs->setString("enableMusic", c.music);
        prefs->setString("enableSpeech", c.speech);
        runtime = std::make_unique<engine::Runtime>();
        auto* lib = runtime->createObject("Audio")->addComponent<CAudioLibrary>();
        runtime->stepFrame(1, kStep);
        EXPECT_FLOAT_EQ(lib->m_GlobalSFXVolume, c.sfxVolume) << c.sfx;
        EXPECT_FLOAT_EQ(lib->m_GlobalMusicVolume, c.musicVolume) << c.music;
        EXPECT_FLOAT_EQ(lib->m_GlobalSpeechVolume, c.speechVolume) << c.speech;
        EXPECT_FLOAT_EQ(lib->m_GlobalVolume, 1.0f);
        EXPECT_EQ(pref("enableSFX"), c.sfx);  // stored switches are left as they are
        runtime.reset();
    }
}

TEST_F(AudioLibraryTest, EnableAudioSwitchesEverySoundAndKeepsEachSoundsOwnVolume) {
    auto* probe = runtime->createObject("Probe")->addComponent<AudioProbe>();
    makeLibrary([&](CAudioLibrary& lib) {
        lib.m_OnVolumeEnabledMessages.push_back(messageTo(probe, "on"));
        lib.m_OnVolumeDisabledMessages.push_back(messageTo(probe, "off"));
    });
    library->Play("music,1,1,0.5");
    library->Play("chime,1,1,2");
    auto music = library->m_ActiveSounds[0];
    auto chime = library->m_ActiveSounds[1];

    library->EnableAudio("0,0.0");
    EXPECT_FLOAT_EQ(library->m_GlobalVolume, 0);
    EXPECT_FLOAT_EQ(library->m_GlobalMusicVolume, 0);
    EXPECT_FLOAT_EQ(library->m_GlobalSFXVolume, 0);
    EXPECT_FLOAT_EQ(library->m_GlobalSpeechVolume, 0);
    EXPECT_FLOAT_EQ(music->Source()->volume(), 0);
    EXPECT_FLOAT_EQ(chime->Source()->volume(), 0);
    EXPECT_EQ(pref("audioenabled"), "0");
    EXPECT_EQ(probe->heard, std::vector<std::string>{"off"});

    library->EnableAudio("1,0.3");
    EXPECT_FLOAT_EQ(library->m_GlobalVolume, 1);
    EXPECT_FLOAT_EQ(library->m_GlobalMusicVolume, 0.3f);
    EXPECT_FLOAT_EQ(library->m_GlobalSFXVolume, 0.3f);
    EXPECT_FLOAT_EQ(library->m_GlobalSpeechVolume, 0.3f);
    EXPECT_FLOAT_EQ(music->Source()->volume(), 0.15f);  // its own 0.5, not the bare 0.3
    EXPECT_FLOAT_EQ(chime->Source()->volume(), 0.6f);
    EXPECT_EQ(pref("audioenabled"), "1");
    EXPECT_EQ(probe->heard, (std::vector<std::string>{"off", "on"}));

    // "flip" follows the stored master switch; "TRUE" and "False" read in any letter case.
    library->EnableAudio("flip");
    EXPECT_EQ(pref("audioenabled"), "0");
    EXPECT_FLOAT_EQ(library->m_GlobalVolume, 0);
    library->EnableAudio("flip,0.2");
    EXPECT_EQ(pref("audioenabled"), "1");
    EXPECT_FLOAT_EQ(library->m_GlobalSFXVolume, 0.2f);
    library->EnableAudio("False");
    EXPECT_EQ(pref("audioenabled"), "0");
    library->EnableAudio("TRUE,0.3");
    EXPECT_EQ(pref("audioenabled"), "1");

    // A stored value other than "0" or "1" makes "flip" change nothing.
    prefs->setString("audioenabled", "x");
    library->EnableAudio("flip");
    EXPECT_EQ(pref("audioenabled"), "x");
    EXPECT_FLOAT_EQ(library->m_GlobalVolume, 1);
    EXPECT_FLOAT_EQ(music->Source()->volume(), 0.15f);

    // Switched on without a volume, each type gets its start-up volume back as its switch says.
    prefs->setString("enableSFX", "0");
    library->EnableAudio("0");
    library->EnableAudio("1");
    EXPECT_FLOAT_EQ(library->m_GlobalMusicVolume, 0.05f);
    EXPECT_FLOAT_EQ(library->m_GlobalSFXVolume, 0);
    EXPECT_FLOAT_EQ(library->m_GlobalSpeechVolume, 1);
    EXPECT_FLOAT_EQ(music->Source()->volume(), 0.025f);
}

TEST_F(AudioLibraryTest, VolumeChangesReapplyMasterTypeAndOwnVolume) {
    makeLibrary();
    library->Play("music,1,1,0.5");
    library->Play("chime,1,1,0.5");
    auto music = library->m_ActiveSounds[0];
    auto chime = library->m_ActiveSounds[1];

    library->SetMusicVolume("0.8");
    EXPECT_FLOAT_EQ(music->Source()->volume(), 0.4f);
    EXPECT_FLOAT_EQ(chime->Source()->volume(), 0.15f);
    library->SetSFXVolume("1");
    EXPECT_FLOAT_EQ(chime->Source()->volume(), 0.5f);
    library->SetGlobalVolume(0.5f);
    EXPECT_FLOAT_EQ(music->Source()->volume(), 0.2f);
    EXPECT_FLOAT_EQ(chime->Source()->volume(), 0.25f);
    library->ResetVolume(1, 123);
    EXPECT_FLOAT_EQ(music->m_OriginalVolume, 1);
    EXPECT_FLOAT_EQ(music->Source()->volume(), 0.4f);
    // The one-argument form sets the music volume and every sound to it, whatever its type.
    library->SetVolume(0.6f);
    EXPECT_FLOAT_EQ(library->m_GlobalMusicVolume, 0.6f);
    EXPECT_FLOAT_EQ(chime->Source()->volume(), 0.6f);

    // A playing sound set aside and reset comes back to its own volume.
    library->SetGlobalVolume(1);
    library->SetVolume(0.3f, Type::Music);
    EXPECT_FLOAT_EQ(music->Source()->volume(), 0.3f);
    library->SetVolumeOfPlayingResoure("MUSIC,0.1");
    EXPECT_FLOAT_EQ(music->Source()->volume(), 0.03f);
    library->ResetVolumeOfPlayingResource("music");
    EXPECT_FLOAT_EQ(music->Source()->volume(), 0.3f);

    // The properties only store.
    library->GlobalSFXVolume(0.9f);
    EXPECT_FLOAT_EQ(chime->Source()->volume(), 1.0f);
    EXPECT_FLOAT_EQ(library->GlobalSFXVolume(), 0.9f);
}

TEST_F(AudioLibraryTest, ToggleVolumeAndToggleAudioFlipTheStoredSwitches) {
    makeLibrary();
    prefs->setString("enableSFX", "0");
    library->ToggleVolume("sfx");
    EXPECT_FLOAT_EQ(library->m_GlobalSFXVolume, 1);
    EXPECT_EQ(pref("enableSFX"), "1");
    library->ToggleVolume("SFX,0.4");
    EXPECT_FLOAT_EQ(library->m_GlobalSFXVolume, 0);
    EXPECT_EQ(pref("enableSFX"), "0");
    library->ToggleVolume("sfx,0.4");
    EXPECT_FLOAT_EQ(library->m_GlobalSFXVolume, 0.4f);
    library->ToggleVolume("bells");
    EXPECT_EQ(pref("enableSFX"), "1");

    // A sound already playing keeps its volume until the next volume change.
    library->Play("music,1,1,1");
    library->ToggleVolume("music");
    EXPECT_FLOAT_EQ(library->m_GlobalMusicVolume, 0);
    EXPECT_FLOAT_EQ(library->m_ActiveSounds[0]->Source()->volume(), 0.3f);

    // The master key decides; each type flips from its own key.
    prefs->deleteKey("audioenabled");
    library->ToggleAudio();
    EXPECT_EQ(pref("audioenabled"), "1");
    EXPECT_FLOAT_EQ(library->m_GlobalSFXVolume, 0.4f);  // nothing else changed
    library->ToggleAudio();
    EXPECT_EQ(pref("audioenabled"), "0");
    EXPECT_EQ(pref("enableMusic"), "1");  // music was off, so it flips on
    EXPECT_EQ(pref("enableSFX"), "0");
    EXPECT_EQ(pref("enableSpeech"), "0");
    EXPECT_FLOAT_EQ(library->m_GlobalMusicVolume, 1);
    library->ToggleAudio();
    EXPECT_EQ(pref("audioenabled"), "1");
    EXPECT_FLOAT_EQ(library->m_GlobalMusicVolume, 0);
    EXPECT_FLOAT_EQ(library->m_GlobalSFXVolume, 0.03f);
    EXPECT_FLOAT_EQ(library->m_GlobalSpeechVolume, 1);
    prefs->setString("audioenabled", "maybe");
    library->ToggleAudio();
    EXPECT_EQ(pref("audioenabled"), "maybe");
}

TEST_F(AudioLibraryTest, GroupsPlayARandomMemberAndSelfReferenceIsBounded) {
    makeLibrary([](CAudioLibrary& lib) {
        lib.m_AudioGroups.push_back({"clicks", {"chime", "tap"}});
        lib.m_AudioGroups.push_back({"empty", {}});
        lib.m_AudioGroups.push_back({"loopA", {"loopB"}});
        lib.m_AudioGroups.push_back({"loopB", {"loopA"}});
    });
    engine::Random::shared().seed(7);
    int chimes = 0, taps = 0;
    for (int i = 0; i < 40; ++i) {
        library->Play("clicks,0,1,0.5");
        const auto& last = library->m_ActiveSounds.back();
        EXPECT_FLOAT_EQ(last->m_OriginalVolume, 0.5f);
        (last->m_Name == "chime" ? chimes : taps)++;
    }
    EXPECT_EQ(library->m_ActiveSounds.size(), 40u);
    EXPECT_GT(chimes, 5);
    EXPECT_GT(taps, 5);

    library->Play("Clicks,0,1,0.5");  // group names are exact
    library->Play("empty,0,1,0.5");
    EXPECT_EQ(library->m_ActiveSounds.size(), 40u);

    engine::Console::clearCaptured();
    library->Play("loopA,0,1,1");
    EXPECT_EQ(library->m_ActiveSounds.size(), 40u);
    EXPECT_TRUE(logged("nests more than 16 groups deep"));
    library->PlayFromGroup("clicks,0,1,1");  // the bound resets after each request
    EXPECT_EQ(library->m_ActiveSounds.size(), 41u);
}

TEST_F(AudioLibraryTest, AddPlaysAClipByResourcePath) {
    makeLibrary();
    auto sound = library->Add("sounds/chime", false, true, 0.5f);
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(sound->LibraryItem(), nullptr);
    EXPECT_EQ(sound->m_Name, "");
    EXPECT_FLOAT_EQ(sound->Source()->volume(), 0.15f);  // music volume x volume
    EXPECT_FLOAT_EQ(sound->m_OriginalVolume, 0.5f);
    EXPECT_TRUE(sound->Source()->isPlaying());
    EXPECT_EQ(library->m_ActiveSounds.back(), sound);

    for (const char* missing : {"sounds/nosuch", "../sounds/chime", "/etc/passwd"}) {
        engine::Console::clearCaptured();
        EXPECT_EQ(library->Add(missing, false, true, 1), nullptr) << missing;
        EXPECT_TRUE(logged("CAudio: Add: Clip is Null")) << missing;
    }
    EXPECT_EQ(library->m_ActiveSounds.size(), 1u);
}

TEST_F(AudioLibraryTest, PlayModifyPitchSetsPitchUniqueNameAndSkipsTheMaster) {
    makeLibrary();
    library->m_GlobalVolume = 0.5f;
    library->PlayModifyPitch("tap,0,1,0.5,tap_combo_3", 3);
    ASSERT_EQ(library->m_ActiveSounds.size(), 1u);
    const auto& sound = library->m_ActiveSounds[0];
    EXPECT_EQ(sound->m_UniqueName, "tap_combo_3");
    EXPECT_FLOAT_EQ(sound->Source()->pitch(), 1.21f);
    EXPECT_FLOAT_EQ(sound->Source()->volume(), 0.15f);

    // Played at 1.21 x speed, the 0.3 s clip ends after about 0.25 s.
    seconds(0.22);
    EXPECT_EQ(library->m_ActiveSounds.size(), 1u);
    seconds(0.08);
    EXPECT_TRUE(library->m_ActiveSounds.empty());

    library->PlayModifyPitch("tap,0,0,0.5", 3);  // no autoplay: the pitch stays 1
    EXPECT_FLOAT_EQ(library->m_ActiveSounds[0]->Source()->pitch(), 1.0f);
    library->PlayModifyPitch("voice,0,1,1", 0);  // speech items are not in m_AudioItems
    EXPECT_EQ(library->m_ActiveSounds.size(), 1u);
}

TEST_F(AudioLibraryTest, BallSpeechPlaylists) {
    makeLibrary();
    prefs->setString("speechEnabled", "1");
    EXPECT_EQ(CAudioLibrary::BuildCurrentDrawnBallsSpeech({43, 7, 12}),
              (std::vector<std::string>{"current_draw_balls", "7", "pause_1", "12", "pause_1", "and_the_number", "40",
                                        "3"}));
    EXPECT_EQ(CAudioLibrary::BuildCurrentDrawnBallsSpeech({30, 5}),
              (std::vector<std::string>{"current_draw_balls", "5", "pause_1", "30"}));
    EXPECT_TRUE(CAudioLibrary::BuildCurrentDrawnBallsSpeech({}).empty());

    engine::Random::shared().seed(3);
    for (int i = 0; i < 30; ++i) {
        const std::vector<std::string> list = CAudioLibrary::BuildDrawnBallSpeechPattern(57);
        auto at = std::find_if(list.begin(), list.end(), [](const std::string& w) { return w.find("50") != std::string::npos; });
        ASSERT_NE(at, list.end());
        EXPECT_TRUE(*at == "50" || *at == "number_50") << *at;
        ASSERT_NE(at + 1, list.end());
        EXPECT_EQ(*(at + 1), "7");
        EXPECT_LE(list.size(), 3u);
    }

    prefs->setString("speechEnabled", "0");
    EXPECT_TRUE(CAudioLibrary::BuildDrawnBallSpeechPattern(5).empty());
    EXPECT_TRUE(CAudioLibrary::BuildCurrentDrawnBallsSpeech({5}).empty());
    prefs->deleteKey("speechEnabled");
    EXPECT_TRUE(CAudioLibrary::BuildCurrentDrawnBallsSpeech({5}).empty());  // only the pattern creates the key
    EXPECT_FALSE(CAudioLibrary::BuildDrawnBallSpeechPattern(5).empty());
    EXPECT_EQ(pref("speechEnabled"), "1");
}

TEST_F(AudioLibraryTest, PlaylistSpeaksEachEntryOnceInOrder) {
    makeLibrary([](CAudioLibrary& lib) {
        lib.m_SpeechItems.push_back(item("one", Type::Speech, 0.1));
        lib.m_SpeechItems.push_back(item("two", Type::Speech, 0.1));
        lib.m_SpeechItems.push_back(item("three", Type::Speech, 0.1));
    });
    std::vector<std::string> spoken;
    std::vector<CAudioLibrary::SoundRecord> seen;  // kept alive, so no address is reused
    auto listen = [&] {
        for (const auto& s : library->m_ActiveSpeechSounds)
            if (std::find(seen.begin(), seen.end(), s) == seen.end()) {
                seen.push_back(s);
                spoken.push_back(s->m_Name);
            }
    };
    library->CreatePlayList({"one", "two", "three"});
    listen();
    for (int i = 0; i < 40; ++i) {
        frame();
        listen();
    }
    EXPECT_EQ(spoken, (std::vector<std::string>{"one", "two", "three"}));
    EXPECT_TRUE(library->m_PlayList.empty());

    // Two speech sounds ending in the same step advance the playlist by two entries.
    library->m_PlayList = {"one", "two", "three"};
    library->PlaySpeech("voice,0,1,1");
    library->PlaySpeech("voice,0,1,1");
    seconds(0.14);
    ASSERT_EQ(library->m_PlayList, std::vector<std::string>{"three"});
    ASSERT_EQ(library->m_ActiveSpeechSounds.size(), 2u);
}
