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

}  // namespace pyramid
