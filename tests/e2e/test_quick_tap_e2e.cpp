// Scripted `tap`s (down, and up one frame later) through the executable: the title's Pyramid button
// opens the table and a tap on the pile draws a card onto the dealt heap, as a quick touch does.
#include "run_game.h"
#include "support/help_seen.h"

#include "engine/image.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// Near-white pixels in the box around the dealt heap (world (-100, -480) of the 1080 x 1920 design,
// screen (440, 480)): a face-up card there is mostly white, the empty outline on the felt is not.
int dealtHeapWhites(const engine::Image& img) {
    int n = 0;
    for (int row = 1440 - 60; row < 1440 + 60; ++row)
        for (int col = 440 - 40; col < 440 + 40; ++col) {
            const auto* p = &img.rgba[static_cast<std::size_t>((row * img.width + col) * 4)];
            if (p[0] >= 235 && p[1] >= 235 && p[2] >= 235) ++n;
        }
    return n;
}

TEST(QuickTapExecutable, ATapOnThePyramidPileDraws) {
    const fs::path dir = fs::temp_directory_path() / ("cardgames-quick-tap-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    markHelpPagesSeen(dir / "data");
    std::ofstream(dir / "input.txt") << "1.00 tap 540 980\n"   // the title's Pyramid button
                                        "3.00 tap 240 480\n";  // the pile
    const fs::path shot = dir / "end.png";
    const RunResult run = runGame({"--headless", "--seconds", "4", "--size", "1080x1920", "--seed", "5",
                                   "--data-dir", (dir / "data").string(), "--input", (dir / "input.txt").string(),
                                   "--screenshot", shot.string()});
    const auto img = engine::Image::load(shot.string());
    fs::remove_all(dir);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ASSERT_TRUE(img);
    ASSERT_EQ(img->width, 1080);
    EXPECT_GT(dealtHeapWhites(*img), 500) << "the pile's card has gone to the dealt heap";
}

}  // namespace
