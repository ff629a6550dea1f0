// The settings dialogs and the sound check, on a small scene of the hub with its click lists, card
// dispatcher, help manager, audio library, consent stand-in, theme store and both dialogs.
#include "audio/audio_library.h"
#include "cards/card_manager.h"
#include "core/click_lists.h"
#include "core/meta_data.h"
#include "core/root_fixture.h"
#include "core/util.h"
#include "engine/message.h"
#include "graphics/sprite.h"
#include "ads/gdpr_consent.h"
#include "shell/game_manager.h"
#include "shell/help_manager.h"
#include "shell/settings.h"
#include "shell/theme.h"
#include "widgets/settings_controls.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace {

engine::Json readFixture(const std::string& name) {
    std::ifstream in(std::string(CARDGAMES_TEST_FIXTURES) + "/shell/" + name);
    std::stringstream text;
    text << in.rdbuf();
    return engine::Json::parse(text.str());
}

class SettingsTest : public RootTest {
protected:
    void SetUp() override {
        RootTest::SetUp();
        makeGame();
        logEverything();
        runtime->loadSceneFromJson(readFixture("settings.json"), "settings.json", "settings");
        engine::SceneObject* managers = runtime->find("Managers");
        hub = managers->getComponent<CGameManager>();
        cards = managers->getComponent<CCardManager>();
        help = managers->getComponent<CHelpManager>();
        audio = managers->getComponent<CAudioLibrary>();
        consent = managers->getComponent<GDPRConsent>();
        theme = managers->getComponent<CTheme>();
        check = managers->getComponent<CAudioCheck>();
        dialog = runtime->find("SettingsDialog")->getComponent<CSettingsDialog>();
        titleDialog = runtime->find("TitleSettingsDialog")->getComponent<CTitleSettings>();
        frame();  // singletons register; the hub's start-up load runs
    }

    CGenericClickList* list(const char* name) const {
        return runtime->find(std::string("Lists/") + name)->getComponent<CGenericClickList>();
    }
    // Which lists are on, in the order Title, Main, Hud, GameType, Dialog, as "11111".
    std::string listsOn() const {
        std::string on;
        for (const char* n : {"Title", "Main", "Hud", "GameType", "Dialog"}) on += list(n)->m_Enable ? '1' : '0';
        return on;
    }
    bool active(const char* path) const { return runtime->find(path)->activeSelf(); }
    int linesWith(const std::string& text) const {
        const auto& lines = engine::Console::captured();
        return static_cast<int>(std::count_if(lines.begin(), lines.end(),
                                              [&](const std::string& l) { return l.find(text) != std::string::npos; }));
    }
    // A help page recorded as open, as the help manager leaves it after showing one.
    void openHelpPage() {
        help->m_Dialogs.resize(1);
        help->m_Dialogs[0].m_Name = "solitaireHelp";
        help->m_OpenDialog = &help->m_Dialogs[0];
    }

    CGameManager* hub = nullptr;
    CCardManager* cards = nullptr;
    CHelpManager* help = nullptr;
    CAudioLibrary* audio = nullptr;
    GDPRConsent* consent = nullptr;
    CTheme* theme = nullptr;
    CAudioCheck* check = nullptr;
    CSettingsDialog* dialog = nullptr;
    CTitleSettings* titleDialog = nullptr;
};

TEST_F(SettingsTest, DialogsHoldTheListsBeneathThemOffWhileUp) {
    struct Case {
        const char* dialog;
        const char* whileUp;  // Title, Main, Hud, GameType, Dialog
    };
    const Case cases[] = {{"SettingsDialog", "10001"}, {"TitleSettingsDialog", "00001"}};
    for (const auto& c : cases) {
        ASSERT_EQ(listsOn(), "11111") << c.dialog;
        openHelpPage();
        runtime->find(c.dialog)->setActive(true);
        EXPECT_EQ(listsOn(), c.whileUp) << c.dialog;
        EXPECT_NE(help->m_OpenDialog, nullptr);
        runtime->find(c.dialog)->setActive(false);
        EXPECT_EQ(listsOn(), "11111") << c.dialog;
        EXPECT_EQ(help->m_OpenDialog, nullptr) << c.dialog;
    }
}

