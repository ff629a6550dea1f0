// The rules page greets a new player when a table first opens, goes on its OK button, and stays
// away after that, also in a later run.
#include "support/boot_scene.h"

#include "cards/klondike.h"
#include "core/click_lists.h"

namespace {

// A new player: the help pages are not marked as seen.
class HelpInBootTest : public BootSceneTest {
protected:
    HelpInBootTest() : BootSceneTest({.helpPagesSeen = false, .bootInSetUp = false}) {}
    bool pageUp() { return runtime->find("Shell/solitaireHelp")->activeSelf(); }
};

TEST_F(HelpInBootTest, TheKlondikeRulesShowOnceAndCloseOnOk) {
    boot();
    tap("Title/KlondikeButton");
    tap("Shell/howToPlay1/OkButton");
    ASSERT_TRUE(pageUp());
    tap("Shell/solitaireHelp/OkButton");
    EXPECT_FALSE(pageUp());
    EXPECT_EQ(prefs->getString("solitaireHelp", ""), "1");

    // A new run with the same preferences: the table opens without the page.
    runtime = std::make_unique<engine::Runtime>();
    boot();
    tap("Title/KlondikeButton");
    EXPECT_FALSE(pageUp());
    EXPECT_FALSE(active("Shell/howToPlay1"));
    EXPECT_TRUE(active("Shell/Klondike"));
}

// A new player opening a table meets the general page, then the table's rules. The back key takes
// the pages away one at a time and only then pauses; the game is kept.
TEST_F(HelpInBootTest, TheBackKeyClosesTheRulesPagesBeforeItPauses) {
    boot();
    tap("Title/KlondikeButton");
    ASSERT_TRUE(active("Shell/howToPlay1"));
    EXPECT_FALSE(pageUp()) << "the table's rules wait for the general page";
    const auto* klondike = runtime->find("Shell/Klondike")->getComponent<CSolitaire>();
    frames(150);
    EXPECT_EQ(klondike->m_GameTime, 0.0f) << "the clock waits while the player reads the rules";

    pressBack();
    frames(30);
    EXPECT_FALSE(active("Shell/howToPlay1"));
    EXPECT_TRUE(pageUp());
    EXPECT_FALSE(active("Shell/PauseDialog"));
    EXPECT_FALSE(runtime->find("Lists/Hud")->getComponent<CGenericClickList>()->m_Enable)
        << "the HUD stays held off while a page is still up";

    pressBack();
    frames(30);
    EXPECT_FALSE(pageUp());
    EXPECT_FALSE(active("Shell/PauseDialog"));
    EXPECT_TRUE(runtime->find("Lists/Hud")->getComponent<CGenericClickList>()->m_Enable);
    EXPECT_GT(klondike->m_GameTime, 0.0f) << "and runs once the pages are gone";

    pressBack();
    frames(30);
    EXPECT_TRUE(active("Shell/PauseDialog"));
    EXPECT_TRUE(active("Shell/Klondike"));
    EXPECT_FALSE(active("Title"));
}

// The HUD's information button forgets every seen flag and shows the general page and the rules of
// the table in play again; the other tables' pages greet the player again when they open.
TEST_F(HelpInBootTest, TheInformationButtonShowsTheRulesAgain) {
    markHelpPagesSeen(*prefs);
    boot();
    tap("Title/MemoryButton");
    frames(20);
    ASSERT_FALSE(active("Shell/howToPlay1"));
    ASSERT_FALSE(active("Shell/memoryHelp"));
    ASSERT_TRUE(active("Shell/HUD/InformationButton"));

    tap("Shell/HUD/InformationButton");
    EXPECT_TRUE(active("Shell/howToPlay1"));
    EXPECT_FALSE(prefs->hasKey("solitaireHelp"));
    EXPECT_FALSE(prefs->hasKey("memoryHelp"));

    tap("Shell/howToPlay1/OkButton");
    EXPECT_FALSE(active("Shell/howToPlay1"));
    EXPECT_TRUE(active("Shell/memoryHelp"));
    EXPECT_FALSE(active("Shell/solitaireHelp")) << "only the table in play";
    EXPECT_EQ(prefs->getString("memoryHelp", ""), "1");
    tap("Shell/memoryHelp/OkButton");
    EXPECT_FALSE(active("Shell/howToPlay1"));
    EXPECT_FALSE(active("Shell/memoryHelp"));
}

}  // namespace
