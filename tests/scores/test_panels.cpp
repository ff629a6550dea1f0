// The game services' panels: the open and close flow between the leaderboard, achievements and
// statistics panels, the list switch on fade-in, the leaderboard rows by named slots (the device's
// edit-name button, skipped zero rows, ranking texts), the board switch, the leaderboard panel's
// buttons, and the plain score column of CLocalScoresUI.
#include "scores_fixture.h"

#include "core/click_lists.h"
#include "graphics/bitmap_font.h"
#include "graphics/sprite.h"
#include "modifiers/fades.h"
#include "scores/local_score_prefab.h"
#include "scores/local_scores_ui.h"
#include "scores/panels.h"
#include "widgets/scroll_viewer.h"

#include <vector>

using GameServices::CAchievementComp;
using GameServices::CGameServices;
using GameServices::CLeaderboardComp;
using GameServices::CLeaderboardData;
using GameServices::CScoreItem;
using GameServices::_LeaderboardDuration;
using GameServices::_LeaderboardType;
using State = CGameServices::_State;

namespace {

// Reads the text as it was handed to the font. The object must carry a CBaseBitmapFont, because
// the pointer is used without a check; in the rows built here that holds for slots of type Font
// only.
std::string text(engine::SceneObject* obj) { return obj->getComponent<CBaseBitmapFont>()->m_Settings.m_UnmodifiedText; }

// Walks the row's items in order and returns the object of the first one whose name matches
// exactly, or null when the row has no such slot.
engine::SceneObject* slot(CScrollViewItem* row, const char* name) {
    for (auto& item : row->m_Items)
        if (item.m_Name == name) return item.m_Object.get();
    return nullptr;
}

// The score goes into both the all-time and the weekly field, so the same helper fills boards of
// either duration. A row whose id equals GamerId() is the player's own, which decides its icon and
// edit button.
CScoreItem scoreRow(const std::string& name, std::int64_t score, const std::string& id) {
    CScoreItem row;
    row.m_Name = name;
    row.m_HighestScore = row.m_WeeklyScore = score;
    row.m_PlayerId = id;
    return row;
}

}  // namespace

// The calls have a fixed order: start() builds and wires the panels, toIdle() runs the service
// past start-up, and only then do the openers act. Two probe counters are borrowed for the message
// lists: failed counts open messages and other counts close messages.
class PanelsTest : public ScoresTest {
protected:
    // A viewer with one row template carrying the named slots (texts and plain objects).
    CScrollViewer* makeViewer(const char* name, std::vector<std::pair<const char*, CScrollViewItem::_Type>> slots) {
        // The template stays inactive and is only the pattern for rows; the viewer gets it as its
        // single content type. The slot objects are its children, so a row made from it has slots
        // of its own and can differ from its neighbours in texts and active flags.
        engine::SceneObject* templObj = runtime->createObject(std::string(name) + "Template");
        templObj->setActive(false);
        auto* templ = templObj->addComponent<CScrollViewItem>();
        templ->m_ID = 0;
        templ->m_Size = {0, 100, 0};
        for (auto& [slotName, type] : slots) {
            CScrollViewItem::CDataItem item;
            item.m_Type = type;
            item.m_Name = slotName;
            item.m_Object = runtime->createObject(slotName, templObj);
            // Data slots remain bare objects. The tests ask those for activeSelf() and keep text()
            // for the Font slots.
            if (type == CScrollViewItem::_Type::Font) item.m_Object->addComponent<CBaseBitmapFont>();
            templ->m_Items.push_back(item);
        }
        engine::SceneObject* viewerObj = runtime->createObject(name);
        auto* viewer = viewerObj->addComponent<CScrollViewer>();
        viewer->m_ContentTypes.emplace_back(templ);
        return viewer;
    }

    // Builds a fade that does nothing by itself when its object is enabled, then switches the
    // object off. An active object or a running fade seen later therefore comes from the panel
    // code under test, not from the set-up.
    CFadeGraphicsArray* fadeObject(const char* name, engine::SceneObject* parent = nullptr) {
        engine::SceneObject* obj = runtime->createObject(name, parent);
        auto* fade = obj->addComponent<CFadeGraphicsArray>();
        fade->m_FadeTypeOnEnable = CFadeGraphicsArray::_FadeTypeOnEnable::None;
        obj->setActive(false);
        return fade;
    }