TEST_F(SettingsTest, DrawModeSettingsShowOnlyOverKlondike) {
    using GT = CCardManager::_GameType;
    struct Case {
        GT type;
        bool shown;
    };
    const Case cases[] = {{GT::Solitaire, true},  {GT::PyramidSolitaire, false}, {GT::Memory, false},
                          {GT::Solitaire, true},  {GT::DoubleUp, false},         {GT::HighLow, false}};
    for (const auto& c : cases) {
        cards->m_GameType = c.type;
        runtime->find("SettingsDialog")->setActive(true);
        EXPECT_EQ(active("SettingsDialog/DrawMode"), c.shown) << static_cast<int>(c.type);
        runtime->find("SettingsDialog")->setActive(false);
    }
}

TEST_F(SettingsTest, OpeningTheDialogLoadsTheStoredToggles) {
    prefs->setString("cardsToDeal", "1");
    prefs->setString("audioenabled", "0");
    cards->m_GameType = CCardManager::_GameType::Solitaire;
    runtime->find("SettingsDialog")->setActive(true);
    EXPECT_TRUE(runtime->find("SettingsDialog/DrawMode")->getComponent<CToggleFlip>()->m_CurrentState);
    EXPECT_FALSE(runtime->find("SettingsDialog/Sound")->getComponent<CToggleFlip>()->m_CurrentState);
}

TEST_F(SettingsTest, ThemeChoicesOfBothDialogsReachTheThemeStore) {
    for (const char* name : {"SettingsDialog", "TitleSettingsDialog"}) {
        engine::SceneObject* d = runtime->find(name);
        d->setActive(true);
        engine::sendMessage(*d, "SetBackgroundTheme", std::string("3"));
        EXPECT_TRUE(active("Backgrounds/Metaballs")) << name;
        EXPECT_FALSE(active("Backgrounds/Default")) << name;
        engine::sendMessage(*d, "SetCardTheme", std::string("2"));
        engine::sendMessage(*d, "SetCardFrontTheme", std::string("1"));
        EXPECT_EQ(prefs->getString("backgroundId"), "3");
        EXPECT_EQ(prefs->getString("cardBackId"), "2");
        EXPECT_EQ(prefs->getString("cardFrontId"), "1");
        EXPECT_EQ(theme->m_CardBackId, 2);

        engine::sendMessage(*d, "SetBackgroundTheme", std::string("0"));
        prefs->deleteAll();
        d->setActive(false);
    }
}

TEST_F(SettingsTest, SoundToggleThenToggleVolumeSwitchesTheAudioLibrary) {
    engine::SceneObject* d = runtime->find("TitleSettingsDialog");
    prefs->setString("audioenabled", "1");
    d->setActive(true);
    engine::SceneObject* sound = runtime->find("TitleSettingsDialog/Sound");
    // The sound button's two records: the toggle flips and stores, then the dialog follows it.
    engine::sendMessage(*sound, "Toggle");
    engine::sendMessage(*d, "ToggleVolume");
    EXPECT_EQ(prefs->getString("audioenabled"), "0");
    EXPECT_EQ(audio->GlobalVolume(), 0.0f);
    EXPECT_EQ(linesWith("Volume: 0"), 1);

    frames(40);  // the disc settles
    engine::sendMessage(*sound, "Toggle");
    engine::sendMessage(*d, "ToggleVolume");
    EXPECT_EQ(prefs->getString("audioenabled"), "1");
    EXPECT_EQ(audio->GlobalVolume(), 1.0f);
    EXPECT_FLOAT_EQ(audio->GlobalMusicVolume(), 0.3f);
    EXPECT_FLOAT_EQ(audio->GlobalSFXVolume(), 0.3f);
}

TEST_F(SettingsTest, DialogForceLoadAppliesTheStoredSoundFlag) {
    prefs->setString("audioenabled", "0");
    dialog->ForceLoad();
    EXPECT_EQ(audio->GlobalVolume(), 0.0f);
    prefs->setString("audioenabled", "1");
    titleDialog->ForceLoad();
    EXPECT_EQ(audio->GlobalVolume(), 1.0f);
    EXPECT_FLOAT_EQ(audio->GlobalMusicVolume(), 0.3f);
}

TEST_F(SettingsTest, ConsentButtonFollowsTheRequirementEachStep) {
    runtime->find("TitleSettingsDialog")->setActive(true);
    frame();
    EXPECT_FALSE(active("TitleSettingsDialog/ConsentButton"));
    consent->m_IsConsentRequried = true;
    frame();
    EXPECT_TRUE(active("TitleSettingsDialog/ConsentButton"));
    consent->m_IsConsentRequried = false;
    frame();
    EXPECT_FALSE(active("TitleSettingsDialog/ConsentButton"));
}

