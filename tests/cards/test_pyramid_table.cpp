// The Pyramid table on its screen, driven through the heaps' click areas and the card dispatcher.
#include "test_pyramid_clock.h"

#include <algorithm>

namespace {

using CardData = CDeckOfCards::CCardData;

int heapsHolding(const CPyramidSolitaire& table, const CardData& record) {
    int n = 0;
    for (const auto* heap : {&table.m_Pile, &table.m_Dealt, &table.m_Pairs})
        n += static_cast<int>(std::count(heap->begin(), heap->end(), record));
    return n;
}

}  // namespace

class PyramidTableTest : public PyramidClockTest {
protected:
    void SetUp() override {
        PyramidClockTest::SetUp();
        makeTables();
        open("PyramidScreen");
    }

    // Brings the first pile record of this value to the top and lays the pile again.
    CardData pileTopOfValue(int value) {
        pyramid::Board board = pyramid->Board();
        auto it = std::find_if(board.pile.begin(), board.pile.end(), [&](const pyramid::Card& c) { return c.value == value; });
        pyramid::Card card;
        if (it != board.pile.end()) {
            card = *it;
            board.pile.erase(it);
        } else {
            // The deal left none in the pile: take one off the pyramid.
            for (auto& position : board.positions)
                if (position.value == value && !pyramid::contains(board.pairs, position)) {
                    card = position;
                    position = {};
                    break;
                }
            EXPECT_NE(card.value, 0) << value;
        }
        board.pile.insert(board.pile.begin(), card);
        pyramid->SetBoard(board);
        frames(3);
        return card.value ? deck->m_Deck[static_cast<std::size_t>(card.deckIndex)] : CardData{};
    }
    // A bottom-row pyramid card (free at the deal) whose partner is in the pile.
    int freeCardWithPartnerInPile() {
        for (int i = 21; i < 28; ++i) {
            const int v = pyramid->m_Stacks[i].m_CardData.m_Value;
            if (v == 13) continue;
            if (std::any_of(pyramid->m_Pile.begin(), pyramid->m_Pile.end(),
                            [&](const CardData& r) { return r.m_Value == 13 - v; }))
                return i;
        }
        return -1;
    }
    engine::Vec3 pileAt() const { return at("PyramidScreen/Pile"); }
    engine::Vec3 dealtAt() const { return at("PyramidScreen/Dealt"); }
};

TEST_F(PyramidTableTest, TheDealLaysThePyramidFaceUpAndPilesTheRest) {
    EXPECT_EQ(manager->m_GameType, CCardManager::_GameType::PyramidSolitaire);
    ASSERT_EQ(pyramid->m_Stacks.size(), 28u);
    ASSERT_EQ(pyramid->m_Pile.size(), 24u);
    EXPECT_TRUE(pyramid->m_Dealt.empty());
    EXPECT_TRUE(pyramid->m_Pairs.empty());
    EXPECT_EQ(pyramid->m_Pile.front(), deck->m_Deck[28]);
    for (int i = 0; i < 28; ++i) {
        const CardData& record = pyramid->m_Stacks[i].m_CardData;
        EXPECT_EQ(record, deck->m_Deck[i]) << i;
        const CCard* view = record.m_Card.get();
        ASSERT_TRUE(view);
        EXPECT_EQ(view->m_State, CCard::_State::Front);
        EXPECT_EQ(view->m_StackId, i);
        EXPECT_TRUE(view->object().activeInHierarchy()) << i;
        const engine::Vec3 outline = at("PyramidScreen/Position" + std::to_string(i));
        const engine::Vec3 pose = view->PosePosition();
        EXPECT_FLOAT_EQ(pose.x, outline.x);
        EXPECT_FLOAT_EQ(pose.y, outline.y);
        EXPECT_FLOAT_EQ(pose.z, outline.z - 0.5f);
    }
    // Only the pile's top two show, at the pile.
    for (std::size_t k = 0; k < pyramid->m_Pile.size(); ++k) {
        const CCard* view = pyramid->m_Pile[k].m_Card.get();
        EXPECT_EQ(view->object().activeSelf(), k < 2) << k;
        if (k < 2) {
            EXPECT_FLOAT_EQ(view->transform().position().x, pileAt().x);
            EXPECT_FLOAT_EQ(view->PosePosition().z, -50.0f + static_cast<float>(k));
        }
    }
    EXPECT_EQ(text(pyramid->m_ScoreValueLabel), "00000");
    EXPECT_EQ(text(pyramid->m_MovesValueLabel), "00000");
    EXPECT_EQ(text(pyramid->m_TimeValueLabel), "0m 00s");
    // The clock waits for the first press on a heap.
    seconds(1.5f);
    EXPECT_FLOAT_EQ(pyramid->m_GameTime, 0);
    EXPECT_FALSE(pyramid->m_GameStarted);
    engine::sendMessage(*runtime->find("PyramidScreen"), "PileClicked");
    seconds(1.1f);
    EXPECT_TRUE(pyramid->m_GameStarted);
    EXPECT_EQ(text(pyramid->m_TimeValueLabel), "0m 01s");
}

