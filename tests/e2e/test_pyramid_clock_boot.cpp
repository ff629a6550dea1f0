// The Pyramid and Clock tables of the boot scene, opened from the title and played in process with
// the headless stepper: presses, holds and drags go through the real click areas and the card
// dispatcher; set-up boards lead to the end-of-game dialogs and their buttons.
#include "support/boot_scene.h"

#include "cards/card.h"
#include "cards/clock.h"
#include "cards/pyramid.h"
#include "core/click_lists.h"
#include "engine/input.h"
#include "graphics/bitmap_font.h"
#include "graphics/sprite.h"
#include "shell/game_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace {

using CardData = CDeckOfCards::CCardData;
using Suit = CDeckOfCards::_Symbol;

class PyramidClockRoadTest : public BootSceneTest {
protected:
    PyramidClockRoadTest() : BootSceneTest({.seed = 20261227, .tap = kHeldTap}) {}
    void SetUp() override {
        BootSceneTest::SetUp();
        deck = runtime->find("CardManager")->getComponent<CDeckOfCards>();
        pyramid = runtime->find("Shell/Pyramid")->getComponent<CPyramidSolitaire>();
        clock = runtime->find("Shell/Clock")->getComponent<CClockSolitaire>();
    }

    // Press, hold until the card follows, move over in steps and lift there.
    void drag(engine::Vec3 from, engine::Vec3 to, float hold = 0.3f) {
        press(from);
        for (int i = 0; i < static_cast<int>(hold * 64); ++i) moveTo({from.x, from.y + static_cast<float>(i % 2), 0});
        const int steps = 8;
        for (int i = 1; i <= steps; ++i) {
            const float t = static_cast<float>(i) / steps;
            moveTo({from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t, 0});
        }
        frames(2);
    }

    bool listOn(const std::string& path) const {
        return runtime->find(path)->getComponent<CGenericClickList>()->m_Enable;
    }
    static std::string text(const engine::Ref<CBaseBitmapFont>& label) {
        return label ? label->m_Settings.m_UnmodifiedText : "";
    }
    void open(const char* button) {
        tap(std::string("Title/") + button);
        frames(40);  // the deal, the show delay and the click areas' start-up guard
    }

    CDeckOfCards* deck = nullptr;
    CPyramidSolitaire* pyramid = nullptr;
    CClockSolitaire* clock = nullptr;
};

// The back key pressed twice goes home from either table through the pause dialog, which fades
// that table's screen and cards away.
TEST_F(PyramidClockRoadTest, TheBackKeyLeavesEitherTableForTheTitle) {
    for (const char* button : {"ClockButton", "PyramidButton"}) {
        open(button);
        ASSERT_TRUE(active("Shell"));
        pressBack();
        frames(30);
        pressBack();
        frames(60);
        EXPECT_TRUE(active("Title")) << button;
        EXPECT_FALSE(active("Shell")) << button;
        // The card views stay where they were, faded out until the next deal lays them again.
        int shown = 0;
        for (const auto& view : deck->m_Cards) {
            if (!view->object().activeInHierarchy()) continue;
            for (CSprite* side : {view->m_Face.get(), view->m_Back.get()})
                if (side && side->object().activeInHierarchy() && side->m_ColourAndMaterial.m_Colour.a > 0.01f) ++shown;
        }
        EXPECT_EQ(shown, 0) << button << ": the table's cards faded away with it";
    }
    // Leaving by the pause dialog leaves the card input off; the table opened next turns it on.
    EXPECT_FALSE(listOn("Lists/Card"));
    open("PyramidButton");
    EXPECT_TRUE(listOn("Lists/Card")) << "a free King takes a tap";
}

// ---- Pyramid ------------------------------------------------------------------------------------

