// The achievement queue (progress, prerequisites, the progress string, offline waiting, the banner)
// and the banner-notification queue (timing, restarts, raising by id and from text).
#include "scores_fixture.h"

#include "engine/device.h"
#include "graphics/bitmap_font.h"
#include "graphics/sprite.h"
#include "modifiers/curve_animations.h"
#include "scores/achievement_banners.h"
#include "scores/panels.h"
#include "widgets/scroll_viewer.h"

#include <cmath>
#include <vector>

using GameServices::CAchievementBannerComp;
using GameServices::CAchievementData;
using GameServices::CGameServices;
using GameServices::CNotificationBannerComp;
using AState = CGameServices::CAchievements::_State;
using NState = CGameServices::CNotifications::_State;

namespace {
// Must equal the step that frame() advances. 1/64 is exact in binary, so 64 steps add up to
// exactly 1 s and the tests can name the very step on which a state changes.
constexpr float kStep = 1.0f / 64.0f;

// The ids in before are the prerequisites. The description is a template: {0} becomes the unlocks
// so far and {1} the unlocks needed.
CAchievementData achievement(const char* id, int unlockCount = 1, bool internal = false,
                             std::vector<std::string> before = {}) {
    CAchievementData a;
    a.m_ID = id;
    a.m_Title = std::string("Title ") + id;
    a.m_Description = "Win {0} of {1}";
    a.m_Points = 25;
    a.m_UnlockCompletedCount = unlockCount;
    a.m_Internal = internal;
    a.m_ShowOnCompleted = std::move(before);
    return a;
}

// Rounds instead of cutting off, so a quotient a hair below a whole number does not lose a step;
// steps(1.5f) is 96.
int steps(float seconds) { return static_cast<int>(std::lround(seconds / kStep)); }

std::string text(CBaseBitmapFont* font) { return font->m_Settings.m_UnmodifiedText; }

// Counts lines, not occurrences: a line holding the text twice adds 1. The captured log is emptied
// by newRuntime(), so a count covers the current runtime.
int count(const std::string& needle) {
    int n = 0;
    for (const std::string& line : engine::Console::captured()) n += line.find(needle) != std::string::npos;
    return n;
}
}  // namespace

class AchievementsTest : public ScoresTest {
protected:
    // Builds the services with both banners and runs three steps, so a stored progress string must
    // be in the preferences before this call.
    CGameServices* start(std::vector<CAchievementData> list, bool online = true) {
        startScores(false);
        engine::SceneObject* obj = runtime->createObject("GameServices");
        // Kept inactive until all settings, lists and banners are in place, so the component
        // starts with them and not with its defaults.
        obj->setActive(false);
        services = obj->addComponent<CGameServices>();
        services->m_InternetSettings.m_LocalLeaderboardOnly = true;
        // With the connection check off, the flag on the next line is the tests' own switch: the
        // offline test flips it while the queue is waiting.
        services->m_InternetSettings.m_CheckConnection = false;
        services->m_InternetSettings.m_DoWeHaveInternet = online;
        services->m_Achievements.m_Data = std::move(list);
        // The banner's list raises Failed and each achievement's own list raises Other, so the
        // probe's two counters tell apart which of them went out.
        services->m_Achievements.m_OnAchievementCompletedMessages.push_back(wireTo(probe, "Failed"));
        for (CAchievementData& a : services->m_Achievements.m_Data) a.m_OnCompletedMessages.push_back(wireTo(probe, "Other"));

        engine::SceneObject* root = runtime->createObject("AchievementBanner");
        banner = root->addComponent<CAchievementBannerComp>();
        banner->m_Object = root;
        banner->m_Title = runtime->createObject("Title", root)->addComponent<CBaseBitmapFont>();
        banner->m_UnlockText = runtime->createObject("Unlock", root)->addComponent<CBaseBitmapFont>();
        banner->m_Points = runtime->createObject("Points", root)->addComponent<CBaseBitmapFont>();
        // Starts hidden, so an active root later proves that the queue has opened the banner.
        root->setActive(false);
        services->m_Achievements.m_BannerComp = banner;

        engine::SceneObject* note = runtime->createObject("NotificationBanner");
        notification = note->addComponent<CNotificationBannerComp>();
        notification->m_Title = runtime->createObject("Title", note)->addComponent<CBaseBitmapFont>();
        notification->m_Description = runtime->createObject("Text", note)->addComponent<CBaseBitmapFont>();
        anim = note->addComponent<CTransformAnimate>();
        notification->m_TransformAnim = anim;
        services->m_Notifications.m_BannerComp = notification;

        obj->setActive(true);
        frames(3);  // the store loads and the progress string is read
        return services;
    }
    // One character for each achievement in list order: "03" means no unlock of the first and
    // three of the second.
    std::string progress() { return prefs->getString(services->DeviceId().substr(0, 10)); }
    CGameServices::CAchievements& ach() { return services->m_Achievements; }
    CGameServices::CNotifications& notes() { return services->m_Notifications; }

