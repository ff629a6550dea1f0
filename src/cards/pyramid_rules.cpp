#include "cards/pyramid_rules.h"

namespace pyramid {

bool isFree(const std::vector<Point>& points, int self) {
    if (self < 0 || self >= static_cast<int>(points.size())) return true;
    const Point card = points[static_cast<std::size_t>(self)];
    for (int i = 0; i < static_cast<int>(points.size()); ++i)
        if (i != self && liesWithin(card, points[static_cast<std::size_t>(i)], kCoverBelow, kCoverAside)) return false;
    return true;
}

bool isComplete(bool pileEmpty, bool dealtEmpty, Point apexOutline, const std::vector<Point>& cards) {
    if (!pileEmpty || !dealtEmpty) return false;
    return std::none_of(cards.begin(), cards.end(),
                        [&](const Point& p) { return liesWithin(apexOutline, p, kApexBelow, kApexAside); });
}

std::optional<int> pairingTarget(const std::vector<Candidate>& deck, int draggedValue, Source source) {
    if (draggedValue <= 0 || draggedValue == kKing) return std::nullopt;
    for (int i = 0; i < static_cast<int>(deck.size()); ++i) {
        const Candidate& c = deck[static_cast<std::size_t>(i)];
        if (c.dragged || c.inPairs) continue;
        const bool place = (c.onPyramid && c.free) || (c.dealtTop && source == Source::Dealer) ||
                           (c.pileTop && source == Source::Dealt);
        if (place && c.faceUp && c.underFinger && addsUp(c.value, draggedValue)) return i;
    }
    return std::nullopt;
}

Release pileRelease(bool pileEmpty, bool kingOnTop, float combineTimer) {
    if (pileEmpty) return Release::Recycle;
    if (kingOnTop) return Release::MoveKing;
    return combineTimer > 0 ? Release::Nothing : Release::Draw;
}

Release dealtRelease(bool pileEmpty, bool kingOnTop) {
    if (pileEmpty) return Release::Recycle;
    return kingOnTop ? Release::MoveKing : Release::Nothing;
}

Board deal(const std::vector<std::pair<int, int>>& deck, int positions) {
    std::vector<Card> cards;
    cards.reserve(deck.size());
    for (std::size_t i = 0; i < deck.size(); ++i) cards.push_back(Card{deck[i].first, deck[i].second, static_cast<int>(i)});
    Board board;
    deal(cards, positions, board.positions, board.pile);
    return board;
}

bool onPyramid(const Board& board, const Card& card) {
    return card.value != 0 && contains(board.positions, card);
}

void removeKing(Board& board, const Card& king, bool fromPile, float& multiplier) {
    board.pairs.insert(board.pairs.begin(), king);
    if (fromPile) removeRecord(board.pile, king);
    board.score += pairScore(multiplier);
    multiplier = kBonusMultiplier;
}

Release release(Board& board, bool onPile, float combineTimer, float& multiplier) {
    const bool king = !board.pile.empty() && board.pile.front().value == kKing;
    const Release r = onPile ? pileRelease(board.pile.empty(), king, combineTimer)
                             : dealtRelease(board.pile.empty(), king);
    switch (r) {
    case Release::Recycle: recycle(board.pile, board.dealt); break;
    case Release::MoveKing: {
        const Card king = board.pile.front();
        removeKing(board, king, true, multiplier);
        break;
    }
    case Release::Draw: draw(board.pile, board.dealt); break;
    case Release::Nothing: break;
    }
    if (countsMove(r)) ++board.moves;
    return r;
}

bool pairWith(Board& board, Source source, const Card& target, float& multiplier) {
    if (source == Source::None) return false;
    std::vector<Card>& from = source == Source::Dealt ? board.dealt : board.pile;
    std::vector<Card>& other = source == Source::Dealt ? board.pile : board.dealt;
    if (from.empty()) return false;
    const Card dragged = from.front();
    from.erase(from.begin());
    if (!other.empty() && other.front() == target) other.erase(other.begin());
    pairOnto(board.pairs, dragged, target);
    board.score += pairScore(multiplier);
    multiplier = kBonusMultiplier;
    return true;
}

}  // namespace pyramid
