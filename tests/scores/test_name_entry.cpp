// The player-name entry: the cleaning of a typed name, finish-set selection, the keyboard's done,
// cancel and empty answers, the stored name across starts, and the flow from a leaderboard row's
// edit-name button into the device's rows, the remembered row and the user data.
#include "scores_fixture.h"

#include "graphics/bitmap_font.h"
#include "platform/keyboard.h"
#include "scores/name_entry.h"
#include "shell/dialog_manager.h"
#include "shell/game_manager.h"
#include "widgets/scroll_viewer.h"

using GameServices::CGameServices;
using GameServices::CleanPlayerName;
using GameServices::CLeaderboardData;
using GameServices::CMobileNameEntry;
using GameServices::CScoreItem;

// Records the argument of every message it receives.
class NameProbe : public engine::Behaviour {
public:
    // Kept in order of arrival, with a marker for a cancel, so a test can check the sequence of
    // finishes and cancels as well as their number.
    std::vector<std::string> names;
    static void describe(engine::ClassInfo& info) {
        // Message lists name their target by text, so a handler has to be registered here before
        // wireTo can use it.
        info.target("Named", &NameProbe::Named);
        info.target("Cancelled", &NameProbe::Cancelled);
    }
    void Named(std::string name) { names.push_back(name); }
    void Cancelled() { names.push_back("<cancelled>"); }
};
ENGINE_COMPONENT(NameProbe, void)

