// The title screen, the in-game shell and the dialogs over a table, in a small scene built from
// JSON with the hub and its click lists.
#include "cards/card_manager.h"
#include "core/click_lists.h"
#include "core/root_fixture.h"
#include "engine/message.h"
#include "graphics/bitmap_font.h"
#include "shell/dialogs.h"
#include "shell/game_manager.h"
#include "shell/shell.h"
#include "shell/title.h"

#include <gtest/gtest.h>

// Stands in for the advert front door: counts full-screen requests.
class TestFrontDoor : public engine::Behaviour {
public:
    static void describe(engine::ClassInfo& info) { info.target("ForceShowFullscreen", &TestFrontDoor::ForceShowFullscreen); }
    void ForceShowFullscreen() { ++requests; }
    int requests = 0;
};
ENGINE_COMPONENT(TestFrontDoor, void)

namespace {

const char* kShellScene = R"({"objects": [
  {"name": "Lists", "children": [
    {"name": "Title", "components": [{"type": "CGenericClickList"}]},
    {"name": "Main", "components": [{"type": "CGenericClickList"}]},
    {"name": "Hud", "components": [{"type": "CGenericClickList"}]},
    {"name": "Card", "components": [{"type": "CGenericClickList"}]},
    {"name": "GameType", "components": [{"type": "CGenericClickList"}]},
    {"name": "Klondike", "components": [{"type": "CGenericClickList"}]}]},
  {"name": "FrontDoor", "components": [{"type": "TestFrontDoor"}]},
  {"name": "Hub", "components": [{"type": "CGameManager",
     "m_HudComp": {"object": "Shell/HUD", "component": "CHUD"},
     "m_TitleComp": {"object": "Title", "component": "CTitle"},
     "m_CardManagerComp": {"object": "CardManager", "component": "CCardManager"},
     "m_TitleClickList": {"object": "Lists/Title", "component": "CGenericClickList"},
     "m_MainClickList": {"object": "Lists/Main", "component": "CGenericClickList"},
     "m_HudClickList": {"object": "Lists/Hud", "component": "CGenericClickList"},
     "m_CardManagerClickList": {"object": "Lists/Card", "component": "CGenericClickList"},
     "m_GameTypeClickList": {"object": "Lists/GameType", "component": "CGenericClickList"}}]},
  {"name": "CardManager", "components": [{"type": "CCardManager", "m_CardClickList": "Lists/Card", "m_GameType": "Solitaire"}]},
  {"name": "Title", "active": false, "components": [{"type": "CTitle", "m_MainObject": "Shell",
     "m_ClickListComp": {"object": "Lists/Title", "component": "CGenericClickList"}}]},
  {"name": "Shell", "active": false, "components": [{"type": "CMain"}], "children": [
    {"name": "HUD", "components": [{"type": "CHUD", "m_PauseButton": "Shell/HUD/Pause",
       "m_ClickList": {"object": "Lists/Hud", "component": "CGenericClickList"}}],
     "children": [{"name": "Pause"}]},
    {"name": "Pause", "active": false, "components": [{"type": "CPauseDialog",
       "m_CardManagerComp": {"object": "CardManager", "component": "CCardManager"}}]},
    {"name": "Won", "active": false, "components": [{"type": "CCompletedSolitaire",
       "m_GameClickList": {"object": "Lists/Klondike", "component": "CGenericClickList"},
       "m_CardManagerComp": {"object": "CardManager", "component": "CCardManager"}}]},
    {"name": "Lozenge", "components": [{"type": "CStackLozenge", "m_MultiplierCircle": "Shell/Lozenge/Badge"}],
     "children": [{"name": "Badge", "active": false}]}]}
]})";

class TitleShellTest : public RootTest {
protected:
    void SetUp() override {
        RootTest::SetUp();
        makeGame();
        runtime->loadSceneFromJson(engine::Json::parse(kShellScene), "shell.json", "shell");
        hub = CGameManager::Instance();
        door = runtime->find("FrontDoor")->getComponent<TestFrontDoor>();
        game->m_AdvertMediationServerComp = door;
        frame();
    }
    CGenericClickList* list(const std::string& name) {
        return runtime->find("Lists/" + name)->getComponent<CGenericClickList>();
    }
    bool on(const std::string& name) { return list(name)->m_Enable; }

    CGameManager* hub = nullptr;
    TestFrontDoor* door = nullptr;
};

