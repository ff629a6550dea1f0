// Two runs of the executable on one data folder: the first writes the score tables and seeds the
// leaderboard keys; rows stored between the runs are read, kept and not rewritten by the second.
#include "run_game.h"

#include "engine/culture.h"
#include "engine/preferences.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::map<std::string, std::string> dumpedPrefs(const std::string& out) {
    std::map<std::string, std::string> values;
    std::istringstream in(out);
    std::string line;
    while (std::getline(in, line)) {
        const auto eq = line.find('=');
        if (eq != std::string::npos && line.rfind("[", 0) != 0) values[line.substr(0, eq)] = line.substr(eq + 1);
    }
    return values;
}

}  // namespace

TEST(ScoresE2E, TwoRunsOnOneDataFolderKeepTheTables) {
    const fs::path data = fs::temp_directory_path() / ("cardgames-scores-" + std::to_string(::getpid()));
    fs::remove_all(data);
    const std::vector<std::string> args = {"--headless", "--seconds", "2", "--data-dir", data.string(), "--dump-prefs"};

    RunResult first = runGame(args);
    ASSERT_EQ(first.exitCode, 0) << first.err;
    auto values = dumpedPrefs(first.out);
    EXPECT_EQ(values["localScore_highscore_1"], "0,0.0,01/01/1970 00:00:00,0,0");
    EXPECT_EQ(values["localScore_daily_10"], "0,0.0,01/01/1970 00:00:00,0,0");
    EXPECT_EQ(values["gameservices.lb_best"], "0");
    EXPECT_EQ(values["gameservices.lb_weekly"], "0");
    EXPECT_EQ(values["versionupdate"], "-");
    EXPECT_NE(first.out.find("[ GameServices State: Idle ]"), std::string::npos) << first.out;

    // Scores as an earlier run posted them: an all-time best and one from a moment ago.
    const std::string now = engine::Culture::invariant().formatGeneral(engine::SystemClock().localNow());
    const std::string best = "4294967301,95.5,01/02/2020 10:00:00,4,1";
    const std::string today = "321,12.5," + now + ",1,0";
    {
        auto prefs = engine::Preferences::open(data / "preferences.db");
        prefs->setString("localScore_highscore_1", best);
        prefs->setString("localScore_daily_1", today);
        prefs->save();
    }

    RunResult second = runGame(args);
    ASSERT_EQ(second.exitCode, 0) << second.err;
    values = dumpedPrefs(second.out);
    EXPECT_EQ(values["localScore_highscore_1"], best);
    EXPECT_EQ(values["localScore_daily_1"], today);
    EXPECT_EQ(values["localScore_highscore_2"], "0,0.0,01/01/1970 00:00:00,0,0");
    EXPECT_NE(second.out.find("[ UpdateLeaderboardData ( best ) ]"), std::string::npos);
    fs::remove_all(data);
}
