// Scripted input: parsing, and the frames on which fed events show in the input snapshot.
#include "engine/input_script.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace engine {
namespace {

InputScript parsed(std::string_view text) {
    std::string error;
    InputScript script = InputScript::parse(text, error);
    EXPECT_EQ(error, "") << text;
    return script;
}

// Runs frames of `step` seconds, the clock summed as the loop sums it, and calls `check` after
// each frame's snapshot.
template <typename Check>
void run(InputScript& script, Input& input, double step, int frames, Check check) {
    double now = 0;
    for (int frame = 0; frame < frames; ++frame) {
        ScriptEvents events;
        script.feed(now, input, events);
        input.beginFrame(now);
        check(frame, events);
        now += step;
    }
}

TEST(InputScript, TapBeginsOnItsFrameAndEndsOnTheNext) {
    InputScript script = parsed("# a tap\n\n0.5 tap 540 960\n");
    Input input;
    run(script, input, 0.02, 30, [&](int frame, const ScriptEvents&) {
        if (frame < 25) {
            EXPECT_EQ(input.touchCount(), 0) << frame;
        } else if (frame == 25) {  // 25 x 0.02 summed lands a hair off 0.5
            ASSERT_EQ(input.touchCount(), 1);
            EXPECT_EQ(input.touch(0).phase, TouchPhase::Began);
            EXPECT_EQ(input.touch(0).position, (Vec2{540, 960}));
            EXPECT_TRUE(input.mouseButtonDown(0));
        } else if (frame == 26) {
            ASSERT_EQ(input.touchCount(), 1);
            EXPECT_EQ(input.touch(0).phase, TouchPhase::Ended);
            EXPECT_TRUE(input.mouseButtonUp(0));
        } else {
            EXPECT_EQ(input.touchCount(), 0) << frame;
        }
    });
    EXPECT_TRUE(script.finished());
}

TEST(InputScript, DragInterpolatesThenLifts) {
    InputScript script = parsed("1.0 drag 100 200 400 900 0.5 3");
    Input input;
    std::vector<std::pair<TouchPhase, Vec2>> seen;
    run(script, input, 0.1, 20, [&](int, const ScriptEvents&) {
        for (const Touch& t : input.touches()) {
            EXPECT_EQ(t.fingerId, 3);
            seen.emplace_back(t.phase, t.position);
        }
    });
    ASSERT_EQ(seen.size(), 7u);  // down at 1.0, moves at 1.1 .. 1.5, up at 1.6
    EXPECT_EQ(seen[0].first, TouchPhase::Began);
    EXPECT_EQ(seen[0].second, (Vec2{100, 200}));
    for (int i = 1; i <= 5; ++i) {
        EXPECT_EQ(seen[static_cast<std::size_t>(i)].first, TouchPhase::Moved) << i;
        EXPECT_NEAR(seen[static_cast<std::size_t>(i)].second.x, 100 + 300 * i / 5.0f, 1e-2f) << i;
        EXPECT_NEAR(seen[static_cast<std::size_t>(i)].second.y, 200 + 700 * i / 5.0f, 1e-2f) << i;
    }
    EXPECT_EQ(seen[6].first, TouchPhase::Ended);
    EXPECT_EQ(seen[6].second, (Vec2{400, 900}));
    EXPECT_TRUE(script.finished());
    EXPECT_FALSE(input.mouseButton(0)) << "only finger 0 drives the mouse";
}

TEST(InputScript, KeysTextAndWindowRequests) {
    InputScript script = parsed(
        "0 key Escape\n"
        "0.1 keydown home\n"
        "0.3 keyup HOME\n"
        "0.2 text hello  world\n"
        "0.2 text !\n"
        "0.4 focus 0\n"
        "0.4 resize 1000 800\n"
        "0.5 focus 1\n"
        "0.6 quit\n");
    Input input;
    std::vector<std::string> log;
    run(script, input, 0.1, 8, [&](int frame, const ScriptEvents& events) {
        std::string line = std::to_string(frame) + ":";
        if (input.keyDown(Key::Escape)) line += " esc-down";
        if (input.keyUp(Key::Escape)) line += " esc-up";
        if (input.key(Key::Home)) line += " home-held";
        if (!input.textTyped().empty()) line += " text[" + input.textTyped() + "]";
        if (events.focus) line += *events.focus ? " focus-gained" : " focus-lost";
        if (events.resized) line += " resize " + std::to_string(events.resized->first) + "x" +
                                    std::to_string(events.resized->second);
        if (events.quit) line += " quit";
        log.push_back(line);
    });
    const std::vector<std::string> expected = {
        "0: esc-down", "1: esc-up home-held", "2: home-held text[hello  world!]", "3:",
        "4: focus-lost resize 1000x800", "5: focus-gained", "6: quit", "7:"};
    EXPECT_EQ(log, expected);
    EXPECT_TRUE(script.finished());
}

TEST(InputScript, BadLinesNameTheLine) {
    struct Case {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {"1 tapp 1 2", "line 1: unknown command 'tapp'"},
        {"0 tap 1 2\n\n# fine\nsoon tap 1 2", "line 4: the time must be"},
        {"-1 quit", "line 1: the time"},
        {"nan quit", "line 1: the time"},
        {"1", "line 1: a command must follow"},
        {"1 tap 1", "line 1: tap takes x y [finger]"},
        {"1 tap 1 2 10", "line 1: the finger must be 0 to 9"},
        {"1 move 1 2,5", "line 1: '2,5' is not a number"},
        {"1 drag 1 2 3 4", "line 1: drag takes"},
        {"1 drag 1 2 3 4 -1", "line 1: a drag's duration"},
        {"1 key Foo", "line 1: unknown key 'Foo'"},
        {"1 key", "line 1: key takes one key name"},
        {"1 text", "line 1: text needs"},
        {"1 focus 2", "line 1: focus takes"},
        {"1 quit now", "line 1: quit takes no arguments"},
        {"1 resize 0 10", "line 1: resize takes"},
        {"1 resize 10.5 10", "line 1: resize takes"},
        {"1 resize 8193 10", "line 1: resize takes a width and a height in whole pixels, from 1 to 8192"},
        {"1 resize 10 2000000000", "line 1: resize takes"},
    };
    for (const Case& c : cases) {
        std::string error;
        InputScript script = InputScript::parse(c.text, error);
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.text << " -> " << error;
        EXPECT_EQ(script.size(), 0u) << c.text;
    }
}

TEST(InputScript, LoadReadsAFileAndReportsItsErrors) {
    auto path = std::filesystem::temp_directory_path() / "input_script_test.txt";
    std::string error;
    {
        std::ofstream out(path);
        out << "0.5 tap 10 20\r\n1 quit\r\n";
    }
    auto script = InputScript::load(path.string(), error);
    ASSERT_TRUE(script) << error;
    EXPECT_EQ(script->size(), 2u);
    {
        std::ofstream out(path);
        out << "0.5 tap 10 20\n1 jump\n";
    }
    EXPECT_FALSE(InputScript::load(path.string(), error));
    EXPECT_EQ(error, "line 2: unknown command 'jump'");
    std::filesystem::remove(path);
    EXPECT_FALSE(InputScript::load(path.string(), error));
    EXPECT_EQ(error, "cannot read the file");
    // A folder cannot be read as text, and a device may never end.
    for (const char* notAFile : {"/tmp", "/dev/zero"}) {
        EXPECT_FALSE(InputScript::load(notAFile, error));
        EXPECT_EQ(error, "not a regular file") << notAFile;
    }
}

}  // namespace
}  // namespace engine
