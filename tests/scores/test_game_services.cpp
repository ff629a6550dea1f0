// The game-services start-up machine and the leaderboard model: the state sequence, seeding,
// refill from the local high-score table, reconciliation, raising and posting (also across the
// 32-bit boundary), ranking texts and queries, the week start on the injected clock.
#include "scores_fixture.h"

#include "engine/device.h"
#include "engine/input.h"

#include <algorithm>
#include <vector>

using GameServices::CGameServices;
using GameServices::CLeaderboardData;
using GameServices::CScoreItem;
using GameServices::_LeaderboardDuration;
using GameServices::_LeaderboardOrdering;
using State = CGameServices::_State;

namespace {
CLeaderboardData board(const char* name, _LeaderboardDuration duration,
                       _LeaderboardOrdering ordering = _LeaderboardOrdering::HighestToLowest) {
    CLeaderboardData b;
    b.m_Name = name;
    b.m_Duration = duration;
    b.m_Ordering = ordering;
    return b;
}

// The two scores are separate: a board sorted by the weekly score needs the third argument, and
// the highest score has no effect there.
CScoreItem item(const char* id, long long highest, long long weekly = 0) {
    CScoreItem r;
    r.m_PlayerId = id;
    r.m_HighestScore = highest;
    r.m_WeeklyScore = weekly;
    return r;
}

// Gives the state changes in the order they were logged, cut at the marker so that a prefix the
// log puts before it does not matter.
std::vector<std::string> stateLines() {
    std::vector<std::string> out;
    for (const std::string& line : engine::Console::captured())
        if (auto at = line.find("[ GameServices State: "); at != std::string::npos) out.push_back(line.substr(at));
    return out;
}
}  // namespace

class GameServicesTest : public ScoresTest {
protected:
    // Runs no steps, so each test decides how far the start-up gets. With localOnly false the
    // machine waits for the network or for ForceInitialise().
    CGameServices* startServices(bool localOnly = true) {
        startScores(false);
        engine::SceneObject* obj = runtime->createObject("GameServices");
        obj->setActive(false);
        services = obj->addComponent<CGameServices>();
        services->m_InternetSettings.m_LocalLeaderboardOnly = localOnly;
        // Links the services to the high-score table: the start refills the "best" board from it,
        // and a post to the table reaches the boards.
        services->m_Components.m_LocalScoresComp = scores;
        services->m_LeaderboardSettings.m_Leaderboards = {board("best", _LeaderboardDuration::Infinite),
                                                          board("weekly", _LeaderboardDuration::Weekly)};
        services->m_OnDataLoadedMessages.push_back(wireTo(probe, "Other"));
        obj->setActive(true);
        return services;
    }
    CLeaderboardData& best() { return *services->FindLeaderboard("best"); }
    // The board must exist, as the result of the lookup is dereferenced; the row may be missing,
    // which gives null.
    CScoreItem* deviceRow(const char* name) { return services->DeviceRow(*services->FindLeaderboard(name)); }

    CGameServices* services = nullptr;
};

