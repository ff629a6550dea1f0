// The rules page greets a new player when a table first opens, goes on its OK button, and stays
// away after that, also in a later run.
#include "support/boot_scene.h"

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
    ASSERT_TRUE(pageUp());
    tap("Shell/solitaireHelp/OkButton");
    EXPECT_FALSE(pageUp());
    EXPECT_EQ(prefs->getString("solitaireHelp", ""), "1");

    // A new run with the same preferences: the table opens without the page.
    runtime = std::make_unique<engine::Runtime>();
    boot();
    tap("Title/KlondikeButton");
    EXPECT_FALSE(pageUp());
    EXPECT_TRUE(active("Shell/Klondike"));
}

// The back key on the rules page pauses; the game under it is kept.
TEST_F(HelpInBootTest, TheBackKeyOnTheRulesPagePausesAndKeepsTheGame) {
    boot();
    tap("Title/KlondikeButton");
    ASSERT_TRUE(pageUp());
    pressBack();
    frames(30);
    EXPECT_TRUE(active("Shell/PauseDialog"));
    EXPECT_TRUE(active("Shell/Klondike"));
    EXPECT_FALSE(active("Title"));
}

}  // namespace