TEST_F(SettingsTest, SoundCheckFollowsTheStoredFlag) {
    struct Case {
        const char* stored;  // nullptr: no key
        float volume;        // the master volume afterwards (0.5: untouched)
        const char* buttons; // on-button, off-button active
    };
    const Case cases[] = {{"1", 1.0f, "10"}, {"0", 0.0f, "01"}, {nullptr, 0.5f, "11"}, {"yes", 0.5f, "11"}};
    engine::Console::clearCaptured();
    for (const auto& c : cases) {
        runtime->find("SoundOn")->setActive(true);
        runtime->find("SoundOff")->setActive(true);
        audio->GlobalVolume(0.5f);
        if (c.stored) prefs->setString("audioenabled", c.stored);
        else prefs->deleteKey("audioenabled");
        engine::sendMessage(check->object(), "CheckAudio");
        EXPECT_EQ(audio->GlobalVolume(), c.volume) << (c.stored ? c.stored : "none");
        std::string buttons = std::string(active("SoundOn") ? "1" : "0") + (active("SoundOff") ? "1" : "0");
        EXPECT_EQ(buttons, c.buttons) << (c.stored ? c.stored : "none");
    }
    EXPECT_EQ(linesWith("Volume: 1"), 1);
    EXPECT_EQ(linesWith("Volume: yes"), 1);

    check->ShowAudioButton(false);
    EXPECT_FALSE(active("SoundOn") || active("SoundOff"));
    prefs->setString("audioenabled", "1");
    engine::sendMessage(check->object(), "ShowAudioButton", true);
    EXPECT_TRUE(active("SoundOn"));
    EXPECT_FALSE(active("SoundOff"));
    prefs->setString("audioenabled", "x");
    check->ShowAudioButton(true);
    EXPECT_FALSE(active("SoundOn"));
    EXPECT_TRUE(active("SoundOff"));
}

TEST_F(SettingsTest, SoundCheckRunsOnceWhenTheUserDataHasLoaded) {
    frames(3);
    EXPECT_FALSE(check->Initialised());  // no user-data store yet
    prefs->setString("audioenabled", "0");
    engine::Console::clearCaptured();
    runtime->createObject("MetaData")->addComponent<CMetaData>();
    frames(3);
    EXPECT_TRUE(check->Initialised());
    EXPECT_EQ(audio->GlobalVolume(), 0.0f);
    EXPECT_TRUE(active("SoundOff"));
    EXPECT_FALSE(active("SoundOn"));
    EXPECT_EQ(linesWith("Volume: 0"), 1);
    audio->GlobalVolume(1);
    frames(3);
    EXPECT_EQ(linesWith("Volume: 0"), 1);
}

TEST_F(SettingsTest, HubStartUpLoadAppliesTheStoredTheme) {
    prefs->setString("backgroundId", "2");
    hub->SetState("Initialising");
    frame();
    EXPECT_TRUE(active("Backgrounds/Dark"));
    EXPECT_FALSE(active("Backgrounds/Default"));
    EXPECT_EQ(hub->m_State, CGameManager::_State::Title);
}

}  // namespace

namespace {

// The dialog's buttons as scene data wires them: each button's click list, sent as a click would.
TEST_F(SettingsTest, ButtonRecordsOfTheInGameDialog) {
    prefs->setString("audioenabled", "1");
    prefs->setString("cardsToDeal", "1");
    cards->m_GameType = CCardManager::_GameType::Solitaire;
    engine::SceneObject* d = runtime->find("SettingsDialog");
    d->setActive(true);
    frames(20);
    auto click = [&](const char* button) {
        CSprite* sprite = runtime->find(std::string("SettingsDialog/") + button)->getComponent<CSprite>();
        Util::ProcessMessages(sprite->m_ButtonData.m_OnClick, sprite);
    };
    click("SoundButton");
    EXPECT_EQ(prefs->getString("audioenabled"), "0");
    EXPECT_EQ(audio->GlobalVolume(), 0.0f);
    click("RedBackButton");
    EXPECT_EQ(prefs->getString("cardBackId"), "1");
    click("SpaceButton");
    EXPECT_TRUE(active("Backgrounds/Space"));
    EXPECT_FALSE(active("Backgrounds/Default"));
    click("DrawModeButton");
    EXPECT_EQ(prefs->getString("cardsToDeal"), "0");

    click("CloseButton");
    frames(120);  // the fade off runs out and its end record switches the dialog off
    EXPECT_FALSE(d->activeSelf());
    EXPECT_EQ(listsOn(), "11111");
}

}  // namespace