TEST(CleanPlayerName, MarkupAndLengthAreRemoved) {
    struct Case {
        const char* typed;
        const char* expected;
    };
    // Leading @ signs and spaces go together, so "@@ @Bob" loses all of them. Line breaks and tabs
    // vanish without leaving a space. Removing [#1#] from "[[#1#]#1,1,1#]x" joins the rest into
    // "[#1,1,1#]x", a new tag, so one pass is not enough. The literal with broken bytes is split
    // before its last b because a hex escape would otherwise take that letter as another digit.
    const Case cases[] = {
        {"Bob", "Bob"},
        {"  Bob  ", "Bob"},
        {"@Bob", "Bob"},
        {"@@ @Bob", "Bob"},
        {"Bo|b", "Bob"},
        {"Bob\nSmith\t", "BobSmith"},
        {"[#255,0,0#]Red", "Red"},
        {"Re[#1,2,3#]d[#-1,-1,-1#]", "Red"},
        {"[[#1#]#1,1,1#]x", "x"},  // a tag left behind by removing another
        {"Bob [#255,0,0", "Bob"},  // an unfinished tag goes to the end
        {"a[b]#c", "a[b]#c"},      // brackets and hashes alone are not markup
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZ", "ABCDEFGHIJKLMNOP"},
        {"Zo\xc3\xab", "Zo\xc3\xab"},
        {"B\xd8o\xff\x80" "b", "Bob"},  // broken UTF-8 goes, so the cap counts shown characters
        {"", ""},
        {"@", ""},
        {"|[#0,0,0#]|", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(CleanPlayerName(c.typed), c.expected) << c.typed;
    // Cut at whole characters: 16 two-byte letters stay whole.
    std::string wide;
    // Twenty letters make 40 bytes; the cap of 16 characters leaves 32. A cap counted in bytes
    // would leave 16.
    for (int i = 0; i < 20; ++i) wide += "\xc3\xab";
    EXPECT_EQ(CleanPlayerName(wide).size(), 32u);
}

class NameEntryTest : public ScoresTest {
protected:
    void SetUp() override {
        ScoresTest::SetUp();
        // Set before a test creates the entry, so the component opens the scripted keyboard.
        engine::Keyboard::setCurrent(&keyboard);
    }
    void TearDown() override {
        // The keyboard is a member of this fixture, so the shared pointer to it must be cleared
        // before the fixture goes away.
        engine::Keyboard::setCurrent(nullptr);
        ScoresTest::TearDown();
    }

    CMobileNameEntry* makeEntry(const std::string& key, int finishSets = 1) {
        engine::SceneObject* obj = runtime->createObject("NameEntry");
        // Inactive while the fields and message lists are filled in, because the component reads
        // the stored name when it starts. Activation and one frame then start it with everything
        // set.
        obj->setActive(false);
        entry = obj->addComponent<CMobileNameEntry>();
        entry->m_DefaultValue = "Player";
        entry->m_PlayerPrefsValue = key;
        // Belongs to the current runtime, so a call after newRuntime replaces both this pointer
        // and entry.
        names = runtime->createObject("Names")->addComponent<NameProbe>();
        for (int i = 0; i < finishSets; ++i) {
            CMobileNameEntry::CFinishMessageData set;
            set.m_ID = i;
            set.m_OnFinishEntryMessages.push_back(wireTo(names, "Named"));
            // Set 0 reports as Loaded and the others as Other, so the probe's counters tell which
            // set was sent.
            set.m_OnFinishEntryMessages.push_back(wireTo(probe, i == 0 ? "Loaded" : "Other"));
            entry->m_FinishEntryMessages.push_back(set);
        }
        entry->m_OnShowEntryMessages.push_back(wireTo(probe, "Updated"));
        entry->m_OnCancelEntryMessages.push_back(wireTo(names, "Cancelled"));
        obj->setActive(true);
        frame();
        return entry;
    }

    engine::ScriptedKeyboard keyboard;
    CMobileNameEntry* entry = nullptr;
    NameProbe* names = nullptr;
};

TEST_F(NameEntryTest, TheStoredNameAcrossStarts) {
    makeEntry("playernameValue");
    EXPECT_EQ(prefs->getString("playernameValue"), "Player");  // first start: the scene's default
    // From the second start on, the stored name wins over the scene's "Player".
    prefs->setString("playernameValue", "Bob");
    newRuntime();
    makeEntry("playernameValue");
    EXPECT_EQ(entry->m_DefaultValue, "Bob");
    newRuntime();
    // Without a key nothing is looked up, so the scene's default stands although "Bob" is still
    // stored.
    makeEntry("");
    EXPECT_EQ(entry->m_DefaultValue, "Player");
}

TEST_F(NameEntryTest, EnterTextSelectsAFinishSet) {
    makeEntry("playernameValue", 3);
    struct Case {
        const char* argument;
        int set;
    };
    // With the three sets 0 to 2, an empty argument means the first set, and numbers outside the
    // range go to the nearest end: 5 becomes 2 and -3 becomes 0.
    const Case cases[] = {{"", 0}, {"1", 1}, {"5", 2}, {"-3", 0}};
    for (const Case& c : cases) {
        entry->EnterText(c.argument);
        EXPECT_EQ(entry->StoredId(), c.set) << c.argument;
    }
    EXPECT_EQ(keyboard.openCount(), 4);
    EXPECT_EQ(probe->updated, 4);
    EXPECT_EQ(keyboard.openedText(), "Player");
    // The argument is read before anything else happens, so a text that is no number neither opens
    // the keyboard nor sends the show messages.
    EXPECT_THROW(entry->EnterText("abc"), std::invalid_argument);
    EXPECT_EQ(keyboard.openCount(), 4);
    EXPECT_EQ(probe->updated, 4);
}

TEST_F(NameEntryTest, DoneCancelAndEmptyAnswers) {
    makeEntry("playernameValue", 2);
    // Done: the cleaned name is stored and sent to the selected set alone.
    entry->EnterText("1");
    keyboard.setText("@Ann|e");
    keyboard.finish(engine::KeyboardStatus::Done);
    frame();
    EXPECT_FALSE(entry->m_EnteringName);
    EXPECT_EQ(prefs->getString("playernameValue"), "Anne");
    EXPECT_EQ(entry->m_DefaultValue, "Anne");
    EXPECT_EQ(names->names, std::vector<std::string>{"Anne"});
    EXPECT_EQ(probe->other, 1);
    EXPECT_EQ(probe->loaded, 0);

    // An empty name is refused: nothing stored or sent, and the keyboard opens again.
    entry->EnterText("");
    // Nothing is left of this text after cleaning, so it counts as empty although characters were
    // typed.
    keyboard.setText(" @ |");
    keyboard.finish(engine::KeyboardStatus::Done);
    frame();
    EXPECT_TRUE(entry->m_EnteringName);
    // One opening for each of the two EnterText calls, and a third for the refused answer.
    EXPECT_EQ(keyboard.openCount(), 3);
    EXPECT_TRUE(keyboard.isOpen());
    EXPECT_EQ(prefs->getString("playernameValue"), "Anne");
    EXPECT_EQ(names->names.size(), 1u);

    // Cancel: the entry ends and the cancel list goes; the name stays.
    keyboard.finish(engine::KeyboardStatus::Canceled);
    frame();
    EXPECT_FALSE(entry->m_EnteringName);
    EXPECT_EQ(names->names, (std::vector<std::string>{"Anne", "<cancelled>"}));
    EXPECT_EQ(prefs->getString("playernameValue"), "Anne");
    // Further frames must not send the cancel list again: the answer is handled once.
    frames(3);
    EXPECT_EQ(names->names.size(), 2u);
}

class NameFlowTest : public NameEntryTest {
protected:
    void start() {
        startScores(false);
        meta->m_Groups.push_back({});
        meta->m_Groups.back().m_Name = "default";
        // Comes before the services object, which needs the entry for its name component.
        makeEntry("playernameValue");
        engine::SceneObject* obj = runtime->createObject("GameServices");
        obj->setActive(false);
        services = obj->addComponent<CGameServices>();
        // Local boards without a connection check keep the test independent of a network.
        services->m_InternetSettings.m_LocalLeaderboardOnly = true;
        services->m_InternetSettings.m_CheckConnection = false;
        for (const char* name : {"best", "other"}) {
            CLeaderboardData board;
            board.m_Name = name;
            services->m_LeaderboardSettings.m_Leaderboards.push_back(board);
        }
        services->m_UI.m_NameEntryComp = entry;
        obj->setActive(true);
        frames(3);
        // The rows are filled in after the start, with the device's own id in the second one. That
        // id is what marks a row as the player's; "Someone" has another id and must keep its name.
        for (CLeaderboardData& board : services->m_LeaderboardSettings.m_Leaderboards) {
            CScoreItem mine;
            mine.m_Name = "Player";
            mine.m_PlayerId = services->DeviceId();
            CScoreItem other;
            other.m_Name = "Someone";
            other.m_PlayerId = "x";
            board.m_Data = {other, mine};
        }
    }

    // The smallest row that can show a name: one font item called "title", plus the viewer it
    // belongs to.
    CScrollViewItem* makeRow() {
        engine::SceneObject* obj = runtime->createObject("Row");
        auto* row = obj->addComponent<CScrollViewItem>();
        CScrollViewItem::CDataItem title;
        title.m_Type = CScrollViewItem::_Type::Font;
        title.m_Name = "title";
        title.m_Object = runtime->createObject("title", obj);
        title.m_Object->addComponent<CBaseBitmapFont>();
        row->m_Items.push_back(title);
        row->m_ScrollViewer = runtime->createObject("Viewer")->addComponent<CScrollViewer>();
        return row;
    }

    // Index 1 is the device's row, as start() arranges the data.
    std::string deviceName(int board) { return services->m_LeaderboardSettings.m_Leaderboards[board].m_Data[1].m_Name; }

    CGameServices* services = nullptr;
};

TEST_F(NameFlowTest, AnEditedRowTakesTheNameWithEveryBoard) {
    start();
    CScrollViewItem* row = makeRow();
    row->EditName();  // the row's edit-name button
    EXPECT_TRUE(services->UpdateNameFromLeaderboard());
    // The row is remembered until a name arrives, so that its label can be updated then.
    EXPECT_EQ(services->ScrollViewItemToUpdate(), row);
    EXPECT_TRUE(entry->m_EnteringName);
    // The user data's default name was stored first, so the entry offers it.
    EXPECT_EQ(keyboard.openedText(), prefs->getString("playernameValue"));

    // Called directly, without the keyboard, so the services have to clean the name themselves.
    // One call carries "Bob" to the preferences, the user data, the device's row on both boards
    // and the label of the remembered row.
    services->UpdateNameAfterEntry("@Bob|");
    EXPECT_EQ(prefs->getString("playernameValue"), "Bob");
    EXPECT_EQ(meta->GetUserDataKeyValue("playernameValue"), "Bob");
    EXPECT_EQ(deviceName(0), "Bob");
    EXPECT_EQ(deviceName(1), "Bob");
    EXPECT_EQ(services->m_LeaderboardSettings.m_Leaderboards[0].m_Data[0].m_Name, "Someone");
    EXPECT_EQ(row->m_Items[0].m_Object->getComponent<CBaseBitmapFont>()->m_Settings.m_UnmodifiedText, "Bob");
    // Forgetting the row matters for the next call: a name entered from somewhere else must not
    // change this label.
    EXPECT_EQ(services->ScrollViewItemToUpdate(), nullptr);
    bool logged = false;
    for (const std::string& line : engine::Console::captured()) logged |= line.find("PlayerName: Bob") != std::string::npos;
    EXPECT_TRUE(logged);

    // From elsewhere only the rows change; an empty name changes nothing.
    services->UpdateNameAfterEntry("Cat");
    EXPECT_EQ(deviceName(1), "Cat");
    EXPECT_EQ(row->m_Items[0].m_Object->getComponent<CBaseBitmapFont>()->m_Settings.m_UnmodifiedText, "Bob");
    // This is markup alone and cleans to an empty name, so the boards and the stored name keep
    // "Cat".
    services->UpdateNameAfterEntry("[#1,1,1#]");
    EXPECT_EQ(deviceName(0), "Cat");
    EXPECT_EQ(prefs->getString("playernameValue"), "Cat");
}

TEST_F(NameFlowTest, TheDialogsFinishReachesTheGameManager) {
    start();
    engine::SceneObject* dialogObj = runtime->createObject("NameDialog");
    auto* dialogs = runtime->createObject("Dialogs")->addComponent<CDialogManager>();
    CDialogMessages named;
    named.m_Name = "enterName";
    named.m_DialogObjects.emplace_back(dialogObj);
    ComponentMessenger::MessageData hide;
    hide.m_Object = dialogObj;
    hide.m_Type = _ObjectFunction::Disable;
    // Hiding this dialog means disabling its object, which the test can observe without any
    // drawing.
    named.m_Hide.push_back(hide);
    dialogs->m_DialogData.push_back(named);
    auto* hub = runtime->createObject("GameManager")->addComponent<CGameManager>();
    // Replaces the probes' list, so the finished name goes to the game manager alone.
    entry->m_FinishEntryMessages[0].m_OnFinishEntryMessages = {wireTo(hub, "EnterNameCompleted")};
    frames(2);

    // The whole chain runs from here: the row's button opens the entry, the answer is picked up in
    // the next frame, and EnterNameCompleted receives the name. The manager then has the dialog
    // hidden and passes the name on to the user data and the boards.
    makeRow()->EditName();
    keyboard.setText("Dee");
    keyboard.finish(engine::KeyboardStatus::Done);
    frame();
    EXPECT_FALSE(dialogObj->activeSelf());
    EXPECT_EQ(meta->GetUserDataKeyValue("playernameValue"), "Dee");
    EXPECT_EQ(deviceName(0), "Dee");
}
