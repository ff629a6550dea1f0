// The Pyramid and Clock tables end to end through the executable: open from the title with a
// scripted tap, draw, pair or place cards by held drags, pause and resume, then home. The deal is
// not read here, so the scripts sweep every target a card could go to; the screenshot shows what
// became of the table.
#include "run_game.h"
#include "support/help_seen.h"

#include "engine/image.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

struct Point {
    float x, y;
};

// World units of the 1080 x 1920 design to script pixels (origin bottom left).
std::string px(Point p) {
    char text[48];
    std::snprintf(text, sizeof text, "%d %d", static_cast<int>(std::lround(540 + p.x)), static_cast<int>(std::lround(960 + p.y)));
    return text;
}

class Script {
public:
    Script& at(float t, const std::string& what, Point p) {
        char time[16];
        std::snprintf(time, sizeof time, "%.2f ", t);
        text_ << time << what << ' ' << px(p) << '\n';
        return *this;
    }
    // A press long enough for the click areas to see both ends of it.
    float press(float t, Point p) {
        at(t, "down", p).at(t + 0.1f, "up", p);
        return t + 0.5f;
    }
    // Press, hold still until the card follows, then carry it over and lift it.
    float heldDrag(float t, Point from, Point to) {
        at(t, "down", from);
        at(t + 0.3f, "move", {from.x, from.y + 6});
        at(t + 0.4f, "move", {(from.x + to.x) / 2, (from.y + to.y) / 2});
        at(t + 0.5f, "move", to);
        at(t + 0.65f, "up", to);
        return t + 0.9f;
    }
    // Press and keep moving, so the card's own drag delay sees a swipe.
    float swipe(float t, Point from, Point to) {
        at(t, "down", from);
        at(t + 0.1f, "move", {from.x, from.y + 10});
        at(t + 0.25f, "move", {from.x, from.y + 25});
        at(t + 0.35f, "move", {(from.x + to.x) / 2, (from.y + to.y) / 2});
        at(t + 0.45f, "move", to);
        at(t + 0.6f, "up", to);
        return t + 1.5f;
    }
    // Pause and resume; with `home`, pause again and leave for the title.
    float pauseResume(float t, bool home) {
        const Point pause{450, 868}, resume{0, 30}, homeButton{0, -170};
        t = press(t, pause) + 0.5f;
        t = press(t, resume) + 0.5f;
        if (home) {
            t = press(t, pause) + 0.5f;
            t = press(t, homeButton) + 1.0f;
        }
        return t;
    }
    std::string str() const { return text_.str(); }

private:
    std::ostringstream text_;
};

const Point kPile{-300, -480}, kDealt{-100, -480}, kPaired{300, -480};
Point bottomRow(int j) { return {(j - 3) * 155.0f, -90}; }
Point dial(int i) {
    if (i == 12) return {0, 100};
    const double theta = (90.0 - 30.0 * (i + 1)) * 3.14159265358979 / 180.0;
    return {static_cast<float>(380 * std::cos(theta)), static_cast<float>(100 + 380 * std::sin(theta))};
}

// Every pile card of eight draws is carried over each bottom-row card and over the dealt heap.
std::string pyramidScript(bool home, float& end) {
    Script s;
    float t = s.press(1.0f, {0, 20});  // the title's Pyramid button
    t += 0.5f;
    for (int draw = 0; draw < 8; ++draw) {
        for (int j = 0; j < 7; ++j) t = s.heldDrag(t, kPile, {bottomRow(j).x, bottomRow(j).y - 40});
        t = s.heldDrag(t, kPile, kDealt);
        t = s.press(t, kPile);
    }
    end = s.pauseResume(t, home) + 0.5f;
    return s.str();
}

// The face-up card in the middle is swiped to every stack in turn; only its own takes it.
std::string clockScript(bool home, float& end) {
    Script s;
    float t = s.press(1.0f, {0, -120}) + 0.5f;  // the title's Clock button
    for (int i = 0; i < 13; ++i) t = s.swipe(t, dial(12), dial(i));
    end = s.pauseResume(t, home) + 0.5f;
    return s.str();
}

struct Played {
    RunResult result;
    engine::Image shot;
};

