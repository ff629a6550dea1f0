#include "cards/high_low_rules.h"

#include <gtest/gtest.h>

using highlow::Guess;

TEST(HighLowRules, EqualValuesAreRightBothWays) {
    struct Case { Guess guess; int previous, next; bool right; };
    const Case cases[] = {{Guess::Up, 5, 9, true},   {Guess::Up, 9, 5, false},  {Guess::Up, 7, 7, true},
                          {Guess::Down, 9, 5, true}, {Guess::Down, 5, 9, false}, {Guess::Down, 7, 7, true},
                          {Guess::None, 7, 7, false}};
    for (const auto& c : cases)
        EXPECT_EQ(highlow::isRight(c.guess, c.previous, c.next), c.right)
            << static_cast<int>(c.guess) << " " << c.previous << "->" << c.next;
}

TEST(HighLowRules, JudgementMovesOnAndCompletesTheRow) {
    auto j = highlow::judge(Guess::Up, 3, 4, 2, 5);
    EXPECT_TRUE(j.right);
    EXPECT_EQ(j.nextNeeded, 3);
    EXPECT_FALSE(j.complete);
    j = highlow::judge(Guess::Up, 3, 1, 2, 5);
    EXPECT_FALSE(j.right);
    EXPECT_EQ(j.nextNeeded, 2);
    EXPECT_FALSE(j.complete);
    j = highlow::judge(Guess::Down, 3, 1, 5, 5);  // the last card of five
    EXPECT_TRUE(j.complete);
    EXPECT_FALSE(highlow::judge(Guess::Up, 3, 1, 5, 5).complete);  // a wrong last guess is no win
}

TEST(HighLowRules, LaterArrowsAreRefused) {
    EXPECT_TRUE(highlow::arrowIsAhead(2, 3));
    EXPECT_FALSE(highlow::arrowIsAhead(2, 2));
    EXPECT_FALSE(highlow::arrowIsAhead(3, 1));  // an earlier pair guesses the current card
    EXPECT_EQ(highlow::oppositeOf(Guess::Up), Guess::Down);
    EXPECT_EQ(highlow::oppositeOf(Guess::Down), Guess::Up);
    EXPECT_EQ(highlow::oppositeOf(Guess::None), Guess::None);
}