class PyramidRoadTest : public PyramidClockRoadTest {
protected:
    // The first pile record of this value brought to the pile's top.
    CardData pileTop(int value) {
        auto it = std::find_if(pyramid->m_Pile.begin(), pyramid->m_Pile.end(),
                               [&](const CardData& r) { return r.m_Value == value; });
        EXPECT_NE(it, pyramid->m_Pile.end()) << value;
        if (it == pyramid->m_Pile.end()) return {};
        const CardData record = *it;
        pyramid::Board board = pyramid->Board();
        const pyramid::Card card{record.m_Value, static_cast<int>(record.m_Suit), deck->GetCardArrayId(record)};
        pyramid::removeRecord(board.pile, card);
        board.pile.insert(board.pile.begin(), card);
        pyramid->SetBoard(board);
        frames(3);
        return record;
    }
    // A board of one apex card and one pile card that pair: every other card out of sight.
    void lastPair() {
        deck->HideAllCards();
        const CardData apex = *deck->GetCard(6, Suit::Heart);
        const CardData partner = *deck->GetCard(7, Suit::Club);
        auto cardOf = [&](const CardData& r) {
            return pyramid::Card{r.m_Value, static_cast<int>(r.m_Suit), deck->GetCardArrayId(r)};
        };
        pyramid::Board board = pyramid->Board();
        for (auto& position : board.positions) position = {};
        board.positions[0] = cardOf(apex);
        board.pile = {cardOf(partner)};
        board.dealt.clear();
        board.pairs.clear();
        const engine::Vec3 place = positionOf("Shell/Pyramid/Position0");
        apex.m_Card->ResetCardPositions({place.x, place.y, place.z - 0.5f}, 0);
        apex.m_Card->ShowCardFaceUp();
        apex.m_Card->Show();
        pyramid->SetBoard(board);
        frames(10);
    }
    void pairTheLastTwo() {
        lastPair();
        drag(positionOf("Shell/Pyramid/Pile"), positionOf("Shell/Pyramid/Position0"));
        lift(positionOf("Shell/Pyramid/Position0"));
        frames(60);  // the pair's move to the paired heap, then the end test
    }
};

