// The Klondike table in the boot scene, driven through its click areas with the headless stepper.
#include "support/boot_scene.h"

#include "cards/card.h"
#include "cards/deck.h"
#include "cards/card_manager.h"
#include "cards/klondike.h"
#include "graphics/bitmap_font.h"
#include "graphics/sprite.h"
#include "widgets/settings_controls.h"
#include "shell/game_manager.h"
#include "engine/random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

using CardData = CDeckOfCards::CCardData;

class KlondikeTableTest : public BootSceneTest {
protected:
    KlondikeTableTest() : BootSceneTest({.tap = kQuickTapBriefSettle}) {}
    void SetUp() override {
        BootSceneTest::SetUp();
        klondike = runtime->find("Shell/Klondike")->getComponent<CSolitaire>();
        deck = runtime->find("CardManager")->getComponent<CDeckOfCards>();
        ASSERT_TRUE(klondike && deck);
    }

    // A tap on the column slider's share of a value (4 to 9 over the track).
    void tapSlider(int value) {
        const engine::Vec3 track = positionOf("Shell/Klondike/ColumnSlider/Track");
        const float share = 560.0f / 6.0f;
        tapAt({track.x - 280 + (static_cast<float>(value - 4) + 0.5f) * share, track.y, 0});
    }
    void openKlondike() {
        tap("Title/KlondikeButton");
        frames(20);
    }
    // Lets the running move finish.
    void settle(int count = 40) { frames(count); }

    void clearBoard() {
        klondike::Board board = klondike->Board();
        for (auto& pile : board.foundations) pile.clear();
        for (auto& column : board.columns) column.clear();
        board.stock.clear();
        board.waste.clear();
        board.wasteShown = 0;
        deck->HideAllCards();
        klondike->SetBoard(board);
    }
    // The board's card for a value and suit of the current deal, face up.
    klondike::Card card(int value, CDeckOfCards::_Symbol suit) {
        CardData* record = deck->GetCard(value, suit);
        EXPECT_TRUE(record);
        return klondike::Card{value, suit, deck->GetCardArrayId(record), true};
    }
    // A face-up card on top of a column, laid at once.
    void place(int column, int value, CDeckOfCards::_Symbol suit) {
        klondike::Board board = klondike->Board();
        board.columns[column].push_back(card(value, suit));
        klondike->SetBoard(board);
        frame();
    }

    CSolitaire* klondike = nullptr;
    CDeckOfCards* deck = nullptr;
};

TEST_F(KlondikeTableTest, TheTitleOpensAFreshSevenColumnDeal) {
    openKlondike();
    EXPECT_TRUE(active("Shell/Klondike"));
    EXPECT_FALSE(runtime->find("Title")->activeSelf());
    EXPECT_EQ(klondike->ColumnCount(), 7);
    int inColumns = 0;
    for (int i = 0; i < 9; ++i) {
        const auto& cards = klondike->m_Columns[i].m_Cards;
        EXPECT_EQ(static_cast<int>(cards.size()), i < 7 ? i + 1 : 0);
        inColumns += static_cast<int>(cards.size());
        if (!cards.empty()) {
            EXPECT_EQ(cards.back().m_Card->m_State, CCard::_State::Front);
        }
    }
    EXPECT_EQ(inColumns, 28);
    EXPECT_EQ(klondike->m_Dealers.m_Cards.size(), 24u);
    EXPECT_EQ(klondike->m_ScoreValueLabel->DefaultText(), "00000");
    EXPECT_EQ(klondike->m_MovesValueLabel->DefaultText(), "00000");
    EXPECT_TRUE(logged("Data: 00000,00000,C0"));
}

TEST_F(KlondikeTableTest, StockTapsDrawThreeOrOneAndRecycleInOrder) {
    openKlondike();
    const auto before = klondike->m_Dealers.m_Cards;
    tap("Shell/Klondike/Stock");
    EXPECT_EQ(klondike->m_Dealers.m_Cards.size(), 21u);
    EXPECT_EQ(klondike->m_Dealt.m_Cards.size(), 3u);
    for (int k = 0; k < 3; ++k) EXPECT_TRUE(klondike->m_DealtCardsUI[k]->object().activeSelf()) << k;
    EXPECT_EQ(klondike->m_Moves, 0) << "a draw is not a move";

    while (!klondike->m_Dealers.m_Cards.empty()) tap("Shell/Klondike/Stock");
    tap("Shell/Klondike/Stock");  // recycle
    EXPECT_TRUE(logged("[ Move Cards From Dealt To Dealer Stack ]"));
    EXPECT_TRUE(klondike->m_Dealers.m_Cards == before);
    EXPECT_TRUE(klondike->m_Dealt.m_Cards.empty());

    prefs->setString("cardsToDeal", "0");
    tap("Shell/Klondike/Stock");
    EXPECT_EQ(klondike->m_Dealt.m_Cards.size(), 1u);
    EXPECT_TRUE(klondike->m_DealtCardsUI[0]->object().activeSelf());
    EXPECT_FALSE(klondike->m_DealtCardsUI[1]->object().activeSelf());
}

