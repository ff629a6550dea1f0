// The executable, headless, on a small scene wired only through scene data: a round sprite fades
// on, its fade-in list starts a slide to the right, the slide's finish list fades it off, and the
// fade-out list switches the star above it off. Screenshots at four moments show each phase.
#include "engine/image.h"
#include "support/run_game.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

int runQuietly(std::vector<std::string> args) { return runGame(args).exitCode; }

class ShowcaseRun : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("cardgames-modifiers-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // The screen after `seconds` of exact 1/64 s steps.
    std::optional<engine::Image> shotAt(const std::string& seconds) {
        const fs::path shot = dir / ("shot_" + seconds + ".png");
        const int rc = runQuietly({"--headless", "--assets", std::string(CARDGAMES_TEST_FIXTURES) + "/modifiers",
                                   "--scene", "modifier_showcase", "--size", "540x960", "--fixed-step", "0.015625",
                                   "--seconds", "2.5", "--data-dir", (dir / "data").string(), "--screenshot",
                                   shot.string() + "@" + seconds});
        if (rc != 0) return std::nullopt;
        return engine::Image::load(shot.string());
    }

    fs::path dir;
};

std::array<int, 4> pixel(const engine::Image& img, int x, int y) {
    const auto* p = &img.rgba[static_cast<std::size_t>((y * img.width + x) * 4)];
    return {p[0], p[1], p[2], p[3]};
}

// One world unit is one pixel here and the world origin is the screen's centre (270, 480).
constexpr int kRow = 480;
constexpr int kStartX = 270 - 150;  // where the sprite stands
constexpr int kEndX = 270 + 150;    // where the slide ends
constexpr int kStarX = 270, kStarY = 480 - 295;

bool black(const std::array<int, 4>& p) { return p[0] < 8 && p[1] < 8 && p[2] < 8; }

TEST_F(ShowcaseRun, SpriteFadesOnSlidesFadesOffAndSwitchesTheStarOff) {
    const auto fadingOn = shotAt("0.25");
    const auto sliding = shotAt("1");
    const auto fadingOff = shotAt("1.75");
    const auto done = shotAt("2.5");
    ASSERT_TRUE(fadingOn && sliding && fadingOff && done);

    // Half way through the slide (the move started when the fade on ended, at 0.5 s) the sprite
    // is near the centre at full alpha; that colour is the reference for the fades.
    const auto full = pixel(*sliding, 275, kRow);
    ASSERT_GT(full[2], 150) << "the blue sprite at full alpha";
    EXPECT_TRUE(black(pixel(*sliding, kStartX - 40, kRow))) << "it has left its start";
    EXPECT_FALSE(black(pixel(*sliding, kStarX, kStarY))) << "the star is on";

    // 0.25 s: at its start, half way through a fade on of 0.5 s, so about half the colour over black.
    const auto half = pixel(*fadingOn, kStartX, kRow);
    EXPECT_NEAR(half[2], full[2] * 0.5, 4);
    EXPECT_TRUE(black(pixel(*fadingOn, kEndX, kRow)));

    // 1.75 s: at the end of the slide, a little past half way through the fade off.
    const auto fading = pixel(*fadingOff, kEndX, kRow);
    EXPECT_NEAR(fading[2], full[2] * 0.47, 4);
    EXPECT_TRUE(black(pixel(*fadingOff, 275, kRow)));
    EXPECT_FALSE(black(pixel(*fadingOff, kStarX, kStarY))) << "the star waits for the fade off";

    // 2.5 s: the sprite is transparent and the fade-out list has switched the star off.
    EXPECT_TRUE(black(pixel(*done, kEndX, kRow)));
    EXPECT_TRUE(black(pixel(*done, kStarX, kStarY)));
}

}  // namespace