TEST_F(TitleShellTest, EveryTitleEntryAfterTheFirstAsksForOneFullScreenAdvert) {
    engine::SceneObject* title = runtime->find("Title");
    title->setActive(true);
    EXPECT_EQ(door->requests, 0) << "the first entry of a run shows no advert";
    for (int entry = 2; entry <= 4; ++entry) {
        title->setActive(false);
        title->setActive(true);
        EXPECT_EQ(door->requests, entry - 1) << "entry " << entry;
    }
}

TEST_F(TitleShellTest, TheTitleHidesTheShellAndThePauseButtonAndResetsTheHub) {
    runtime->find("Shell")->setActive(true);
    hub->m_State = CGameManager::_State::InGame;
    hub->m_WatchedVideoCounter = 0;
    runtime->find("Title")->setActive(true);
    EXPECT_FALSE(runtime->find("Shell")->activeSelf());
    EXPECT_FALSE(runtime->find("Shell/HUD/Pause")->activeSelf());
    EXPECT_EQ(hub->m_State, CGameManager::_State::Title);
    EXPECT_EQ(hub->m_WatchedVideoCounter, 3);
    EXPECT_FALSE(on("Title")) << "the title's list waits a quarter second";
    frames(20);
    EXPECT_TRUE(on("Title"));
}

TEST_F(TitleShellTest, TheBackKeyOnTheTitleQuits) {
    runtime->find("Title")->setActive(true);
    frame();
    EXPECT_FALSE(runtime->quitRequested());
    engine::Input::current().keyEvent(engine::Key::Escape, true);
    frame();
    EXPECT_TRUE(runtime->quitRequested());
}

TEST_F(TitleShellTest, TheShellSwitchesTheGameListsOn) {
    for (const char* name : {"Main", "Hud", "GameType"}) list(name)->Enable("0");
    runtime->find("Shell")->setActive(true);
    for (const char* name : {"Main", "Hud", "GameType"}) EXPECT_TRUE(on(name)) << name;
}

TEST_F(TitleShellTest, PauseHoldsTheListsOffAndBackToGameRestoresThemAQuarterSecondAfter) {
    runtime->find("Shell")->setActive(true);
    engine::SceneObject* pause = runtime->find("Shell/Pause");
    pause->setActive(true);
    for (const char* name : {"Hud", "GameType", "Card"}) EXPECT_FALSE(on(name)) << name;
    pause->getComponent<CPauseDialog>()->BackToGame();
    pause->setActive(false);  // the dialog's fade-out wiring
    for (const char* name : {"Hud", "GameType", "Card"}) EXPECT_FALSE(on(name)) << name;
    frames(20);
    for (const char* name : {"Hud", "GameType", "Card"}) EXPECT_TRUE(on(name)) << name;

    pause->setActive(true);
    pause->getComponent<CPauseDialog>()->FadeToTitle();
    pause->setActive(false);
    frames(20);
    for (const char* name : {"Hud", "GameType", "Card"}) EXPECT_FALSE(on(name)) << name << " stays off for the title";
}

TEST_F(TitleShellTest, TheKlondikeCompletionDialogRestoresItsThreeLists) {
    runtime->find("Shell")->setActive(true);
    engine::SceneObject* won = runtime->find("Shell/Won");
    auto* dialog = won->getComponent<CCompletedSolitaire>();
    won->setActive(true);
    for (const char* name : {"Hud", "Card", "Klondike"}) EXPECT_FALSE(on(name)) << name;
    dialog->Redeal();
    EXPECT_TRUE(dialog->RedealMarked());
    won->setActive(false);
    for (const char* name : {"Hud", "Card", "Klondike"}) EXPECT_TRUE(on(name)) << name;
    won->setActive(true);
    EXPECT_FALSE(dialog->RedealMarked()) << "cleared when shown again";
}

TEST_F(TitleShellTest, TheLozengeBadgeShowsFromTwoUp) {
    runtime->find("Shell")->setActive(true);
    auto* lozenge = runtime->find("Shell/Lozenge")->getComponent<CStackLozenge>();
    engine::SceneObject* badge = runtime->find("Shell/Lozenge/Badge");
    lozenge->ShowMultiplier(1);
    EXPECT_FALSE(badge->activeSelf());
    lozenge->ShowMultiplier(3);
    EXPECT_TRUE(badge->activeSelf());
}

}  // namespace
