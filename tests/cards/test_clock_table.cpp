// The Clock table on its screen, driven by drags through the card dispatcher.
#include "test_pyramid_clock.h"

#include <algorithm>

namespace {
using CardData = CDeckOfCards::CCardData;
using Suit = CDeckOfCards::_Symbol;
}  // namespace

class ClockTableTest : public PyramidClockTest {
protected:
    void SetUp() override {
        PyramidClockTest::SetUp();
        makeTables();
        logEverything();
        open("ClockScreen");
        frames(30);  // the first flip's click-list lock and the cards' start-up guard
    }

    // The one face-up card on the table.
    CCard* faceUpCard() const {
        for (const auto& stack : clock->m_Stacks)
            if (!stack.m_Cards.empty() && stack.m_Cards.back().m_Card->m_State == CCard::_State::Front &&
                stack.m_Cards.back().m_Card->IsClickable())
                return stack.m_Cards.back().m_Card.get();
        return nullptr;
    }
    engine::Vec3 stackAt(int i) const { return at("ClockScreen/Stack" + std::to_string(i)); }
    // Drags the face-up card to a stack and lets the flip of the next card finish.
    void play(CCard* card, engine::Vec3 to) {
        drag(card->transform().position(), to);
        release();
        seconds(0.8f);
    }
    // Puts a record on top of a stack, face up, swapping it with whatever was there; every other
    // card in play face down.
    void putOnTop(const CardData& record, int stack, clock_rules::Board board) {
        const int index = deck->GetCardArrayId(record);
        auto& target = board.stacks[stack];
        for (auto& s : board.stacks)
            for (auto& c : s)
                if (c.deckIndex == index) std::swap(c, target.back());
        for (auto& s : board.stacks)
            for (auto& c : s)
                if (!c.placed) c.faceUp = false;
        target.back().faceUp = true;
        target.back().placed = false;
        clock->SetBoard(board);
        frames(20);
    }
    void putOnTop(const CardData& record, int stack) { putOnTop(record, stack, clock->Board()); }
};

TEST_F(ClockTableTest, TheDealGivesEachStackFourFromTheEndAndTurnsTheKingStackTop) {
    EXPECT_EQ(manager->m_GameType, CCardManager::_GameType::ClockSolitaire);
    ASSERT_EQ(clock->m_Stacks.size(), 13u);
    EXPECT_EQ(loggedTimes("[ HideAllAnims ]"), 52);
    for (int i = 0; i < 13; ++i) {
        const auto& cards = clock->m_Stacks[i].m_Cards;
        ASSERT_EQ(cards.size(), 4u) << i;
        const int expected[] = {51 - i, 38 - i, 25 - i, 12 - i};
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(cards[k], deck->m_Deck[expected[k]]) << i << " " << k;
            const CCard* view = cards[k].m_Card.get();
            EXPECT_TRUE(view->object().activeInHierarchy());
            EXPECT_EQ(view->m_State, i == 12 && k == 3 ? CCard::_State::Front : CCard::_State::Back) << i;
            const engine::Vec3 pose = view->PosePosition();
            EXPECT_FLOAT_EQ(pose.x, stackAt(i).x);
            EXPECT_FLOAT_EQ(pose.z, stackAt(i).z - static_cast<float>(k + 1));
        }
        EXPECT_EQ(text(clock->m_Stacks[i].m_StackAmountValue), "0");
        for (const auto& icon : clock->m_Stacks[i].m_SmallCards) EXPECT_FALSE(icon->object().activeSelf());
    }
    // The pose turns with the outline around the dial.
    const float degrees = clock->m_Stacks[2].m_Cards[0].m_Card->PoseRotation().eulerAngles().z;
    EXPECT_NEAR(degrees, 270.0f, 0.01f);
    EXPECT_EQ(clock->m_Stacks[12].m_Cards.back(), deck->m_Deck[0]);
    EXPECT_EQ(text(clock->m_MovesValueLabel), "0000");
    EXPECT_EQ(text(clock->m_ScoreValueLabel), "00000");
    EXPECT_GT(clock->m_GameTime, 0.5f);  // the clock runs from the deal
}

