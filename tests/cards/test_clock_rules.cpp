#include "cards/clock_rules.h"

#include <gtest/gtest.h>

#include <numeric>

using namespace clock_rules;

TEST(ClockRules, DealGivesStackIFourRecordsFromTheEnd) {
    std::vector<int> deck(52);
    std::iota(deck.begin(), deck.end(), 0);
    const auto stacks = deal(deck);
    for (int i = 0; i < kStacks; ++i)
        EXPECT_EQ(stacks[i], (std::vector<int>{51 - i, 38 - i, 25 - i, 12 - i})) << i;
    EXPECT_EQ(stacks[kKingStack].back(), 0);  // the King stack's top is deck record 0
}

TEST(ClockRules, DestinationIsTheStackOfTheValueWithinTheRadius) {
    std::vector<Point> outlines;
    for (int i = 0; i < kStacks; ++i) outlines.push_back({static_cast<float>(i * 400), 0});
    struct Case { int value; Point finger; int expected; };
    const Case cases[] = {
        {7, {2400, 0}, 6},      {7, {2400 + 150, 0}, 6},  // on the edge
        {7, {2400 + 100, 120}, -1},                        // 156 away
        {7, {2000, 0}, -1},                                // over the stack of a 6
        {13, {4800, 10}, 12},   {1, {0, -149}, 0},
        {0, {0, 0}, -1},        {14, {0, 0}, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(destinationFor(c.value, outlines, c.finger, kDefaultDragRadius), c.expected) << c.value;
    EXPECT_TRUE(placementAllowed(7, 6));
    EXPECT_FALSE(placementAllowed(7, 5));
    EXPECT_FALSE(placementAllowed(7, -1));
}

TEST(ClockRules, PlacementMovesTheTopToTheBottomOfItsStack) {
    std::array<std::vector<int>, kStacks> stacks;
    stacks[12] = {1, 2, 3, 4};
    stacks[4] = {10, 11, 12, 5};
    place(stacks, 12, 4, 4);  // stack 12's top goes under stack 4
    EXPECT_EQ(stacks[12], (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(stacks[4], (std::vector<int>{4, 10, 11, 12, 5}));
    place(stacks, 4, 4, 5);  // its own stack: to the bottom, the next card becomes the top
    EXPECT_EQ(stacks[4], (std::vector<int>{5, 4, 10, 11, 12}));
    place(stacks, -1, 0, 9);  // no source: nothing lost
    EXPECT_EQ(stacks[0], (std::vector<int>{9}));
}

TEST(ClockRules, ScoreFormulaAndStackCompleteBonus) {
    struct Case { float bonus; int value; int suits; int score; };
    const Case cases[] = {
        {3, 7, 1, 210}, {1, 7, 1, 70}, {1.5f, 7, 1, 105},
        {1, 7, 4, 280 + 250}, {2.2f, 13, 2, 572}, {1, 1, 3, 30},
    };
    for (const auto& c : cases) EXPECT_EQ(placementScore(c.bonus, c.value, c.suits), c.score) << c.bonus << " " << c.value;
    EXPECT_FLOAT_EQ(decayBonus(3, 0.5f), 2.5f);
    EXPECT_FLOAT_EQ(decayBonus(1.5f, 2), 1);
}

TEST(ClockRules, SuitIconsAreHeartDiamondSpadeClub) {
    EXPECT_EQ(suitIconIndex(0), 0);
    EXPECT_EQ(suitIconIndex(1), 1);
    EXPECT_EQ(suitIconIndex(2), 3);  // Club
    EXPECT_EQ(suitIconIndex(3), 2);  // Spade
    EXPECT_EQ(suitIconIndex(4), -1);
}

TEST(ClockRules, EndWhenTheFourthKingArrives) {
    std::array<int, kStacks> counts{};
    counts.fill(4);
    EXPECT_EQ(endOf(counts), End::Completed);
    counts[6] = 3;
    EXPECT_EQ(endOf(counts), End::GameOver);
    counts[12] = 3;
    EXPECT_EQ(endOf(counts), End::Playing);
}