TEST_F(PyramidTableTest, DraggingAPileCardOntoAFreePartnerPairsBoth) {
    const int position = freeCardWithPartnerInPile();
    ASSERT_GE(position, 0);
    const CardData target = pyramid->m_Stacks[position].m_CardData;
    const CardData dragged = pileTopOfValue(13 - target.m_Value);
    const engine::Vec3 over = target.m_Card->transform().position();

    drag(pileAt(), {over.x, over.y - 20, 0});
    EXPECT_EQ(manager->m_CardBeenDragged.get(), dragged.m_Card.get());
    EXPECT_EQ(pyramid->m_DragFromPile, CPyramidSolitaire::_DragFromPile::Dealer);
    EXPECT_EQ(pyramid->m_CardOver, target);
    ASSERT_TRUE(active("PyramidScreen/Glow"));
    const engine::Vec3 glow = at("PyramidScreen/Glow");
    EXPECT_FLOAT_EQ(glow.x, over.x);
    EXPECT_FLOAT_EQ(glow.y, over.y);
    EXPECT_FLOAT_EQ(glow.z, -70.0f);

    release();
    ASSERT_EQ(pyramid->m_Pairs.size(), 2u);
    EXPECT_EQ(pyramid->m_Pairs[0], target);
    EXPECT_EQ(pyramid->m_Pairs[1], dragged);
    EXPECT_EQ(pyramid->m_Pile.size(), 23u);
    EXPECT_EQ(pyramid->m_Score, 13);  // the multiplier was 1
    EXPECT_GT(pyramid->m_ScoreMultiplier, 4.5f);
    EXPECT_EQ(pyramid->m_Moves, 0);  // a pairing over the pyramid is no move
    EXPECT_FALSE(active("PyramidScreen/Glow"));
    EXPECT_FALSE(dragged.m_Card->object().activeSelf());
    seconds(1.0f);  // the move ends at the paired heap
    EXPECT_FLOAT_EQ(target.m_Card->transform().position().x, at("PyramidScreen/Paired").x);
    EXPECT_EQ(text(pyramid->m_ScoreValueLabel), "00013");
    EXPECT_NEAR(pyramid->m_ScoreMultiplier, 4.0f, 0.1f);  // falling by one a second
}