TEST_F(GameServicesTest, StartUpRunsOneStatePerStepThenSeedsAndBuildsTheBoards) {
    startServices();
    int steps = 0;
    // The limit of 20 turns a machine that never gets to Idle into a failed check instead of an
    // endless loop.
    while (services->CurrentState() != State::Idle && steps < 20) {
        frame();
        ++steps;
    }
    // The store loads in the first step, and that step already runs the first state: Idle comes
    // eight steps after.
    EXPECT_EQ(steps, 8);
    const std::vector<std::string> expected = {
        "[ GameServices State: ProcessInitialiseMessages ]", "[ GameServices State: GetPlayerData ]",
        "[ GameServices State: WaitingForPlayerData ]",      "[ GameServices State: GetAppScores ]",
        "[ GameServices State: ProcessProfileImages ]",      "[ GameServices State: BuildDummyData ]",
        "[ GameServices State: BuildLeaderboardItems ]",     "[ GameServices State: Idle ]"};
    EXPECT_EQ(stateLines(), expected);

    EXPECT_EQ(prefs->getString("gameservices.lb_best"), "0");
    EXPECT_EQ(prefs->getString("gameservices.lb_weekly"), "0");
    // Ten filler rows, "0x0" to "0x9", and the device's own row.
    ASSERT_EQ(best().m_Data.size(), 11u);
    for (int i = 0; i < 10; ++i)
        EXPECT_TRUE(services->FindScoreItem("best", "0x" + std::to_string(i))) << i;
    ASSERT_TRUE(deviceRow("best"));
    EXPECT_EQ(deviceRow("best")->m_HighestScore, 0);
    // With nothing posted the weekly board has no row for the device, whereas "best" has one with
    // a score of 0.
    EXPECT_FALSE(deviceRow("weekly"));
    EXPECT_TRUE(engine::Console::contains("[ No Player Score Data Found Within Leaderboard 'best' ]"));
    EXPECT_TRUE(engine::Console::contains("[ No Player Score Data Found Within Leaderboard 'weekly' ]"));
    EXPECT_TRUE(engine::Console::contains("[ UpdateLeaderboardData ( best ) ]"));
    // The identifier is never logged whole.
    const std::string id = engine::Device::uniqueIdentifier();
    EXPECT_TRUE(engine::Console::contains("[ GamerId: " + CGameServices::MaskedId(id) + " ]"));
    EXPECT_FALSE(engine::Console::contains(id));

    // Half a second of step time into Idle the data-loaded lists go out, once.
    EXPECT_EQ(probe->other, 0);
    // 31/64 s is about 0.48 s; the two steps after it make 33/64 s, about 0.52 s, and pass the
    // limit.
    frames(31);  // 31 steps of 1/64 s stay below 0.5 s
    EXPECT_EQ(probe->other, 0);
    frames(2);
    EXPECT_EQ(probe->other, 1);
    EXPECT_EQ(prefs->getString(CGameServices::kVersionKey), "-");
    // A second login must not run the start-up again: the 60 steps last longer than the half
    // second after which the lists went out, and the count stays at 1.
    services->StartGameServicesLogin("");
    frames(60);
    EXPECT_EQ(services->CurrentState(), State::Idle);
    EXPECT_EQ(probe->other, 1);
    EXPECT_TRUE(services->DataLoaded());
}

TEST_F(GameServicesTest, TheBestBoardIsRefilledFromTheHighScoreTable) {
    // The first field of a table row is its score. The two rows become "0x0" and "0x1" on the
    // board, while the device's own row takes its 900 from the separate board key.
    prefs->setString("localScore_highscore_1", "900,1.0,05/15/2024 09:00:00,0,0");
    prefs->setString("localScore_highscore_2", "40,1.0,05/15/2024 09:00:00,0,0");
    prefs->setString("gameservices.lb_best", "900");
    startServices();
    // More than the eight steps that a start needs to reach Idle.
    frames(12);
    ASSERT_EQ(services->CurrentState(), State::Idle);
    CScoreItem* top = services->FindScoreItem("best", "0x0");
    ASSERT_TRUE(top);
    EXPECT_EQ(top->m_HighestScore, 900);
    EXPECT_EQ(top->m_Name, "player");
    EXPECT_EQ(services->FindScoreItem("best", "0x1")->m_HighestScore, 40);
    ASSERT_TRUE(deviceRow("best"));
    EXPECT_EQ(deviceRow("best")->m_HighestScore, 900);
    EXPECT_EQ(best().m_Data.back().m_HighestScore, 0);
    // Two stored scores still give a full board: the empty table rows count as 0, and with the
    // device's row the last rank is 11.
    EXPECT_EQ(best().m_Data.back().m_Ranking, 11);
}

