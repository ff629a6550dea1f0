#include "engine/random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <set>

namespace {

using engine::Random;

// Fixed outputs: a seed must give the same game on every machine and in every release.
TEST(RandomTest, SeededSequencesAreFixed) {
    Random a(42);
    EXPECT_EQ(a.next(), 0x15780b2e0c2ec716ull);
    EXPECT_EQ(a.next(), 0x6104d9866d113a7eull);
    EXPECT_EQ(a.next(), 0xae17533239e499a1ull);

    Random b(42);
    const int ints[] = {-9, -3, 3, 8, 9, 5, 4, 7};
    for (int expected : ints) EXPECT_EQ(b.range(-10, 10), expected);

    Random c(7);
    const float steps[] = {11753723, 4676669, 14086612, 16460089};
    for (float k : steps) EXPECT_EQ(c.value(), k / 16777216.0f);

    a.seed(42);
    EXPECT_EQ(a.next(), 0x15780b2e0c2ec716ull);
}

TEST(RandomTest, RestoredStateRepeatsTheSequence) {
    Random& shared = Random::shared();
    EXPECT_EQ(&shared, &Random::shared());
    shared.seed(5);
    shared.range(0, 100);
    const Random::State saved = shared.state();
    int first[5];
    for (int& v : first) v = shared.range(0, 1000);
    EXPECT_NE(shared.state(), saved);

    shared.setState(saved);
    EXPECT_EQ(shared.state(), saved);
    for (int v : first) EXPECT_EQ(shared.range(0, 1000), v);

    // An all-zero state would be stuck at zero forever.
    shared.setState(Random::State{});
    EXPECT_NE(shared.next(), shared.next());
}

TEST(RandomTest, IntRangeExcludesItsMaximum) {
    Random r(1);
    struct Case { int min, max; };
    const Case degenerate[] = {{0, 1}, {5, 5}, {5, 3}, {INT_MAX, INT_MIN}, {-4, -3}};
    for (const auto& c : degenerate)
        for (int i = 0; i < 50; ++i) EXPECT_EQ(r.range(c.min, c.max), c.min);

    std::set<int> seen;
    for (int i = 0; i < 1000; ++i) {
        const int v = r.range(-3, 3);
        ASSERT_GE(v, -3);
        ASSERT_LT(v, 3);
        seen.insert(v);
    }
    EXPECT_EQ(seen.size(), 6u);

    for (int i = 0; i < 1000; ++i) ASSERT_LT(r.range(INT_MIN, INT_MAX), INT_MAX);
}

// A span of 3 * 2^30 is where "random % span" is visibly biased: the lowest 2^30 results would
// come up half the time instead of a third.
TEST(RandomTest, IntRangeIsUnbiased) {
    Random r(99);
    const int draws = 30000;
    int low = 0;
    for (int i = 0; i < draws; ++i)
        if (r.range(INT_MIN, 1 << 30) < INT_MIN + (1 << 30)) ++low;
    EXPECT_NEAR(static_cast<double>(low) / draws, 1.0 / 3.0, 0.015);
}

TEST(RandomTest, FloatRangeStaysWithinBothEnds) {
    Random r(3);
    double sum = 0;
    for (int i = 0; i < 20000; ++i) {
        const float v = r.value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        sum += v;
    }
    EXPECT_NEAR(sum / 20000, 0.5, 0.01);

    struct Case { float min, max; };
    const Case cases[] = {{0.1f, 0.3f}, {-2.0f, 2.0f}, {2.0f, -2.0f}, {1e30f, 3e30f}, {1.0f, 1.0f},
                          {-0.3f, -0.1f}};
    for (const auto& c : cases) {
        const float lo = std::min(c.min, c.max), hi = std::max(c.min, c.max);
        for (int i = 0; i < 2000; ++i) {
            const float v = r.range(c.min, c.max);
            ASSERT_GE(v, lo) << c.min << " " << c.max;
            ASSERT_LE(v, hi) << c.min << " " << c.max;
        }
    }
    EXPECT_EQ(r.range(1.0f, 1.0f), 1.0f);
}

TEST(RandomTest, ClockSeedsNeverRepeat) {
    std::set<std::uint64_t> seeds, firstDraws;
    for (int i = 0; i < 10000; ++i) seeds.insert(Random::clockSeed());
    for (int i = 0; i < 1000; ++i) firstDraws.insert(Random::fromClock().next());
    EXPECT_EQ(seeds.size(), 10000u);
    EXPECT_EQ(firstDraws.size(), 1000u);
}

}  // namespace

TEST(RandomTest, FixedClockSeedsRepeatARun) {
    Random::fixClockSeeds(42);
    const std::uint64_t a = Random::clockSeed(), b = Random::clockSeed();
    EXPECT_NE(a, b);
    Random::fixClockSeeds(42);
    EXPECT_EQ(Random::clockSeed(), a);
    EXPECT_EQ(Random::clockSeed(), b);
    Random::fixClockSeeds(std::nullopt);
    EXPECT_NE(Random::clockSeed(), a);
}