// One headless run from the title; PYRAMID_CLOCK_KEEP=1 keeps its folder (script, output, screenshot).
Played play(const std::string& name, const std::string& script, float seconds, int seed) {
    const fs::path dir = fs::temp_directory_path() / ("cardgames-" + name + "-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir / "input.txt") << script;
    markHelpPagesSeen(dir / "data");
    const fs::path shot = dir / "end.png";
    Played run;
    run.result = runGame({"--headless", "--seconds", std::to_string(seconds), "--size", "1080x1920", "--seed",
                          std::to_string(seed), "--data-dir", (dir / "data").string(), "--input",
                          (dir / "input.txt").string(), "--screenshot", shot.string()});
    if (auto img = engine::Image::load(shot.string())) run.shot = *img;
    if (std::getenv("PYRAMID_CLOCK_KEEP")) std::ofstream(dir / "out.txt") << run.result.out << run.result.err;
    else fs::remove_all(dir);
    return run;
}

// Near-white pixels in a box around a world point: a card's face is mostly white, its back, an
// empty outline and the felt are not.
int whites(const engine::Image& img, Point c, int rx, int ry) {
    int n = 0;
    for (int y = static_cast<int>(c.y) - ry; y < static_cast<int>(c.y) + ry; ++y)
        for (int x = static_cast<int>(c.x) - rx; x < static_cast<int>(c.x) + rx; ++x) {
            const int col = x + 540, row = 960 - y;
            if (col < 0 || row < 0 || col >= img.width || row >= img.height) continue;
            const auto* p = &img.rgba[static_cast<std::size_t>((row * img.width + col) * 4)];
            if (p[0] >= 235 && p[1] >= 235 && p[2] >= 235) ++n;
        }
    return n;
}
// A Clock card shows its face rather than its blue back: most of the box around its centre is not
// blue (picture cards have little white).
bool faceShows(const engine::Image& img, Point c) {
    int notBlue = 0;
    for (int y = static_cast<int>(c.y) - 25; y < static_cast<int>(c.y) + 25; ++y)
        for (int x = static_cast<int>(c.x) - 25; x < static_cast<int>(c.x) + 25; ++x) {
            const auto* p = &img.rgba[static_cast<std::size_t>(((960 - y) * img.width + x + 540) * 4)];
            if (p[2] < p[0] + 40) ++notBlue;
        }
    return notBlue > 1500;
}

// The first arrival's suit icon of a stack: red or near black where the felt is green.
// The first tally icon of a stack sits at (-25, -40) from its count.
bool suitIconShows(const engine::Image& img, int stack) {
    Point info{0, -50};
    if (stack < 12) {
        const double theta = (90.0 - 30.0 * (stack + 1)) * 3.14159265358979 / 180.0;
        info = {static_cast<float>(488 * std::cos(theta)), static_cast<float>(100 + 525 * std::sin(theta) + 16)};
    }
    const int col = static_cast<int>(std::lround(info.x - 25)) + 540, row = 960 - static_cast<int>(std::lround(info.y - 40));
    const auto* p = &img.rgba[static_cast<std::size_t>((row * img.width + col) * 4)];
    return p[0] > p[1] + 60 || std::max({p[0], p[1], p[2]}) < 60;
}

int countLines(const std::string& text, const std::string& needle) {
    int n = 0;
    for (std::size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++n;
    return n;
}

bool greenButtonAt(const engine::Image& img, Point p) {
    const auto* px = &img.rgba[static_cast<std::size_t>(((960 - static_cast<int>(p.y)) * img.width + 540 + static_cast<int>(p.x)) * 4)];
    return px[1] > 150 && px[0] < 150;
}

TEST(PyramidClockExecutable, PyramidOpensDrawsPairsByDragPausesAndGoesHome) {
    float seconds = 0;
    const std::string script = pyramidScript(false, seconds);
    Played table = play("pyramid", script, seconds, 7);
    ASSERT_EQ(table.result.exitCode, 0) << table.result.err;
    EXPECT_EQ(countLines(table.result.out, "<color=red>"), 0) << table.result.out.substr(0, 2000);
    ASSERT_EQ(table.shot.width, 1080);
    // The bottom row has lost cards to pairs (only a pair takes one), the paired heap holds them and
    // the draws have put a card on the dealt heap.
    int bottom = 0;
    for (int j = 0; j < 7; ++j) bottom += whites(table.shot, {bottomRow(j).x, bottomRow(j).y - 50}, 40, 15) > 100 ? 1 : 0;
    EXPECT_LT(bottom, 7) << "a drag paired a pile card with a bottom-row card";
    EXPECT_GT(whites(table.shot, kPaired, 40, 60), 500) << "the paired heap shows its top";
    EXPECT_GT(whites(table.shot, kDealt, 40, 60), 500) << "the dealt heap shows its top";

    float homeSeconds = 0;
    const std::string homeScript = pyramidScript(true, homeSeconds);
    Played home = play("pyramid-home", homeScript, homeSeconds, 7);
    ASSERT_EQ(home.result.exitCode, 0) << home.result.err;
    ASSERT_EQ(home.shot.width, 1080);
    EXPECT_TRUE(greenButtonAt(home.shot, {-180, 20})) << "back on the title with its Pyramid button";
    EXPECT_EQ(whites(home.shot, kPile, 40, 60), 0) << "the table's cards have gone with it";
}

TEST(PyramidClockExecutable, ClockOpensPlacesTheFaceUpCardByDragPausesAndGoesHome) {
    float seconds = 0;
    const std::string script = clockScript(false, seconds);
    Played table = play("clock", script, seconds, 5);
    ASSERT_EQ(table.result.exitCode, 0) << table.result.err;
    EXPECT_EQ(countLines(table.result.out, "<color=red>"), 0) << table.result.out.substr(0, 2000);
    EXPECT_GE(countLines(table.result.out, "[ HideAllAnims ]"), 52) << "the deal hides every card's effects";
    ASSERT_EQ(table.shot.width, 1080);
    // The middle card went under its own stack, whose next card turned up, and that stack shows the
    // suit that arrived: one face and one suit icon, at the same stack, whatever the deal.
    int faces = 0, icons = 0, faceAt = -1, iconAt = -1;
    for (int i = 0; i < 13; ++i) {
        if (faceShows(table.shot, dial(i))) ++faces, faceAt = i;
        if (suitIconShows(table.shot, i)) ++icons, iconAt = i;
    }
    EXPECT_EQ(faces, 1);
    EXPECT_EQ(icons, 1);
    EXPECT_EQ(faceAt, iconAt);

    float homeSeconds = 0;
    const std::string homeScript = clockScript(true, homeSeconds);
    Played home = play("clock-home", homeScript, homeSeconds, 5);
    ASSERT_EQ(home.result.exitCode, 0) << home.result.err;
    ASSERT_EQ(home.shot.width, 1080);
    EXPECT_TRUE(greenButtonAt(home.shot, {-180, -120})) << "back on the title with its Clock button";
}

}  // namespace
