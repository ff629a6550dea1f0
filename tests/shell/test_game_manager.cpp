// The game manager hub: state changes, the start-up step, click lists and the concurrent-games
// counter.
#include "core/click_lists.h"
#include "core/meta_data.h"
#include "core/root_fixture.h"
#include "engine/message.h"
#include "shell/game_manager.h"

#include <gtest/gtest.h>

namespace {

const char* kHubScene = R"({"objects": [
  {"name": "Data", "components": [{"type": "CMetaData", "m_Groups": [{"m_Name": "default", "m_Data": [
     {"m_Type": "_String", "m_ValueLabel": "concurrentGames", "m_Value": "0"}]}]}]},
  {"name": "TitleList", "components": [{"type": "CGenericClickList"}]},
  {"name": "MainList", "components": [{"type": "CGenericClickList"}]},
  {"name": "HudList", "components": [{"type": "CGenericClickList"}]},
  {"name": "GameOverMarker", "active": false},
  {"name": "Settings", "active": false, "components": [{"type": "CSettingsDialog",
     "m_ToggleFlipComp": {"object": "Settings/Toggle", "component": "CToggleFlip"}}],
   "children": [{"name": "Toggle", "components": [{"type": "CToggleFlip", "m_CurrentState": true,
     "m_PlayerPrefVar": "cardsToDeal"}]}]},
  {"name": "Hub", "components": [{"type": "CGameManager",
     "m_MetaData": "Data",
     "m_SettingDialogComp": {"object": "Settings", "component": "CSettingsDialog"},
     "m_TitleClickList": {"object": "TitleList", "component": "CGenericClickList"},
     "m_MainClickList": {"object": "MainList", "component": "CGenericClickList"},
     "m_HudClickList": {"object": "HudList", "component": "CGenericClickList"},
     "m_OnGameOverMessages": [{"m_Object": "GameOverMarker", "m_Type": "Enable"}]}]}
]})";

class GameManagerTest : public RootTest {
protected:
    void SetUp() override {
        RootTest::SetUp();
        makeGame();
        runtime->loadSceneFromJson(engine::Json::parse(kHubScene), "hub.json", "hub");
        hub = runtime->find("Hub")->getComponent<CGameManager>();
        data = runtime->find("Data")->getComponent<CMetaData>();
    }
    CGenericClickList* list(const char* name) { return runtime->find(name)->getComponent<CGenericClickList>(); }

    CGameManager* hub = nullptr;
    CMetaData* data = nullptr;
};

TEST_F(GameManagerTest, IsReachableAtOnceAndEntersTheTitleOnItsFirstStep) {
    EXPECT_EQ(CGameManager::Instance(), hub) << "screens enabled with the scene find the hub before any Start";
    EXPECT_EQ(hub->m_State, CGameManager::_State::Initialising);
    frame();
    EXPECT_EQ(hub->m_State, CGameManager::_State::Title);
}

TEST_F(GameManagerTest, TheFirstStepLoadsTheStoredSettingsEvenWhenTheTitleSetItsStateFirst) {
    hub->m_State = CGameManager::_State::Title;  // as the title does when it shows with the scene
    EXPECT_FALSE(prefs->hasKey("cardsToDeal"));
    frame();
    EXPECT_EQ(prefs->getString("cardsToDeal", ""), "1") << "the settings dialog's toggle loaded (and stored) its state";
    EXPECT_EQ(hub->m_State, CGameManager::_State::Title);
}

TEST_F(GameManagerTest, SetStateRemembersThePreviousStateAndGameOverSendsItsMessagesOnce) {
    frame();
    hub->SetState("InGame");
    EXPECT_EQ(hub->m_State, CGameManager::_State::InGame);
    hub->CheckAndResetStateOnDialogClose();
    EXPECT_EQ(hub->m_State, CGameManager::_State::Title);
    EXPECT_EQ(hub->PrevState(), CGameManager::_State::None);
    hub->CheckAndResetStateOnDialogClose();
    EXPECT_EQ(hub->m_State, CGameManager::_State::None);

    hub->SetState("Title");
    EXPECT_THROW(hub->SetState("Bogus"), std::exception);
    EXPECT_EQ(hub->m_State, CGameManager::_State::Title);
    EXPECT_EQ(hub->PrevState(), CGameManager::_State::Title) << "the state was copied before the parse failed";

    hub->GameOver();
    EXPECT_EQ(hub->m_State, CGameManager::_State::GameOver);
    EXPECT_FALSE(runtime->find("GameOverMarker")->activeSelf()) << "GameOver sends no messages";
    frames(32);
    EXPECT_NEAR(hub->GameOverTimer(), 0.5f, 0.02f);

    hub->SetState("GameOver");
    EXPECT_TRUE(runtime->find("GameOverMarker")->activeSelf());
}

TEST_F(GameManagerTest, ClickListsGoOffAndComeBackAQuarterSecondLater) {
    frame();
    hub->EnableClickLists();
    for (const char* name : {"TitleList", "MainList", "HudList"}) EXPECT_FALSE(list(name)->m_Enable) << name;
    frames(20);
    for (const char* name : {"TitleList", "MainList", "HudList"}) EXPECT_TRUE(list(name)->m_Enable) << name;
    hub->DisableClickLists();
    frames(20);
    for (const char* name : {"TitleList", "MainList", "HudList"}) EXPECT_FALSE(list(name)->m_Enable) << name;
}

TEST_F(GameManagerTest, ConcurrentGamesCountToFourThenStartAgain) {
    frames(2);
    ASSERT_TRUE(data->IsDataLoaded());
    struct Case { const char* stored; const char* expected; };
    const Case cases[] = {{"0", "1"}, {"3", "4"}, {"4", "0"}};
    for (const auto& c : cases) {
        data->SetUserDataKeyValue("concurrentGames", c.stored, true);
        hub->IncrementConcurrentGames();
        EXPECT_EQ(data->GetUserDataKeyValue("concurrentGames"), c.expected) << c.stored;
        EXPECT_EQ(prefs->getString("concurrentGames", ""), c.expected) << "saved at once";
    }
    // A count of another form reads as 0 and is rewritten.
    data->SetUserDataKeyValue("concurrentGames", "abc", true);
    EXPECT_NO_THROW(hub->IncrementConcurrentGames());
    EXPECT_EQ(data->GetUserDataKeyValue("concurrentGames"), "1");
    EXPECT_EQ(prefs->getString("concurrentGames", ""), "1");
}

TEST_F(GameManagerTest, NamesAndModesComeFromSceneWiring) {
    frame();
    engine::sendMessage(hub->object(), "SetGameMode", std::string("Infinite"));
    EXPECT_EQ(hub->m_GameMode, CGameManager::_GameMode::Infinite);
    hub->m_WatchedVideoCounter = 0;
    engine::sendMessage(hub->object(), "ResetWatchedVideoCounter");
    EXPECT_EQ(hub->m_WatchedVideoCounter, 3);
    game->m_PassedRules = false;
    engine::sendMessage(hub->object(), "AreButtonsAllowed");
    EXPECT_TRUE(game->m_PassedRules);
    // Without the game services a finished name entry stores nothing.
    prefs->setString("playernameValue", "Ann");
    engine::sendMessage(hub->object(), "EnterNameCompleted", std::string());
    EXPECT_EQ(prefs->getString("playernameValue", ""), "Ann");
}

}  // namespace