TEST_F(GameServicesTest, PostsAcrossThe32BitBoundaryRankCorrectly) {
    startServices();
    frames(12);
    // 2^32 + 5 and 5 differ by a multiple of 2^32; 2^31 + 1 and 1 by 2^31: a difference cut to
    // 32 bits would call them equal or order them backwards.
    const long long big = 4294967296LL + 5;
    // A single post to the table has to reach four places: the device's row, the board's key, the
    // table in memory and the table's stored row.
    scores->PostScore(big, 10, 1, 0, false, GameServices::CLocalScores::_ScoreType::HighScore, true);
    ASSERT_TRUE(deviceRow("best"));
    EXPECT_EQ(deviceRow("best")->m_HighestScore, big);
    EXPECT_EQ(deviceRow("best")->m_Ranking, 1);
    EXPECT_EQ(prefs->getString("gameservices.lb_best"), "4294967301");
    EXPECT_EQ(scores->m_HighScoreScores[0].m_Score, big);
    // Ten digits and the comma, so the check also shows that the score ends there and was not cut.
    EXPECT_EQ(prefs->getString("localScore_highscore_1").substr(0, 11), "4294967301,");

    CLeaderboardData b = board("b", _LeaderboardDuration::Infinite);
    b.m_Data = {item("a", 1), item("b", 2147483649LL), item("c", 5), item("d", big), item("e", -2147483649LL),
                item("f", 5)};
    b.Sort(_LeaderboardOrdering::HighestToLowest, _LeaderboardDuration::Infinite);
    // "c" and "f" both have 5 and keep the order in which they were added. Equal scores still get
    // ranks of their own, here 3 and 4.
    const char* order[] = {"d", "b", "c", "f", "a", "e"};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(b.m_Data[static_cast<std::size_t>(i)].m_PlayerId, order[i]) << i;
        EXPECT_EQ(b.m_Data[static_cast<std::size_t>(i)].m_Ranking, i + 1);
    }
    b.Sort(_LeaderboardOrdering::LowestToHighest, _LeaderboardDuration::Infinite);
    EXPECT_EQ(b.m_Data.front().m_PlayerId, "e");
    EXPECT_EQ(b.m_Data.back().m_PlayerId, "d");
    // A mark that sorting would overwrite: with ordering None both the order and the ranks are
    // left alone, so the -1 survives.
    b.m_Data[0].m_Ranking = -1;
    b.Sort(_LeaderboardOrdering::None, _LeaderboardDuration::Infinite);
    EXPECT_EQ(b.m_Data[0].m_Ranking, -1);

    // The next start rebuilds the board with the posted best.
    newRuntime();
    startServices();
    frames(12);
    ASSERT_TRUE(deviceRow("best"));
    EXPECT_EQ(deviceRow("best")->m_HighestScore, big);
    EXPECT_EQ(services->FindScoreItem("best", "0x0")->m_HighestScore, big);
}

TEST_F(GameServicesTest, RankingTextsAndQueries) {
    startServices();
    frames(12);
    services->m_LeaderboardSettings.m_Leaderboards.push_back(
        board("unordered", _LeaderboardDuration::Infinite, _LeaderboardOrdering::None));
    // Taken after the push_back above, which may move the boards in memory and leave earlier
    // references dangling.
    auto& weekly = *services->FindLeaderboard("weekly");
    weekly.m_Data = {item("p1", 0, 100), item("p2", 0, 90), item("p3", 0, 90), item("p4", 0, 80)};
    auto& top = best();
    top.m_Data = {item("p1", 100), item("p2", 90), item("p3", 90), item("p4", 80)};
    services->FindLeaderboard("unordered")->m_Data = {item(services->DeviceId().c_str(), 5)};
    // Gives the rows their ranks; the board with ordering None gets none, although the device has
    // a row in it.
    services->SortLeaderboardData();

    struct Ranking {
        const char* board;
        long long override;
        const char* text;
    };
    // An override above 0 is used as the rank even for an unknown board; 112 takes "th" in spite
    // of its last digit, 101 takes "st". With 0 the device's own rank is asked for: "-" where it
    // has no row, 9999 for an unknown or unordered board.
    const Ranking rankings[] = {{"best", 112, "112th"}, {"best", 101, "101st"}, {"best", 0, "-"},
                                {"nope", 0, "9999th"}, {"nope", 3, "3rd"},     {"unordered", 0, "9999th"}};
    for (const Ranking& r : rankings) EXPECT_EQ(services->GetRankingWithSuffix(r.board, r.override), r.text) << r.board;

    // A tie gets the better rank: 90 is held by the second and the third row, and the answer is 2.
    // The last argument chooses the weekly or the highest score.
    EXPECT_EQ(services->FindCurrentRanking("weekly", 90, true), 2);
    EXPECT_EQ(services->FindCurrentRanking("best", 90, false), 2);
    EXPECT_EQ(services->FindCurrentRanking("best", 10, false), 5);
    // The overload that takes the board answers differently: 95, below only the 100, gives 1, and
    // a score below all rows gives 999, where the call by name counted on to 5.
    EXPECT_EQ(services->FindCurrentRanking(&top, 95), 1);
    EXPECT_EQ(services->FindCurrentRanking(&top, 1), 999);
    EXPECT_EQ(services->FindCurrentRanking("nope", 90, true), 9999);
    EXPECT_TRUE(engine::Console::contains("[ (Ranking) Error Finding Leaderboard ]"));
    // The position counts from 0: 1 is the second row with 90, and 50, past the end, gives the
    // last row's 80.
    EXPECT_EQ(services->GetScoreFromRanking("best", 1), 90);
    EXPECT_EQ(services->GetScoreFromRanking("best", 50), 80);
    EXPECT_EQ(services->GetScoreFromRanking("nope", 1), -1);
    EXPECT_EQ(services->GetHighestValueFromLeaderboard("weekly"), 100);
    EXPECT_EQ(services->GetTotalHighestScore(), 100);
    EXPECT_FALSE(services->IsPlayerInLeaderboard("best"));
    EXPECT_TRUE(services->IsHighscoreAllowed("best", 1));
    EXPECT_FALSE(services->IsHighscoreAllowed("nope", 1));
    EXPECT_FALSE(services->AreWeBestInLeaderboard(top));
    EXPECT_EQ(services->FindBestRanking("best"), 999);
    // Changing an unknown board throws, unlike the queries above, which answer with 9999, -1 or
    // false.
    EXPECT_THROW(services->UpdateLeaderboardData("nope", 5), std::runtime_error);
}

