// The in-game shell in the boot scene: the countdown that starts a game, the score lozenges with
// their multiplier badge, and the back key over an end-of-game dialog.
#include "support/boot_scene.h"

#include "cards/card.h"
#include "cards/deck.h"
#include "graphics/sprite.h"
#include "cards/klondike.h"
#include "core/click_lists.h"
#include "graphics/bitmap_font.h"
#include "shell/game_manager.h"
#include "shell/shell.h"
#include "widgets/settings_controls.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Suit = CDeckOfCards::_Symbol;

class ShellInBootTest : public BootSceneTest {
protected:
    ShellInBootTest() : BootSceneTest({.tap = kQuickTapBriefSettle}) {}

    bool listOn(const std::string& name) {
        return runtime->find("Lists/" + name)->getComponent<CGenericClickList>()->m_Enable;
    }
    // The lozenges of a pool now on screen.
    std::vector<engine::SceneObject*> shownLozenges(const std::string& prefix) {
        std::vector<engine::SceneObject*> out;
        for (int i = 0; i < 8; ++i)
            if (engine::SceneObject* o = runtime->find("Managers/Pools/" + prefix + "/" + prefix + "_" + std::to_string(i)))
                if (o->activeSelf()) out.push_back(o);
        return out;
    }
    static std::string label(engine::SceneObject* o, const std::string& child) {
        engine::SceneObject* c = o->find(child);
        return c ? c->getComponent<CBaseBitmapFont>()->DefaultText() : "";
    }
};

// The countdown runs when a table's button is pressed: it hides itself within the same activation,
// puts the hub in play and leaves the HUD and shell lists on.
TEST_F(ShellInBootTest, TheCountdownStartsTheGameAndHidesAtOnce) {
    CGameManager* hub = CGameManager::Instance();
    ASSERT_TRUE(hub);
    ASSERT_EQ(hub->m_State, CGameManager::_State::Title);
    runtime->find("Lists/Hud")->getComponent<CGenericClickList>()->Enable("0");
    runtime->find("Countdown")->setActive(true);
    EXPECT_FALSE(runtime->find("Countdown")->activeSelf());
    EXPECT_EQ(hub->m_State, CGameManager::_State::InGame);
    EXPECT_TRUE(listOn("Hud"));
    EXPECT_TRUE(listOn("Main"));

    // Through the title's button, the game opens in play.
    hub->m_State = CGameManager::_State::Title;
    tap("Title/PyramidButton");
    EXPECT_EQ(hub->m_State, CGameManager::_State::InGame);
    EXPECT_FALSE(runtime->find("Countdown")->activeSelf());
    EXPECT_TRUE(active("Shell/Pyramid"));
}

// A waste card played to a column raises a lozenge with its points where it lands; played again
// while the bonus runs, the bonus lozenge shows the multiplier on its badge.
TEST_F(ShellInBootTest, KlondikeScoresRiseAsLozengesWithTheMultiplierBadge) {
    tap("Title/KlondikeButton");
    frames(20);
    auto* klondike = runtime->find("Shell/Klondike")->getComponent<CSolitaire>();
    auto* deck = runtime->find("CardManager")->getComponent<CDeckOfCards>();
    auto card = [&](int value, Suit suit) {
        return klondike::Card{value, suit, deck->GetCardArrayId(deck->GetCard(value, suit)), true};
    };
    klondike::Board board = klondike->Board();
    for (auto& pile : board.foundations) pile.clear();
    for (auto& column : board.columns) column.clear();
    board.waste.clear();
    board.wasteShown = 0;
    board.columns[0].push_back(card(9, Suit::Heart));
    board.stock = {card(7, Suit::Diamond), card(8, Suit::Spade)};  // drawn from the back
    for (auto& c : board.stock) c.faceUp = false;
    deck->HideAllCards();
    klondike->SetBoard(board);
    prefs->setString("cardsToDeal", "0");
    frame();

    tap("Shell/Klondike/Stock");
    tap("Shell/Klondike/WasteHit");
    frames(10);
    auto plain = shownLozenges("scoreLozenge");
    ASSERT_EQ(plain.size(), 1u);
    EXPECT_EQ(label(plain[0], "Value"), "+8");
    EXPECT_TRUE(shownLozenges("scoreLozengeBonus").empty()) << "no bonus on the first waste move";

    tap("Shell/Klondike/Stock");
    const int before = klondike->m_Score;
    tap("Shell/Klondike/WasteHit");
    frames(5);
    auto bonus = shownLozenges("scoreLozengeBonus");
    ASSERT_EQ(bonus.size(), 1u);
    EXPECT_GE(klondike->m_Score - before, 14) << "trunc(2.x * 7)";
    EXPECT_EQ(label(bonus[0], "Value"), "+" + std::to_string(klondike->m_Score - before));
    engine::SceneObject* badge = bonus[0]->find("Badge");
    ASSERT_TRUE(badge);
    EXPECT_TRUE(badge->activeSelf());
    EXPECT_EQ(label(badge, "Label"), "x2");

    // The lozenges go by themselves and are free again.
    frames(120);
    EXPECT_TRUE(shownLozenges("scoreLozenge").empty());
    EXPECT_TRUE(shownLozenges("scoreLozengeBonus").empty());
}

