#include "cards/pyramid_rules.h"

#include <gtest/gtest.h>

#include <numeric>

using namespace pyramid;

TEST(PyramidRules, DealFillsThePositionsAndPilesTheRestWithTheNextRecordOnTop) {
    std::vector<int> deck(52);
    std::iota(deck.begin(), deck.end(), 0);
    std::vector<int> positions, pile;
    deal(deck, 28, positions, pile);
    ASSERT_EQ(positions.size(), 28u);
    ASSERT_EQ(pile.size(), 24u);
    for (int i = 0; i < 28; ++i) EXPECT_EQ(positions[i], i);
    EXPECT_EQ(pile.front(), 28);  // the 29th record is the first pile card shown
    EXPECT_EQ(pile.back(), 51);
    deal(deck, 60, positions, pile);  // more positions than cards: no pile
    EXPECT_EQ(positions.size(), 52u);
    EXPECT_TRUE(pile.empty());
}

TEST(PyramidRules, FreeTestUsesTheWindowBelowAndAside) {
    struct Case { float dx, dy; bool active; bool free; };
    const Case cases[] = {
        {100, -200, true, false},  // 200 below, 100 aside: covered
        {100, -240, true, true},   // 240 below: free
        {0, -230, true, false},    // the window includes its edge
        {150, -100, true, false},
        {160, -100, true, true},   // too far aside
        {0, 100, true, true},      // above does not cover
        {0, -100, false, true},    // an inactive view does not cover
        {0, 0, true, false},       // the same height counts
    };
    for (const auto& c : cases) {
        std::vector<Point> points = {{0, 0, true}, {c.dx, c.dy, c.active}};
        EXPECT_EQ(isFree(points, 0), c.free) << c.dx << "," << c.dy;
        EXPECT_TRUE(isFree(points, 5));  // not a card of the list: counts as free
    }
}

TEST(PyramidRules, CompletionNeedsEmptyHeapsAndACleanApexWindow) {
    const Point apex{0, 500, true};
    const std::vector<Point> gone = {{0, 500, false}, {0, 300, true}, {200, 480, true}};
    EXPECT_TRUE(isComplete(true, true, apex, gone));
    EXPECT_FALSE(isComplete(false, true, apex, gone));
    EXPECT_FALSE(isComplete(true, false, apex, gone));
    EXPECT_FALSE(isComplete(true, true, apex, {{0, 500, true}}));   // the apex card itself
    EXPECT_FALSE(isComplete(true, true, apex, {{60, 430, true}}));  // inside 75/75
    EXPECT_TRUE(isComplete(true, true, apex, {{60, 420, true}}));
}

TEST(PyramidRules, PairingTargetIsTheFirstQualifyingRecord) {
    Candidate freeSeven{7, true, true, false, false, true, true, false, false};
    Candidate coveredSeven = freeSeven;
    coveredSeven.free = false;
    Candidate dealtNine{9, false, false, true, false, true, true, false, false};
    Candidate pileNine{9, false, false, false, true, true, true, false, false};
    Candidate notUnder = freeSeven;
    notUnder.underFinger = false;
    Candidate paired = freeSeven;
    paired.inPairs = true;
    Candidate faceDown = freeSeven;
    faceDown.faceUp = false;

    EXPECT_EQ(pairingTarget({coveredSeven, notUnder, paired, faceDown, freeSeven}, 6, Source::Dealer), 4);
    EXPECT_EQ(pairingTarget({freeSeven}, 5, Source::Dealer), std::nullopt);  // 12, not 13
    EXPECT_EQ(pairingTarget({freeSeven}, 13, Source::Dealer), std::nullopt);  // a King pairs with nothing
    EXPECT_EQ(pairingTarget({freeSeven}, 0, Source::Dealer), std::nullopt);   // nothing dragged
    // The other heap's top: the dealt top only for a pile card, the pile top only for a dealt card.
    EXPECT_EQ(pairingTarget({dealtNine}, 4, Source::Dealer), 0);
    EXPECT_EQ(pairingTarget({dealtNine}, 4, Source::Dealt), std::nullopt);
    EXPECT_EQ(pairingTarget({pileNine}, 4, Source::Dealt), 0);
    EXPECT_EQ(pairingTarget({pileNine}, 4, Source::Dealer), std::nullopt);
    Candidate self = dealtNine;
    self.dragged = true;
    EXPECT_EQ(pairingTarget({self}, 4, Source::Dealer), std::nullopt);
}

