// Each extras scene played through the executable with a scripted finger, as a player would:
// what the log, the stored preferences, the data folder and the picture show afterwards.
#include "engine/image.h"
#include "support/run_game.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

class SceneRun : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("extras-scenes-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir / "data");
    }
    void TearDown() override { fs::remove_all(dir); }

    // Runs the scene headless at 540 x 960 with the script; extra flags follow.
    RunResult play(const std::string& scene, double seconds, const std::string& script,
                   std::vector<std::string> extra = {}) {
        std::ofstream(dir / "input.txt") << script;
        std::vector<std::string> args{"--headless", "--scene", scene, "--seconds", std::to_string(seconds),
                                      "--input", (dir / "input.txt").string(), "--data-dir", (dir / "data").string(),
                                      "--seed", "3"};
        args.insert(args.end(), extra.begin(), extra.end());
        RunResult r = runGame(args);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        return r;
    }
    // The colour at a screen point (pixels from the bottom left) of a 540 x 960 screenshot.
    static std::array<int, 3> colourAt(const engine::Image& image, int x, int y) {
        const std::size_t at = (static_cast<std::size_t>(image.height - 1 - y) * static_cast<std::size_t>(image.width) +
                                static_cast<std::size_t>(x)) * 4;
        return {image.rgba[at], image.rgba[at + 1], image.rgba[at + 2]};
    }
    fs::path dir;
};

// Buttons of the bank scene, in screen pixels: Win 5, Stake, Collect.
constexpr const char* kBankTaps = "0.5 tap 270 380\n1.0 tap 270 295\n1.5 tap 270 210\n";

TEST_F(SceneRun, BankButtonsChangeTheStoredAmountsAndTheyStandAtTheNextRun) {
    RunResult first = play("bank", 2.5, kBankTaps, {"--dump-prefs"});
    EXPECT_NE(first.out.find("currency.Coin=95,6,10"), std::string::npos) << first.out;
    RunResult second = play("bank", 0.5, "", {"--dump-prefs"});
    EXPECT_NE(second.out.find("currency.Coin=95,6,10"), std::string::npos) << "read back, not reset: " << second.out;
}

TEST_F(SceneRun, PromotionRowOpensItsStorePage) {
    RunResult r = play("promo", 1.5, "1.0 tap 270 715\n1.2 tap 270 20\n");
    EXPECT_NE(r.out.find("[ open link ] https://play.google.com/store/apps/details?id=com.example."), std::string::npos)
        << r.out;
    EXPECT_EQ(r.out.find("rain"), std::string::npos) << "the switched-off app is never offered";
}

TEST_F(SceneRun, OrbitTapsRayCastOntoTheShapesAndADragPans) {
    const std::string shot = (dir / "orbit.png").string();
    RunResult r = play("orbit", 2.5, "0.3 tap 410 450\n0.6 tap 185 580\n0.9 tap 270 150\n1.2 drag 270 200 100 260 0.6\n",
                       {"--screenshot", (dir / "before.png").string() + "@1.1", "--screenshot", shot});
    for (const char* line : {"[ scene ] Red box clicked", "[ scene ] Red box released", "[ scene ] Blue box clicked"})
        EXPECT_NE(r.out.find(line), std::string::npos) << line << "\n" << r.out;
    EXPECT_EQ(r.out.find("Gem"), std::string::npos) << "the floor tap hits nothing";
    auto before = engine::Image::load((dir / "before.png").string());
    auto after = engine::Image::load(shot);
    ASSERT_TRUE(before && after);
    // The red box's face stands at (410, 450) before the drag; the drag carries the floor left.
    const auto red = colourAt(*before, 410, 450);
    EXPECT_GT(red[0], red[1] + 40) << "red before";
    const auto moved = colourAt(*after, 410, 450);
    EXPECT_LT(moved[0], moved[1]) << "no longer red after the pan";
}

TEST_F(SceneRun, ChatSaysSharesAndKeepsTheShareInTheDataFolder) {
    RunResult r = play("chat", 3, "0.5 tap 395 760\n0.8 tap 395 760\n1.1 tap 395 610\n2.0 tap 395 535\n");
    EXPECT_NE(r.out.find("[ share ] ShareScreenshotAndText kept in"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("[ share ] ShareText kept in"), std::string::npos) << r.out;
    auto picture = engine::Image::load((dir / "data" / "screenshot.png").string());
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->width, 540);
    std::ifstream shared(dir / "data" / "shared.txt");
    std::string operation, text;
    std::getline(shared, operation);
    std::getline(shared, text);
    EXPECT_EQ(operation, "ShareText");
    EXPECT_EQ(text, "Come and play the card games with me https://example.com/cardgames");
}

TEST_F(SceneRun, AStickSteersItsShipAndThePanMovesTheMap) {
    const std::string sticks = (dir / "sticks.png").string(), pan = (dir / "pan.png").string();
    // The ship starts at (145, 430); a drag up and right by (80, 120) carries it along (its colour is
    // read below its label).
    play("sticks", 1.2, "0.3 down 120 300\n0.5 move 140 330\n0.7 move 170 380\n0.9 move 200 420\n",
         {"--screenshot", sticks});
    auto steered = engine::Image::load(sticks);
    ASSERT_TRUE(steered);
    auto orange = [](std::array<int, 3> c) { return c[0] > c[1] + 30 && c[1] > c[2] + 30; };
    EXPECT_FALSE(orange(colourAt(*steered, 145, 410))) << "the ship left its place";
    EXPECT_TRUE(orange(colourAt(*steered, 225, 530))) << "and stands up and to the right";

    // Pan mode, then a drag: the map's gap between two columns of tiles moves with the finger.
    play("sticks", 1.5, "0.3 tap 270 60\n0.6 drag 270 500 420 500 0.5\n", {"--screenshot", pan});
    auto panned = engine::Image::load(pan);
    ASSERT_TRUE(panned);
    auto gap = [](std::array<int, 3> c) { return c[0] < 40 && c[1] < 45; };
    EXPECT_TRUE(gap(colourAt(*panned, 420, 700))) << "the gap at x 270 moved 150 pixels right";
    EXPECT_FALSE(gap(colourAt(*panned, 270, 700)));
}

}  // namespace
