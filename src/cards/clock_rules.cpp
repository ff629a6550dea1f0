#include "cards/clock_rules.h"

namespace clock_rules {

int suitIconIndex(int suit) {
    switch (suit) {
    case 0: return 0;  // Heart
    case 1: return 1;  // Diamond
    case 2: return 3;  // Club
    case 3: return 2;  // Spade
    default: return -1;
    }
}

int destinationFor(int value, const std::vector<Point>& outlines, Point finger, float radius) {
    const int stack = value - 1;
    if (stack < 0 || stack >= static_cast<int>(outlines.size())) return -1;
    const Point o = outlines[static_cast<std::size_t>(stack)];
    const float distance = std::hypot(o.x - finger.x, o.y - finger.y);
    return distance <= radius ? stack : -1;
}

End endOf(const std::array<int, kStacks>& suitCounts) {
    if (suitCounts[kKingStack] < kSuitsPerStack) return End::Playing;
    for (int i = 0; i < kKingStack; ++i)
        if (suitCounts[static_cast<std::size_t>(i)] < kSuitsPerStack) return End::GameOver;
    return End::Completed;
}

}  // namespace clock_rules