TEST_F(GameServicesTest, DummyRowsGoToTheNamedBoardWithinTheirRanges) {
    startServices();
    frames(12);
    // A large number of rows gives a value outside the ranges below more chances to show up.
    services->FindLeaderboard("weekly")->m_DummyDataAmount = 200;
    services->AddDummyData("weekly");
    const auto& rows = services->FindLeaderboard("weekly")->m_Data;
    ASSERT_EQ(rows.size(), 200u);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_GE(rows[i].m_WeeklyScore, 300);
        EXPECT_LE(rows[i].m_WeeklyScore, 2499);
        EXPECT_GE(rows[i].m_HighestScore, 750);
        EXPECT_LE(rows[i].m_HighestScore, 4999);
        // Ids count from 0 and names from 1: the first row is "0x0" and "player_weekly_1".
        EXPECT_EQ(rows[i].m_PlayerId, "0x" + std::to_string(i));
        EXPECT_EQ(rows[i].m_Name, "player_weekly_" + std::to_string(i + 1));
    }
    EXPECT_EQ(best().m_Data.size(), 11u);
}

TEST_F(GameServicesTest, WeeklyPostsFollowTheWeekStartOnTheClock) {
    engine::Culture mondayFirst;
    mondayFirst.firstDayOfWeek = 1;
    // Set before the services start, since the culture decides on which day the week begins.
    engine::Culture::setCurrent(&mondayFirst);
    clock.set(at(2024, 5, 19, 12));  // a Sunday: the week began on Monday the 13th
    EXPECT_EQ(CGameServices::WeekStartFileTime(), engine::fileTimeUtc(at(2024, 5, 13)));
    startServices();
    frames(12);
    // A post to "best" also counts for the current week, so both keys take the 500.
    services->PostScore(500, false, false, "best");
    EXPECT_EQ(prefs->getString("gameservices.lb_weekly"), "500");
    EXPECT_EQ(prefs->getString("gameservices.lb_best"), "500");
    // A lower score in the same week leaves both; a Sunday is no new week.
    services->PostScore(100, false, false, "best");
    EXPECT_EQ(prefs->getString("gameservices.lb_weekly"), "500");
    services->PostScore(0, false, false, "best");
    EXPECT_EQ(services->PlayerData().m_WeeklyScore, 500);

    // The next Monday a new week begins: any positive score is this week's.
    clock.set(at(2024, 5, 20, 0, 0, 1));
    // A post of 0 does not open the new week: the old 500 stays stored until a positive score
    // comes.
    services->PostScore(0, false, false, "best");
    EXPECT_EQ(prefs->getString("gameservices.lb_weekly"), "500");
    services->PostScore(100, false, false, "best");
    // 100 replaces the higher 500 because that belongs to the week before, while the all-time best
    // stays.
    EXPECT_EQ(prefs->getString("gameservices.lb_weekly"), "100");
    EXPECT_EQ(prefs->getString("gameservices.lb_best"), "500");

    // Across the year end, with the week stamped in the old year.
    services->PlayerData().m_UpdateOn = std::to_string(engine::fileTimeUtc(at(2024, 12, 28, 10)));
    clock.set(at(2025, 1, 1, 9));
    EXPECT_EQ(CGameServices::WeekStartFileTime(), engine::fileTimeUtc(at(2024, 12, 30)));
    // Updating the board does not renew the stamp, so the device still has no weekly row. The post
    // below does renew it, and then the same call adds the row.
    services->UpdateLeaderboardData("weekly", 40);
    EXPECT_FALSE(deviceRow("weekly"));
    services->PostScore(40, false, false, "best");
    EXPECT_EQ(prefs->getString("gameservices.lb_weekly"), "40");
    services->UpdateLeaderboardData("weekly", 40);
    ASSERT_TRUE(deviceRow("weekly"));
    EXPECT_EQ(deviceRow("weekly")->m_WeeklyScore, 40);
}