TEST_F(ClockTableTest, DraggingTheFaceUpCardToItsStackPlacesItAndTurnsTheNext) {
    CCard* card = faceUpCard();
    ASSERT_TRUE(card);
    const CardData record = *deck->GetCardData(card);
    const int destination = record.m_Value - 1;
    const std::size_t before = clock->m_Stacks[destination].m_Cards.size();

    // Over the wrong stack first: no highlight, and releasing there changes nothing.
    const int wrong = (destination + 1) % 12;
    drag(card->transform().position(), stackAt(wrong));
    EXPECT_EQ(manager->m_CardBeenDragged.get(), card);
    EXPECT_EQ(clock->m_DestinationStackId, -1);
    EXPECT_FALSE(active("ClockScreen/Highlight"));
    release();
    frames(10);
    EXPECT_EQ(clock->m_Moves, 0);
    EXPECT_FLOAT_EQ(card->transform().position().x, card->PosePosition().x);  // back to its pose

    drag(card->transform().position(), {stackAt(destination).x + 60, stackAt(destination).y - 60, 0});
    EXPECT_EQ(clock->m_DestinationStackId, destination);
    ASSERT_TRUE(active("ClockScreen/Highlight"));
    EXPECT_FLOAT_EQ(at("ClockScreen/Highlight").x, stackAt(destination).x);
    const float bonus = clock->m_ScoreBonusTimer;
    release();
    EXPECT_EQ(clock->m_Moves, 1);
    EXPECT_EQ(text(clock->m_MovesValueLabel), "0001");
    EXPECT_EQ(clock->m_Score, static_cast<int>(std::trunc(bonus * static_cast<float>(record.m_Value) * 10.0f)));
    EXPECT_FLOAT_EQ(clock->m_ScoreBonusTimer > 2.9f ? 3.0f : 0.0f, 3.0f);
    EXPECT_FALSE(active("ClockScreen/Highlight"));
    const auto& stack = clock->m_Stacks[destination];
    EXPECT_EQ(stack.m_CorrectCardsInStack, 1);
    EXPECT_EQ(text(stack.m_StackAmountValue), "1");
    EXPECT_EQ(stack.m_Cards.front(), record);  // at the bottom, out of sight
    EXPECT_EQ(stack.m_Cards.size(), destination == 12 ? before : before + 1);
    EXPECT_FALSE(card->object().activeSelf());
    EXPECT_FALSE(card->IsClickable());
    ASSERT_EQ(stack.m_SuitOrder.size(), 1u);
    EXPECT_EQ(stack.m_SuitOrder[0], record.m_Suit);
    const int icon = clock_rules::suitIconIndex(static_cast<int>(record.m_Suit));
    EXPECT_TRUE(stack.m_SmallCards[icon]->object().activeSelf());
    EXPECT_NEAR(stack.m_SmallCards[icon]->transform().localPosition().x, clock->m_SmallCardPosition[0].x, 0.01f);
    EXPECT_NEAR(stack.m_SmallCards[icon]->transform().localPosition().y, clock->m_SmallCardPosition[0].y, 0.01f);
    // The stack's next card turns up; the card input waits for the flip.
    EXPECT_FALSE(listOn("CardList"));
    seconds(0.8f);
    EXPECT_TRUE(listOn("CardList"));
    EXPECT_EQ(stack.m_Cards.back().m_Card->m_State, CCard::_State::Front);
    EXPECT_EQ(faceUpCard(), stack.m_Cards.back().m_Card.get());
}

TEST_F(ClockTableTest, AQuickTapPlacesNothing) {
    CCard* card = faceUpCard();
    ASSERT_TRUE(card);
    pressCard(card);
    fingerUp();
    frames(5);
    EXPECT_EQ(clock->m_Moves, 0);
    EXPECT_EQ(faceUpCard(), card);
}

TEST_F(ClockTableTest, SuitIconsFollowArrivalOrderAndTheFourthSuitCompletesTheStack) {
    // Three sevens already placed: Club, Heart, Spade; the Diamond arrives fourth.
    auto& seven = clock->m_Stacks[6];
    clock_rules::Board board = clock->Board();
    board.suits[6] = {static_cast<int>(Suit::Club), static_cast<int>(Suit::Heart), static_cast<int>(Suit::Spade)};
    putOnTop(*deck->GetCard(7, Suit::Diamond), 3, board);
    clock->m_ScoreBonusTimer = 1;
    const int score = clock->m_Score;
    play(deck->GetCard(7, Suit::Diamond)->m_Card.get(), stackAt(6));
    EXPECT_EQ(clock->m_Score - score, 7 * 4 * 10 + 250);
    EXPECT_TRUE(active("ClockScreen/StackComplete"));
    EXPECT_TRUE(active("ClockScreen/OutlineComplete"));
    const Suit order[] = {Suit::Club, Suit::Heart, Suit::Spade, Suit::Diamond};
    const int icons[] = {3, 0, 2, 1};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(seven.m_SuitOrder[k], order[k]);
        CSprite* icon = seven.m_SmallCards[icons[k]].get();
        EXPECT_TRUE(icon->object().activeSelf()) << k;
        EXPECT_NEAR(icon->transform().localPosition().x, clock->m_SmallCardPosition[k].x, 0.01f) << k;
        EXPECT_NEAR(icon->transform().localPosition().y, clock->m_SmallCardPosition[k].y, 0.01f) << k;
    }
}