    // Boards passed in are in place before the service first runs; tests that need score rows add
    // them to the stored boards later, once the service is idle. Without an argument the service
    // has no boards at all.
    void start(std::vector<CLeaderboardData> boards = {}) {
        startScores(false);
        engine::SceneObject* obj = runtime->createObject("GameServices");
        // The object is off while the component is added and wired, so the service does not start
        // with half of its references unset. It is switched on as the last step.
        obj->setActive(false);
        services = obj->addComponent<CGameServices>();
        // Local boards only and no connection check keep the tests independent of a network.
        services->m_InternetSettings.m_LocalLeaderboardOnly = true;
        services->m_InternetSettings.m_CheckConnection = false;
        services->m_LeaderboardSettings.m_Leaderboards = std::move(boards);
        services->m_OnOpenMessages.push_back(wireTo(probe, "Failed"));
        services->m_OnCloseMessages.push_back(wireTo(probe, "Other"));

        frameFade = fadeObject("Frame");
        services->m_UI.m_CommonUIFadeComp = frameFade;
        CFadeGraphicsArray* lbFade = fadeObject("LeaderboardPanel");
        // The panel component sits on the same object as its fade, so the activeSelf() of the
        // fade's object tells whether the panel itself is on.
        leaderboard = lbFade->object().addComponent<CLeaderboardComp>();
        leaderboard->m_FadeAnim = lbFade;
        services->m_LeaderboardSettings.m_LeaderboardComp = leaderboard;
        CFadeGraphicsArray* achFade = fadeObject("AchievementsPanel");
        achievements = achFade->object().addComponent<CAchievementComp>();
        achievements->m_FadeAnim = achFade;
        services->m_Achievements.m_AchievementComp = achievements;

        using T = CScrollViewItem::_Type;
        // The slot names are the contract with the row builder, which finds its targets by them. A
        // slot renamed here would no longer be found by the lookups in the tests either.
        lbViewer = makeViewer("LeaderboardViewer", {{"title", T::Font}, {"playericon", T::Data}, {"editname", T::Data},
                                                    {"score", T::Font}, {"ranking", T::Font}});
        achViewer = makeViewer("AchievementsViewer", {{"title", T::Font}, {"description", T::Font},
                                                      {"points", T::Font}, {"tick", T::Data}});
        services->m_LeaderboardSettings.m_ScrollViewer = lbViewer;
        services->m_Achievements.m_ScrollViewer = achViewer;
        clicks = runtime->createObject("EditClicks")->addComponent<CGenericClickList>();
        services->m_LeaderboardSettings.m_ClickList = clicks;
        // From here the service runs. Three frames get it going but do not bring it to Idle, which
        // the start-up test relies on when it calls the openers too early.
        obj->setActive(true);
        frames(3);
    }

    // Start-up to Idle and past its one-time work.
    void toIdle() {
        // Sixty frames are the allowance for start-up. A failed ASSERT leaves only this helper,
        // not the test that called it, so later failures in the same test may merely follow from
        // this one.
        frames(60);
        ASSERT_EQ(services->CurrentState(), State::Idle);
    }

    CFadeGraphicsArray::_State fadeState(CFadeGraphicsArray* fade) { return fade->m_State; }
    CFadeGraphicsArray* lbFade() { return leaderboard->m_FadeAnim.get(); }
    CFadeGraphicsArray* achFade() { return achievements->m_FadeAnim.get(); }

    // Plain pointers into objects the runtime created; the fixture does not delete them. They stay
    // null until start() has run, so a test that calls only startScores() must not touch them.
    CGameServices* services = nullptr;
    CFadeGraphicsArray* frameFade = nullptr;
    CLeaderboardComp* leaderboard = nullptr;
    CAchievementComp* achievements = nullptr;
    CScrollViewer* lbViewer = nullptr;
    CScrollViewer* achViewer = nullptr;
    CGenericClickList* clicks = nullptr;
};

