// The named-dialog service: request timing, show limits kept across restarts, forced openings,
// close guards and scheduled next dialogs, lookups, the tutorial pager, and a headless scene in
// which a dialog holds the click list beneath it off until its button closes it.
#include "fixtures/graphics/graphics_fixture.h"

#include "core/click_lists.h"
#include "core/meta_data.h"
#include "core/util.h"
#include "modifiers/switches.h"
#include "shell/dialog_manager.h"
#include "shell/tutorial_manager.h"

#include "engine/preferences.h"

// Answers rules and records what reaches it.
class DlgProbe : public engine::Behaviour {
public:
    bool answer = true;
    std::vector<std::string> calls;
    static void describe(engine::ClassInfo& info) {
        info.target("Pass", &DlgProbe::Pass);
        info.target("Hit", &DlgProbe::Hit);
        info.target("Text", &DlgProbe::Text);
    }
    void Pass(engine::SceneObject*) {
        if (Game* game = Game::Instance()) game->PassedRules(answer);
    }
    void Hit(engine::SceneObject*) { calls.push_back("hit"); }
    void Text(std::string text) { calls.push_back(text); }
};
ENGINE_COMPONENT(DlgProbe, void)

namespace {

ComponentMessenger::MessageData wire(engine::Component* receiver, const std::string& method,
                                     const std::string& argument = "") {
    ComponentMessenger::MessageData record;
    record.m_Script = receiver;
    record.m_Method = method;
    record.m_Methods = {method};
    record.m_Arguments = argument;
    return record;
}

bool logged(const std::string& text) {
    for (const std::string& line : engine::Console::captured())
        if (line.find(text) != std::string::npos) return true;
    return false;
}

class DialogService : public GraphicsTest {
protected:
    void SetUp() override {
        GraphicsTest::SetUp();
        start();
    }

    // A fresh run on the same player preferences: Game, the user-data store with its "default"
    // group, a probe and an empty service (switched off until run()).
    void start() {
        makeScene();
        logEverything();
        engine::SceneObject* storeObject = runtime->createObject("MetaData");
        storeObject->setActive(false);
        store = storeObject->addComponent<CMetaData>();
        CMetaData::CGroup group;
        group.m_Name = "default";
        store->m_Groups.push_back(group);
        storeObject->setActive(true);
        probe = runtime->createObject("Probe")->addComponent<DlgProbe>();
        serviceObject = runtime->createObject("Dialogs");
        serviceObject->setActive(false);
        service = serviceObject->addComponent<CDialogManager>();
        frame();
    }
    void restart() {
        runtime.reset();
        runtime = std::make_unique<engine::Runtime>();
        runtime->onLabelsEnd = [this] { render->drawLabels(); };
        start();
    }

    // An entry with one panel object (inactive until it opens) and show and hide lists that tell
    // the probe.
    CDialogMessages& add(const std::string& name, int maxTimes = -1) {
        CDialogMessages entry;
        entry.m_Name = name;
        entry.m_MaxTimesOpened = maxTimes;
        engine::SceneObject* panel = runtime->createObject(name + "Panel");
        panel->setActive(false);
        entry.m_DialogObjects.push_back(engine::Ref<engine::SceneObject>(panel));
        entry.m_Show.push_back(wire(probe, "Text", "show " + name));
        entry.m_Hide.push_back(wire(probe, "Text", "hide " + name));
        service->m_DialogData.push_back(entry);
        return service->m_DialogData.back();
    }
    void run() {
        serviceObject->setActive(true);
        frame();  // starts the service and reads the counts
    }
    std::string counts() { return prefs->getString("dialogmanager", "<none>"); }
    bool panelActive(const std::string& name) { return runtime->find(name + "Panel")->activeSelf(); }