TEST_F(PyramidTableTest, PairingTheTwoHeapTopsTakesBothFromEitherSide) {
    struct Case { bool fromDealt; };
    for (const Case c : {Case{false}, Case{true}}) {
        engine::sendMessage(*runtime->find("PyramidScreen"), "RedealCards");
        frames(30);
        // Nine drawn to the dealt heap, a four on the pile.
        pileTopOfValue(9);
        engine::sendMessage(*runtime->find("PyramidScreen"), "PileReleased");
        seconds(0.6f);
        const CardData nine = pyramid->m_Dealt.front();
        ASSERT_EQ(nine.m_Value, 9);
        const CardData four = pileTopOfValue(4);
        const int moves = pyramid->m_Moves;
        const std::size_t pile = pyramid->m_Pile.size();

        if (c.fromDealt) drag(dealtAt(), pileAt());
        else drag(pileAt(), dealtAt());
        EXPECT_EQ(pyramid->m_CardOver, c.fromDealt ? four : nine) << c.fromDealt;
        release();
        seconds(0.6f);
        EXPECT_EQ(pyramid->m_Pairs.size(), 2u) << c.fromDealt;
        EXPECT_EQ(heapsHolding(*pyramid, nine), 1) << c.fromDealt;
        EXPECT_EQ(heapsHolding(*pyramid, four), 1) << c.fromDealt;
        EXPECT_TRUE(pyramid::contains(pyramid->m_Pairs, nine));
        EXPECT_TRUE(pyramid::contains(pyramid->m_Pairs, four));
        EXPECT_TRUE(pyramid->m_Dealt.empty()) << c.fromDealt;
        EXPECT_EQ(pyramid->m_Pile.size(), pile - 1) << c.fromDealt;
        // The release on the other heap counts a move but draws nothing.
        EXPECT_EQ(pyramid->m_Moves, moves + 1) << c.fromDealt;
        EXPECT_EQ(pyramid->m_Score, 13) << c.fromDealt;
    }
}

TEST_F(PyramidTableTest, HeapReleasesDrawMoveKingsAndRecycle) {
    engine::SceneObject& screen = *runtime->find("PyramidScreen");
    // A King on the pile's top leaves on a pile release, and on a dealt release.
    for (const char* target : {"PileReleased", "DealtReleased"}) {
        const CardData king = pileTopOfValue(13);
        const int moves = pyramid->m_Moves;
        const int score = pyramid->m_Score + pyramid::pairScore(pyramid->m_ScoreMultiplier);
        engine::sendMessage(screen, target);
        EXPECT_EQ(pyramid->m_Pairs.front(), king) << target;
        EXPECT_FALSE(pyramid::contains(pyramid->m_Pile, king)) << target;
        EXPECT_EQ(pyramid->m_Moves, moves + 1) << target;
        EXPECT_EQ(pyramid->m_Score, score) << target;
        EXPECT_FLOAT_EQ(pyramid->m_ScoreMultiplier, 5);
        seconds(0.6f);
    }
    EXPECT_EQ(text(pyramid->m_MovesValueLabel), "00002");
    EXPECT_GT(pyramid->m_Score, 13 + 13 * 4);  // the second King came with the multiplier above 4

    // A release just after a pairing attempt counts but draws nothing.
    const std::size_t pile = pyramid->m_Pile.size();
    pyramid->m_CombinedTimer = 0.15f;
    engine::sendMessage(screen, "PileReleased");
    EXPECT_EQ(pyramid->m_Pile.size(), pile);
    EXPECT_EQ(pyramid->m_Moves, 3);
    seconds(0.3f);

    // Draw the pile out, then a release on the empty pile takes the dealt heap back in drawn order.
    std::vector<CardData> drawn;
    while (!pyramid->m_Pile.empty()) {
        if (pyramid->m_Pile.front().m_Value == 13) {
            engine::sendMessage(screen, "PileReleased");  // a King leaves instead
            seconds(0.4f);
            continue;
        }
        drawn.push_back(pyramid->m_Pile.front());
        engine::sendMessage(screen, "PileReleased");
        seconds(0.4f);
    }
    const int moves = pyramid->m_Moves;
    engine::sendMessage(screen, "DealtReleased");
    EXPECT_EQ(pyramid->m_Moves, moves);
    EXPECT_EQ(pyramid->m_Pile, drawn);
    EXPECT_TRUE(pyramid->m_Dealt.empty());
    seconds(0.3f);
    EXPECT_TRUE(pyramid->m_Pile[0].m_Card->object().activeSelf());
    EXPECT_TRUE(pyramid->m_Pile[1].m_Card->object().activeSelf());
    if (pyramid->m_Pile.size() > 2) {
        EXPECT_FALSE(pyramid->m_Pile[2].m_Card->object().activeSelf());
    }
}