TEST_F(KlondikeTableTest, ARefusedColumnTapJigglesTheTopCard) {
    openKlondike();
    // A board of two cards: the two of clubs has no Ace to go on and no red three to go under.
    clearBoard();
    place(0, 2, CDeckOfCards::_Symbol::Club);
    place(1, 5, CDeckOfCards::_Symbol::Heart);
    tap("Shell/Klondike/Column0", -20);
    CCard* two = klondike->m_Columns[0].m_Cards.back().m_Card.get();
    EXPECT_TRUE(two->m_Animating) << "the refused card jiggles";
    EXPECT_EQ(klondike->m_Moves, 0);
    EXPECT_FALSE(klondike->m_IsAnimating);
    settle();
    EXPECT_FALSE(two->m_Animating);
    EXPECT_EQ(klondike->m_Columns[0].m_Cards.size(), 1u);
}

TEST_F(KlondikeTableTest, TheLastMoveShowsTheCompletionDialogAndRedealStartsAgain) {
    openKlondike();
    // Every card but the King of spades on the foundations; the King on top of column 0.
    clearBoard();
    klondike::Board board = klondike->Board();
    for (int suit = 0; suit < 4; ++suit)
        for (int value = 1; value <= 13; ++value) {
            const klondike::Card c = card(value, static_cast<CDeckOfCards::_Symbol>(suit));
            if (suit == 3 && value == 13) board.columns[0].push_back(c);
            else board.foundations[suit].push_back(c);
        }
    klondike->SetBoard(board);
    frame();

    tap("Shell/Klondike/Column0", -20);
    EXPECT_EQ(klondike->m_Moves, 1);
    EXPECT_TRUE(logged("[ We Can Move Card From Column To Top Row ]"));
    EXPECT_TRUE(logged("[ Card Allowed To Be Passed Up ]"));
    settle();
    EXPECT_FALSE(klondike->m_IsAnimating);
    EXPECT_EQ(klondike->m_Stacks[3].m_Cards.size(), 13u);
    EXPECT_TRUE(klondike->m_Gameover);
    EXPECT_EQ(klondike->m_Score, 13);
    EXPECT_EQ(klondike->m_ScoreValueLabel->DefaultText(), "00013");
    engine::SceneObject* won = runtime->find("Shell/WonDialog");
    EXPECT_TRUE(won->activeInHierarchy());

    // The clock stands once the game is won.
    const std::string time = klondike->m_TimeValueLabel->DefaultText();
    frames(130);
    EXPECT_EQ(klondike->m_TimeValueLabel->DefaultText(), time);

    tap("Shell/WonDialog/RedealButton");
    frames(30);
    EXPECT_FALSE(won->activeSelf()) << "the dialog fades away";
    EXPECT_FALSE(klondike->m_Gameover);
    EXPECT_EQ(klondike->m_Score, 0);
    EXPECT_EQ(klondike->m_Dealers.m_Cards.size(), 24u);
}

TEST_F(KlondikeTableTest, TheSliderDealsNineColumnsThenFive) {
    openKlondike();
    tapSlider(9);
    frames(5);
    EXPECT_EQ(klondike->ColumnCount(), 9);
    EXPECT_EQ(klondike->m_Dealers.m_Cards.size(), 7u);
    for (int i = 0; i < 9; ++i) EXPECT_TRUE(klondike->m_Columns[i].m_StackOutline->object().activeSelf()) << i;
    EXPECT_EQ(prefs->getString("solitaireColumns", ""), "9");

    tapSlider(5);
    frames(5);
    EXPECT_EQ(klondike->ColumnCount(), 5);
    EXPECT_EQ(klondike->m_Dealers.m_Cards.size(), 37u);
    for (int i = 5; i < 9; ++i) EXPECT_FALSE(klondike->m_Columns[i].m_StackOutline->object().activeSelf()) << i;
}

}  // namespace

namespace {

TEST_F(KlondikeTableTest, TheSettingsDialogSwitchesToDrawingOneAndHoldsTheClock) {
    openKlondike();
    EXPECT_EQ(prefs->getString("cardsToDeal", ""), "1") << "three cards a draw unless the player chooses one";
    tap("Shell/HUD/SettingsButton");
    ASSERT_TRUE(active("Shell/SettingsDialog"));
    const float stood = klondike->m_GameTime;
    tap("Shell/SettingsDialog/DrawMode/Toggle/Track");
    EXPECT_EQ(prefs->getString("cardsToDeal", ""), "0");
    EXPECT_FLOAT_EQ(klondike->m_GameTime, stood) << "the clock stands while the settings are up";
    tap("Shell/SettingsDialog/DoneButton");
    frames(20);
    EXPECT_FALSE(runtime->find("Shell/SettingsDialog")->activeSelf());
    frames(20);
    tap("Shell/Klondike/Stock");
    EXPECT_EQ(klondike->m_Dealt.m_Cards.size(), 1u);
    EXPECT_GT(klondike->m_GameTime, stood);
}

}  // namespace

