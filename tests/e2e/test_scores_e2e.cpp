// Two runs of the executable on one data folder: the first writes the score tables and seeds the
// leaderboard keys; rows stored between the runs are read, kept and not rewritten by the second.
#include "run_game.h"

#include "engine/culture.h"
#include "engine/preferences.h"

#include <gtest/gtest.h>

#include <stb_image.h>

#include <array>
#include <filesystem>
#include <fstream>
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

namespace {

// The colour of one screen pixel (x from the left, y from the top) of a saved screenshot.
std::array<int, 3> pixel(const fs::path& png, int x, int y) {
    int w = 0, h = 0, n = 0;
    unsigned char* data = stbi_load(png.c_str(), &w, &h, &n, 3);
    if (!data || x >= w || y >= h) {
        stbi_image_free(data);
        return {-1, -1, -1};
    }
    const unsigned char* p = data + (static_cast<std::size_t>(y) * w + x) * 3;
    std::array<int, 3> rgb{p[0], p[1], p[2]};
    stbi_image_free(data);
    return rgb;
}

}  // namespace

// A player in the scores scene: opens the leaderboard, switches to the all-time board, scrolls it
// and back, taps the Edit button of the device's row, types a name with markup in it and keeps it;
// closes the panels and unlocks an achievement, whose banner comes and goes.
TEST(ScoresE2E, ThePanelsNameEntryAndBannerThroughTheInputPath) {
    const fs::path data = fs::temp_directory_path() / ("cardgames-panels-" + std::to_string(::getpid()));
    fs::remove_all(data);
    fs::create_directories(data);
    // Screen pixels of a 540 x 960 window, origin at the bottom left.
    std::ostringstream script;
    script << "0.5 tap 105 120\n"                 // Board: the leaderboard opens on this week's rows
           << "2.0 tap 370 645\n"                 // Best: the all-time board, the device's row second
           << "3.0 drag 270 300 270 520 0.4\n"    // scroll the list up and back
           << "4.5 drag 270 520 270 300 0.3\n"
           << "6.0 tap 462 527\n";                // Edit on the device's row
    for (int i = 0; i < 16; ++i) script << (7.0 + 0.1 * i) << " key Backspace\n";
    script << "8.8 text @Ann|a[#1,2,3#]B\n"
           << "9.2 key Return\n"
           << "10.0 tap 270 120\n"                // Close
           << "11.0 tap 145 55\n";                // Unlock
    const fs::path input = data / "input.txt";
    {
        std::ofstream out(input);
        out << script.str();
    }
    const fs::path shown = data / "banner_shown.png", gone = data / "banner_gone.png";
    RunResult run = runGame({"--headless", "--seed", "7", "--scene", "scores", "--seconds", "18", "--data-dir",
                             data.string(), "--input", input.string(), "--screenshot", shown.string() + "@12.5",
                             "--screenshot", gone.string() + "@17.5", "--dump-prefs"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    auto values = dumpedPrefs(run.out);
    EXPECT_EQ(values["playernameValue"], "AnnaB") << run.out;
    const std::string log = run.out + run.err;
    EXPECT_NE(log.find("PlayerName: AnnaB"), std::string::npos) << log;
    EXPECT_NE(log.find("[ GameServices State: DisplayingLeaderboard ]"), std::string::npos);
    // The first demo achievement is complete in the progress string (under the device's key).
    bool progressed = false;
    for (const auto& [key, value] : values) progressed |= key.size() == 10 && value.rfind("1", 0) == 0;
    EXPECT_TRUE(progressed) << run.out;
    // The banner (a light yellow band at the top) is up 1.5 s after the tap and gone 6.5 s after.
    const std::array<int, 3> up = pixel(shown, 470, 105), down = pixel(gone, 470, 105);
    EXPECT_GT(up[0], 200);
    EXPECT_GT(up[1], 170);
    EXPECT_LT(down[0], 100);
    fs::remove_all(data);
}