    CMetaData* store = nullptr;
    DlgProbe* probe = nullptr;
    engine::SceneObject* serviceObject = nullptr;
    CDialogManager* service = nullptr;
};

TEST_F(DialogService, ARequestOpensOnTheSecondStepThenWaitsBeforeIdle) {
    add("pause");
    service->m_OnOpenDialogMessages.push_back(wire(probe, "Text", "any open"));
    run();
    service->ShowDialog("pause");
    EXPECT_EQ(service->m_State, CDialogManager::_State::OpenDialogMessages);
    EXPECT_TRUE(service->IsDialogOpen());
    frame();
    EXPECT_EQ(service->m_State, CDialogManager::_State::ShowDialog);
    EXPECT_FALSE(panelActive("pause"));
    frame();
    EXPECT_TRUE(panelActive("pause"));
    EXPECT_EQ(probe->calls, (std::vector<std::string>{"any open", "show pause"}));
    EXPECT_EQ(service->m_State, CDialogManager::_State::ProcessOpenMessages);
    EXPECT_TRUE(service->isOpen("PAU"));
    EXPECT_TRUE(service->isVisible("pause"));
    EXPECT_EQ(service->GetLastOpenDialog(), &service->m_DialogData[0]);
    // The display wait is the request's seconds field: none given, so the next step is idle.
    frame();
    EXPECT_EQ(service->m_State, CDialogManager::_State::Idle);
    EXPECT_TRUE(service->IsDialogOpen());  // still on the open list

    // With a seconds field the service stays busy that long.
    service->ClearOpenDialogList();
    EXPECT_FALSE(service->IsDialogOpen());
    service->ShowDialog("pause,0.25");
    frames(2);
    frames(15);  // 15/64 s
    EXPECT_EQ(service->m_State, CDialogManager::_State::ProcessOpenMessages);
    frames(2);
    EXPECT_EQ(service->m_State, CDialogManager::_State::Idle);
}

TEST_F(DialogService, RequestsWaitWhileADialogIsOpenUnlessMultipleAreAllowed) {
    add("pause");
    add("settings");
    run();
    service->ShowDialog("pause");
    frames(3);
    service->ShowDialog("settings");
    EXPECT_EQ(service->m_State, CDialogManager::_State::Idle);
    frames(3);
    EXPECT_FALSE(panelActive("settings"));

    service->m_AllowMultipleDialogs = true;
    service->ShowDialog("pause");  // already open: ignored
    EXPECT_EQ(service->m_State, CDialogManager::_State::Idle);
    service->ShowDialog("settings");
    frames(3);
    EXPECT_TRUE(panelActive("settings"));
    EXPECT_EQ(service->OpenDialogs().size(), 2u);
}

TEST_F(DialogService, ShowLimitsPersistAcrossARestart) {
    add("rate", 1);
    add("tips", 0);
    add("news", 5);
    run();
    EXPECT_EQ(counts(), "1,0,5,");
    service->ShowDialog("rate");
    frames(3);
    EXPECT_TRUE(panelActive("rate"));
    EXPECT_EQ(counts(), "0,0,5,");
    EXPECT_EQ(service->ShownCount("rate"), 0);
    EXPECT_FALSE(service->IsDialogAllowedToOpen("rate"));

    restart();
    add("rate", 1);
    add("tips", 0);
    add("news", 5);
    run();
    EXPECT_EQ(service->ShownCount("rate"), 0);
    service->ShowDialog("rate");
    frames(3);
    EXPECT_FALSE(panelActive("rate"));
    EXPECT_TRUE(service->IsDialogManagerEmpty());
    service->ShowDialog("news");
    frames(3);
    EXPECT_EQ(counts(), "0,0,4,");
}

TEST_F(DialogService, AForcedOpeningMakesAUsedUpEntryUnlimited) {
    CDialogMessages& rate = add("rate", 0);
    rate.m_ShowRules.push_back(wire(probe, "Pass"));
    add("news", 3);
    run();
    service->ShowDialog("rate");
    frames(3);
    EXPECT_TRUE(panelActive("rate"));
    // Past used up is unlimited: the entry reads -1 and is no longer written.
    EXPECT_EQ(service->ShownCount("rate"), -1);
    EXPECT_EQ(counts(), "3,");
    // Unlimited now, it opens again even when its rules fail.
    service->ClearOpenDialogList();
    runtime->find("ratePanel")->setActive(false);
    probe->answer = false;
    service->ShowDialog("rate");
    frames(3);
    EXPECT_TRUE(panelActive("rate"));
}

// A failing rule leaves a used-up entry shut.
TEST_F(DialogService, AFailingRuleLeavesAUsedUpEntryShut) {
    CDialogMessages& rate = add("rate", 0);
    rate.m_ShowRules.push_back(wire(probe, "Pass"));
    add("news", 3);
    run();
    probe->answer = false;
    service->ShowDialog("rate");
    frames(3);
    EXPECT_FALSE(panelActive("rate"));
    EXPECT_EQ(counts(), "0,3,");
}

TEST_F(DialogService, MissingStoredItemsKeepTheConfiguredCounts) {
    prefs->setString("dialogmanager", "2,");
    add("a", 4);
    add("b", 6);
    add("c", -1);
    add("d", 1);
    run();
    EXPECT_EQ(service->ShownCount("a"), 2);
    EXPECT_EQ(service->ShownCount("b"), 6);
    EXPECT_EQ(service->ShownCount("d"), 1);
    EXPECT_TRUE(logged("Missing ID within the list"));  // the empty item after ","
    EXPECT_TRUE(logged("Array to small, we will add afterwards"));
    service->ShowDialog("a");
    frames(3);
    EXPECT_EQ(counts(), "1,6,1,");
}

TEST_F(DialogService, HideRespectsTheCloseGuardAndSchedulesTheNextDialog) {
    add("pause");
    add("settings");
    const CDialogMessages& pause = service->m_DialogData[0];
    service->m_OnCloseDialogMessages.push_back(wire(probe, "Text", "any close"));
    run();
    service->ShowDialog("pause");
    frames(3);
    probe->calls.clear();
    // Within the guard (1 s) nothing closes, but the next dialog is scheduled and clicks stop.
    service->HideDialog("Settings,0.5");
    EXPECT_TRUE(service->isOpen("pause"));
    EXPECT_TRUE(probe->calls.empty());
    EXPECT_GT(game->m_ClickSettings.InternalDisableClickTimer(), 0);
    EXPECT_GT(pause.InternalTimer(), 0);
    frames(64);  // past the guard and the delay; the open list still blocks the request
    EXPECT_FALSE(panelActive("settings"));

    service->HideDialog("settings,0.25");
    EXPECT_FALSE(service->isOpen("pause"));
    EXPECT_EQ(probe->calls, (std::vector<std::string>{"any close", "hide pause"}));
    frames(20);
    EXPECT_TRUE(panelActive("settings"));
}

TEST_F(DialogService, HideWithoutSecondsOrNameSchedulesNothing) {
    CDialogMessages& pause = add("pause");
    pause.m_MinTimeBeforeCloseAllowed = 0;
    add("settings");
    run();
    service->ShowDialog("pause");
    frames(3);
    service->HideDialog("settings");  // no seconds: nothing ever follows
    EXPECT_TRUE(service->IsDialogManagerEmpty());
    frames(40);
    EXPECT_FALSE(panelActive("settings"));

    // An empty name cancels a schedule made earlier.
    service->ShowDialog("pause");
    frames(3);
    service->HideDialog("settings,0.25");
    service->ShowDialog("pause");
    frames(3);
    service->HideDialog("");
    frames(40);
    EXPECT_FALSE(panelActive("settings"));
}

TEST_F(DialogService, ClosingAndRemovingByName) {
    add("pause");
    add("settings");
    run();
    service->HideDialogViaName("nope");
    EXPECT_TRUE(logged("Cannot Find Dialog nope"));

    service->m_AllowMultipleDialogs = true;
    service->ShowDialog("pause");
    frames(3);
    service->ShowDialog("settings");
    frames(3);
    probe->calls.clear();
    service->HideDialogViaName("PAUSE,extra");  // whatever its guard
    EXPECT_FALSE(service->isOpen("pause"));
    EXPECT_EQ(probe->calls, std::vector<std::string>{"hide pause"});
    service->ForceRemoveDialogFromList("settings");
    EXPECT_TRUE(service->IsDialogManagerEmpty());
    EXPECT_EQ(probe->calls.size(), 1u);

    EXPECT_EQ(service->Find("Settings"), &service->m_DialogData[1]);
    EXPECT_EQ(service->Find("sett"), nullptr);
    EXPECT_EQ(service->Find(""), nullptr);
    EXPECT_EQ(service->FindDialogUsingObjet(runtime->find("settingsPanel")), &service->m_DialogData[1]);
    EXPECT_EQ(service->ShownCount("nothing"), -1);

    // DisableDialogObjects switches the oldest open dialog's objects off and empties the list.
    service->ShowDialog("pause");
    frames(3);
    service->DisableAndShow("settings");
    EXPECT_FALSE(panelActive("pause"));
    EXPECT_TRUE(service->IsDialogManagerEmpty());
    frames(3);
    EXPECT_TRUE(service->isOpen("settings"));
    EXPECT_FALSE(service->IsDialogAllowed());
    service->ClearOpenDialogList();
    EXPECT_TRUE(service->IsDialogAllowed());
    service->m_DialogOpenRules.push_back(wire(probe, "Pass"));
    probe->answer = false;
    EXPECT_FALSE(service->IsDialogAllowed());
}

TEST_F(DialogService, TutorialPagerOpensAPageAfterItsDelay) {
    add("page1");
    engine::SceneObject* pagerObject = runtime->createObject("Pager");
    CTutorialManager* pager = pagerObject->addComponent<CTutorialManager>();
    CObjectEnableCounter* counter = runtime->createObject("Counter")->addComponent<CObjectEnableCounter>();
    counter->m_MaxViewsAllowed = 2;
    counter->m_PlayerPrefsRef = "tutorialViews";
    pager->m_TutorialPages.push_back(engine::Ref<CObjectEnableCounter>(counter));
    run();

    pager->ShowPage("page1|0");  // no delay: never opens
    frames(10);
    EXPECT_FALSE(panelActive("page1"));
    pager->ShowPage("page1");  // no delay field: only the name is taken
    EXPECT_EQ(pager->NextPage(), "page1");
    frames(10);
    EXPECT_FALSE(panelActive("page1"));
    pager->ShowPage("page1|0.25");
    frames(16);
    EXPECT_FALSE(service->isOpen("page1"));
    frames(3);
    EXPECT_TRUE(panelActive("page1"));

    prefs->setInt("tutorialViews", 0);
    pager->ClearAllPlayerPrefs();
    EXPECT_NE(prefs->getInt("tutorialViews", 0), 0);
}

// ---- a dialog in a scene, end to end ------------------------------------------------------------

TEST_F(DialogService, ADialogBlocksTheListBeneathUntilItsButtonClosesIt) {
    const engine::Json scene = engine::Json::parse(R"({"objects": [
      {"name": "MainList", "components": [{"type": "CGenericClickList", "m_ProcessGenericClicks": ["Play"]}]},
      {"name": "DialogList", "components": [{"type": "CGenericClickList", "m_ProcessGenericClicks": ["Pause/Close"]}]},
      {"name": "Recorder", "components": [{"type": "DlgProbe"}]},
      {"name": "Play", "position": [-50, -50, 0], "components": [{"type": "CSprite",
         "m_Misc": {"m_Filename": "test/white.png", "m_SetAsActualSize": true, "m_AddToSize": [24, 24]},
         "m_ButtonData": {"m_ButtonType": "Single", "m_OnClick": [
           {"m_Script": {"object": "Recorder", "component": "DlgProbe"}, "m_Methods": ["Hit"]}]}}]},
      {"name": "Pause", "active": false, "children": [
        {"name": "Close", "position": [50, 50, 0], "components": [{"type": "CSprite",
           "m_Misc": {"m_Filename": "test/white.png", "m_SetAsActualSize": true, "m_AddToSize": [24, 24]},
           "m_ButtonData": {"m_ButtonType": "Single", "m_OnClick": [
             {"m_Script": {"object": "SceneDialogs", "component": "CDialogManager"}, "m_Methods": ["HideDialog"],
              "m_Arguments": " "}]}}]}]},
      {"name": "SceneDialogs", "components": [{"type": "CDialogManager", "m_DialogData": [
        {"m_Name": "pause", "m_MinTimeBeforeCloseAllowed": 0.25, "m_MaxTimesOpened": 2,
         "m_DialogObjects": ["Pause"],
         "m_Show": [{"m_Script": {"object": "MainList", "component": "CGenericClickList"},
                     "m_Methods": ["Enable"], "m_Arguments": "0"}],
         "m_Hide": [{"m_Script": {"object": "MainList", "component": "CGenericClickList"},
                     "m_Methods": ["Enable"], "m_Arguments": "1,0.25"},
                    {"m_Object": "Pause", "m_Type": "Disable"}]}]}]}
    ]})");
    runtime->loadSceneFromJson(scene, "inline", "dialog");
    game->m_ProcessGenericClicks.emplace_back(runtime->find("MainList"));
    game->m_ProcessGenericClicks.emplace_back(runtime->find("DialogList"));
    auto* recorder = runtime->find("Recorder")->getComponent<DlgProbe>();
    auto* dialogs = runtime->find("SceneDialogs")->getComponent<CDialogManager>();
    ASSERT_TRUE(recorder && dialogs);
    auto tap = [&](float x, float y) {
        engine::Input::current().fingerDown(0, {x + 100, y + 100});
        frames(3);
        engine::Input::current().fingerUp(0, {x + 100, y + 100});
        frames(3);
    };
    frames(20);  // sprites built; the guard after enabling has passed
    ASSERT_EQ(CDialogManager::Instance(), dialogs);

    tap(-50, -50);
    EXPECT_EQ(recorder->calls.size(), 1u) << "the list is live before the dialog";

    dialogs->ShowDialog("pause");
    frames(20);
    ASSERT_TRUE(runtime->find("Pause")->activeSelf());
    EXPECT_EQ(counts(), "1,");
    tap(-50, -50);
    EXPECT_EQ(recorder->calls.size(), 1u) << "the dialog holds the list beneath off";

    tap(50, 50);  // the close button
    EXPECT_FALSE(runtime->find("Pause")->activeSelf());
    EXPECT_TRUE(dialogs->IsDialogManagerEmpty());
    frames(20);  // the list comes back after 0.25 s
    tap(-50, -50);
    EXPECT_EQ(recorder->calls.size(), 2u) << "the list is live again";
}

}  // namespace