TEST_F(GameServicesTest, ADamagedKeyIsLoggedOnceAndStartUpGoesOn) {
    // Not a number, so the "best" board cannot be read; the weekly board has to be handled all the
    // same.
    prefs->setString("gameservices.lb_best", "lots");
    startServices();
    // Far more steps than the start needs, so that a message repeated on later steps would show in
    // the count.
    frames(60);
    EXPECT_EQ(services->CurrentState(), State::Idle);
    EXPECT_EQ(probe->other, 1);
    int logged = 0;
    for (const std::string& line : engine::Console::captured())
        logged += line.find("[ Leaderboard 'best' skipped:") != std::string::npos;
    EXPECT_EQ(logged, 1);
    EXPECT_TRUE(engine::Console::contains("[ No Player Score Data Found Within Leaderboard 'weekly' ]"));
}

TEST_F(GameServicesTest, OfflineStartUpWaitsUntilForcedAndTheBackKeyDoesNotStopIt) {
    // Must be set before the start, because the machine waits for an answer from this probe.
    reachability.set(engine::Reachability::NotReachable);
    startServices(false);
    services->m_OnCloseMessages.push_back(wireTo(probe, "Updated"));
    services->m_OnNetworkFailedMessages.push_back(wireTo(probe, "Failed"));
    frames(20);
    // While it waits nothing has been seeded, so the board's key does not exist yet.
    EXPECT_EQ(services->CurrentState(), State::CheckAndModifyPlayerPrefs);
    EXPECT_FALSE(prefs->hasKey("gameservices.lb_best"));

    // The back key during start-up closes nothing and stops nothing.
    engine::Input::current().keyEvent(engine::Key::Escape, true);
    frame();
    engine::Input::current().keyEvent(engine::Key::Escape, false);
    EXPECT_EQ(services->CurrentState(), State::CheckAndModifyPlayerPrefs);
    // The close list is wired to Updated, so 0 shows that the key closed nothing.
    EXPECT_EQ(probe->updated, 0);

    // Lets the waiting machine go on without a network: on the next step the keys are seeded and
    // the first state is reached.
    services->ForceInitialise();
    frame();
    EXPECT_EQ(services->CurrentState(), State::ProcessInitialiseMessages);
    EXPECT_EQ(prefs->getString("gameservices.lb_best"), "0");
    // Offline, the machine stops after the connection test without building the boards.
    frames(5);
    EXPECT_EQ(services->CurrentState(), State::Idle);

    // After five seconds of step time the probe reports offline; the failure lists go out once.
    frames(64 * 11);
    EXPECT_FALSE(services->m_InternetSettings.m_DoWeHaveInternet);
    EXPECT_GE(reachability.asked(), 2);
    EXPECT_EQ(probe->failed, 1);
}

TEST_F(GameServicesTest, AnOnlineProbeLetsStartUpGoOn) {
    startServices(false);
    // 316 steps, about 4.9 s, end just short of the first answer; the eight steps that follow pass
    // the 5 s mark.
    frames(64 * 5 - 4);
    EXPECT_EQ(services->CurrentState(), State::CheckAndModifyPlayerPrefs);
    frames(8);  // the first probe answers online after one period
    EXPECT_TRUE(services->m_InternetSettings.m_DoWeHaveInternet);
    frames(12);
    EXPECT_EQ(services->CurrentState(), State::Idle);
    EXPECT_TRUE(deviceRow("best"));
}

TEST_F(GameServicesTest, ClearingThePlayerRebuildsTheBoardsFromNothing) {
    prefs->setString("localScore_highscore_1", "900,1.0,05/15/2024 09:00:00,0,0");
    prefs->setString("gameservices.lb_best", "900");
    startServices();
    frames(12);
    // Removes the table's rows together with the board's key, so nothing is left from which the
    // 900 could come back.
    prefs->deleteAll();
    // No step runs after this call, so the new key, the boards and the player's data checked below
    // must all be ready when it returns.
    services->DeletePlayerFromPlayerData();
    EXPECT_EQ(prefs->getString("gameservices.lb_best"), "0");
    ASSERT_TRUE(deviceRow("best"));
    EXPECT_EQ(deviceRow("best")->m_HighestScore, 0);
    EXPECT_EQ(services->FindScoreItem("best", "0x0")->m_HighestScore, 0);
    EXPECT_EQ(services->PlayerData().m_HighestScore, 0);
}
