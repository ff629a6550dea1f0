// The game services and the score tables in the real boot scene: the start-up states in order,
// the leaderboards from the data file built, "best" refilled from a high-score table stored in
// the preferences before the start.
#include "support/boot_scene.h"

#include "scores/achievement_banners.h"
#include "scores/game_services.h"
#include "scores/local_scores.h"

#include <algorithm>

namespace {
class ScoresBootTest : public BootSceneTest {
protected:
    ScoresBootTest() : BootSceneTest([] {
                           BootSceneOptions o;
                           o.bootInSetUp = false;
                           return o;
                       }()) {}
};
}  // namespace

TEST_F(ScoresBootTest, StartUpBuildsTheBoardsFromTheStoredHighScores) {
    prefs->setString("localScore_highscore_1", "1200,61.5,05/15/2024 10:00:00,2,1");
    prefs->setString("localScore_highscore_2", "800,70.0,05/14/2024 10:00:00,1,0");
    boot();

    std::vector<std::string> states;
    for (const std::string& line : engine::Console::captured())
        if (auto at = line.find("[ GameServices State: "); at != std::string::npos) states.push_back(line.substr(at));
    const std::vector<std::string> expected = {
        "[ GameServices State: ProcessInitialiseMessages ]", "[ GameServices State: GetPlayerData ]",
        "[ GameServices State: WaitingForPlayerData ]",      "[ GameServices State: GetAppScores ]",
        "[ GameServices State: ProcessProfileImages ]",      "[ GameServices State: BuildDummyData ]",
        "[ GameServices State: BuildLeaderboardItems ]",     "[ GameServices State: Idle ]"};
    EXPECT_EQ(states, expected);

    auto* services = GameServices::CGameServices::Instance();
    auto* local = GameServices::CLocalScores::Instance();
    ASSERT_TRUE(services && local);
    EXPECT_TRUE(local->DataLoaded());
    EXPECT_EQ(local->GetScore(0, GameServices::CLocalScores::_ScoreType::HighScore), 1200);

    // The boards the data file lists, each with the device's row.
    const auto& boards = services->m_LeaderboardSettings.m_Leaderboards;
    ASSERT_EQ(boards.size(), 2u);
    EXPECT_EQ(boards[0].m_Name, "best");
    EXPECT_EQ(boards[1].m_Name, "weekly");
    EXPECT_EQ(services->m_Notifications.m_Data.size(), 3u);
    EXPECT_EQ(services->m_Achievements.m_Data.size(), 10u);
    const auto* top = services->FindScoreItem("best", "0x0");
    ASSERT_TRUE(top);
    EXPECT_EQ(top->m_HighestScore, 1200);
    EXPECT_EQ(top->m_Ranking, 1);
    EXPECT_EQ(services->FindScoreItem("best", "0x1")->m_HighestScore, 800);
    EXPECT_EQ(boards[0].m_Data.size(), 11u);
    EXPECT_TRUE(services->IsPlayerInLeaderboard("best"));
    EXPECT_EQ(prefs->getString("gameservices.lb_best"), "0");

    frames(40);
    EXPECT_TRUE(services->DataLoaded());
    EXPECT_EQ(prefs->getString(GameServices::CGameServices::kVersionKey), "-");
}

TEST_F(ScoresBootTest, TheBannersShowOverTheGame) {
    boot();
    frames(40);
    auto* services = GameServices::CGameServices::Instance();
    ASSERT_TRUE(services);
    ASSERT_TRUE(services->m_Notifications.m_BannerComp);
    ASSERT_TRUE(services->m_Achievements.m_BannerComp);
    services->DisplayNotificationFromInspector("1,Hello,World");
    frames(10);
    engine::SceneObject& note = services->m_Notifications.m_BannerComp->object();
    EXPECT_TRUE(note.activeInHierarchy());
    // The first achievement the data file lists, unlocked and shown (the test run counts as
    // offline, so local unlocks are allowed).
    services->m_Achievements.m_AllowLocalAchievements = true;
    services->UnlockAchievement(services->m_Achievements.m_Data.front().m_ID);
    bool shown = false;
    for (int i = 0; i < 200 && !shown; ++i) {
        frame();
        shown = services->m_Achievements.m_BannerComp->object().activeInHierarchy();
    }
    EXPECT_TRUE(shown);
}