    CGameServices* services = nullptr;
    CAchievementBannerComp* banner = nullptr;
    CNotificationBannerComp* notification = nullptr;
    CTransformAnimate* anim = nullptr;
};

TEST_F(AchievementsTest, ThreeUnlocksCompleteACountOfThreeAndShowTheBanner) {
    start({achievement("a"), achievement("three", 3)});
    EXPECT_EQ(ach().m_State, AState::Off);
    EXPECT_EQ(progress(), "00");
    const char* rules = "[ Achievement 'three' cannot complete because of rules check ]";
    const char* stored[] = {"01", "02"};
    for (int i = 0; i < 2; ++i) {
        services->UnlockAchievement("three");
        frame();
        // An unlock that does not reach the needed count is still stored before it leaves the
        // queue: the second place goes from 0 to 1 and then 2, with one more rules line each time
        // and no banner.
        EXPECT_EQ(count(rules), i + 1);
        EXPECT_EQ(progress(), stored[i]);
        EXPECT_TRUE(ach().m_Buffer.empty());
        EXPECT_FALSE(banner->object().activeSelf());
    }
    services->UnlockAchievement("three");
    frame();
    // The third unlock reaches the needed count of 3, so this same step completes the achievement,
    // stores "03", fills the banner and sends both message lists.
    EXPECT_EQ(ach().m_State, AState::AnimatingOn);
    EXPECT_TRUE(services->AchievementCompleted("three"));
    EXPECT_EQ(progress(), "03");
    EXPECT_TRUE(banner->object().activeSelf());
    EXPECT_EQ(text(banner->m_Title.get()), "Title three");
    EXPECT_EQ(text(banner->m_UnlockText.get()), "Win 3 of 3");
    EXPECT_EQ(text(banner->m_Points.get()), "25 Points");
    EXPECT_EQ(probe->failed, 1);  // the banner's list
    EXPECT_EQ(probe->other, 1);   // the achievement's own list
    EXPECT_EQ(services->HowManyAchievementsUnlocked(), 1);
    // "a" has had no unlock, so one of the two is still open.
    EXPECT_FALSE(services->AllAchievementsUnlocked());

    // A completed achievement is not queued again.
    services->UnlockAchievement("three");
    EXPECT_TRUE(ach().m_Buffer.empty());

    // 1 s on, the display time shown, one step off; then the banner goes.
    frames(steps(1.0f) - 1);
    EXPECT_EQ(ach().m_State, AState::AnimatingOn);
    frame();
    EXPECT_EQ(ach().m_State, AState::Visible);
    // The display time is 3 s here, 192 steps: the state holds for 191 of them and changes on the
    // last.
    frames(steps(3.0f) - 1);
    EXPECT_EQ(ach().m_State, AState::Visible);
    frame();
    EXPECT_EQ(ach().m_State, AState::AnimatingOff);
    frame();
    EXPECT_EQ(ach().m_State, AState::Off);
    EXPECT_FALSE(banner->object().activeSelf());
}