TEST_F(PanelsTest, OpenersActFromIdleOrAnotherPanelOnly) {
    start();
    toIdle();
    using Op = void (*)(CGameServices&);
    const Op board = [](CGameServices& g) { g.DisplayLeaderboard(); };
    const Op awards = [](CGameServices& g) { g.DisplayAchievements(); };
    const Op stats = [](CGameServices& g) { g.DisplayStats(); };
    // One opener call and what must hold right after it. The steps share one service and run in
    // order, each starting from the state the previous one left, so reordering them changes what
    // they test.
    struct Step {
        const char* what;
        Op op;
        State state, next;
        int openSent;  // m_OnOpenMessages so far
        bool lbOn, achOn;
    };
    // The open message goes out once, on leaving Idle; moving between panels keeps the count at 1.
    // The leaderboard and achievements flags stay true once set, because a panel that is left only
    // begins to fade and its object is not switched off at once.
    const Step steps[] = {
        {"leaderboard from Idle", board, State::DisplayingLeaderboard,
         State::FadeToSocialLeaderboard, 1, true, false},
        {"leaderboard again: nothing", board, State::DisplayingLeaderboard,
         State::FadeToSocialLeaderboard, 1, true, false},
        {"achievements from the leaderboard", awards, State::DisplayingAchievements,
         State::DisplayingAchievements, 1, true, true},
        {"stats from achievements", stats, State::DisplayingStats, State::DisplayingStats, 1, true,
         true},
        {"stats again: nothing", stats, State::DisplayingStats, State::DisplayingStats, 1, true,
         true},
        {"leaderboard from stats", board, State::DisplayingLeaderboard,
         State::FadeToSocialLeaderboard, 1, true, true},
    };
    // No frame runs inside the loop, so every check sees the direct effect of the call and not the
    // result of a finished fade.
    for (const Step& s : steps) {
        s.op(*services);
        EXPECT_EQ(services->CurrentState(), s.state) << s.what;
        EXPECT_EQ(services->NextState(), s.next) << s.what;
        EXPECT_EQ(probe->failed, s.openSent) << s.what;
        EXPECT_TRUE(frameFade->object().activeSelf()) << s.what;
        EXPECT_EQ(lbFade()->object().activeSelf(), s.lbOn) << s.what;
        EXPECT_EQ(achFade()->object().activeSelf(), s.achOn) << s.what;
    }
    // The panels left fade off; the one shown fades on.
    EXPECT_EQ(fadeState(achFade()), CFadeGraphicsArray::_State::FadeOff);
    // The last step went from statistics to the leaderboard. Achievements were left two steps
    // earlier and still hold FadeOff, while the leaderboard, faded off in between, has turned
    // round to FadeOn.
    EXPECT_EQ(fadeState(lbFade()), CFadeGraphicsArray::_State::FadeOn);

    // Closing takes effect within the call: the state returns to Idle, the pending state is
    // dropped, one close message is sent, and the shared frame fades off along with the panel.
    services->Close(nullptr);
    EXPECT_EQ(services->CurrentState(), State::Idle);
    EXPECT_EQ(services->NextState(), State::None);
    EXPECT_EQ(probe->other, 1);
    EXPECT_EQ(fadeState(frameFade), CFadeGraphicsArray::_State::FadeOff);
    EXPECT_EQ(fadeState(lbFade()), CFadeGraphicsArray::_State::FadeOff);
}

TEST_F(PanelsTest, StatsFromIdleShowTheFrameAloneAndOpenersWaitOutStartUp) {
    start();
    // Still starting up: no opener acts.
    services->DisplayLeaderboard();
    // Two different openers are tried, and the zero message count below shows that neither got as
    // far as opening the frame.
    services->DisplayStats();
    EXPECT_NE(services->CurrentState(), State::DisplayingLeaderboard);
    EXPECT_EQ(probe->failed, 0);
    toIdle();
    services->DisplayStats();
    EXPECT_EQ(services->CurrentState(), State::DisplayingStats);
    EXPECT_TRUE(frameFade->object().activeSelf());
    EXPECT_FALSE(lbFade()->object().activeSelf());
    EXPECT_FALSE(achFade()->object().activeSelf());
    // Statistics have no list of their own, so the switch leaves both viewers off. It still uses
    // up the pending state, which is None afterwards.
    services->DisplayScrollView();
    EXPECT_FALSE(lbViewer->object().activeSelf());
    EXPECT_FALSE(achViewer->object().activeSelf());
    EXPECT_EQ(services->NextState(), State::None);
    // The back key closes an open panel.
    engine::Input::current().keyEvent(engine::Key::Escape, true);
    // The key is read during a frame, so the press needs one frame before its effect can be
    // checked. The release follows so that the key does not stay down.
    frame();
    engine::Input::current().keyEvent(engine::Key::Escape, false);
    EXPECT_EQ(services->CurrentState(), State::Idle);
    EXPECT_EQ(probe->other, 1);
}