TEST_F(PyramidTableTest, FreeTestReadsTheActiveViewsBelow) {
    const CardData apex = pyramid->m_Stacks[0].m_CardData;
    EXPECT_FALSE(pyramid->DoesStackCardHaveChildren(apex));  // the whole pyramid lies below it
    deck->HideAllCards();
    apex.m_Card->Show();
    const engine::Vec3 p = apex.m_Card->transform().position();
    CCard* other = pyramid->m_Pile.front().m_Card.get();
    struct Case { float dx, dy; bool free; };
    for (const Case c : {Case{100, -200, false}, Case{100, -240, true}, Case{160, -100, true}}) {
        other->Show();
        other->transform().setPosition({p.x + c.dx, p.y + c.dy, 0});
        EXPECT_EQ(pyramid->DoesStackCardHaveChildren(apex), c.free) << c.dy;
    }
}

TEST_F(PyramidTableTest, ATapRemovesAFreeKingOnlyAndTheClearedApexCompletesTheGame) {
    // A set-up board: both heaps empty, only the apex left, a King; a covered King elsewhere.
    CardData* king = deck->GetCard(13, CDeckOfCards::_Symbol::Spade);
    ASSERT_TRUE(king);
    const CardData kingRecord = *king;
    const pyramid::Card kingCard{13, static_cast<int>(CDeckOfCards::_Symbol::Spade), deck->GetCardArrayId(kingRecord)};
    pyramid::Board board = pyramid->Board();
    for (auto& position : board.positions)
        if (position == kingCard) position = {};
    board.pile.clear();
    board.dealt.clear();
    deck->HideAllCards();
    board.positions[0] = kingCard;
    pyramid->SetBoard(board);
    CCard* view = kingRecord.m_Card.get();
    const engine::Vec3 apex = at("PyramidScreen/Position0");
    view->ResetCardPositions({apex.x, apex.y, apex.z - 0.5f}, 0);
    view->ShowCardFaceUp();
    view->Show();
    // A card below still covers it: the tap does nothing.
    CCard* cover = deck->GetCard(5, CDeckOfCards::_Symbol::Heart)->m_Card.get();
    cover->ResetCardPositions({apex.x + 60, apex.y - 100, -1}, 0);
    cover->Show();
    frames(20);
    pressCard(view);
    fingerUp();
    frames(3);
    EXPECT_TRUE(pyramid->m_Pairs.empty());

    cover->Hide(false);
    frames(20);
    pressCard(view);
    fingerUp();
    frames(3);
    ASSERT_EQ(pyramid->m_Pairs.size(), 1u);
    EXPECT_EQ(pyramid->m_Pairs[0], kingRecord);
    EXPECT_EQ(pyramid->m_Score, 13);
    EXPECT_FALSE(active("Dialogs/PyramidDone"));  // not before the move ends
    seconds(0.6f);
    EXPECT_TRUE(active("Dialogs/PyramidDone"));
    EXPECT_FALSE(listOn("Lists/Pyramid"));
    EXPECT_FALSE(listOn("CardList"));

    // A tap on the King now on the paired heap changes nothing.
    runtime->find("Dialogs/PyramidDone")->setActive(false);
    cardList->Enable("1");
    frames(20);
    pressCard(view);
    fingerUp();
    frames(3);
    EXPECT_EQ(pyramid->m_Pairs.size(), 1u);
    EXPECT_EQ(pyramid->m_Score, 13);

    // The redeal starts over with the clock stopped.
    engine::sendMessage(*runtime->find("PyramidScreen"), "RedealCards");
    frames(30);
    EXPECT_EQ(pyramid->m_Pile.size(), 24u);
    EXPECT_TRUE(pyramid->m_Pairs.empty());
    EXPECT_EQ(pyramid->m_Score, 0);
    EXPECT_FALSE(pyramid->m_GameStarted);
    EXPECT_EQ(text(pyramid->m_TimeValueLabel), "0m 00s");
}

