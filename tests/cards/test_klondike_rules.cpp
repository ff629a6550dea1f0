// The Klondike table's decisions on plain boards.
#include "cards/klondike_rules.h"

#include <gtest/gtest.h>

using namespace klondike;

namespace {

Card card(int value, Suit suit, bool faceUp = true, int deckIndex = 0) { return Card{value, suit, deckIndex, faceUp}; }

Board emptyBoard(int columnCount = 7) {
    Board board;
    board.columnCount = columnCount;
    return board;
}

}  // namespace

TEST(KlondikeRules, DealFillsColumnsAndStockForEveryColumnCount) {
    auto deck = cards::unshuffledOrder();
    for (int n = 4; n <= 9; ++n) {
        Board board = deal(deck, n);
        int inColumns = 0;
        for (int i = 0; i < kMaxColumns; ++i) {
            const Pile& column = board.columns[i];
            EXPECT_EQ(static_cast<int>(column.size()), i < n ? i + 1 : 0) << n << " columns, column " << i;
            for (std::size_t k = 0; k < column.size(); ++k)
                EXPECT_EQ(column[k].faceUp, k + 1 == column.size()) << n << " columns, column " << i << " card " << k;
            inColumns += static_cast<int>(column.size());
        }
        EXPECT_EQ(inColumns, n * (n + 1) / 2) << n;
        EXPECT_EQ(static_cast<int>(board.stock.size()), 52 - n * (n + 1) / 2) << n;
        // Deck order: column 0 takes record 0, column 1 records 1 and 2, ..., the stock the rest.
        EXPECT_EQ(board.columns[0][0].deckIndex, 0);
        EXPECT_EQ(board.columns[1][1].deckIndex, 2);
        EXPECT_EQ(board.stock.front().deckIndex, n * (n + 1) / 2);
        EXPECT_EQ(board.stock.back().deckIndex, 51);
    }
    EXPECT_EQ(deal(deck, 9).stock.size(), 7u);
    EXPECT_EQ(deal(deck, 4).stock.size(), 42u);
}

TEST(KlondikeRules, ColumnCountIsTheSliderWholePartHeldToFourToNine) {
    struct Case { float value; int expected; };
    const Case cases[] = {{7.0f, 7}, {7.9f, 7}, {4.0f, 4}, {9.0f, 9}, {2.0f, 4}, {12.0f, 9}};
    for (const auto& c : cases) EXPECT_EQ(columnCountFor(c.value), c.expected) << c.value;
}

TEST(KlondikeRules, FoundationRuleTakesAnAceOnTheFirstEmptyAndTheNextOfTheSameSuit) {
    std::vector<Pile> foundations(4);
    foundations[0] = {card(1, Suit::Club), card(2, Suit::Club)};
    foundations[2] = {card(1, Suit::Heart)};

    auto ace = CanCardBeMovedAlongTop(card(1, Suit::Spade), foundations);
    ASSERT_TRUE(ace);
    EXPECT_EQ(ace->index, 1);
    EXPECT_TRUE(ace->ace);

    auto three = CanCardBeMovedAlongTop(card(3, Suit::Club), foundations);
    ASSERT_TRUE(three);
    EXPECT_EQ(three->index, 0);
    EXPECT_FALSE(three->ace);

    EXPECT_FALSE(CanCardBeMovedAlongTop(card(3, Suit::Spade), foundations));  // wrong suit
    EXPECT_FALSE(CanCardBeMovedAlongTop(card(4, Suit::Club), foundations));   // a value too high
    EXPECT_FALSE(CanCardBeMovedAlongTop(card(2, Suit::Spade), foundations));  // no Ace of spades yet
}