TEST_F(PanelsTest, ALeaderboardFadedInBuildsItsRowsOnTheNextStep) {
    start({[] {
        CLeaderboardData b;
        b.m_Name = "best";
        return b;
    }()});
    toIdle();
    EXPECT_FALSE(lbViewer->object().activeSelf());  // Idle's one-time work switched both off
    // The rows are written straight into the stored board. Nothing shows them until a build runs,
    // which is what the following calls bring about.
    services->m_LeaderboardSettings.m_Leaderboards[0].m_Data = {scoreRow("ann", 30, "a"), scoreRow("bob", 20, "b")};
    services->DisplayLeaderboard();
    // Called by hand in place of the end of the fade-in. It turns the pending
    // FadeToSocialLeaderboard into the build state and switches the lists, but builds no rows yet.
    services->DisplayScrollView();
    EXPECT_TRUE(lbViewer->object().activeSelf());
    EXPECT_FALSE(achViewer->object().activeSelf());
    EXPECT_EQ(services->CurrentState(), State::BuildLeaderboardFromSocialToggle);
    EXPECT_EQ(services->NextState(), State::None);
    // The build happens in this frame's step, after which the state falls back to
    // DisplayingLeaderboard. Checking the rows before this frame would find the build still to
    // come.
    frame();
    EXPECT_EQ(services->CurrentState(), State::DisplayingLeaderboard);
    ASSERT_EQ(lbViewer->ItemCount(), 2);
    EXPECT_EQ(text(slot(lbViewer->m_Items[0].get(), "title")), "ann");
}

