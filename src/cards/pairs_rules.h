#pragma once
// The Pairs table's decisions as plain functions: the pair values of a deal, the rows a pair count
// is laid in, which press becomes which pick, the judgement of two picks, the score with its
// decaying bonus and the end test. CPairs keeps a Board as the one state of its game and shows
// the outcome.
#include "cards/deck.h"
#include "engine/random.h"

#include <optional>
#include <vector>

namespace pairs {

using Suit = CDeckOfCards::_Symbol;

struct CardKey {
    int value = 0;
    Suit suit = Suit::None;
    bool operator==(const CardKey&) const = default;
};

constexpr int kMaxPairs = 13;
constexpr int kShuffleSwaps = 2500;
constexpr float kCheckDelay = 1.0f;   // from the second pick to the judgement, seconds
constexpr float kMatchBonus = 2.5f;   // the bonus right after a match
constexpr float kFirstRowOffset = -294.0f;
constexpr float kRowPitch = 400.0f;

// `count` pairs (at most 13) in grid order: the values 1 to 13 shuffled, the first `count` of them
// each with a suit drawn from 0 to 3, two cards per pair, then the whole list shuffled. So every
// pair has its own value and both of its cards share value and suit. Draws from `random`.
std::vector<CardKey> makePairs(int count, engine::Random& random);

// One grid call of a layout: a row of `size` cards at `heightOffset` below the top marker, from
// deck record `cardOffset` on; only the first row builds a fresh deck.
struct RowCall {
    int size = 0;
    float heightOffset = 0;
    bool clearLists = false;
    int cardOffset = 0;
};
std::vector<RowCall> rowCalls(const std::vector<int>& rows);

// The first layout serving that pair count (anything with m_PairsNeeded and m_Rows).
template <class Layout>
const Layout* layoutFor(const std::vector<Layout>& layouts, int pairCount) {
    for (const Layout& layout : layouts)
        if (layout.m_PairsNeeded == pairCount) return &layout;
    return nullptr;
}

enum class Pick { Ignored, First, Second };
// A press on a grid card: face-up cards and a third pick are ignored.
Pick pickFor(bool cardFaceUp, bool hasFirst, bool hasSecond);

bool isMatch(CardKey a, CardKey b);
// 2 x value + 5 x the whole part of bonus x 50 (the bonus read before a match resets it).
int matchScore(int value, float bonus);
// The bonus after `dt` seconds of play; never below zero.
float decayBonus(float bonus, float dt);
bool isComplete(int pairsFound, int pairCount);
// The pair count from the slider's value: its whole part.
int pairCountFor(float sliderValue);

// One game: the cards in grid order, which of them show their face, the two picks (grid indices,
// -1 for none), the pairs found, the score and the judged moves.
struct Board {
    std::vector<CardKey> cards;
    std::vector<bool> faceUp;
    int first = -1;
    int second = -1;
    int pairCount = 0;
    int found = 0;
    int score = 0;
    int moves = 0;
};

// Every card face down, no picks.
Board deal(std::vector<CardKey> cards, int pairCount);
// A press on the card at a grid index: a first or second pick turns it face up; anything else
// (a face-up card, a third pick, no such card) is ignored.
Pick pick(Board& board, int index);

struct Judgement {
    bool judged = false;  // there were two picks
    bool match = false;
    bool complete = false;  // the last pair was found
};
// Judges the two picks: a move; a match scores at `bonus`, which then becomes the match bonus,
// and stays face up; a mismatch turns both face down again. The picks are cleared.
Judgement judgePicks(Board& board, float& bonus);

}  // namespace pairs