TEST(KlondikeRules, ColumnRuleAndEmptyColumnsOnlyCountColumnsInPlay) {
    std::vector<Pile> columns(9);
    for (int i = 0; i < 9; ++i) columns[i] = {card(5, Suit::Club)};
    columns[2] = {card(8, Suit::Spade)};
    columns[4] = {card(8, Suit::Club)};
    columns[6].clear();

    struct Case { Card moving; int inPlay; std::optional<int> expected; };
    const Case cases[] = {
        {card(7, Suit::Heart), 9, 2},              // red on the first black eight
        {card(7, Suit::Diamond), 3, 2},
        {card(7, Suit::Spade), 9, std::nullopt},   // same colour nowhere
        {card(6, Suit::Heart), 9, std::nullopt},   // no black seven
        {card(13, Suit::Heart), 9, 6},             // a King takes the first empty column
        {card(13, Suit::Heart), 5, std::nullopt},  // ... but column 6 is not in play with five
        {card(4, Suit::Diamond), 1, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(CanMoveCardToColumn(c.moving, columns, c.inPlay), c.expected) << c.moving.value;

    EXPECT_EQ(FindEmptyColumn(columns, 9), 6);
    EXPECT_EQ(FindEmptyColumn(columns, 6), std::nullopt);
}

TEST(KlondikeRules, DrawModeIsOneOnlyForAStoredZero) {
    struct Case { std::optional<std::string> value; int expected; };
    const Case cases[] = {{std::string("0"), 1}, {std::string("1"), 3}, {std::nullopt, 3}, {std::string(""), 3}};
    for (const auto& c : cases) EXPECT_EQ(drawCount(c.value), c.expected) << c.value.value_or("<absent>");
}

TEST(KlondikeRules, DrawTakesFromTheEndAndRecycleRestoresTheStockOrder) {
    Board board = deal(cards::unshuffledOrder(), 7);
    const Pile original = board.stock;
    std::vector<int> firstPass;
    while (!board.stock.empty()) {
        draw(board, 3);
        for (int k = 0; k < board.wasteShown; ++k)
            firstPass.push_back(board.waste[board.waste.size() - 1 - k].deckIndex);
    }
    recycle(board);
    ASSERT_EQ(board.stock.size(), original.size());
    for (std::size_t i = 0; i < original.size(); ++i) EXPECT_EQ(board.stock[i].deckIndex, original[i].deckIndex) << i;
    EXPECT_TRUE(board.waste.empty());
    EXPECT_EQ(board.wasteShown, 0);

    std::vector<int> secondPass;
    while (!board.stock.empty()) {
        draw(board, 3);
        for (int k = 0; k < board.wasteShown; ++k)
            secondPass.push_back(board.waste[board.waste.size() - 1 - k].deckIndex);
    }
    EXPECT_EQ(firstPass, secondPass);
}

TEST(KlondikeRules, AShortStockDrawsWhatIsLeftAndTheFirstTakenIsPlayable) {
    Board board = emptyBoard();
    board.stock = {card(4, Suit::Club, false, 10), card(9, Suit::Heart, false, 11)};
    EXPECT_EQ(draw(board, 3), 2);
    EXPECT_EQ(board.wasteShown, 2);
    ASSERT_EQ(board.waste.size(), 2u);
    EXPECT_EQ(board.waste[0].deckIndex, 11);  // the last of the stock was taken first
    // View 1 (the highest shown) shows the record drawn first.
    EXPECT_EQ(playableWasteIndex(board), 0);

    Board one = emptyBoard();
    one.stock = {card(4, Suit::Club, false, 10), card(9, Suit::Heart, false, 11)};
    EXPECT_EQ(draw(one, 1), 1);
    EXPECT_EQ(one.wasteShown, 1);
    EXPECT_EQ(one.waste.back().deckIndex, 11);
}

TEST(KlondikeRules, ColumnTapPrefersTheFoundationThenTheDeepestFaceUpCard) {
    Board board = emptyBoard(4);
    board.foundations[0] = {card(1, Suit::Heart)};
    board.columns[0] = {card(2, Suit::Heart)};
    // Column 1: a face-down card, then 9 of spades, 8 of hearts face up.
    board.columns[1] = {card(3, Suit::Club, false), card(9, Suit::Spade), card(8, Suit::Heart)};
    board.columns[2] = {card(10, Suit::Diamond)};
    board.columns[3] = {card(5, Suit::Club)};

    Move up = decideColumnTap(board, 0);
    EXPECT_EQ(up.kind, MoveKind::ColumnToFoundation);
    EXPECT_EQ(up.target, 0);

    Move run = decideColumnTap(board, 1);
    EXPECT_EQ(run.kind, MoveKind::ColumnToColumn);
    EXPECT_EQ(run.position, 1);  // the 9 of spades carries the 8 of hearts with it
    EXPECT_EQ(run.target, 2);

    float multiplier = 1;
    apply(board, run, multiplier);
    EXPECT_EQ(board.columns[1].size(), 1u);
    ASSERT_EQ(board.columns[2].size(), 3u);
    EXPECT_EQ(board.columns[2].back().value, 8);
    EXPECT_EQ(board.score, 0);  // column to column scores nothing

    EXPECT_EQ(decideColumnTap(board, 3).kind, MoveKind::None);  // the 5 has nowhere to go: jiggle
    EXPECT_EQ(decideColumnTap(emptyBoard(), 5).kind, MoveKind::None);  // an empty column does nothing
}

TEST(KlondikeRules, AKingRunMovesToAnEmptyColumnInPlayOnly) {
    Board board = emptyBoard(9);
    for (int i = 0; i < 9; ++i) board.columns[i] = {card(2, Suit::Club)};
    board.columns[0] = {card(13, Suit::Spade), card(12, Suit::Heart)};  // a King at the bottom
    board.columns[7].clear();
    Move move = decideColumnTap(board, 0);
    EXPECT_EQ(move.kind, MoveKind::ColumnToColumn);
    EXPECT_EQ(move.position, 0);
    EXPECT_EQ(move.target, 7);

    board.columnCount = 5;  // after switching from nine to five: column 7 is not in play
    EXPECT_EQ(decideColumnTap(board, 0).kind, MoveKind::None);
}

TEST(KlondikeRules, FoundationTapReturnsAKingButNeverAnAce) {
    Board board = emptyBoard(4);
    board.foundations[0] = {card(1, Suit::Spade)};
    for (int v = 1; v <= 13; ++v) board.foundations[1].push_back(card(v, Suit::Heart));
    board.columns[0] = {card(3, Suit::Club)};
    board.columns[1] = {card(4, Suit::Club)};
    board.columns[2] = {card(5, Suit::Club)};
    board.columns[3] = {card(6, Suit::Club)};

    EXPECT_EQ(decideFoundationTap(board, 0).kind, MoveKind::None);
    EXPECT_EQ(decideFoundationTap(board, 1).kind, MoveKind::None);  // no empty column yet
    board.columns[3].clear();
    Move back = decideFoundationTap(board, 1);
    EXPECT_EQ(back.kind, MoveKind::FoundationToColumn);
    EXPECT_EQ(back.target, 3);
    EXPECT_EQ(decideFoundationTap(board, 2).kind, MoveKind::None);  // empty foundation
}

TEST(KlondikeRules, ScoresFollowTheMoveAndTheMultiplier) {
    Board board = emptyBoard(4);
    board.foundations[0] = {card(1, Suit::Diamond)};
    board.columns[0] = {card(8, Suit::Spade)};
    board.columns[1] = {card(8, Suit::Club)};
    board.waste = {card(7, Suit::Heart), card(7, Suit::Diamond), card(2, Suit::Diamond)};
    board.wasteShown = 3;
    float multiplier = 1;

    // The playable waste card is the 7 of hearts (view 2): to column 0, scoring 1 x 7.
    Move first = decideWasteTap(board);
    EXPECT_EQ(first.kind, MoveKind::WasteToColumn);
    EXPECT_EQ(first.target, 0);
    apply(board, first, multiplier);
    EXPECT_EQ(board.score, 7);
    EXPECT_FLOAT_EQ(multiplier, 3);

    // One second later the multiplier is 2: the 7 of diamonds scores trunc(2 x 7).
    for (int i = 0; i < 50; ++i) multiplier = decayMultiplier(multiplier, 0.02f);
    EXPECT_NEAR(multiplier, 2, 1e-4);
    Move second = decideWasteTap(board);
    EXPECT_EQ(second.kind, MoveKind::WasteToColumn);
    EXPECT_EQ(second.target, 1);
    apply(board, second, multiplier);
    EXPECT_EQ(board.score, 7 + 14);

    // The 2 of diamonds goes up: + value.
    Move up = decideWasteTap(board);
    EXPECT_EQ(up.kind, MoveKind::WasteToFoundation);
    apply(board, up, multiplier);
    EXPECT_EQ(board.score, 7 + 14 + 2);
    EXPECT_EQ(board.wasteShown, 0);
    EXPECT_EQ(decideWasteTap(board).kind, MoveKind::None);

    // The multiplier settles at 1.
    for (int i = 0; i < 500; ++i) multiplier = decayMultiplier(multiplier, 0.02f);
    EXPECT_FLOAT_EQ(multiplier, 1);

    EXPECT_EQ(scoreWasteToColumn(2.0f, 7), 14);
    EXPECT_EQ(scoreWasteToColumn(2.9f, 5), 14);
    EXPECT_EQ(scoreFoundationToColumn(5), -5);
}

TEST(KlondikeRules, FoundationToColumnCanMakeTheScoreNegative) {
    Board board = emptyBoard(4);
    board.foundations[0] = {card(1, Suit::Spade), card(2, Suit::Spade), card(3, Suit::Spade), card(4, Suit::Spade),
                            card(5, Suit::Spade)};
    board.columns[0] = {card(6, Suit::Heart)};
    float multiplier = 1;
    Move move = decideFoundationTap(board, 0);
    ASSERT_EQ(move.kind, MoveKind::FoundationToColumn);
    apply(board, move, multiplier);
    EXPECT_EQ(board.score, -5);
    EXPECT_EQ(boardRecord(board).substr(0, 13), "-00005,00000,");
}

TEST(KlondikeRules, ColumnSpacingShrinksToFitTheMarkers) {
    EXPECT_FLOAT_EQ(columnSpacing(100, 30, 2000), 2000.0f / 30.0f);
    EXPECT_FLOAT_EQ(columnSpacing(100, 20, 2000), 100);
    EXPECT_FLOAT_EQ(columnSpacing(100, 0, 2000), 100);
}

TEST(KlondikeRules, DeckAndBoardRecords) {
    auto deck = cards::unshuffledOrder();
    std::string record = deckRecord(deck);
    EXPECT_EQ(record.substr(0, 8), "H01,H02,");
    EXPECT_EQ(record.substr(record.size() - 4), ",S13");
    EXPECT_EQ(record.size(), 52u * 4 - 1);

    Board board = deal(deck, 4);
    std::string fresh = boardRecord(board);
    EXPECT_EQ(fresh.substr(0, 12), "00000,00000,");
    // Column 0 holds deck record 0 face up; column 1 records 1 (down) and 2 (up).
    EXPECT_EQ(fresh.substr(12, 20), "C000F,C101D,C102F,C2");
    EXPECT_EQ(fresh.substr(fresh.size() - 6), ",L051D");

    board.foundations[2] = {card(1, Suit::Club, true, 26)};
    draw(board, 3);
    board.score = 12;
    board.moves = 3;
    std::string played = boardRecord(board);
    EXPECT_EQ(played.substr(0, 18), "00012,00003,S226F,");
    EXPECT_NE(played.find("D0513,D0503,D0493,"), std::string::npos) << played;
    EXPECT_EQ(played.back(), 'D');  // the last comma is dropped
}

TEST(KlondikeRules, WonWhenEveryFoundationHoldsThirteen) {
    Board board = emptyBoard();
    for (int j = 0; j < 4; ++j)
        for (int v = 1; v <= 13; ++v) board.foundations[j].push_back(card(v, static_cast<Suit>(j)));
    EXPECT_TRUE(isWon(board));
    board.foundations[3].pop_back();
    EXPECT_FALSE(isWon(board));
}