TEST_F(AchievementsTest, InternalPrerequisiteAndUnknownEntries) {
    // The order fixes the places in the progress string: "hidden" first, "second" in the middle,
    // "first" last.
    start({achievement("hidden", 1, true), achievement("second", 1, false, {"first", "nosuch"}),
           achievement("first")});
    services->UnlockAchievement("hidden");
    frame();
    EXPECT_TRUE(services->AchievementCompleted("hidden"));
    // An internal achievement completes without the banner: the state stays Off and the banner's
    // list is silent, while the achievement's own list still goes out once.
    EXPECT_EQ(ach().m_State, AState::Off);
    EXPECT_FALSE(banner->object().activeSelf());
    EXPECT_EQ(probe->failed, 0);
    EXPECT_EQ(probe->other, 1);

    // "first" is not complete: "second" is dropped without progress ("nosuch" names nothing).
    services->UnlockAchievement("second");
    frame();
    EXPECT_TRUE(ach().m_Buffer.empty());
    EXPECT_EQ(progress(), "100");

    // An entry whose achievement went since it was queued is dropped, not left blocking.
    services->UnlockAchievement("first");
    services->UnlockAchievement("second");
    // Index 2 is "first", already queued by the call above; switching it off now makes its entry
    // stale before the step that would handle it.
    ach().m_Data[2].m_Enabled = false;
    frame();
    EXPECT_EQ(count("[ Achievement 'first' does not exist: dropped from the queue ]"), 1);
    // A step handles one entry, even if it only drops it, so "second" has to wait for the next
    // frame.
    EXPECT_EQ(ach().m_Buffer.size(), 1u);
    frame();
    EXPECT_TRUE(services->AchievementCompleted("second"));  // its disabled prerequisite is ignored
    // The place of "first" stays 0: it was dropped from the queue without gaining progress.
    EXPECT_EQ(progress(), "110");
}

TEST_F(AchievementsTest, OfflineUnlocksWaitUntilOnlineOrLocalIsAllowed) {
    start({achievement("a"), achievement("b")}, false);
    services->UnlockAchievement("a");
    services->UnlockAchievement("b");
    frames(10);
    // While offline the entries are neither dropped nor counted: both stay queued and the stored
    // string does not move.
    EXPECT_EQ(ach().m_Buffer.size(), 2u);
    EXPECT_EQ(progress(), "00");
    services->m_InternetSettings.m_DoWeHaveInternet = true;
    frame();
    EXPECT_TRUE(services->AchievementCompleted("a"));
    EXPECT_EQ(ach().m_Buffer.size(), 1u);  // the next waits for the banner to close
    services->m_InternetSettings.m_DoWeHaveInternet = false;
    // Offline again, so from here it is this setting alone that lets "b" through.
    ach().m_AllowLocalAchievements = true;
    ach().m_DisplayTime = 0;  // closes at once: the queue goes on
    // 64 steps bring the banner on; the three more see it start to close, go off, and let the
    // queue take up "b".
    frames(steps(1.0f) + 3);
    EXPECT_TRUE(services->AllAchievementsUnlocked());
    EXPECT_EQ(progress(), "11");
}

