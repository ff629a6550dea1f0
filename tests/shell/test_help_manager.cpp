// Help pages: each once-only page shows on the first request only, also after a restart, and
// again after the flags are cleared; the second argument field, single-character keys, the open
// page record and the page components' click-list gating.
#include "core/root_fixture.h"

#include "core/click_lists.h"
#include "modifiers/fades.h"
#include "shell/help_manager.h"

#include "engine/preferences.h"

// Records what the pages' lists send.
class HelpProbe : public engine::Behaviour {
public:
    std::vector<std::string> calls;
    static void describe(engine::ClassInfo& info) { info.target("Text", &HelpProbe::Text); }
    void Text(std::string text) { calls.push_back(text); }
};
ENGINE_COMPONENT(HelpProbe, void)

namespace {

ComponentMessenger::MessageData wire(engine::Component* receiver, const std::string& text) {
    ComponentMessenger::MessageData record;
    record.m_Script = receiver;
    record.m_Method = "Text";
    record.m_Methods = {"Text"};
    record.m_Arguments = text;
    return record;
}

struct PageEntry {
    const char* name;
    const char* key;
    enum Kind { None, Solitaire, Pyramid, Clock, Memory, Pairs, HighLow } kind;
};

const PageEntry kPages[] = {
    {"solitaireHelp", "help_solitaire", PageEntry::Solitaire},
    {"pyramidSolitaireHelp", "help_pyramid", PageEntry::Pyramid},
    {"clockSolitaireHelp", "help_clock", PageEntry::Clock},
    {"memoryHelp", "help_memory", PageEntry::Memory},
    {"pairsHelp", "help_pairs", PageEntry::Pairs},
    {"highLowHelp", "help_highlow", PageEntry::HighLow},
    {"howToPlay1", "help_howtoplay", PageEntry::None},
};

class HelpPages : public RootTest {
protected:
    void SetUp() override {
        RootTest::SetUp();
        start();
    }

    // One run: Game, a click list beneath the pages, the help manager with the seven pages.
    void start() {
        makeGame();
        probe = runtime->createObject("Probe")->addComponent<HelpProbe>();
        list = runtime->createObject("HudList")->addComponent<CGenericClickList>();
        engine::SceneObject* helpObject = runtime->createObject("Help");
        helpObject->setActive(false);
        help = helpObject->addComponent<CHelpManager>();
        help->m_OnOpenMessages.push_back(wire(probe, "open"));
        help->m_OnCloseMessages.push_back(wire(probe, "close"));
        for (const PageEntry& page : kPages) addPage(page.name, page.key, page.kind);
        helpObject->setActive(true);
        frame();
        ASSERT_EQ(CHelpManager::Instance(), help);
    }
    void restart() {
        runtime.reset();
        runtime = std::make_unique<engine::Runtime>();
        start();
    }

    void addPage(const std::string& name, const std::string& key, PageEntry::Kind kind) {
        engine::SceneObject* page = runtime->createObject(name);
        page->setActive(false);
        auto* fade = page->addComponent<CFadeGraphicsArray>();
        fade->m_FadeTypeOnEnable = CFadeGraphicsArray::_FadeTypeOnEnable::None;
        fade->m_OnFadeOut.push_back(wire(probe, "faded " + name));
        CHelpPage* component = nullptr;
        switch (kind) {
            case PageEntry::Solitaire: component = page->addComponent<CHelpSolitaire>(); break;
            case PageEntry::Pyramid: component = page->addComponent<CHelpPyramidSolitaire>(); break;
            case PageEntry::Clock: component = page->addComponent<CHelpClockSolitaire>(); break;
            case PageEntry::Memory: component = page->addComponent<CHelpMemory>(); break;
            case PageEntry::Pairs: component = page->addComponent<CHelpPairs>(); break;
            case PageEntry::HighLow: component = page->addComponent<CHelpHighLow>(); break;
            case PageEntry::None: break;
        }
        if (component) {
            component->m_FadeComp = fade;
            component->m_ClickLists.push_back(engine::Ref<CGenericClickList>(list));
        }
        CHelpManager::CDialog dialog;
        dialog.m_Name = name;
        dialog.m_PlayerPrefs = key;
        dialog.m_SingleUse = true;
        dialog.m_FadeComp = fade;
        dialog.m_OnOpenMessages.push_back(wire(probe, "open " + name));
        dialog.m_OnCloseMessages.push_back(wire(probe, "close " + name));
        help->m_Dialogs.push_back(dialog);
    }

    // Takes the page down again without messages, as the pause and settings dialogs do.
    void putAway(const std::string& name) {
        runtime->find(name)->setActive(false);
        help->m_OpenDialog = nullptr;
    }