TEST_F(PanelsTest, LeaderboardRowsByNamedSlots) {
    CLeaderboardData board;
    board.m_Name = "best";
    CLeaderboardData weekly;
    weekly.m_Name = "Weekly";
    weekly.m_Duration = _LeaderboardDuration::Weekly;
    start({board, weekly});
    toIdle();
    services->m_LeaderboardSettings.m_CheckAndModifyRanking = true;
    services->m_LeaderboardSettings.m_ShowPlayerIcon = true;
    // The id is taken from the running service, so the row named "me" belongs to the player
    // whichever id start-up gave them.
    const std::string me = services->GamerId();
    // Lowest first, so the zero row leads; ann is past the cap once the board is sorted.
    CLeaderboardData& best = services->m_LeaderboardSettings.m_Leaderboards[0];
    best.m_Ordering = GameServices::_LeaderboardOrdering::LowestToHighest;
    // Sorted upwards the scores are 0, 100, 200, 300. The cap of 3 keeps 0, 100 and 200, so ann's
    // 300 falls out. Only then is the zero row skipped: it has used up a place under the cap and
    // rank 1, which leaves bob as 2nd and me as 3rd.
    best.m_Data = {scoreRow("ann", 300, "a"), scoreRow("zero", 0, "z"), scoreRow("me", 200, me), scoreRow("bob", 100, "b")};
    best.m_MaxItems = 3;
    services->BuildLeaderboardItems();

    struct Row {
        const char* title;
        const char* score;
        const char* ranking;
        bool icon, edit;
    };
    // The zero row is skipped and leaves a gap in the rank numbers.
    const Row rows[] = {{"bob", "100", "2nd", false, false}, {"me", "200", "3rd", true, true}};
    ASSERT_EQ(lbViewer->ItemCount(), 2);
    for (std::size_t i = 0; i < 2; ++i) {
        CScrollViewItem* row = lbViewer->m_Items[i].get();
        EXPECT_EQ(text(slot(row, "title")), rows[i].title);
        EXPECT_EQ(text(slot(row, "score")), rows[i].score);
        EXPECT_EQ(text(slot(row, "ranking")), rows[i].ranking);
        EXPECT_EQ(slot(row, "playericon")->activeSelf(), rows[i].icon) << rows[i].title;
        EXPECT_EQ(slot(row, "editname")->activeSelf(), rows[i].edit) << rows[i].title;
    }
    // Only the player's own row registers its edit button. The pointer check proves that the list
    // holds the button of the built row and not the one in the template.
    ASSERT_EQ(clicks->m_ProcessGenericClicks.size(), 1u);
    EXPECT_EQ(clicks->m_ProcessGenericClicks[0].get(), slot(lbViewer->m_Items[1].get(), "editname"));

    // With zero scores allowed the zero row shows; a rebuild clears the click list first.
    services->m_LeaderboardSettings.m_AllowZeroScores = true;
    services->BuildLeaderboardItems();
    // Zero, bob and me now fill the cap of 3, and ann is still cut. The click list stays at one
    // entry; had the earlier button been kept, there would be two.
    EXPECT_EQ(lbViewer->ItemCount(), 3);
    EXPECT_EQ(clicks->m_ProcessGenericClicks.size(), 1u);

    // The switch: names ignore case (the argument is lower-cased); an unknown name selects 0.
    services->m_LeaderboardSettings.m_Leaderboards[1].m_Data = {scoreRow("wk", 7, "w")};
    // ShowLeaderboard names the wanted board, and SwapLeaderboards then selects it and rebuilds
    // the rows. The trailing ",extra" does not prevent the match, and the stored name has the
    // board's own spelling, not the argument's.
    services->ShowLeaderboard("WEEKLY,extra");
    EXPECT_EQ(services->m_LeaderboardSettings.m_RequiredLeaderboard, "Weekly");
    services->SwapLeaderboards();
    EXPECT_EQ(services->SelectedLeaderboardId(), 1);
    ASSERT_EQ(lbViewer->ItemCount(), 1);
    EXPECT_EQ(text(slot(lbViewer->m_Items[0].get(), "score")), "7");
    // A name that matches no board leaves the earlier request standing. To reach the fallback in
    // SwapLeaderboards, the field therefore has to be set directly to an unknown name.
    services->ShowLeaderboard("nothing");
    EXPECT_EQ(services->m_LeaderboardSettings.m_RequiredLeaderboard, "Weekly");
    services->m_LeaderboardSettings.m_RequiredLeaderboard = "gone";
    services->SwapLeaderboards();
    EXPECT_EQ(services->SelectedLeaderboardId(), 0);
    // The single row is still the weekly one. A rebuild for board 0 would have given three rows,
    // since zero scores are allowed by now.
    EXPECT_EQ(lbViewer->ItemCount(), 1);  // not rebuilt
}

TEST_F(PanelsTest, TheLeaderboardPanelShowsItsButtonsByBoardTypeAndLeaderType) {
    CLeaderboardData local;
    local.m_Name = "local";
    local.m_Description = "Scores on this device";
    local.m_Type = _LeaderboardType::Local;
    start({local});
    toIdle();
    engine::SceneObject* panel = &leaderboard->object();
    // The label and buttons are added while the panel is still off, so they are in place when it
    // is first enabled and reads them.
    leaderboard->m_Description = runtime->createObject("Description", panel)->addComponent<CBaseBitmapFont>();
    leaderboard->m_LocalLeaderboardButton = runtime->createObject("Local", panel);
    leaderboard->m_GlobalLeaderboardButton = runtime->createObject("Global", panel);
    struct Case {
        CLeaderboardComp::_Type type;
        bool local, global;
    };
    // The selected board is Local throughout, so only the leader type varies: Social shows the
    // local button alone, World shows both, and Local shows neither.
    const Case cases[] = {{CLeaderboardComp::_Type::Social, true, false},
                          {CLeaderboardComp::_Type::World, true, true},
                          {CLeaderboardComp::_Type::Local, false, false}};
    for (const Case& c : cases) {
        // The buttons are set when the panel is enabled, so it has to go off and on again for each
        // new leader type to take effect.
        panel->setActive(false);
        leaderboard->m_LeaderType = c.type;
        panel->setActive(true);
        EXPECT_EQ(leaderboard->m_LocalLeaderboardButton->activeSelf(), c.local);
        EXPECT_EQ(leaderboard->m_GlobalLeaderboardButton->activeSelf(), c.global);
    }
    EXPECT_EQ(leaderboard->m_Description->m_Settings.m_UnmodifiedText, "Scores on this device");
}

