// The daily reward streak on an injected clock (month and year ends, skipped days, a locale change
// between runs) and the notification settings' check lines.
#include "scores_fixture.h"

#include "scores/rewards_notifications.h"

using Vantor::Utils::CRecursiveRewardMessages;
using Notifications::CInAppNotifications;

class RewardsTest : public ScoresTest {
protected:
    // Entries: day 3 once, day 2 recurring, day 5 once.
    CRecursiveRewardMessages* startRewards(int sceneStreak = 0) {
        meta = runtime->createObject("MetaData")->addComponent<CMetaData>();
        engine::SceneObject* obj = runtime->createObject("Rewards");
        // Kept inactive while the fields are filled, so that the component is enabled with its
        // full list of messages and not with an empty one.
        obj->setActive(false);
        rewards = obj->addComponent<CRecursiveRewardMessages>();
        // Counts only when no streak is stored: a first run with 1 here stores 1, and with 0 it
        // stores 0. In later runs the stored streak wins.
        rewards->m_ConcurrentDays = sceneStreak;
        // Entry i is wired to method i, so the probe's loaded, updated and other counters stand
        // for day 3, recurring day 2 and day 5.
        const std::pair<int, bool> entries[] = {{3, false}, {2, true}, {5, false}};
        const char* methods[] = {"Loaded", "Updated", "Other"};
        for (int i = 0; i < 3; ++i) {
            CRecursiveRewardMessages::CDailyMessage m;
            m.m_ConcurrentDays = entries[i].first;
            m.m_Recurring = entries[i].second;
            m.m_OnDayReachedMessages.push_back(wireTo(probe, methods[i]));
            rewards->m_DailyRewardMessages.push_back(m);
        }
        obj->setActive(true);
        frames(3);
        return rewards;
    }
    CRecursiveRewardMessages* rewards = nullptr;
};

