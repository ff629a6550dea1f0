#pragma once
// The Klondike table's decisions, apart from its views: where a tapped card may go, how the stock
// draws and recycles, what a move scores, how a column is spaced and the text records of the deck
// and the board. Everything here works on plain values; CSolitaire keeps a Board as the one state
// of its game, asks these what a tap does, applies the answer to its board and lays its views
// after it.
#include "cards/deck.h"

#include <optional>
#include <string>
#include <vector>

namespace klondike {

using Suit = CDeckOfCards::_Symbol;

inline constexpr int kFoundationCount = 4;
inline constexpr int kMaxColumns = 9;
inline constexpr int kMinColumns = 4;
// The waste shows at most three cards.
inline constexpr int kWasteViews = 3;
// A waste-to-column move raises the multiplier to this; it falls back to 1 at one unit a second.
inline constexpr float kMultiplierAfterWasteMove = 3.0f;

struct Card {
    int value = 0;  // 1 (Ace) to 13 (King)
    Suit suit = Suit::None;
    int deckIndex = -1;  // position in the deck list of the current build
    bool faceUp = false;
};
using Pile = std::vector<Card>;  // bottom first: back() is the top card

struct Board {
    std::vector<Pile> foundations = std::vector<Pile>(kFoundationCount);
    std::vector<Pile> columns = std::vector<Pile>(kMaxColumns);
    Pile stock;  // back() is drawn first
    Pile waste;  // back() is the last card drawn
    int columnCount = 7;  // the first columnCount columns are in play
    int wasteShown = 0;   // waste views shown (0 to 3)
    int score = 0;
    int moves = 0;
};

// The column count a slider value stands for: its whole part, held to 4..9.
int columnCountFor(float sliderValue);

// The deal: column i (i < n) takes the next i + 1 records in deck order, the rest go to the stock
// in deck order. Works on any record type so the table deals its own records with it.
template <class T>
void dealInto(const std::vector<T>& deck, int n, std::vector<std::vector<T>>& columns, std::vector<T>& stock) {
    for (auto& column : columns) column.clear();
    stock.clear();
    std::size_t next = 0;
    for (int i = 0; i < n && i < static_cast<int>(columns.size()); ++i)
        for (int k = 0; k <= i && next < deck.size(); ++k) columns[i].push_back(deck[next++]);
    for (; next < deck.size(); ++next) stock.push_back(deck[next]);
}

// A fresh board for a deck (value, suit per record, in deck order): only each column's top card
// face up.
Board deal(const std::vector<std::pair<int, Suit>>& deck, int columnCount);

// How many cards a stock tap draws: one when the draw-mode preference exists and is "0", else three.
int drawCount(const std::optional<std::string>& cardsToDeal);

// Draws min(c, stock) records from the end of the stock, the last first, onto the waste; answers
// how many moved.
template <class T>
int drawInto(std::vector<T>& stock, std::vector<T>& waste, int c) {
    int m = 0;
    while (m < c && !stock.empty()) {
        waste.push_back(stock.back());
        stock.pop_back();
        ++m;
    }
    return m;
}

// Every waste record goes back to the front of the stock, one after the other in waste order, so
// the stock regains the order it had before its first draw.
template <class T>
void recycleInto(std::vector<T>& stock, std::vector<T>& waste) {
    for (const T& record : waste) stock.insert(stock.begin(), record);
    waste.clear();
}

// Board-level draw and recycle: the waste views shown follow the cards drawn.
int draw(Board& board, int c);
void recycle(Board& board);

// The waste card that may be played: the one under the highest-numbered shown view. None while
// no view shows.
std::optional<int> playableWasteIndex(const Board& board);

// Foundation rule: over the foundations in order, an empty one takes an Ace, one whose top card
// has the same suit and a value one lower takes the card. `ace` tells which clause matched.
struct FoundationMatch {
    int index = -1;
    bool ace = false;
};
std::optional<FoundationMatch> CanCardBeMovedAlongTop(const Card& card, const std::vector<Pile>& foundations);

// The first empty column among the first columnCount.
std::optional<int> FindEmptyColumn(const std::vector<Pile>& columns, int columnCount);

// Column rule: a King goes to the first empty column in play; any other card to the first column
// in play whose top card is the other colour and one higher.
std::optional<int> CanMoveCardToColumn(const Card& card, const std::vector<Pile>& columns, int columnCount);

// What a tap decides.
enum class MoveKind { None, ColumnToFoundation, ColumnToColumn, WasteToFoundation, WasteToColumn, FoundationToColumn };
struct Move {
    MoveKind kind = MoveKind::None;
    int source = -1;     // column or foundation index; unused for the waste
    int position = -1;   // in a column-to-column move: where the moving run starts in the source
    int target = -1;     // foundation or column index
    bool ace = false;    // a foundation move that started an empty foundation
};

// A tap on a column: its top card to a foundation, else the face-up cards from the deepest upward
// against the column rule. None for an empty column or no move (the table jiggles the top card).
Move decideColumnTap(const Board& board, int column);
// A tap on the waste: the playable card to a foundation, else to a column.
Move decideWasteTap(const Board& board);
// A tap on a foundation: its top card back to a column; an Ace never leaves.
Move decideFoundationTap(const Board& board, int foundation);

// The list changes and the score of a move (not the move count, which the animation counts).
// `multiplier` is read and, after a waste-to-column move, raised.
void apply(Board& board, const Move& move, float& multiplier);

// The end of a move, when the columns are laid again: a face-down top card of a column in play
// turns face up.
void turnUpTops(Board& board);

// Scores.
int scoreToFoundation(int value);
int scoreWasteToColumn(float multiplier, int value);  // trunc(multiplier x value)
int scoreFoundationToColumn(int value);                // -value
// The multiplier after a physics step: falls by the step time, held at 1.
float decayMultiplier(float multiplier, float step);

// Column spacing: the offset, or distance / count when offset x count exceeds the distance.
float columnSpacing(float offset, int count, float distance);

// "Game over" for Klondike: every foundation holds 13 cards.
bool isWon(const Board& board);

// Records written to the log before every move.
std::string suitLetter(Suit suit);
std::string deckRecord(const std::vector<std::pair<int, Suit>>& deck);
std::string boardRecord(const Board& board);

}  // namespace klondike
