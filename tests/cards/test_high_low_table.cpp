#include "test_memory_tables.h"

#include "graphics/sprite.h"

namespace {
using GT = CCardManager::_GameType;
}

class HighLowTest : public TablesTest {
protected:
    CArrow* arrow(int i) const { return highLow->m_ArrowComps[static_cast<std::size_t>(i)].get(); }
    static float alphaOf(const engine::Ref<engine::SceneObject>& o) {
        return o->getComponent<CSprite>()->m_ColourAndMaterial.m_Colour.a;
    }
    int valueAt(int k) const { return deck->m_Deck[static_cast<std::size_t>(k)].m_Value; }
    // The right guess for the card to guess now.
    const char* rightGuess() const {
        const int c = highLow->m_CurrentNeededCardId;
        return valueAt(c - 1) >= valueAt(c - 2) ? "UpArrowClicked" : "DownArrowClicked";
    }
    const char* wrongGuess() const {
        const int c = highLow->m_CurrentNeededCardId;
        if (valueAt(c - 1) > valueAt(c - 2)) return "DownArrowClicked";
        if (valueAt(c - 1) < valueAt(c - 2)) return "UpArrowClicked";
        return nullptr;  // equal: both are right
    }
    void guess(int pair, const char* target) {
        engine::sendMessage(arrow(pair)->object(), target);
        seconds(1.1f);
    }
};

TEST_F(HighLowTest, FiveCardsInARowWithTheArrowsOverTheSecond) {
    makeTables();
    open("HighLowScreen", "HighLow", 5);
    EXPECT_EQ(manager->m_GameType, GT::HighLow);
    ASSERT_EQ(grid->m_Cards.size(), 5u);
    EXPECT_EQ(activeCards(), 5);
    for (int k = 0; k < 5; ++k) {
        const CCard* view = grid->m_Cards[static_cast<std::size_t>(k)].m_Card.get();
        EXPECT_FLOAT_EQ(view->transform().position().y, 700.0f - 460.0f) << k;
        EXPECT_EQ(view->m_State, k == 0 ? CCard::_State::Front : CCard::_State::Back) << k;
    }
    EXPECT_FALSE(arrow(0)->object().activeSelf());
    for (int i = 1; i < 8; ++i) {
        EXPECT_EQ(arrow(i)->object().activeSelf(), i < 5) << i;
        if (i < 5) {
            EXPECT_FLOAT_EQ(arrow(i)->transform().position().x,
                            grid->m_Cards[static_cast<std::size_t>(i)].m_Card->transform().position().x);
            EXPECT_EQ(arrow(i)->m_UpArrow->activeSelf(), i == 1) << i;
            EXPECT_EQ(arrow(i)->m_DownArrow->activeSelf(), i == 1) << i;
        }
        // The first deal after enable leaves every arrow for its fade to bring in.
        EXPECT_FLOAT_EQ(alphaOf(arrow(i)->m_UpArrow), 0.0f) << i;
    }
    EXPECT_EQ(highLow->m_CurrentNeededCardId, 2);
    // Every arrow is in the arrow click list.
    EXPECT_EQ(runtime->find("Lists/Arrows")->getComponent<CGenericClickList>()->m_ProcessGenericClicks.size(), 16u);

    engine::sendMessage(*runtime->find("HighLowScreen"), "RedealCards");
    frame();
    for (int i = 0; i < 8; ++i) EXPECT_FLOAT_EQ(alphaOf(arrow(i)->m_UpArrow), 1.0f) << i;
}

TEST_F(HighLowTest, FourRightGuessesCompleteARowOfFive) {
    makeTables();
    logEverything();
    open("HighLowScreen", "HighLow", 5);
    for (int c = 2; c <= 5; ++c) {
        ASSERT_EQ(highLow->m_CurrentNeededCardId, c);
        const char* target = rightGuess();
        engine::sendMessage(arrow(c - 1)->object(), target);
        EXPECT_FALSE(listOn("Lists/Arrows"));
        EXPECT_FALSE(listOn("CardList"));
        // The guessed pair fades the other arrow.
        const bool up = std::string(target) == "UpArrowClicked";
        EXPECT_FLOAT_EQ(alphaOf(up ? arrow(c - 1)->m_DownArrow : arrow(c - 1)->m_UpArrow), 0.15f);
        seconds(1.1f);
        EXPECT_EQ(grid->m_Cards[static_cast<std::size_t>(c - 1)].m_Card->m_State, CCard::_State::Front);
        if (c < 5) {
            EXPECT_TRUE(arrow(c)->m_UpArrow->activeSelf()) << c;
            EXPECT_TRUE(listOn("Lists/Arrows"));
        }
    }
    EXPECT_EQ(highLow->m_CurrentNeededCardId, 6);
    EXPECT_FALSE(highLow->m_GameOver);
    EXPECT_TRUE(logged("[ We Got It Correct! ]"));
    EXPECT_TRUE(logged("[ Game Complete, Well Done! ]"));
    EXPECT_TRUE(active("Dialogs/HighLowDone"));
    EXPECT_FALSE(active("Dialogs/HighLowFailed"));
}

