// The log call's filter and line format, and the on-screen buffer with its keys.
#include "core/util.h"
#include "root_fixture.h"

namespace {

using T = Logging::_LogType;

int bit(T type) { return 1 << static_cast<int>(type); }

class LoggingTest : public RootTest {
protected:
    void start(bool onScreen = true, int mask = (1 << 18) - 1) {
        makeGame([&](Game& g) {
            g.m_LogSettings.m_OnScreen = onScreen;
            g.m_LogSettings.m_LogTypes = mask;
        });
        frame();
    }
    std::vector<std::string> labelsText() const {
        std::vector<std::string> out;
        for (const auto& l : render->lastLabels()) out.push_back(l.text);
        return out;
    }
    void hold(engine::Key key, bool down) { engine::Input::current().keyEvent(key, down); }
};

TEST_F(LoggingTest, ConsoleLineFormatAndFilter) {
    struct Case {
        int mask;
        T type;
        const char* text;
        const char* console;  // nullptr: nothing written
    };
    const Case cases[] = {
        {0, T::General, "hello", nullptr},
        {0, T::Error, "hello", nullptr},
        {bit(T::General), T::General, "hello", "[ General ] [ General ] hello"},
        {bit(T::General), T::Audio, "hello", nullptr},
        {bit(T::General), T::General, "an error here", "<color=red>[ General ] [ General ] an error here</color>"},
        {bit(T::Warning), T::Warning, "Error x", "<color=red>[ Warning ] [ Warning ] Error x</color>"},
        {bit(T::Warning), T::Warning, "x", "<color=yellow>[ Warning ] [ Warning ] x</color>"},
        {bit(T::Error), T::Error, "x", "<color=red>[ Error ] [ Error ] x</color>"},
        {bit(T::Editor), T::Editor, "x", "[ Editor ] [ Editor ] x"},
    };
    start(true, 0);
    for (const Case& c : cases) {
        game->m_LogSettings.m_LogTypes = c.mask;
        engine::Console::clearCaptured();
        Util::Log(this, c.text, nullptr, c.type);
        if (!c.console) {
            EXPECT_TRUE(engine::Console::captured().empty()) << c.text;
        } else {
            ASSERT_EQ(engine::Console::captured().size(), 1u) << c.text;
            EXPECT_EQ(engine::Console::captured()[0], c.console);
        }
    }
    // The master switch, and no root at all.
    game->m_LogSettings.m_Enabled = false;
    engine::Console::clearCaptured();
    Util::Log(nullptr, "x", nullptr, T::Editor);
    EXPECT_TRUE(engine::Console::captured().empty());
}

TEST_F(LoggingTest, NothingIsLoggedWithoutARoot) {
    Util::Log(nullptr, "x", nullptr, T::General);
    EXPECT_TRUE(engine::Console::captured().empty());
    EXPECT_TRUE(Logging::m_LogText.empty());
}

TEST_F(LoggingTest, OnScreenCopyCarriesTheTagOnceAndIsDrawnInSlots) {
    engine::Screen::setSize(1080, 1920);
    start();
    ASSERT_EQ(Logging::m_pLogs.size(), 96u) << "screen height / 20 line slots";
    EXPECT_EQ(Logging::m_pLogs[3].m_Rect, (engine::Rect{0, 63, 800, 16}));
    Util::Log(nullptr, "hello", nullptr, T::General);
    ASSERT_EQ(Logging::m_LogText.size(), 1u);
    EXPECT_EQ(Logging::m_LogText[0], "[ General ] hello");
    frame();
    auto texts = labelsText();
    EXPECT_NE(std::find(texts.begin(), texts.end(), "[ General ] hello"), texts.end());

    game->m_LogSettings.m_OnScreen = false;
    Util::Log(nullptr, "not kept", nullptr, T::General);
    EXPECT_EQ(Logging::m_LogText.size(), 1u);
}

TEST_F(LoggingTest, OffAtStartMakesNoSlotsButF1LaterStillCollects) {
    start(false);
    EXPECT_TRUE(Logging::m_pLogs.empty());
    hold(engine::Key::F1, true);
    frame();
    hold(engine::Key::F1, false);
    EXPECT_TRUE(game->m_LogSettings.m_OnScreen);
    Util::Log(nullptr, "kept", nullptr, T::General);
    frame();
    EXPECT_EQ(Logging::m_LogText.size(), 1u);
    auto texts = labelsText();
    EXPECT_EQ(std::find(texts.begin(), texts.end(), "[ General ] kept"), texts.end()) << "no slot to draw it in";
}

TEST_F(LoggingTest, EndOnAnEmptyBufferKeepsTheOffsetInRange) {
    start();
    hold(engine::Key::End, true);
    frame();
    frame();
    EXPECT_EQ(Logging::m_TextOffset, 0);
    hold(engine::Key::End, false);
    Util::Log(nullptr, "first", nullptr, T::General);
    frame();
    auto texts = labelsText();
    EXPECT_NE(std::find(texts.begin(), texts.end(), "[ General ] first"), texts.end());
}

TEST_F(LoggingTest, ScrollLockAndKeys) {
    start();  // 960 / 20 = 48 slots
    for (int i = 0; i < 50; ++i) Util::Log(nullptr, "line " + std::to_string(i), nullptr, T::General);
    EXPECT_EQ(Logging::m_TextOffset, 2) << "the newest line stays in the last slot";

    hold(engine::Key::Home, true);
    frame();
    EXPECT_TRUE(Logging::m_Locked);
    frame();  // still held: the repeat guard keeps the lock
    EXPECT_TRUE(Logging::m_Locked);
    hold(engine::Key::Home, false);
    frame();
    Util::Log(nullptr, "while locked", nullptr, T::General);
    EXPECT_EQ(Logging::m_TextOffset, 2);

    hold(engine::Key::PageUp, true);
    frames(5);
    hold(engine::Key::PageUp, false);
    EXPECT_EQ(Logging::m_TextOffset, 0) << "not below 0";
    hold(engine::Key::PageDown, true);
    frames(60);
    hold(engine::Key::PageDown, false);
    EXPECT_EQ(Logging::m_TextOffset, 51) << "not above the number of lines";
    hold(engine::Key::End, true);
    frame();
    hold(engine::Key::End, false);
    EXPECT_EQ(Logging::m_TextOffset, 50);

    frames(30);  // past the repeat guard
    hold(engine::Key::Home, true);
    frame();
    hold(engine::Key::Home, false);
    EXPECT_FALSE(Logging::m_Locked);
    EXPECT_EQ(Logging::m_TextOffset, 50) << "unlocking does not jump";
}

TEST_F(LoggingTest, TheBufferIsBounded) {
    start();
    for (std::size_t i = 0; i < Logging::kMaxLines + 25; ++i)
        Util::Log(nullptr, std::to_string(i), nullptr, T::General);
    EXPECT_EQ(Logging::m_LogText.size(), Logging::kMaxLines);
    EXPECT_EQ(Logging::m_LogText.front(), "[ General ] 25");
    EXPECT_EQ(Logging::m_LogText.back(), "[ General ] " + std::to_string(Logging::kMaxLines + 24));
    EXPECT_EQ(Logging::m_TextOffset, static_cast<int>(Logging::kMaxLines) - 48);
}

}  // namespace