namespace {

using klondike::MoveKind;

// Piles, counts and the waste views shown, card by card.
void expectSameBoard(const klondike::Board& game, const klondike::Board& rules, int tap) {
    auto same = [](const klondike::Pile& a, const klondike::Pile& b) {
        if (a.size() != b.size()) return false;
        for (std::size_t k = 0; k < a.size(); ++k)
            if (a[k].value != b[k].value || a[k].suit != b[k].suit || a[k].deckIndex != b[k].deckIndex ||
                a[k].faceUp != b[k].faceUp)
                return false;
        return true;
    };
    for (int j = 0; j < klondike::kFoundationCount; ++j) EXPECT_TRUE(same(game.foundations[j], rules.foundations[j])) << "tap " << tap << " foundation " << j;
    for (int i = 0; i < klondike::kMaxColumns; ++i) EXPECT_TRUE(same(game.columns[i], rules.columns[i])) << "tap " << tap << " column " << i;
    EXPECT_TRUE(same(game.stock, rules.stock)) << "tap " << tap;
    EXPECT_TRUE(same(game.waste, rules.waste)) << "tap " << tap;
    EXPECT_EQ(game.wasteShown, rules.wasteShown) << "tap " << tap;
    EXPECT_EQ(game.columnCount, rules.columnCount) << "tap " << tap;
    EXPECT_EQ(game.score, rules.score) << "tap " << tap;
    EXPECT_EQ(game.moves, rules.moves) << "tap " << tap;
}

// A seeded game played through the click areas, tap by tap, next to the same taps decided and
// applied by the rule functions alone on a board of their own. The multiplier falls with the
// clock: before a waste-to-column tap it is let fall back to 1, so both sides score at 1.
TEST_F(KlondikeTableTest, ASeededGamePlayedByTapsIsTheRulesGame) {
    engine::Random::shared().seed(77031);
    openKlondike();
    std::vector<std::pair<int, klondike::Suit>> order;
    for (const CardData& record : deck->m_Deck) order.emplace_back(record.m_Value, record.m_Suit);
    klondike::Board rules = klondike::deal(order, 7);
    expectSameBoard(klondike->Board(), rules, 0);

    int moves = 0;
    int draws = 0;
    for (int t = 1; t <= 70; ++t) {
        klondike::Move move;
        std::string area;
        for (int c = 0; c < rules.columnCount && move.kind == MoveKind::None; ++c) {
            move = klondike::decideColumnTap(rules, c);
            // A King alone at the bottom of its column would only move to another empty one.
            if (move.kind == MoveKind::ColumnToColumn && move.position == 0 && rules.columns[c][0].value == 13)
                move = {};
            if (move.kind != MoveKind::None) area = "Shell/Klondike/Column" + std::to_string(c);
        }
        if (move.kind == MoveKind::None) {
            move = klondike::decideWasteTap(rules);
            if (move.kind != MoveKind::None) area = "Shell/Klondike/WasteHit";
        }
        if (move.kind == MoveKind::None) {
            tap("Shell/Klondike/Stock");
            if (rules.stock.empty()) {
                klondike::recycle(rules);
            } else {
                klondike::draw(rules, klondike::drawCount(prefs->getString("cardsToDeal", "")));
                ++draws;
            }
        } else {
            for (int f = 0; f < 400 && klondike->m_ScoreMultiplier > 1; ++f) frame();
            float multiplier = 1;
            tap(area, area.find("Column") != std::string::npos ? -20 : 0);
            klondike::apply(rules, move, multiplier);
            ++rules.moves;
            settle();
            klondike::turnUpTops(rules);
            ++moves;
        }
        ASSERT_FALSE(klondike->m_IsAnimating) << "tap " << t;
        expectSameBoard(klondike->Board(), rules, t);
        EXPECT_EQ(klondike->m_Score, rules.score);
        EXPECT_EQ(klondike->m_Moves, rules.moves);
        EXPECT_EQ(klondike->m_ScoreValueLabel->DefaultText(), cards::scoreLabel(rules.score));
        EXPECT_EQ(klondike->m_Gameover, klondike::isWon(rules));
        if (HasFailure()) break;
    }
    EXPECT_GT(moves, 5) << "the seed should give a game with moves";
    EXPECT_GT(draws, 0);
}

}  // namespace
