#include "cards/card_grid.h"
#include "cards/memory_rules.h"

#include <gtest/gtest.h>

using memory::CardKey;
using memory::Pick;
using memory::Suit;

TEST(MemoryRules, PicksAreJudgedAgainstTheTarget) {
    const CardKey target{9, Suit::Club};
    struct Case {
        const char* what;
        bool started;
        bool faceUp;
        CardKey card;
        std::optional<CardKey> target;
        Pick expected;
    };
    const Case cases[] = {
        {"before the flip", false, false, target, target, Pick::Ignored},
        {"face-up card", true, true, target, target, Pick::AlreadyFound},
        {"the target", true, false, target, target, Pick::Right},
        {"same value other suit", true, false, {9, Suit::Spade}, target, Pick::Wrong},
        {"same suit other value", true, false, {8, Suit::Club}, target, Pick::Wrong},
        {"no target shown yet", true, false, target, std::nullopt, Pick::Wrong},
    };
    for (const auto& c : cases) EXPECT_EQ(memory::judgePick(c.started, c.faceUp, c.card, c.target), c.expected) << c.what;
}

TEST(MemoryRules, GridSizeIsTheSlidersWholeValue) {
    EXPECT_EQ(memory::gridSizeFor(4.0f), 4);
    EXPECT_EQ(memory::gridSizeFor(4.9f), 4);
    EXPECT_EQ(memory::gridSizeFor(1.0f), 2);  // a row of one has no layout
}

// The deal of every slider size on a card area 1500 units tall (row pitch 300): rows that would
// fall below the bottom marker plus one pitch are dropped.
TEST(MemoryRules, DealForEachGridSize) {
    const std::vector<float> widths{200, 300, 400, 420};
    struct Case { int size; int cards; int rows; };
    const Case cases[] = {{2, 4, 2}, {3, 9, 3}, {4, 16, 4}, {5, 20, 4}};
    for (const auto& c : cases) {
        cards::GridRequest request;
        request.size = c.size;
        request.maxRows = -1;
        request.topY = 700;
        request.bottomY = -800;
        request.halfWidth = widths[static_cast<std::size_t>(c.size - 2)];
        request.deckCount = 52;
        const auto cells = cards::gridCells(request);
        ASSERT_EQ(static_cast<int>(cells.size()), c.cards) << c.size;
        EXPECT_FLOAT_EQ(cells.front().position.x, -request.halfWidth) << c.size;
        EXPECT_FLOAT_EQ(cells.back().position.y, 700.0f - 300.0f * static_cast<float>(c.rows - 1)) << c.size;
        for (int k = 0; k < c.cards; ++k) EXPECT_EQ(cells[static_cast<std::size_t>(k)].deckIndex, k);
    }
}

TEST(MemoryRules, TimersPaceTheGame) {
    const float dt = 1.0f / 64.0f;  // exact in binary, so a second is 64 steps
    auto stepsUntil = [&](memory::Timers& timers, auto event) {
        for (int i = 1; i < 1000; ++i)
            if (event(memory::step(timers, dt))) return i;
        return -1;
    };
    {   // the first target one second after the flip
        memory::Timers timers;
        timers.flipShow = memory::kFlipShowDelay;
        EXPECT_EQ(stepsUntil(timers, [](const memory::StepEvents& e) { return e.showTarget; }), 64);
    }
    {   // a wrong pick locks 2.1 s
        memory::Timers timers;
        timers.incorrect = memory::kIncorrectLock;
        const int steps = stepsUntil(timers, [](const memory::StepEvents& e) { return e.unlockAfterWrong; });
        EXPECT_NEAR(steps * dt, 2.1f, dt);
    }
    {   // a right pick locks 1 s, then the next target 0.75 s later
        memory::Timers timers;
        timers.flipCorrect += memory::kCorrectLock;
        EXPECT_EQ(stepsUntil(timers, [](const memory::StepEvents& e) { return e.unlockAfterRight; }), 64);
        EXPECT_GT(timers.newRandom, 0.7f);
        const int more = stepsUntil(timers, [](const memory::StepEvents& e) { return e.showTarget; });
        EXPECT_NEAR((more + 1) * dt, 0.75f, dt);
    }
    {   // idle timers end nothing
        memory::Timers timers;
        const auto e = memory::step(timers, dt);
        EXPECT_FALSE(e.showTarget || e.unlockAfterRight || e.unlockAfterWrong);
    }
}