TEST_F(AchievementsTest, TheProgressStringAcrossStarts) {
    struct Case {
        const char* stored;
        const char* after;   // the string once read
        int completed;       // how many count as completed
        int countOfSecond;
    };
    // The three achievements need 1, 2 and 3 unlocks in this order, and a place counts as
    // completed when its digit reaches that number. In "120" the 1 and the 2 do so and the 0 does
    // not.
    const Case cases[] = {
        {"000", "000", 0, 0},
        {"120", "120", 2, 2},   // the second needs 2
        {"1x0", "100", 1, 0},   // a non-digit reads as 0 and the string is rewritten
        {"1", "1", 1, 0},       // missing places stay 0
        {"0009", "0009", 0, 0}, // places past the list are ignored
    };
    for (const Case& c : cases) {
        // Written before start(), since the string is read during the steps that start() runs.
        prefs->setString(engine::Device::uniqueIdentifier().substr(0, 10), c.stored);
        start({achievement("a"), achievement("b", 2), achievement("c", 3)});
        EXPECT_EQ(progress(), c.after) << c.stored;
        EXPECT_EQ(services->HowManyAchievementsUnlocked(), c.completed) << c.stored;
        EXPECT_EQ(ach().m_Data[1].ActualCompletedCount(), c.countOfSecond) << c.stored;
        // Drops the runtime but keeps the preferences, so the next case begins with new objects
        // and overwrites the string itself.
        newRuntime();
    }
    // A fresh start writes one "0" per achievement under the first ten characters of the id.
    prefs->deleteKey(engine::Device::uniqueIdentifier().substr(0, 10));
    start({achievement("a"), achievement("b"), achievement("c")});
    EXPECT_EQ(progress(), "000");
}

TEST_F(AchievementsTest, ClearAchievements) {
    struct Case {
        const char* arguments;
        const char* stored;  // the string after clearing
        bool completedNextStart;
    };
    // The first argument decides whether the stored string is cleared as well. With "0,0" only the
    // running game forgets: "11" stays stored and the next start reads both as completed. Leaving
    // out the second argument makes no difference for "1".
    const Case cases[] = {{"1,0", "00", false}, {"1", "00", false}, {"0,0", "11", true}};
    for (const Case& c : cases) {
        prefs->setString(engine::Device::uniqueIdentifier().substr(0, 10), "11");
        start({achievement("a"), achievement("b")});
        EXPECT_TRUE(services->AllAchievementsUnlocked());
        services->ClearAchievements(c.arguments);
        // In the running game the achievements are cleared in all three cases, whatever happens to
        // the stored string.
        EXPECT_EQ(services->HowManyAchievementsUnlocked(), 0) << c.arguments;
        EXPECT_EQ(progress(), c.stored) << c.arguments;
        newRuntime();
        start({achievement("a"), achievement("b")});
        EXPECT_EQ(services->AllAchievementsUnlocked(), c.completedNextStart) << c.arguments;
        newRuntime();
    }
}

TEST_F(AchievementsTest, NotificationsShowOneAfterAnother) {
    start({});
    frames(10);  // the banner has placed itself and switched itself off
    EXPECT_FALSE(notification->object().activeSelf());
    services->DisplayNotification(2.0f, "one", "first");
    services->DisplayNotification(2.0f, "two", "second");
    frame();
    EXPECT_EQ(notes().m_State, NState::AnimatingOn);
    EXPECT_TRUE(notification->object().activeSelf());
    EXPECT_EQ(text(notification->m_Title.get()), "one");
    EXPECT_EQ(text(notification->m_Description.get()), "first");
    // 1 s forward, 2 s shown, 1 s back; then the second.
    frames(steps(1.0f));
    EXPECT_EQ(notes().m_State, NState::Visible);
    frames(steps(2.0f));
    EXPECT_EQ(notes().m_State, NState::AnimatingOff);
    EXPECT_TRUE(anim->m_Flags.m_PlayBackwards);
    frames(steps(1.0f));
    // Show means that the next entry is due but not yet on the banner; the texts change on the
    // step after.
    EXPECT_EQ(notes().m_State, NState::Show);
    frame();
    EXPECT_EQ(text(notification->m_Title.get()), "two");
    // Raised while "two" shows, a third restarts the head.
    frames(steps(1.5f));
    services->DisplayNotification(0.0f, "three", "third");
    frame();
    EXPECT_EQ(notes().m_State, NState::AnimatingOn);
    EXPECT_EQ(text(notification->m_Title.get()), "two");
    // "two" runs its full course again from the restart: 64 steps on, 128 shown and 64 back, and
    // one more step puts up "three".
    frames(steps(1.0f) + steps(2.0f) + steps(1.0f) + 1);
    EXPECT_EQ(text(notification->m_Title.get()), "three");
    // A display time of 0 closes at once; after the last the banner stays a second, then goes.
    frames(steps(1.0f) + 1);
    EXPECT_EQ(notes().m_State, NState::AnimatingOff);
    frames(steps(1.0f) + 1);
    // The state alone does not tell that the last notification is finished: the queue is already
    // empty while the state is still AnimatingOff and the object active.
    EXPECT_EQ(notes().m_State, NState::AnimatingOff);
    EXPECT_TRUE(notes().m_Buffer.empty());
    EXPECT_TRUE(notification->object().activeSelf());
    frames(steps(1.0f));
    EXPECT_EQ(notes().m_State, NState::Off);
    EXPECT_FALSE(notification->object().activeSelf());
}