TEST_F(HighLowTest, EqualValuesAreRightForBothArrows) {
    makeTables();
    for (const char* target : {"UpArrowClicked", "DownArrowClicked"}) {
        open("HighLowScreen", "HighLow", 3);
        highlow::Board board = highLow->Board();
        board.values[1] = board.values[0];
        highLow->SetBoard(board);
        guess(1, target);
        EXPECT_EQ(highLow->m_CurrentNeededCardId, 3) << target;
        EXPECT_FALSE(highLow->m_GameOver) << target;
        runtime->find("HighLowScreen")->setActive(false);
        frame();
    }
}

TEST_F(HighLowTest, AWrongGuessShowsTheFailedDialog) {
    makeTables();
    logEverything();
    open("HighLowScreen", "HighLow", 5);
    if (!wrongGuess()) {
        // Two equal cards make both arrows right: make the second one differ, in the deck and in
        // the table's board, which took its values from the deck when the row was dealt.
        const int value = deck->m_Deck[0].m_Value == 13 ? 1 : 13;
        deck->m_Deck[1].m_Value = value;
        highlow::Board board = highLow->Board();
        board.values[1] = value;
        highLow->SetBoard(board);
    }
    ASSERT_NE(wrongGuess(), nullptr);
    guess(1, wrongGuess());
    EXPECT_TRUE(highLow->m_GameOver);
    EXPECT_EQ(highLow->m_CurrentNeededCardId, 2);
    EXPECT_TRUE(logged("[ Too Bad That Was The Wrong Guess! ]"));
    EXPECT_TRUE(active("Dialogs/HighLowFailed"));
    EXPECT_FALSE(active("Dialogs/HighLowDone"));
    EXPECT_FALSE(listOn("Lists/Arrows"));
    EXPECT_FALSE(listOn("Lists/HighLow"));
}

TEST_F(HighLowTest, AnArrowOfALaterCardIsRefused) {
    makeTables();
    open("HighLowScreen", "HighLow", 5);
    engine::sendMessage(arrow(3)->object(), "UpArrowClicked");
    EXPECT_FLOAT_EQ(highLow->m_FlipCardTimer, 0.0f);
    EXPECT_TRUE(listOn("Lists/Arrows"));
    seconds(1.1f);
    EXPECT_EQ(highLow->m_CurrentNeededCardId, 2);
    EXPECT_EQ(grid->m_Cards[3].m_Card->m_State, CCard::_State::Back);
    EXPECT_EQ(highLow->m_ArrowTypeChosen, CArrow::_Type::None);
}

TEST_F(HighLowTest, NoFrameStepOrPressReachesTheTableState) {
    makeTables();
    open("HighLowScreen", "HighLow", 4);
    CCard* second = grid->m_Cards[1].m_Card.get();
    pressCard(second);
    fingerUp();
    seconds(0.5f);
    EXPECT_EQ(second->m_State, CCard::_State::Back);
    EXPECT_EQ(highLow->m_CurrentNeededCardId, 2);
}

// A seeded row played through the arrows, each guess next to the same guess applied by the rule
// functions alone: right guesses to the last card but one, then a wrong one where there is one.
TEST_F(HighLowTest, ASeededRowPlayedByArrowsIsTheRulesGame) {
    makeTables();
    open("HighLowScreen", "HighLow", 6);
    std::vector<int> values;
    for (const auto& record : deck->m_Deck) values.push_back(record.m_Value);
    highlow::Board rules = highlow::deal(values, 6);
    auto expectSame = [&](int step) {
        const highlow::Board& game = highLow->Board();
        EXPECT_EQ(game.values, rules.values) << step;
        EXPECT_EQ(game.rowLength, rules.rowLength) << step;
        EXPECT_EQ(game.currentNeeded, rules.currentNeeded) << step;
        EXPECT_EQ(game.chosen, rules.chosen) << step;
        EXPECT_EQ(game.over, rules.over) << step;
        EXPECT_EQ(game.complete, rules.complete) << step;
        EXPECT_EQ(highLow->m_CurrentNeededCardId, rules.currentNeeded) << step;
        EXPECT_EQ(highLow->m_GameOver, rules.over) << step;
    };
    expectSame(0);
    for (int step = 1; !rules.over && !rules.complete && step < 20; ++step) {
        const int c = rules.currentNeeded;
        const char* target = c < 5 || !wrongGuess() ? rightGuess() : wrongGuess();
        const highlow::Guess g = std::string(target) == "UpArrowClicked" ? highlow::Guess::Up : highlow::Guess::Down;
        guess(c - 1, target);
        ASSERT_TRUE(highlow::guess(rules, c, g));
        highlow::judgeGuess(rules);
        expectSame(step);
    }
    EXPECT_TRUE(rules.over || rules.complete);
    EXPECT_EQ(active("Dialogs/HighLowFailed"), rules.over);
}