TEST(PyramidRules, KingTapNeedsAFreeFaceUpPyramidKingUnderTheFinger) {
    Candidate king{13, true, true, false, false, true, true, false, false};
    EXPECT_TRUE(tapRemovesKing(king));
    auto with = [&](auto change) {
        Candidate c = king;
        change(c);
        return tapRemovesKing(c);
    };
    EXPECT_FALSE(with([](Candidate& c) { c.inPairs = true; }));
    EXPECT_FALSE(with([](Candidate& c) { c.free = false; }));
    EXPECT_FALSE(with([](Candidate& c) { c.onPyramid = false; }));
    EXPECT_FALSE(with([](Candidate& c) { c.faceUp = false; }));
    EXPECT_FALSE(with([](Candidate& c) { c.underFinger = false; }));
    EXPECT_FALSE(with([](Candidate& c) { c.value = 12; }));
}

TEST(PyramidRules, HeapReleases) {
    struct Case { bool empty, king; float combine; Release pile; Release dealt; };
    const Case cases[] = {
        {true, false, 0, Release::Recycle, Release::Recycle},
        {true, true, 0.1f, Release::Recycle, Release::Recycle},
        {false, true, 0, Release::MoveKing, Release::MoveKing},
        {false, true, 0.1f, Release::MoveKing, Release::MoveKing},
        {false, false, 0, Release::Draw, Release::Nothing},
        {false, false, 0.1f, Release::Nothing, Release::Nothing},  // just paired: no draw
    };
    for (const auto& c : cases) {
        EXPECT_EQ(pileRelease(c.empty, c.king, c.combine), c.pile);
        EXPECT_EQ(dealtRelease(c.empty, c.king), c.dealt);
    }
    EXPECT_FALSE(countsMove(Release::Recycle));
    EXPECT_TRUE(countsMove(Release::Nothing));
    EXPECT_TRUE(countsMove(Release::Draw));
    EXPECT_TRUE(countsMove(Release::MoveKing));
}

TEST(PyramidRules, DrawAndRecycleKeepTheDrawnOrder) {
    std::vector<int> pile = {1, 2, 3}, dealt;
    EXPECT_TRUE(draw(pile, dealt));
    EXPECT_TRUE(draw(pile, dealt));
    EXPECT_EQ(dealt, (std::vector<int>{2, 1}));
    EXPECT_EQ(pile, (std::vector<int>{3}));
    EXPECT_TRUE(draw(pile, dealt));
    EXPECT_FALSE(draw(pile, dealt));
    recycle(pile, dealt);
    EXPECT_EQ(pile, (std::vector<int>{1, 2, 3}));
    EXPECT_TRUE(dealt.empty());
    // Recycling a partly drawn pile puts the drawn cards back in front of the rest.
    draw(pile, dealt);
    recycle(pile, dealt);
    EXPECT_EQ(pile, (std::vector<int>{1, 2, 3}));
}

TEST(PyramidRules, PairsPutTheTargetOnTop) {
    std::vector<int> pairs = {1};
    pairOnto(pairs, 6, 7);
    EXPECT_EQ(pairs, (std::vector<int>{7, 6, 1}));
    EXPECT_TRUE(removeRecord(pairs, 6));
    EXPECT_FALSE(removeRecord(pairs, 6));
    EXPECT_TRUE(contains(pairs, 7));
}

TEST(PyramidRules, ScoreAndMultiplier) {
    struct Case { float multiplier; int score; };
    const Case cases[] = {{1, 13}, {5, 65}, {2.5f, 32}, {1.01f, 13}};
    for (const auto& c : cases) EXPECT_EQ(pairScore(c.multiplier), c.score) << c.multiplier;
    EXPECT_FLOAT_EQ(decayMultiplier(5, 1.5f), 3.5f);
    EXPECT_FLOAT_EQ(decayMultiplier(1.2f, 1), 1);
    EXPECT_FLOAT_EQ(decayMultiplier(1, 0.1f), 1);
}