TEST_F(AchievementsTest, RaisingByIdAndFromText) {
    start({});
    // The fields are title, text, display time and id; the lookup goes by the last one, "greet".
    notes().m_Data = {{"Hi", "there", 9.0f, "greet"}};
    notes().m_DisplayTime = 4.0f;
    struct Case {
        const char* arguments;
        bool byId;
        std::size_t queued;
        float time;
    };
    // The text form needs a number, a title and a description. Two fields, or a first field that
    // is no number, queue nothing, and neither does an unknown id.
    const Case cases[] = {
        {"greet", true, 1, 4.0f},  // the section's time, not the item's
        {"nosuch", true, 0, 0},
        {"2.5,Hello,World", false, 1, 2.5f},
        {"2.5,Hello", false, 0, 0},
        {"soon,Hello,World", false, 0, 0},
    };
    for (const Case& c : cases) {
        notes().m_Buffer.clear();
        if (c.byId)
            services->DisplayNotification(std::string(c.arguments));
        else
            services->DisplayNotificationFromInspector(c.arguments);
        // No step runs between the call and this check, so whatever was queued is still in the
        // buffer.
        ASSERT_EQ(notes().m_Buffer.size(), c.queued) << c.arguments;
        if (c.queued) {
            EXPECT_FLOAT_EQ(notes().m_Buffer.front().m_DisplayTime, c.time) << c.arguments;
        }
    }
    EXPECT_EQ(notes().m_Buffer.front().m_ID, "x");
    EXPECT_EQ(notes().m_Buffer.front().m_Title, "Hello");
}

TEST_F(AchievementsTest, TheSummaryCountsVisibleAchievementsAndEveryEnabledPoint) {
    std::vector<CAchievementData> list = {achievement("hidden", 1, true), achievement("done"), achievement("open"),
                                          achievement("off")};
    list[0].m_Points = 10;
    list[1].m_Points = 5;
    list[2].m_Points = 5;
    list[3].m_Enabled = false;
    start(list);
    // Set directly on the data after the start, which completes it without the queue, the banner
    // or the messages.
    ach().m_Data[1].m_Completed = true;
    ach().m_TotalVisibleAchievements = 2;
    engine::SceneObject* obj = runtime->createObject("Summary");
    // Inactive until the labels are assigned, because the counting and the texts happen when the
    // object is switched on.
    obj->setActive(false);
    auto* summary = obj->addComponent<GameServices::CAchievementComp>();
    summary->m_CompletedLabel = runtime->createObject("Completed", obj)->addComponent<CBaseBitmapFont>();
    summary->m_PointsLabel = runtime->createObject("Points", obj)->addComponent<CBaseBitmapFont>();
    for (int open = 0; open < 2; ++open) {  // counted afresh when opened again
        obj->setActive(true);
        EXPECT_EQ(summary->AchievementsCompleted(), 1);
        // The total counts all four entries, even the internal and the disabled one. m_TotalPoints
        // leaves both out, 5 + 5 = 10, while the label's 20 adds the internal one's 10 and leaves
        // out only the disabled one.
        EXPECT_EQ(summary->TotalAchievements(), 4);
        EXPECT_EQ(summary->m_TotalPoints, 10);
        EXPECT_EQ(summary->m_CompletedPoints, 5);
        EXPECT_EQ(text(summary->m_CompletedLabel.get()), "Completed 1 of 2 ( 2 )");
        EXPECT_EQ(text(summary->m_PointsLabel.get()), "Points 5 out of 20");
        obj->setActive(false);
    }
}

