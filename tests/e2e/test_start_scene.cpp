// The executable's start: by default the first scene's splash brings up the main scene, and the
// main scene still starts alone; either way the title is up with its Klondike button drawn.
#include "run_game.h"
#include "support/help_seen.h"

#include "engine/image.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

TEST(StartScene, TheDefaultStartAndTheMainSceneAloneBothReachTheTitle) {
    const std::vector<std::vector<std::string>> starts = {{}, {"--scene", "start"}, {"--scene", "boot"}};
    for (const auto& start : starts) {
        const std::string label = start.empty() ? "default" : start[1];
        SCOPED_TRACE(label);
        const fs::path dir = fs::temp_directory_path() / ("cardgames-start-" + label + "-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        markHelpPagesSeen(dir / "data");
        const fs::path shot = dir / "title.png";
        std::vector<std::string> args{"--headless", "--seconds", "1", "--size", "540x960", "--data-dir",
                                      (dir / "data").string(), "--screenshot", shot.string()};
        args.insert(args.end(), start.begin(), start.end());
        RunResult r = runGame(args);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.out.find("<color=red>"), std::string::npos) << "no errors on the way: " << r.out.substr(0, 2000);
        auto img = engine::Image::load(shot.string());
        ASSERT_TRUE(img);
        // The Klondike button, 160 design units above the middle: 80 pixels at this size.
        const auto* px = &img->rgba[static_cast<std::size_t>(((480 - 80) * img->width + 270) * 4)];
        EXPECT_GT(px[1], 150) << "green channel of the Klondike button";
        EXPECT_LT(px[0], 150);
        fs::remove_all(dir);
    }
}