TEST_F(PyramidTableTest, TheClockAndTheDragStandWhilePaused) {
    engine::sendMessage(*runtime->find("PyramidScreen"), "PileClicked");
    seconds(0.5f);
    runtime->find("Dialogs/Pause")->setActive(true);
    const float time = pyramid->m_GameTime;
    seconds(1.0f);
    EXPECT_FLOAT_EQ(pyramid->m_GameTime, time);
    runtime->find("Dialogs/Pause")->setActive(false);
    seconds(0.5f);
    EXPECT_GT(pyramid->m_GameTime, time + 0.4f);
}

// A pile card carried onto the dealt heap before the drag starts does not become a dealt drag.
TEST_F(PyramidTableTest, ADragStartsOnlyOverTheHeapThatWasPressed) {
    engine::sendMessage(*runtime->find("PyramidScreen"), "PileReleased");
    seconds(0.6f);
    fingerDownAt(pileAt());
    frame();
    fingerMoveTo(dealtAt());
    seconds(0.4f);
    EXPECT_EQ(manager->m_CardBeenDragged.get(), nullptr);
    EXPECT_EQ(pyramid->m_DragFromPile, CPyramidSolitaire::_DragFromPile::None);
    release();
    // Held over its own heap, the same press drags.
    frames(20);
    fingerDownAt(pileAt());
    frame();
    seconds(0.3f);
    EXPECT_EQ(manager->m_CardBeenDragged.get(), pyramid->m_Pile.front().m_Card.get());
    EXPECT_EQ(pyramid->m_DragFromPile, CPyramidSolitaire::_DragFromPile::Dealer);
    release();
}

// A seeded game played through the heaps' click areas and drags, each step next to the same step
// applied by the rule functions alone on a board of their own: the heap tops pair when they add up
// to 13, otherwise the pile is released (a draw, a King leaving or the dealt heap taken back). The
// multiplier is held at 1 before each step (as after seconds of play), so both sides score at 1.
TEST_F(PyramidTableTest, ASeededGamePlayedByReleasesAndDragsIsTheRulesGame) {
    std::vector<std::pair<int, int>> order;
    for (const CardData& record : deck->m_Deck) order.emplace_back(record.m_Value, static_cast<int>(record.m_Suit));
    pyramid::Board rules = pyramid::deal(order, 28);
    auto expectSame = [&](int step) {
        const pyramid::Board& game = pyramid->Board();
        EXPECT_EQ(game.positions, rules.positions) << step;
        EXPECT_EQ(game.pile, rules.pile) << step;
        EXPECT_EQ(game.dealt, rules.dealt) << step;
        EXPECT_EQ(game.pairs, rules.pairs) << step;
        EXPECT_EQ(game.score, rules.score) << step;
        EXPECT_EQ(game.moves, rules.moves) << step;
        EXPECT_EQ(pyramid->m_Score, rules.score) << step;
        EXPECT_EQ(pyramid->m_Moves, rules.moves) << step;
    };
    expectSame(0);
    int pairsMade = 0;
    for (int step = 1; step <= 40; ++step) {
        pyramid->m_ScoreMultiplier = 1;
        float multiplier = 1;
        const bool tops = !rules.pile.empty() && !rules.dealt.empty();
        if (tops && pyramid::addsUp(rules.pile.front().value, rules.dealt.front().value)) {
            drag(pileAt(), dealtAt());
            release();
            const pyramid::Card target = rules.dealt.front();
            ASSERT_TRUE(pyramid::pairWith(rules, pyramid::Source::Dealer, target, multiplier)) << step;
            ++rules.moves;  // the release on the dealt heap
            ++pairsMade;
        } else {
            engine::sendMessage(*runtime->find("PyramidScreen"), "PileReleased");
            pyramid::release(rules, true, 0, multiplier);
        }
        seconds(0.6f);
        expectSame(step);
        if (HasFailure()) break;
    }
    EXPECT_GT(rules.moves, 20);
}