TEST_F(PyramidRoadTest, TitleButtonOpensTheTableThatDrawsAndPairsByDrag) {
    EXPECT_TRUE(active("Title"));
    open("PyramidButton");
    ASSERT_TRUE(active("Shell/Pyramid"));
    EXPECT_FALSE(active("Title"));
    EXPECT_EQ(pyramid->m_Pile.size(), 24u);
    EXPECT_EQ(CGameManager::Instance()->m_State, CGameManager::_State::InGame);
    for (int i = 0; i < 28; ++i) {
        const engine::Vec3 card = pyramid->m_Stacks[i].m_CardData.m_Card->transform().position();
        const engine::Vec3 place = positionOf("Shell/Pyramid/Position" + std::to_string(i));
        EXPECT_NEAR(card.x, place.x, 0.01f) << i;
        EXPECT_NEAR(card.y, place.y, 0.01f) << i;
    }
    // Every bottom-row card is free at the deal, and none of the rows above.
    for (int i = 0; i < 28; ++i)
        EXPECT_EQ(pyramid->DoesStackCardHaveChildren(pyramid->m_Stacks[i].m_CardData), i >= 21) << i;

    // A tap on the pile draws its top onto the dealt heap.
    const CardData first = pyramid->m_Pile.front();
    tap("Shell/Pyramid/Pile");
    ASSERT_EQ(pyramid->m_Dealt.size(), 1u);
    EXPECT_EQ(pyramid->m_Dealt.front(), first);
    EXPECT_EQ(pyramid->m_Moves, 1);
    EXPECT_EQ(text(pyramid->m_MovesValueLabel), "00001");
    EXPECT_TRUE(pyramid->m_GameStarted);

    // Held and dragged, the pile's top pairs with a free bottom-row card that makes 13.
    int target = -1;
    for (int i = 21; i < 28 && target < 0; ++i) {
        const int v = pyramid->m_Stacks[i].m_CardData.m_Value;
        if (v != 13 && std::any_of(pyramid->m_Pile.begin(), pyramid->m_Pile.end(),
                                   [&](const CardData& r) { return r.m_Value == 13 - v; }))
            target = i;
    }
    ASSERT_GE(target, 0) << "this seed leaves a partner for a bottom-row card in the pile";
    const CardData bottom = pyramid->m_Stacks[target].m_CardData;
    const CardData dragged = pileTop(13 - bottom.m_Value);
    const engine::Vec3 place = positionOf("Shell/Pyramid/Position" + std::to_string(target));
    drag(positionOf("Shell/Pyramid/Pile"), place);
    EXPECT_TRUE(active("Shell/Pyramid/Glow")) << "the glow marks the partner under the finger";
    const engine::Vec3 glow = positionOf("Shell/Pyramid/Glow");
    EXPECT_NEAR(glow.x, place.x, 0.01f);
    EXPECT_NEAR(glow.y, place.y, 0.01f);
    EXPECT_GT(dragged.m_Card->transform().position().y, place.y + 50) << "the dragged card rides above the finger";
    lift(place);
    ASSERT_EQ(pyramid->m_Pairs.size(), 2u);
    EXPECT_EQ(pyramid->m_Pairs[0], bottom);
    EXPECT_EQ(pyramid->m_Pairs[1], dragged);
    EXPECT_EQ(pyramid->m_Score, 13);
    EXPECT_FALSE(active("Shell/Pyramid/Glow"));
    frames(60);
    EXPECT_EQ(text(pyramid->m_ScoreValueLabel), "00013");
    const engine::Vec3 paired = positionOf("Shell/Pyramid/Paired");
    EXPECT_NEAR(bottom.m_Card->transform().position().x, paired.x, 0.5f) << "the pair lies on the paired heap";

    // Pause stops the clock and the heaps; resume lets them go on.
    tap("Shell/HUD/PauseButton");
    ASSERT_TRUE(active("Shell/PauseDialog"));
    const float stood = pyramid->m_GameTime;
    const std::size_t dealt = pyramid->m_Dealt.size();
    tap("Shell/Pyramid/Pile");
    frames(64);
    EXPECT_FLOAT_EQ(pyramid->m_GameTime, stood);
    EXPECT_EQ(pyramid->m_Dealt.size(), dealt) << "no draw while paused";
    tap("Shell/PauseDialog/ResumeButton");
    frames(40);
    EXPECT_FALSE(active("Shell/PauseDialog"));
    tap("Shell/Pyramid/Pile");
    EXPECT_EQ(pyramid->m_Dealt.size(), dealt + 1);
    EXPECT_GT(pyramid->m_GameTime, stood);

    // Home through the pause dialog.
    tap("Shell/HUD/PauseButton");
    tap("Shell/PauseDialog/HomeButton");
    frames(40);
    EXPECT_TRUE(active("Title"));
    EXPECT_FALSE(active("Shell"));
    EXPECT_FALSE(logged("<color=red>"));
}

TEST_F(PyramidRoadTest, TheLastPairShowsTheCompletionDialogWhoseButtonsRedealOrGoHome) {
    open("PyramidButton");
    pairTheLastTwo();
    ASSERT_TRUE(active("Shell/PyramidCompletedDialog"));
    EXPECT_EQ(pyramid->m_Pairs.size(), 2u);
    EXPECT_FALSE(listOn("Shell/Pyramid/ClickList"));
    EXPECT_FALSE(listOn("Lists/Card"));
    EXPECT_FALSE(listOn("Lists/Hud"));

    // Redeal: a fresh deal, and the heaps and cards take presses again once the dialog has gone.
    tap("Shell/PyramidCompletedDialog/RedealButton");
    frames(40);
    EXPECT_FALSE(active("Shell/PyramidCompletedDialog"));
    EXPECT_EQ(pyramid->m_Pile.size(), 24u);
    EXPECT_TRUE(pyramid->m_Pairs.empty());
    EXPECT_EQ(pyramid->m_Score, 0);
    EXPECT_TRUE(listOn("Shell/Pyramid/ClickList"));
    EXPECT_TRUE(listOn("Lists/Card"));
    EXPECT_TRUE(listOn("Lists/Hud"));
    tap("Shell/Pyramid/Pile");
    EXPECT_EQ(pyramid->m_Dealt.size(), 1u);

    // Home from the dialog: the title, and the table plays again when opened next.
    pairTheLastTwo();
    ASSERT_TRUE(active("Shell/PyramidCompletedDialog"));
    tap("Shell/PyramidCompletedDialog/HomeButton");
    frames(40);
    EXPECT_TRUE(active("Title"));
    EXPECT_FALSE(active("Shell"));
    open("PyramidButton");
    EXPECT_EQ(pyramid->m_Pile.size(), 24u);
    tap("Shell/Pyramid/Pile");
    EXPECT_EQ(pyramid->m_Dealt.size(), 1u);
}

