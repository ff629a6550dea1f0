#pragma once
// The Pyramid table's decisions as plain functions: the deal, the heaps (draw, recycle, pairs),
// which card a dragged card pairs with, the free and completion tests over card points, the King
// rules and the score. CPyramidSolitaire keeps a Board as the one state of its game, applies these
// to it and lays its views after it. The free and completion tests are about what lies on the
// table, every active card view included (a dragged card covers what it is held below), so they
// stay tests over card points.
//
// Heaps are vectors whose index 0 is the top. The functions are templates over the record type so
// the table can use them on its own records; tests use plain ints.
#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

namespace pyramid {

// The value two cards of a pair add up to; a King (13) leaves alone.
constexpr int kPairSum = 13;
constexpr int kKing = 13;
// A card is covered by an active card at most this far below it and this far aside.
constexpr float kCoverBelow = 230.0f;
constexpr float kCoverAside = 150.0f;
// The apex is cleared when no active card lies within this window below its outline.
constexpr float kApexBelow = 75.0f;
constexpr float kApexAside = 75.0f;
// After every pair the multiplier jumps to this and falls by one a second back to 1.
constexpr float kBonusMultiplier = 5.0f;
// After a pairing attempt draws and new pairings wait this long (seconds).
constexpr float kCombineDelay = 0.15f;
// A press on a heap turns into a drag after this long (seconds).
constexpr float kDragDelay = 0.15f;

// Where a dragged card comes from.
enum class Source { Dealer, Dealt, None };

// A card view's place: its world x and y and whether it is active in the scene.
struct Point {
    float x = 0;
    float y = 0;
    bool active = true;
};

inline bool addsUp(int a, int b) { return a + b == kPairSum; }

// Whether `other` lies lower than `card` by at most `below` (same height included) and within
// `aside` to either side.
inline bool liesWithin(Point card, Point other, float below, float aside) {
    const float dy = card.y - other.y;
    return other.active && dy >= 0 && dy <= below && std::fabs(card.x - other.x) <= aside;
}

// A card is free when no other active card covers it. `self` is its index in `points` (skipped).
bool isFree(const std::vector<Point>& points, int self);

// The game is won when pile and dealt heap are empty and no active card lies in the window below
// the apex outline (the card on the apex sits exactly at the outline, so it counts).
bool isComplete(bool pileEmpty, bool dealtEmpty, Point apexOutline, const std::vector<Point>& cards);

// One deck record as the pairing search sees it.
struct Candidate {
    int value = 0;
    bool onPyramid = false;  // lies on a pyramid position
    bool free = false;       // the free test (only read for pyramid cards)
    bool dealtTop = false;   // the top of the dealt heap
    bool pileTop = false;    // the top of the pile
    bool faceUp = false;
    bool underFinger = false;  // the finger's world point lies within its face
    bool inPairs = false;      // already on the paired heap
    bool dragged = false;      // the dragged card itself
};

// The first candidate, in deck order, that the dragged card pairs with; none when nothing is
// dragged or the dragged card is a King.
std::optional<int> pairingTarget(const std::vector<Candidate>& deck, int draggedValue, Source source);

// A tap on a pyramid card removes it when it is a free, face-up King on the pyramid that is not
// yet paired and lies under the finger.
inline bool tapRemovesKing(const Candidate& card) {
    return card.faceUp && card.value == kKing && card.onPyramid && !card.inPairs && card.free && card.underFinger;
}

// What a release on the pile's (or the dealt heap's) click area does.
enum class Release { Recycle, MoveKing, Draw, Nothing };
// The pile: empty -> the dealt heap back; a King on top leaves; else a draw unless a pairing has
// just happened (then nothing is drawn, but the release still counts as a move).
Release pileRelease(bool pileEmpty, bool kingOnTop, float combineTimer);
// The dealt heap's release tests the pile too: empty -> recycle, King on the pile top -> it
// leaves, else nothing but the move.
Release dealtRelease(bool pileEmpty, bool kingOnTop);
// Every release counts a move except the recycle.
inline bool countsMove(Release release) { return release != Release::Recycle; }

// Score of a pair or a King at this multiplier.
inline int pairScore(float multiplier) { return static_cast<int>(std::trunc(multiplier * kPairSum)); }
// The multiplier after `time` seconds, never below 1.
inline float decayMultiplier(float multiplier, float time) { return std::max(1.0f, multiplier - time); }

// ---- heaps ----------------------------------------------------------------------------------

// Positions 0..positions-1 take deck records 0..positions-1; the rest go to the pile in deck order
// (the first of them on top).
template <class T>
void deal(const std::vector<T>& deck, int positions, std::vector<T>& pyramid, std::vector<T>& pile) {
    pyramid.clear();
    pile.clear();
    const int n = std::clamp(positions, 0, static_cast<int>(deck.size()));
    pyramid.assign(deck.begin(), deck.begin() + n);
    pile.assign(deck.begin() + n, deck.end());
}

// The pile's top goes onto the dealt heap. False when the pile is empty.
template <class T>
bool draw(std::vector<T>& pile, std::vector<T>& dealt) {
    if (pile.empty()) return false;
    dealt.insert(dealt.begin(), pile.front());
    pile.erase(pile.begin());
    return true;
}

// The dealt heap goes back onto the pile, top first, each at the front: the pile regains the
// order in which it was drawn.
template <class T>
void recycle(std::vector<T>& pile, std::vector<T>& dealt) {
    for (const T& record : dealt) pile.insert(pile.begin(), record);
    dealt.clear();
}

// A pair onto the paired heap: the dragged card, then the target on top.
template <class T>
void pairOnto(std::vector<T>& pairs, const T& dragged, const T& target) {
    pairs.insert(pairs.begin(), dragged);
    pairs.insert(pairs.begin(), target);
}

// Removes the first record equal to `record`; false when there is none.
template <class T>
bool removeRecord(std::vector<T>& heap, const T& record) {
    auto it = std::find(heap.begin(), heap.end(), record);
    if (it == heap.end()) return false;
    heap.erase(it);
    return true;
}

template <class T>
bool contains(const std::vector<T>& heap, const T& record) {
    return std::find(heap.begin(), heap.end(), record) != heap.end();
}

// ---- the game as one value ------------------------------------------------------------------

struct Card {
    int value = 0;  // 0: no card
    int suit = 0;
    int deckIndex = -1;  // position in the deck list of the current build
    bool operator==(const Card&) const = default;
};

struct Board {
    // The card dealt to each pyramid position; it stays set after the card has left.
    std::vector<Card> positions;
    std::vector<Card> pile;   // index 0 is the top
    std::vector<Card> dealt;  // index 0 is the top
    std::vector<Card> pairs;  // index 0 is the top
    int score = 0;
    int moves = 0;
};

// The deal of a deck given as (value, suit) in deck order onto `positions` positions.
Board deal(const std::vector<std::pair<int, int>>& deck, int positions);
// Whether the card was dealt to a pyramid position.
bool onPyramid(const Board& board, const Card& card);
// A King to the paired heap (from the pile's top when `fromPile`), scored at `multiplier`, which
// then becomes the bonus.
void removeKing(Board& board, const Card& king, bool fromPile, float& multiplier);
// A release on the pile's click area (`onPile`) or the dealt heap's, applied: see pileRelease and
// dealtRelease; a move is counted unless the dealt heap went back.
Release release(Board& board, bool onPile, float combineTimer, float& multiplier);
// The dragged top of the `source` heap pairs with `target` (a free pyramid card or the other
// heap's top, which leaves that heap): both go to the paired heap, the target on top, scored at
// `multiplier`, which then becomes the bonus. False, with nothing changed, when the source heap
// is empty or there is no source.
bool pairWith(Board& board, Source source, const Card& target, float& multiplier);

}  // namespace pyramid