    HelpProbe* probe = nullptr;
    CGenericClickList* list = nullptr;
    CHelpManager* help = nullptr;
};

TEST_F(HelpPages, EveryPageShowsOncePerInstallUntilTheFlagsAreCleared) {
    for (const PageEntry& page : kPages) {
        probe->calls.clear();
        EXPECT_TRUE(help->ShowDialog(page.name)) << page.name;
        EXPECT_TRUE(runtime->find(page.name)->activeSelf()) << page.name;
        EXPECT_EQ(prefs->getString(page.key), "1") << page.name;
        EXPECT_EQ(probe->calls, (std::vector<std::string>{"open", std::string("open ") + page.name})) << page.name;
        putAway(page.name);

        probe->calls.clear();
        EXPECT_FALSE(help->ShowDialog(page.name)) << page.name;
        EXPECT_FALSE(runtime->find(page.name)->activeSelf()) << page.name;
        EXPECT_EQ(probe->calls, (std::vector<std::string>{std::string("close ") + page.name,
                                                          std::string("faded ") + page.name}))
            << page.name;
    }

    restart();
    for (const PageEntry& page : kPages) EXPECT_FALSE(help->ShowDialog(page.name)) << page.name << " after a restart";

    help->ClearPlayerPrefs();
    for (const PageEntry& page : kPages) {
        EXPECT_FALSE(prefs->hasKey(page.key)) << page.name;
        EXPECT_TRUE(help->ShowDialog(page.name)) << page.name << " after the reset";
        putAway(page.name);
    }
}

TEST_F(HelpPages, SecondFieldAndShortKeysShowThePageWithoutAFlag) {
    prefs->setString("help_solitaire", "1");
    EXPECT_TRUE(help->ShowDialog("SOLITAIREHELP,1"));
    putAway("solitaireHelp");
    help->m_Dialogs[1].m_PlayerPrefs = "p";
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(help->ShowDialog("pyramidSolitaireHelp"));
        putAway("pyramidSolitaireHelp");
    }
    EXPECT_FALSE(prefs->hasKey("p"));
    EXPECT_FALSE(help->ShowDialog("nosuchHelp"));
    EXPECT_EQ(help->m_OpenDialog, nullptr);
}

TEST_F(HelpPages, TheClockPageKeepsTheRecordWhileItIsUp) {
    EXPECT_TRUE(help->ShowDialog("clockSolitaireHelp"));
    EXPECT_TRUE(help->IsDialogOpen());
    EXPECT_FALSE(help->ShowDialog("memoryHelp"));
    runtime->find("clockSolitaireHelp")->setActive(false);  // its disabling clears the record
    EXPECT_FALSE(help->IsDialogOpen());

    EXPECT_TRUE(help->ShowDialog("solitaireHelp"));
    EXPECT_FALSE(help->IsDialogOpen()) << "the Klondike page clears the record as it shows";
    EXPECT_TRUE(help->ShowDialog("memoryHelp"));
}

TEST_F(HelpPages, HideSendsTheCloseListsAndFadesThePageOff) {
    EXPECT_TRUE(help->ShowDialog("howToPlay1"));
    EXPECT_TRUE(help->IsDialogOpen());
    probe->calls.clear();
    help->HideDialog();
    EXPECT_FALSE(help->IsDialogOpen());
    EXPECT_EQ(probe->calls, (std::vector<std::string>{"close", "close howToPlay1"}));
    auto* fade = runtime->find("howToPlay1")->getComponent<CFadeGraphicsArray>();
    EXPECT_EQ(fade->m_State, CFadeGraphicsArray::_State::FadeOff);
    // Nothing is recorded now: a second hide sends nothing.
    probe->calls.clear();
    help->HideDialog();
    EXPECT_TRUE(probe->calls.empty());
    EXPECT_EQ(help->FindDialog("HOWTOPLAY1", false), &help->m_Dialogs[6]);
}

TEST_F(HelpPages, APageHoldsItsClickListsOffWhileUp) {
    EXPECT_TRUE(help->ShowDialog("pairsHelp"));
    EXPECT_FALSE(list->m_Enable);
    auto* page = runtime->find("pairsHelp")->getComponent<CHelpPairs>();
    page->Clicked();
    EXPECT_EQ(runtime->find("pairsHelp")->getComponent<CFadeGraphicsArray>()->m_State,
              CFadeGraphicsArray::_State::FadeOff);
    runtime->find("pairsHelp")->setActive(false);
    EXPECT_FALSE(list->m_Enable);
    frames(20);  // back on after 0.25 s
    EXPECT_TRUE(list->m_Enable);

    // A page already seen passes through on and off: its lists go off and come back.
    probe->calls.clear();
    EXPECT_FALSE(help->ShowDialog("pairsHelp"));
    EXPECT_FALSE(list->m_Enable);
    frames(20);
    EXPECT_TRUE(list->m_Enable);
}

TEST_F(HelpPages, ScenesConfigureThePagesByFieldNames) {
    const engine::Json scene = engine::Json::parse(R"({"objects": [
      {"name": "CardList", "components": [{"type": "CGenericClickList"}]},
      {"name": "KlondikePage", "active": false, "components": [
        {"type": "CFadeGraphicsArray", "m_FadeTypeOnEnable": "None"},
        {"type": "CHelpSolitaire", "m_FadeComp": {"object": "KlondikePage", "component": "CFadeGraphicsArray"},
         "m_ClickLists": [{"object": "CardList", "component": "CGenericClickList"}]}]},
      {"name": "SceneHelp", "components": [{"type": "CHelpManager", "m_Dialogs": [
        {"m_Name": "solitaireHelp", "m_PlayerPrefs": "scene_help_solitaire", "m_SingleUse": true,
         "m_FadeComp": {"object": "KlondikePage", "component": "CFadeGraphicsArray"}}]}]}]})");
    runtime->loadSceneFromJson(scene, "inline", "help");
    frame();
    auto* sceneHelp = runtime->find("SceneHelp")->getComponent<CHelpManager>();
    ASSERT_TRUE(sceneHelp);
    ASSERT_EQ(sceneHelp->m_Dialogs.size(), 1u);
    EXPECT_TRUE(sceneHelp->ShowDialog("solitaireHelp"));
    EXPECT_TRUE(runtime->find("KlondikePage")->activeSelf());
    EXPECT_FALSE(runtime->find("CardList")->getComponent<CGenericClickList>()->m_Enable);
    EXPECT_EQ(prefs->getString("scene_help_solitaire"), "1");
}

}  // namespace