TEST_F(RewardsTest, TheStreakCountsConsecutiveDays) {
    struct Case {
        const char* what;
        const char* lastDate;  // nullptr: first run
        const char* streak;
        engine::CivilTime now;
        int newStreak;
        const char* storedDate;
        int day3, day2Recurring, day5;
    };
    // The stored date counts as its midnight, and up to 48 hours from there the streak goes on:
    // from 05/13, midnight of 05/15 still gives 1 + 1 = 2, one second later gives 0. A recurring
    // entry fires at its day and beyond, here at 2, 3 and 5; the others fire only on their exact
    // day. On the same day nothing fires, though a streak of 2 would match. An unreadable date
    // keeps the streak at 3, fires nothing and is replaced by today's.
    const Case cases[] = {
        {"first run", nullptr, nullptr, at(2024, 5, 15, 10), 1, "05/15/2024", 0, 0, 0},
        {"yesterday", "05/14/2024", "2", at(2024, 5, 15, 10), 3, "05/15/2024", 1, 1, 0},
        {"yesterday, longer streak", "05/14/2024", "4", at(2024, 5, 15, 10), 5, "05/15/2024", 0, 1, 1},
        {"twice on one day", "05/15/2024", "2", at(2024, 5, 15, 23, 59, 59), 2, "05/15/2024", 0, 0, 0},
        {"one day skipped", "05/13/2024", "2", at(2024, 5, 15, 0, 0, 1), 0, "05/15/2024", 0, 0, 0},
        {"exactly two days at midnight", "05/13/2024", "1", at(2024, 5, 15), 2, "05/15/2024", 0, 1, 0},
        {"across the year end", "12/31/2024", "2", at(2025, 1, 1, 8), 3, "01/01/2025", 1, 1, 0},
        {"across a month end", "02/29/2024", "1", at(2024, 3, 1, 8), 2, "03/01/2024", 0, 1, 0},
        {"a month later, same day", "04/15/2024", "3", at(2024, 5, 15, 8), 0, "05/15/2024", 0, 0, 0},
        {"a date that does not read", "garbage", "3", at(2024, 5, 15, 8), 3, "05/15/2024", 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Preferences and clock are set before the new runtime exists, so the component finds them
        // as it would after a restart of the game.
        prefs->deleteAll();
        if (c.lastDate) prefs->setString(CRecursiveRewardMessages::kLastDateKey, c.lastDate);
        if (c.streak) prefs->setString(CRecursiveRewardMessages::kStreakKey, c.streak);
        clock.set(c.now);
        newRuntime();
        startRewards(1);
        EXPECT_TRUE(rewards->m_Initialised);
        EXPECT_EQ(rewards->m_ConcurrentDays, c.newStreak);
        EXPECT_EQ(prefs->getString(CRecursiveRewardMessages::kStreakKey), std::to_string(c.newStreak));
        EXPECT_EQ(prefs->getString(CRecursiveRewardMessages::kLastDateKey), c.storedDate);
        EXPECT_EQ(probe->loaded, c.day3);
        EXPECT_EQ(probe->updated, c.day2Recurring);
        EXPECT_EQ(probe->other, c.day5);
        EXPECT_FALSE(prefs->pending());  // saved as written
        frames(5);  // evaluated once per life
        EXPECT_EQ(probe->loaded, c.day3);
    }
}

TEST_F(RewardsTest, ALocaleChangeBetweenRunsKeepsTheStreak) {
    // Day and month are both below 13 on purpose of the check: read day first, "05/03/2024" would
    // be a valid 5th of March, about two months before the next run, and the streak would fall to
    // 0 instead of rising to 1.
    engine::Culture british;
    british.generalPattern = "dd/MM/yyyy HH:mm:ss";
    british.shortDatePattern = "dd/MM/yyyy";
    british.decimalSeparator = ',';
    clock.set(at(2024, 5, 3, 9));
    startRewards(0);
    EXPECT_EQ(prefs->getString(CRecursiveRewardMessages::kLastDateKey), "05/03/2024");

    // The next day, under a day-first culture: "05/03/2024" still means the 3rd of May.
    engine::Culture::setCurrent(&british);
    clock.set(at(2024, 5, 4, 9));
    newRuntime();
    startRewards(0);
    EXPECT_EQ(rewards->m_ConcurrentDays, 1);
    EXPECT_EQ(prefs->getString(CRecursiveRewardMessages::kLastDateKey), "05/04/2024");
}

TEST_F(RewardsTest, NotificationChecksLogOnceTheStoreHasLoaded) {
    // The store gets two frames before the notifications exist, so it has loaded by the time they
    // look for it.
    meta = runtime->createObject("MetaData")->addComponent<CMetaData>();
    frames(2);
    engine::SceneObject* obj = runtime->createObject("Notifications");
    obj->setActive(false);
    auto* notes = obj->addComponent<CInAppNotifications>();
    notes->m_ResetTimedOnEnable = true;
    notes->m_DefaultTimedNotifications.push_back({"Come back", "A reward waits", 3600});
    obj->setActive(true);
    frames(3);
    const std::vector<std::string>& lines = engine::Console::captured();
    std::vector<std::string> ours;
    // Each line is cut at the marker, so whatever the console puts in front of it does not matter.
    // Comparing the whole list then checks the order and that no step logs twice.
    for (const std::string& l : lines)
        if (auto at = l.find("[ InAppNotifications"); at != std::string::npos) ours.push_back(l.substr(at));
    const std::vector<std::string> expected = {"[ InAppNotifications : Enabled ]",
                                               "[ InAppNotifications : CheckNotifications ]",
                                               "[ InAppNotifications : CheckAndProcessAndroidNotifications ]",
                                               "[ InAppNotifications : Add Default Notifications ]"};
    EXPECT_EQ(ours, expected);
    // 90 seconds on top of the test clock's 10:00:00 give 10:01:30.
    EXPECT_EQ(notes->SetNotification("t", "d", 90, ""), at(2024, 5, 15, 10, 1, 30));

    // Without a loaded store one frame after enabling, the check gives up and does not retry.
    newRuntime();
    frame();  // the root has started and lets lines through
    engine::SceneObject* early = runtime->createObject("Notifications");
    early->addComponent<CInAppNotifications>();
    // These frames pass without a store, so the single check happens now. The store added
    // afterwards comes too late, and the five further frames would show a second try.
    frames(2);
    meta = runtime->createObject("MetaData")->addComponent<CMetaData>();
    frames(5);
    EXPECT_TRUE(engine::Console::contains("[ InAppNotifications : Enabled ]"));
    // The first half of the test logged this same line, so the check relies on the new runtime
    // starting with no captured lines from before.
    EXPECT_FALSE(engine::Console::contains("[ InAppNotifications : CheckNotifications ]"));
}
