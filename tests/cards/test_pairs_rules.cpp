#include "cards/pairs_rules.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

using pairs::CardKey;
using pairs::Pick;
using pairs::Suit;

TEST(PairsRules, EveryDealHoldsDistinctPairsOfOneValueAndSuit) {
    engine::Random random(7);
    for (int n = 1; n <= pairs::kMaxPairs; ++n) {
        const auto cards = pairs::makePairs(n, random);
        ASSERT_EQ(static_cast<int>(cards.size()), 2 * n) << n;
        std::map<int, std::vector<CardKey>> byValue;
        for (const auto& c : cards) {
            EXPECT_GE(c.value, 1);
            EXPECT_LE(c.value, 13);
            EXPECT_LE(static_cast<int>(c.suit), 3);
            byValue[c.value].push_back(c);
        }
        EXPECT_EQ(static_cast<int>(byValue.size()), n) << n;
        for (const auto& [value, both] : byValue) {
            ASSERT_EQ(both.size(), 2u) << value;
            EXPECT_EQ(both[0], both[1]) << value;
        }
    }
    EXPECT_EQ(pairs::makePairs(20, random).size(), 26u);
}

TEST(PairsRules, TheSameSeedDealsTheSamePairs) {
    engine::Random a(42), b(42);
    EXPECT_EQ(pairs::makePairs(6, a), pairs::makePairs(6, b));
}

TEST(PairsRules, RowsAreLaidOneCallEach) {
    const auto calls = pairs::rowCalls({3, 3});
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_FLOAT_EQ(calls[0].heightOffset, -294.0f);
    EXPECT_FLOAT_EQ(calls[1].heightOffset, -694.0f);
    EXPECT_TRUE(calls[0].clearLists);
    EXPECT_FALSE(calls[1].clearLists);
    EXPECT_EQ(calls[0].cardOffset, 0);
    EXPECT_EQ(calls[1].cardOffset, 3);
    const auto four = pairs::rowCalls({7, 7, 6, 6});
    EXPECT_EQ(four[3].cardOffset, 20);
    EXPECT_FLOAT_EQ(four[3].heightOffset, -1494.0f);
}

TEST(PairsRules, LayoutIsTheFirstForThePairCount) {
    struct Layout { int m_PairsNeeded; std::vector<int> m_Rows; };
    const std::vector<Layout> layouts{{3, {3, 3}}, {4, {4, 4}}, {3, {6}}};
    ASSERT_NE(pairs::layoutFor(layouts, 3), nullptr);
    EXPECT_EQ(pairs::layoutFor(layouts, 3)->m_Rows, (std::vector<int>{3, 3}));
    EXPECT_EQ(pairs::layoutFor(layouts, 5), nullptr);
}

TEST(PairsRules, PressesBecomePicks) {
    struct Case { bool faceUp, first, second; Pick expected; };
    const Case cases[] = {{false, false, false, Pick::First}, {false, true, false, Pick::Second},
                          {false, true, true, Pick::Ignored}, {true, false, false, Pick::Ignored},
                          {true, true, false, Pick::Ignored}};
    for (const auto& c : cases) EXPECT_EQ(pairs::pickFor(c.faceUp, c.first, c.second), c.expected);
}

TEST(PairsRules, MatchesScoresAndBonus) {
    EXPECT_TRUE(pairs::isMatch({9, Suit::Heart}, {9, Suit::Heart}));
    EXPECT_FALSE(pairs::isMatch({9, Suit::Heart}, {9, Suit::Diamond}));
    EXPECT_FALSE(pairs::isMatch({9, Suit::Heart}, {8, Suit::Heart}));
    struct Case { int value; float bonus; int expected; };
    const Case cases[] = {{9, 0.4f, 118}, {9, 1.5f, 393}, {1, 0.0f, 2}, {13, 2.5f, 651}, {5, 0.019f, 10}};
    for (const auto& c : cases) EXPECT_EQ(pairs::matchScore(c.value, c.bonus), c.expected) << c.value << " " << c.bonus;
    EXPECT_FLOAT_EQ(pairs::decayBonus(2.5f, 1.0f), 1.5f);
    EXPECT_FLOAT_EQ(pairs::decayBonus(0.01f, 0.5f), 0.0f);
    EXPECT_TRUE(pairs::isComplete(3, 3));
    EXPECT_FALSE(pairs::isComplete(2, 3));
    EXPECT_FALSE(pairs::isComplete(0, 0));  // no layout, no game
    EXPECT_EQ(pairs::pairCountFor(6.7f), 6);
}