TEST_F(ClockTableTest, TheFourthKingEndsTheGameCompleteOrLost) {
    struct Case { bool full; const char* dialog; const char* line; };
    const Case cases[] = {
        {true, "Dialogs/ClockDone", "[ Click Solitaire Completed, Well Done! ]"},
        {false, "Dialogs/ClockOver", "[ GameOver you hav'nt filled all the stacks ]"},
    };
    for (const auto& c : cases) {
        engine::sendMessage(*runtime->find("ClockScreen"), "RedealCards");
        EXPECT_TRUE(listOn("Lists/Clock"));
        seconds(0.5f);
        frames(20);
        // A set-up board: every stack but the Kings full (stack 6 one short when lost), three Kings in.
        clock_rules::Board board = clock->Board();
        for (int i = 0; i < 12; ++i) {
            board.suits[i] = {0, 1, 2, 3};
            if (!c.full && i == 6) board.suits[i].pop_back();
        }
        board.suits[12] = {0, 1, 2};
        // The King stack's other cards are the three Kings placed before: face up, out of sight.
        const int king = deck->GetCardArrayId(deck->GetCard(13, Suit::Spade));
        for (auto& s : board.stacks)
            for (auto& card : s)
                if (card.deckIndex == king) std::swap(card, board.stacks[12].back());
        for (std::size_t k = 0; k + 1 < board.stacks[12].size(); ++k) {
            board.stacks[12][k].faceUp = true;
            board.stacks[12][k].placed = true;
        }
        putOnTop(*deck->GetCard(13, Suit::Spade), 12, board);
        engine::Console::clearCaptured();
        play(deck->GetCard(13, Suit::Spade)->m_Card.get(), stackAt(12));
        EXPECT_TRUE(logged("[ We have all the kings, check if we have everything else ]")) << c.dialog;
        EXPECT_TRUE(logged(c.line)) << c.dialog;
        EXPECT_TRUE(active(c.dialog));
        EXPECT_FALSE(listOn("Lists/Clock"));
        EXPECT_FALSE(listOn("CardList"));
        const float time = clock->m_GameTime;
        seconds(0.5f);
        EXPECT_FLOAT_EQ(clock->m_GameTime, time);  // the dialog stops the clock
        runtime->find(c.dialog)->setActive(false);
    }
    // The redeal turns the lists back on.
    engine::sendMessage(*runtime->find("ClockScreen"), "RedealCards");
    EXPECT_TRUE(listOn("Lists/Clock"));
    EXPECT_TRUE(listOn("CardList"));
    EXPECT_EQ(clock->m_Moves, 0);
    EXPECT_EQ(text(clock->m_TimeValueLabel), "0m 00s");
}

#include "shell/game_manager.h"
#include "shell/redeal_advert.h"

// Both tables' redeals go through the hub's redeal pacing; the deals at screen start do not.
TEST_F(PyramidClockTest, RedealsAreCountedByTheRedealPacing) {
    makeTables();
    engine::SceneObject* hubObject = runtime->createObject("Hub");
    auto* pacing = hubObject->addComponent<CRedealAdvert>();
    auto* hub = hubObject->addComponent<CGameManager>();
    hub->m_RedealComp = pacing;
    frames(2);
    ASSERT_EQ(CGameManager::Instance(), hub);
    open("PyramidScreen");
    open("ClockScreen");
    EXPECT_EQ(pacing->m_RedealCount, 0);
    engine::sendMessage(*runtime->find("ClockScreen"), "RedealCards");
    runtime->find("ClockScreen")->setActive(false);
    open("PyramidScreen");
    engine::sendMessage(*runtime->find("PyramidScreen"), "RedealCards");
    EXPECT_EQ(pacing->m_RedealCount, 2);
}

// A seeded game played by drags through the card dispatcher, each placement next to the same
// placement applied by the rule functions alone on a board of their own. The bonus is held at 1
// before each drag (as after a second of play), so both sides score at 1.
TEST_F(ClockTableTest, ASeededGamePlayedByDragsIsTheRulesGame) {
    std::vector<std::pair<int, int>> order;
    for (const CardData& record : deck->m_Deck) order.emplace_back(record.m_Value, static_cast<int>(record.m_Suit));
    clock_rules::Board rules = clock_rules::deal(order);
    clock_rules::turnUpKingTop(rules);
    auto expectSame = [&](int step) {
        const clock_rules::Board& game = clock->Board();
        for (int i = 0; i < clock_rules::kStacks; ++i) {
            EXPECT_EQ(game.stacks[i], rules.stacks[i]) << "step " << step << " stack " << i;
            EXPECT_EQ(game.suits[i], rules.suits[i]) << "step " << step << " stack " << i;
        }
        EXPECT_EQ(game.score, rules.score) << step;
        EXPECT_EQ(game.moves, rules.moves) << step;
        EXPECT_EQ(clock->m_Score, rules.score) << step;
        EXPECT_EQ(clock->m_Moves, rules.moves) << step;
    };
    expectSame(0);
    for (int step = 1; step <= 20 && clock_rules::endOf(rules) == clock_rules::End::Playing; ++step) {
        CCard* card = faceUpCard();
        ASSERT_TRUE(card) << step;
        const int index = deck->GetCardArrayId(deck->GetCardData(card));
        const int source = clock_rules::stackOf(rules, index);
        const int destination = deck->GetCardData(card)->m_Value - 1;
        clock->m_ScoreBonusTimer = 1;
        play(card, stackAt(destination));
        ASSERT_TRUE(clock_rules::placeCard(rules, source, destination, index, 1.0f)) << step;
        expectSame(step);
        if (HasFailure()) break;
    }
    EXPECT_GE(rules.moves, 1);
}