// ---- Clock --------------------------------------------------------------------------------------

class ClockRoadTest : public PyramidClockRoadTest {
protected:
    engine::Vec3 stackAt(int i) const { return positionOf("Shell/Clock/Stack" + std::to_string(i)); }
    // The one face-up card on the table (value 0 when there is none).
    CardData faceUp() const {
        for (const auto& stack : clock->m_Stacks)
            if (!stack.m_Cards.empty() && stack.m_Cards.back().m_Card->m_State == CCard::_State::Front &&
                stack.m_Cards.back().m_Card->IsClickable())
                return stack.m_Cards.back();
        return {};
    }
    void place(const CardData& card, int stack) {
        drag(card.m_Card->transform().position(), stackAt(stack));
        lift(stackAt(stack));
        frames(50);  // the next card's flip
    }
    // Every stack but the Kings' full (stack 6 one short when `full` is false), three Kings in, and
    // the fourth King face up on the King stack.
    void lastKing(bool full) {
        clock_rules::Board board = clock->Board();
        for (int i = 0; i < 12; ++i) {
            board.suits[i] = {0, 1, 2, 3};
            if (!full && i == 6) board.suits[i].pop_back();
        }
        board.suits[12] = {0, 1, 2};
        const int king = deck->GetCardArrayId(deck->GetCard(13, Suit::Spade));
        auto& kings = board.stacks[12];
        for (auto& s : board.stacks)
            for (auto& c : s)
                if (c.deckIndex == king) std::swap(c, kings.back());
        for (auto& s : board.stacks)
            for (auto& c : s) c.faceUp = false;
        kings.back().faceUp = true;
        clock->SetBoard(board);
        frames(20);
    }
};