TEST_F(PanelsTest, TheScoreColumnShowsTheWeeklyOrDailyTableOrZeros) {
    startScores();
    // Posted before the column exists; the column later reads the same component through
    // m_LocalScoreComp, so this score of 500 must turn up in its weekly table.
    scores->PostScore(500, 10, 0, 2, false, GameServices::CLocalScores::_ScoreType::HighScore, true);
    engine::SceneObject* templObj = runtime->createObject("Row");
    templObj->setActive(false);
    auto* templ = templObj->addComponent<GameServices::CLocalScorePrefab>();
    // The loop runs over the addresses of the five label fields, so each assignment fills the
    // template itself with a label of its own.
    for (auto* label : {&templ->m_PositionLabel, &templ->m_ScoreLabel, &templ->m_LevelValueLabel,
                        &templ->m_DateValueLabel, &templ->m_GameTimeLabel})
        *label = runtime->createObject("Label", templObj)->addComponent<CBaseBitmapFont>();
    engine::SceneObject* parent = runtime->createObject("Rows");
    auto* ui = runtime->createObject("Column")->addComponent<GameServices::CLocalScoresUI>();
    ui->m_LocalScoreComp = scores;
    ui->m_LocalScorePrefab = templ;
    ui->m_PrefabParent = parent;

    // A name that is neither table still fills the column: ten rows with zero scores, and with the
    // level and date labels hidden.
    ui->Show("other");
    ASSERT_EQ(ui->m_Prefabs.size(), 10u);
    // Ten rows of 100 units each make 1000. Row i lies at -100 times i, so the first is at 0 and
    // the last at -900.
    EXPECT_FLOAT_EQ(ui->m_ItemHeight, 1000);
    for (std::size_t i = 0; i < ui->m_Prefabs.size(); ++i) {
        GameServices::CLocalScorePrefab* row = ui->m_Prefabs[i].get();
        EXPECT_EQ(row->m_ScoreLabel->m_Settings.m_UnmodifiedText, "0000000");
        EXPECT_FALSE(row->m_LevelValueLabel->object().activeSelf());
        EXPECT_FALSE(row->m_DateValueLabel->object().activeSelf());
        EXPECT_FLOAT_EQ(row->transform().localPosition().y, -100.0f * static_cast<float>(i));
    }
    EXPECT_EQ(ui->m_Prefabs[1]->m_PositionLabel->m_Settings.m_UnmodifiedText, "2nd");

    ui->Show("Weekly");
    frame();  // the old rows go at the end of the frame
    // Show replaces the rows instead of adding to them: ten are left, not twenty. Removal is
    // deferred, so a count taken before the frame ended could still include the old ones.
    EXPECT_EQ(parent->childCount(), 10u);
    GameServices::CLocalScorePrefab* first = ui->m_Prefabs[0].get();
    // Scores are padded to seven digits and levels to two. The level label, hidden in the zero
    // rows, is on for a row with a real score.
    EXPECT_EQ(first->m_ScoreLabel->m_Settings.m_UnmodifiedText, "0000500");
    EXPECT_EQ(first->m_LevelValueLabel->m_Settings.m_UnmodifiedText, "03");
    EXPECT_TRUE(first->m_LevelValueLabel->object().activeSelf());
    EXPECT_EQ(first->m_GameTimeLabel->m_Settings.m_UnmodifiedText, "00m 00s");

    // Disabling the column removes its rows, again only by the end of the frame, so the parent is
    // empty after the next one.
    ui->object().setActive(false);
    frame();
    EXPECT_EQ(parent->childCount(), 0u);
}