// An end-of-game dialog shows the score, moves and time; the back key over it does what its Home
// button does and opens no pause dialog.
TEST_F(ShellInBootTest, TheBackKeyOverAnEndOfGameDialogGoesHome) {
    tap("Title/KlondikeButton");
    frames(20);
    runtime->find("Shell/WonDialog")->setActive(true);
    frames(30);
    // The dialog repeats the game's result from the table's own labels.
    EXPECT_EQ(label(runtime->find("Shell/WonDialog"), "Summary").rfind("Score 00000   Moves 00000   Time 0m 0", 0), 0u);
    pressBack();
    frames(60);
    EXPECT_FALSE(active("Shell/PauseDialog"));
    EXPECT_FALSE(active("Shell/WonDialog"));
    EXPECT_TRUE(active("Title"));
}

// The back key over the in-game settings closes them and leaves the game running.
TEST_F(ShellInBootTest, TheBackKeyClosesTheInGameSettings) {
    tap("Title/ClockButton");
    frames(20);
    tap("Shell/HUD/SettingsButton");
    ASSERT_TRUE(active("Shell/SettingsDialog"));
    pressBack();
    frames(30);
    EXPECT_FALSE(active("Shell/SettingsDialog"));
    EXPECT_FALSE(active("Shell/PauseDialog"));
    EXPECT_TRUE(active("Shell/Clock"));
}

// A card front picked in the title's settings is stored, marked in both dialogs and worn by the cards
// of the next deal; picked over a table, the cards on it take it at once.
TEST_F(ShellInBootTest, TheCardFrontChoiceIsStoredMarkedAndWorn) {
    tap("Title/SettingsButton");
    ASSERT_TRUE(active("TitleSettings"));
    EXPECT_TRUE(active("TitleSettings/Fronts/Front0/Mark"));
    tap("TitleSettings/Fronts/Front2");
    EXPECT_EQ(prefs->getString("cardFrontId", ""), "2");
    EXPECT_TRUE(active("TitleSettings/Fronts/Front2/Mark"));
    EXPECT_FALSE(active("TitleSettings/Fronts/Front0/Mark"));
    tap("TitleSettings/DoneButton");
    frames(30);

    auto faceColour = [&] {
        auto* deck = runtime->find("CardManager")->getComponent<CDeckOfCards>();
        return deck->m_Cards[0]->m_Face->m_ColourAndMaterial.m_Colour;
    };
    tap("Title/KlondikeButton");
    frames(20);
    const engine::Color blue = CCard::FrontTint(2);
    EXPECT_EQ(faceColour().r, blue.r);
    EXPECT_EQ(faceColour().b, blue.b);

    tap("Shell/HUD/SettingsButton");
    EXPECT_TRUE(active("Shell/SettingsDialog/Fronts/Front2/Mark"));
    tap("Shell/SettingsDialog/Fronts/Front1");
    EXPECT_EQ(faceColour().g, CCard::FrontTint(1).g);
    EXPECT_EQ(prefs->getString("cardFrontId", ""), "1");
}

// High-Low's wrong-guess dialog sits below the row, so the card that beat the player stays in
// sight; it shows no trophy (the win dialog does).
TEST_F(ShellInBootTest, TheWrongGuessDialogLeavesTheRowInSight) {
    tap("Title/HighLowButton");
    frames(20);
    runtime->find("Shell/HighLowFailedDialog")->setActive(true);
    frames(30);
    auto* deck = runtime->find("CardManager")->getComponent<CDeckOfCards>();
    engine::SceneObject* panel = runtime->find("Shell/HighLowFailedDialog/Panel");
    const float panelTop = panel->transform().position().y + 320;
    for (const auto& card : deck->m_Cards) {
        if (card->object().activeSelf()) {
            EXPECT_GT(card->transform().position().y - 77, panelTop);
        }
    }
    EXPECT_FALSE(runtime->find("Shell/HighLowFailedDialog/Trophy"));
    EXPECT_TRUE(runtime->find("Shell/HighLowCompletedDialog/Trophy"));
}

// The hub's start-up loads the stored Memory and Pairs sizes into their sliders, before either
// table has been opened.
class StoredSlidersTest : public BootSceneTest {
protected:
    StoredSlidersTest() : BootSceneTest({.bootInSetUp = false}) {}
};

TEST_F(StoredSlidersTest, StartUpLoadsTheMemoryAndPairsSliders) {
    prefs->setString("memoryGridSize", "3");
    prefs->setString("pairsCount", "11");
    prefs->save();
    boot();
    ASSERT_FALSE(active("Shell/Memory"));
    EXPECT_EQ(runtime->find("Shell/Memory/Slider")->getComponent<CSlider>()->m_ActualValue, 3.0f);
    EXPECT_EQ(runtime->find("Shell/Pairs/Slider")->getComponent<CSlider>()->m_ActualValue, 11.0f);
    EXPECT_EQ(runtime->find("Shell/Pairs/Slider/Value")->getComponent<CBaseBitmapFont>()->DefaultText(), "11");
}

// The largest Pairs game lays its cards clear of the slider under them.
TEST_F(StoredSlidersTest, ThirteenPairsStayClearOfTheSlider) {
    prefs->setString("pairsCount", "13");
    prefs->save();
    boot();
    tap("Title/PairsButton");
    frames(40);
    auto* deck = runtime->find("CardManager")->getComponent<CDeckOfCards>();
    const float knobTop = positionOf("Shell/Pairs/Slider/Track").y + 42;
    int laid = 0;
    for (const auto& card : deck->m_Cards) {
        if (!card->object().activeSelf()) continue;
        ++laid;
        EXPECT_GT(card->transform().position().y - 77, knobTop) << card->object().name();
    }
    EXPECT_EQ(laid, 26);
}

}  // namespace
