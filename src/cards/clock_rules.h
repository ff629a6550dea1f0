#pragma once
// The Clock table's decisions as plain functions: the deal into thirteen stacks, where a dragged
// card would land, the placement, the suit icons, the score and the end test. CClockSolitaire
// keeps a Board as the one state of its game, applies these to it and lays its views after it. Stacks are vectors bottom first (the last record is the top);
// stack i stands for value i + 1, stack 12 for the Kings.
#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

namespace clock_rules {

constexpr int kStacks = 13;
constexpr int kKingStack = 12;
constexpr int kCardsPerStack = 4;
constexpr int kSuitsPerStack = 4;
// The bonus factor after every placement; it falls by one a second back to 1.
constexpr float kPlacementBonus = 3.0f;
// A stack's fourth suit adds this on top of the placement score.
constexpr int kStackCompleteBonus = 250;
constexpr float kDefaultDragRadius = 150.0f;

// Suits as the deck numbers them: Heart 0, Diamond 1, Club 2, Spade 3.
// The icons of a stack are ordered Heart, Diamond, Spade, Club.
int suitIconIndex(int suit);

// The deck dealt from its last record downward, one card to each stack in turn, four times over:
// stack i receives deck records 51 - i, 38 - i, 25 - i and 12 - i, bottom to top.
template <class T>
std::array<std::vector<T>, kStacks> deal(const std::vector<T>& deck) {
    std::array<std::vector<T>, kStacks> stacks;
    int stack = 0;
    for (int k = static_cast<int>(deck.size()) - 1; k >= 0; --k) {
        stacks[static_cast<std::size_t>(stack)].push_back(deck[static_cast<std::size_t>(k)]);
        stack = (stack + 1) % kStacks;
    }
    return stacks;
}

struct Point {
    float x = 0;
    float y = 0;
};

// The stack a card of `value` would land on with the finger at `finger`: the stack of its value
// when the finger lies within `radius` of that stack's outline (x and y only), else -1.
int destinationFor(int value, const std::vector<Point>& outlines, Point finger, float radius);

// A release places the card only on the stack of its value.
inline bool placementAllowed(int value, int destination) { return destination >= 0 && value == destination + 1; }

// The placement: the source stack loses its top record and the record goes to the bottom of the
// destination (which may be the source itself). A source of -1 loses nothing.
template <class T>
void place(std::array<std::vector<T>, kStacks>& stacks, int source, int destination, const T& record) {
    if (source >= 0 && source < kStacks && !stacks[static_cast<std::size_t>(source)].empty())
        stacks[static_cast<std::size_t>(source)].pop_back();
    if (destination < 0 || destination >= kStacks) return;
    auto& target = stacks[static_cast<std::size_t>(destination)];
    target.insert(target.begin(), record);
}

// The score of a placement of `value` on a stack whose suit order now holds `suits` suits.
inline int placementScore(float bonus, int value, int suits) {
    int score = static_cast<int>(std::trunc(bonus * static_cast<float>(value) * static_cast<float>(suits) * 10.0f));
    if (suits == kSuitsPerStack) score += kStackCompleteBonus;
    return score;
}

inline float decayBonus(float bonus, float time) { return std::max(1.0f, bonus - time); }

enum class End { Playing, Completed, GameOver };
// Decided when the King stack has four suits: complete when stacks 0 to 11 have four as well.
End endOf(const std::array<int, kStacks>& suitCounts);

// ---- the game as one value ------------------------------------------------------------------

struct Card {
    int value = 0;
    int suit = 0;        // as the deck numbers suits
    int deckIndex = -1;  // position in the deck list of the current build
    bool faceUp = false;
    bool placed = false;  // gone to the bottom of its stack, out of play
    bool operator==(const Card&) const = default;
};

struct Board {
    std::array<std::vector<Card>, kStacks> stacks;  // bottom first
    std::array<std::vector<int>, kStacks> suits;    // the suits arrived on each stack, in order
    int score = 0;
    int moves = 0;
};

// The deal of a deck given as (value, suit) in deck order: every card face down.
Board deal(const std::vector<std::pair<int, int>>& deck);
// The King stack's top card turns face up (when the dealt cards come into view).
void turnUpKingTop(Board& board);
// The stack holding the card of that deck index, else -1.
int stackOf(const Board& board, int deckIndex);
// Whether the card of that deck index may be picked up: face up and still in play.
bool canPick(const Board& board, int deckIndex);

// What a placement did.
struct Placement {
    int suits = 0;              // suits now on the destination
    bool stackComplete = false;  // the destination's fourth suit
    bool turnedUp = false;      // the destination's next card turned face up
    End end = End::Playing;
};
// Places the card of that deck index, the top of `source`, on the stack of its value: it goes to
// the bottom out of play, its suit is counted, the destination's top turns face up, the move is
// counted and scored at `bonus`. Nothing when the card may not go to `destination`.
std::optional<Placement> placeCard(Board& board, int source, int destination, int deckIndex, float bonus);
// The end test over the board's suit counts.
End endOf(const Board& board);

}  // namespace clock_rules