TEST_F(ClockRoadTest, TitleButtonOpensTheDialAndADragPlacesTheFaceUpCard) {
    open("ClockButton");
    ASSERT_TRUE(active("Shell/Clock"));
    // Ace at one o'clock round to Queen at twelve, each card turned with its stack.
    for (int i = 0; i < 13; ++i) {
        const auto& cards = clock->m_Stacks[i].m_Cards;
        ASSERT_EQ(cards.size(), 4u) << i;
        const float expected = i < 12 ? static_cast<float>((360 - 30 * (i + 1)) % 360) : 0.0f;
        const float z = cards.back().m_Card->transform().eulerAngles().z;
        EXPECT_NEAR(std::min(std::fabs(z - expected), 360 - std::fabs(z - expected)), 0, 0.1f) << i;
    }
    const CardData card = faceUp();
    ASSERT_NE(card.m_Value, 0);
    EXPECT_EQ(clock->StackOf(card.m_Card.get()), 12) << "the King stack's top is the first card up";
    const int destination = card.m_Value - 1;
    // Over its stack the highlight shows; lifted there it goes under the stack.
    drag(card.m_Card->transform().position(), stackAt(destination));
    EXPECT_TRUE(active("Shell/Clock/Highlight"));
    lift(stackAt(destination));
    frames(50);
    EXPECT_EQ(clock->m_Moves, 1);
    EXPECT_EQ(text(clock->m_MovesValueLabel), "0001");
    EXPECT_EQ(clock->m_Stacks[destination].m_SuitOrder.size(), 1u);
    EXPECT_EQ(text(clock->m_Stacks[destination].m_StackAmountValue), "1");
    EXPECT_FALSE(active("Shell/Clock/Highlight"));
    EXPECT_GT(clock->m_Score, 0);
    EXPECT_EQ(std::count_if(clock->m_Stacks[destination].m_SmallCards.begin(), clock->m_Stacks[destination].m_SmallCards.end(),
                            [](const engine::Ref<CSprite>& icon) { return icon->object().activeInHierarchy(); }),
              1) << "one suit icon shows";
    const CardData next = faceUp();
    ASSERT_NE(next.m_Value, 0);
    EXPECT_EQ(clock->StackOf(next.m_Card.get()), destination) << "the stack that took the card turns its top up";

    // A drop on a stack of another value changes nothing.
    place(next, next.m_Value % 12);  // never the card's own stack
    EXPECT_EQ(clock->m_Moves, 1);
    EXPECT_EQ(faceUp(), next);

    // Played on from the turned stacks round the dial, each face-up card goes to its own stack.
    for (int move = 2; move <= 12; ++move) {
        const CardData up = faceUp();
        if (up.m_Value == 0) break;  // the fourth King ended the game
        place(up, up.m_Value - 1);
        EXPECT_EQ(clock->m_Moves, move) << "value " << up.m_Value << " from stack " << clock->StackOf(up.m_Card.get());
    }
    EXPECT_FALSE(logged("<color=red>"));
}

TEST_F(ClockRoadTest, TheFourthKingShowsTheCompletedOrTheGameOverDialog) {
    open("ClockButton");
    struct Case { bool full; const char* dialog; const char* line; const char* button; };
    const Case cases[] = {
        {true, "Shell/ClockCompletedDialog", "[ Click Solitaire Completed, Well Done! ]", "RedealButton"},
        {false, "Shell/ClockGameOverDialog", "[ GameOver you hav'nt filled all the stacks ]", "HomeButton"},
    };
    for (const auto& c : cases) {
        lastKing(c.full);
        engine::Console::clearCaptured();
        place(faceUp(), 12);
        ASSERT_TRUE(active(c.dialog)) << c.dialog;
        EXPECT_TRUE(logged(c.line)) << c.dialog;
        EXPECT_FALSE(listOn("Shell/Clock/ClickList"));
        EXPECT_FALSE(listOn("Lists/Card"));
        const float time = clock->m_GameTime;
        frames(32);
        EXPECT_FLOAT_EQ(clock->m_GameTime, time) << "the dialog stops the clock";
        tap(std::string(c.dialog) + "/" + c.button);
        frames(40);
        EXPECT_FALSE(active(c.dialog));
        if (c.full) {  // the redeal: a fresh deal with every list back on
            EXPECT_TRUE(listOn("Shell/Clock/ClickList"));
            EXPECT_TRUE(listOn("Lists/Card"));
            EXPECT_TRUE(listOn("Lists/Hud"));
            EXPECT_EQ(clock->m_Moves, 0);
            EXPECT_EQ(text(clock->m_TimeValueLabel), "0m 00s");
            for (const auto& stack : clock->m_Stacks) EXPECT_TRUE(stack.m_SuitOrder.empty());
        }
    }
    // The game-over dialog's Home led to the title; the next visit deals and takes drags again.
    EXPECT_TRUE(active("Title"));
    open("ClockButton");
    EXPECT_EQ(clock->m_Moves, 0);
    const CardData card = faceUp();
    ASSERT_NE(card.m_Value, 0);
    place(card, card.m_Value - 1);
    EXPECT_EQ(clock->m_Moves, 1);
}

}  // namespace