TEST_F(AchievementsTest, TheListShowsListedAchievementsWhosePrerequisitesHold) {
    std::vector<CAchievementData> list = {achievement("hidden", 1, true), achievement("two", 2),
                                          achievement("later", 1, false, {"two"}), achievement("plain", 2)};
    // Only a complete {0} or {1} is a placeholder: {2} and the unclosed {1 must come through
    // unchanged.
    list[3].m_Description = "A {2} brace, {0} of {1";
    start(list);
    // Set after start(), which fills the counts from the stored string. One of two unlocks leaves
    // "two" open, so "later" stays off the list.
    ach().m_Data[1].m_ActualCompletedCount = 1;
    ach().m_Data[3].m_Completed = true;

    engine::SceneObject* templObj = runtime->createObject("RowTemplate");
    // The template stays inactive: it serves only as the pattern from which the viewer's rows are
    // made.
    templObj->setActive(false);
    auto* templ = templObj->addComponent<CScrollViewItem>();
    templ->m_ID = 0;
    templ->m_Size = {0, 100, 0};
    for (const char* slot : {"title", "description", "points"}) {
        CScrollViewItem::CDataItem item;
        item.m_Type = CScrollViewItem::_Type::Font;
        item.m_Name = slot;
        item.m_Object = runtime->createObject(slot, templObj);
        item.m_Object->addComponent<CBaseBitmapFont>();
        templ->m_Items.push_back(item);
    }
    // The tick is a plain object without a font: a row shows it or hides it by whether its
    // achievement is completed.
    CScrollViewItem::CDataItem tick;
    tick.m_Type = CScrollViewItem::_Type::Data;
    tick.m_Name = "tick";
    tick.m_Object = runtime->createObject("tick", templObj);
    templ->m_Items.push_back(tick);
    engine::SceneObject* viewerObj = runtime->createObject("Viewer");
    auto* viewer = viewerObj->addComponent<CScrollViewer>();
    viewer->m_ContentTypes.emplace_back(templ);
    ach().m_ScrollViewer = viewer;

    services->BuildAchievementItems();
    ASSERT_EQ(viewer->ItemCount(), 2);  // not the internal one, nor the one waiting for "two"
    EXPECT_EQ(ach().m_TotalVisibleAchievements, 2);
    // The two listed achievements bring 25 points each, whether completed or not.
    EXPECT_EQ(ach().m_TotalVisibleScore, 50);
    // Finds a row's object by its slot name, and gives null if the row has no such slot.
    auto slot = [](CScrollViewItem* row, const char* name) {
        for (auto& item : row->m_Items)
            if (item.m_Name == name) return item.m_Object.get();
        return static_cast<engine::SceneObject*>(nullptr);
    };
    // The rows keep the order of the list: "two" comes first and "plain" second.
    CScrollViewItem* first = viewer->m_Items[0].get();
    CScrollViewItem* second = viewer->m_Items[1].get();
    EXPECT_EQ(text(slot(first, "description")->getComponent<CBaseBitmapFont>()), "Win 1 of 2");
    EXPECT_EQ(text(slot(first, "points")->getComponent<CBaseBitmapFont>()), "25 points");
    EXPECT_FALSE(slot(first, "tick")->activeSelf());
    // "plain" was marked completed by hand without any unlock, so {0} becomes 0 while the tick is
    // on.
    EXPECT_EQ(text(slot(second, "description")->getComponent<CBaseBitmapFont>()), "A {2} brace, 0 of {1");
    EXPECT_TRUE(slot(second, "tick")->activeSelf());
}
