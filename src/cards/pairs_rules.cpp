/*
 * Decides a pairs game without touching any view: makePairs and deal set up a Board, pick records
 * presses on it, and judgePicks scores two picks or turns them back. The caller keeps the Board
 * and the bonus and passes both in, so the functions hold no state of their own.
 */
#include "cards/pairs_rules.h"

#include "core/util.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace pairs {

namespace {
int seedFrom(engine::Random& random) { return random.range(0, std::numeric_limits<int>::max()); }
}  // namespace

std::vector<CardKey> makePairs(int count, engine::Random& random) {
    // The upper limit keeps values[k] in range below, and a negative count gives an empty list.
    count = std::clamp(count, 0, kMaxPairs);
    std::vector<int> values;
    for (int v = 1; v <= kMaxPairs; ++v) values.push_back(v);
    // The draws come in a fixed order: a seed, one suit per pair, another seed. Reordering them
    // changes the deal that a given generator yields.
    Util::ShuffleList(values, kShuffleSwaps, seedFrom(random));
    std::vector<CardKey> cards;
    cards.reserve(static_cast<std::size_t>(count) * 2);
    for (int k = 0; k < count; ++k) {
        const auto suit = static_cast<Suit>(random.range(0, 4));
        const CardKey key{values[static_cast<std::size_t>(k)], suit};
        cards.push_back(key);
        cards.push_back(key);
    }
    Util::ShuffleList(cards, kShuffleSwaps, seedFrom(random));
    return cards;
}

std::vector<RowCall> rowCalls(const std::vector<int>& rows) {
    std::vector<RowCall> calls;
    int laid = 0;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        // Rows of 4, 4 and 2 get the offsets -294, -694 and -1094 and start at cards 0, 4 and 8.
        calls.push_back(RowCall{rows[r], kFirstRowOffset - kRowPitch * static_cast<float>(r), r == 0, laid});
        laid += rows[r];
    }
    return calls;
}

Pick pickFor(bool cardFaceUp, bool hasFirst, bool hasSecond) {
    // Tested first, so pressing the first pick again cannot make it its own partner.
    if (cardFaceUp) return Pick::Ignored;
    if (!hasFirst) return Pick::First;
    if (!hasSecond) return Pick::Second;
    return Pick::Ignored;
}

bool isMatch(CardKey a, CardKey b) { return a == b; }

int matchScore(int value, float bonus) {
    // A value of 7 at bonus 2.5 gives 14 + 5 x 125 = 639; at bonus 0.99 the 49.5 is cut to 49,
    // giving 259.
    return 2 * value + 5 * static_cast<int>(std::trunc(bonus * 50.0f));
}

float decayBonus(float bonus, float dt) { return std::max(0.0f, bonus - dt); }

// Without the first test, a deal of no pairs would count as complete at once.
bool isComplete(int pairsFound, int pairCount) { return pairCount > 0 && pairsFound >= pairCount; }

int pairCountFor(float sliderValue) { return static_cast<int>(std::trunc(sliderValue)); }

Board deal(std::vector<CardKey> cards, int pairCount) {
    Board board;
    // Sized before the next line moves the contents of `cards` away.
    board.faceUp.assign(cards.size(), false);
    board.cards = std::move(cards);
    board.pairCount = pairCount;
    return board;
}

Pick pick(Board& board, int index) {
    if (index < 0 || index >= static_cast<int>(board.cards.size())) return Pick::Ignored;
    const Pick p = pickFor(board.faceUp[static_cast<std::size_t>(index)], board.first >= 0, board.second >= 0);
    if (p == Pick::Ignored) return p;
    (p == Pick::First ? board.first : board.second) = index;
    board.faceUp[static_cast<std::size_t>(index)] = true;
    return p;
}

Judgement judgePicks(Board& board, float& bonus) {
    Judgement j;
    if (board.first < 0 || board.second < 0) return j;
    j.judged = true;
    ++board.moves;
    const CardKey a = board.cards[static_cast<std::size_t>(board.first)];
    const CardKey b = board.cards[static_cast<std::size_t>(board.second)];
    j.match = isMatch(a, b);
    if (j.match) {
        board.score += matchScore(a.value, bonus);
        bonus = kMatchBonus;
        ++board.found;
        j.complete = isComplete(board.found, board.pairCount);
    } else {
        board.faceUp[static_cast<std::size_t>(board.first)] = false;
        board.faceUp[static_cast<std::size_t>(board.second)] = false;
    }
    board.first = board.second = -1;
    return j;
}

}  // namespace pairs
