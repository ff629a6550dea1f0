#include "test_memory_tables.h"

#include <map>

namespace {
using GT = CCardManager::_GameType;
using CardData = CDeckOfCards::CCardData;

bool sameCard(const CardData& a, const CardData& b) { return a.m_Value == b.m_Value && a.m_Suit == b.m_Suit; }
}  // namespace

class PairsTest : public TablesTest {
protected:
    // The two views of each dealt pair, by value.
    std::map<int, std::vector<CCard*>> pairsByValue() const {
        std::map<int, std::vector<CCard*>> out;
        for (const auto& record : grid->m_Cards) out[record.m_Value].push_back(record.m_Card.get());
        return out;
    }
    void pick(CCard* card) {
        pressCard(card);
        fingerUp();
        seconds(0.5f);  // the flip ends and card input comes back
    }
};

TEST_F(PairsTest, ThreePairsLieInTwoRowsBelowTheTopMarker) {
    makeTables();
    open("PairsScreen", "Pairs", 3);
    EXPECT_EQ(manager->m_GameType, GT::Pairs);
    ASSERT_EQ(grid->m_Cards.size(), 6u);
    EXPECT_EQ(activeCards(), 6);
    for (int k = 0; k < 6; ++k) {
        const CCard* view = grid->m_Cards[static_cast<std::size_t>(k)].m_Card.get();
        EXPECT_FLOAT_EQ(view->transform().position().y, k < 3 ? 700.0f - 294.0f : 700.0f - 694.0f) << k;
        EXPECT_EQ(view->m_State, CCard::_State::Back) << k;
    }
    const auto byValue = pairsByValue();
    EXPECT_EQ(byValue.size(), 3u);
    for (const auto& [value, views] : byValue) {
        ASSERT_EQ(views.size(), 2u) << value;
        // The deck's own records answer the pair values for the pressed views.
        const CardData* a = deck->GetCardData(views[0]);
        const CardData* b = deck->GetCardData(views[1]);
        ASSERT_TRUE(a && b);
        EXPECT_EQ(a->m_Value, value);
        EXPECT_TRUE(sameCard(*a, *b)) << value;
    }
}

TEST_F(PairsTest, EverySliderValueWithALayoutDealsItsPairs) {
    makeTables();
    for (int n = 1; n <= 13; ++n) {
        open("PairsScreen", "Pairs", static_cast<float>(n));
        EXPECT_EQ(static_cast<int>(grid->m_Cards.size()), 2 * n) << n;
        EXPECT_EQ(activeCards(), 2 * n) << n;
        EXPECT_EQ(pairsByValue().size(), static_cast<std::size_t>(n)) << n;
        runtime->find("PairsScreen")->setActive(false);
        frame();
    }
}

TEST_F(PairsTest, ASliderValueWithoutALayoutLaysNothing) {
    makeTables();
    open("PairsScreen", "Pairs", 3);
    pairsTable->m_RowCount.erase(pairsTable->m_RowCount.begin() + 2);  // the entry for 3 pairs
    engine::sendMessage(*runtime->find("PairsScreen"), "RedealCards");
    frames(5);
    EXPECT_TRUE(grid->m_Cards.empty());
    EXPECT_EQ(activeCards(), 0);
    EXPECT_FALSE(pairsTable->m_GameStarted);
}

TEST_F(PairsTest, AMismatchTurnsBothBackAfterASecond) {
    makeTables();
    open("PairsScreen", "Pairs", 3);
    auto byValue = pairsByValue();
    auto it = byValue.begin();
    CCard* first = it->second[0];
    CCard* second = std::next(it)->second[0];
    pick(first);
    EXPECT_TRUE(pairsTable->m_GameStarted);
    EXPECT_EQ(first->m_State, CCard::_State::Front);
    pick(second);
    EXPECT_FALSE(listOn("Lists/Pairs"));
    EXPECT_EQ(second->m_State, CCard::_State::Front);
    seconds(0.7f);  // the judgement a second after the second pick, then the flips back
    EXPECT_EQ(pairsTable->m_Moves, 1);
    EXPECT_EQ(pairsTable->m_Score, 0);
    EXPECT_TRUE(listOn("Lists/Pairs"));
    EXPECT_EQ(first->m_State, CCard::_State::Back);
    EXPECT_EQ(second->m_State, CCard::_State::Back);
}

TEST_F(PairsTest, AMismatchOfTheSameValueInOtherSuitsTurnsBack) {
    makeTables();
    open("PairsScreen", "Pairs", 2);
    pairs::Board board = pairsTable->Board();
    board.cards[0] = {9, CDeckOfCards::_Symbol::Heart};
    board.cards[1] = {9, CDeckOfCards::_Symbol::Club};
    board.first = 0;
    board.second = 1;
    board.faceUp[0] = board.faceUp[1] = true;
    pairsTable->SetBoard(board);
    pairsTable->CheckAfterSelection();
    EXPECT_EQ(pairsTable->m_Moves, 1);
    EXPECT_EQ(pairsTable->m_Score, 0);
    EXPECT_EQ(pairsTable->m_CompletedPairCount, 0);
}

TEST_F(PairsTest, MatchesScoreWithTheBonusAndCompleteTheGame) {
    makeTables();
    open("PairsScreen", "Pairs", 2);
    auto byValue = pairsByValue();
    auto it = byValue.begin();
    const int v1 = it->first;
    pick(it->second[0]);
    const float bonusAtFirst = pairsTable->m_ScoreMultiplier;
    pick(it->second[1]);
    // The bonus falls by the frame time until the judgement reads it.
    seconds(0.45f);
    frames(3);
    EXPECT_EQ(pairsTable->m_Moves, 1);
    EXPECT_EQ(pairsTable->m_CompletedPairCount, 1);
    // More than a second passed since the first pick: the bonus of 1 is used up.
    EXPECT_LT(bonusAtFirst, 1.0f);
    EXPECT_EQ(pairsTable->m_Score, 2 * v1);
    EXPECT_NEAR(pairsTable->m_ScoreMultiplier, 2.5f, 0.1f);
    EXPECT_EQ(it->second[0]->m_State, CCard::_State::Front);
    EXPECT_EQ(it->second[1]->m_State, CCard::_State::Front);
    EXPECT_TRUE(listOn("Lists/Pairs"));

    // The second pair right away: the bonus is still high.
    const int scoreBefore = pairsTable->m_Score;
    ++it;
    pick(it->second[0]);
    pick(it->second[1]);
    seconds(0.6f);
    // About 1.5 s after the first match the bonus has fallen from 2.5 to about 1.
    const int gained = pairsTable->m_Score - scoreBefore;
    EXPECT_GT(gained, pairs::matchScore(it->first, 0.8f));
    EXPECT_LT(gained, pairs::matchScore(it->first, 1.2f));
    EXPECT_EQ(pairsTable->m_CompletedPairCount, 2);
    EXPECT_TRUE(active("Dialogs/PairsDone"));
    EXPECT_FALSE(listOn("Lists/Pairs"));
    EXPECT_FALSE(listOn("CardList"));
    const float time = pairsTable->m_GameTime;
    seconds(0.5f);
    EXPECT_FLOAT_EQ(pairsTable->m_GameTime, time);  // the clock stands behind the dialog
    // The bonus keeps falling and is held at zero.
    seconds(3.0f);
    EXPECT_FLOAT_EQ(pairsTable->m_ScoreMultiplier, 0.0f);
}

TEST_F(PairsTest, AMatchAtAKnownBonusScoresByTheFormula) {
    makeTables();
    open("PairsScreen", "Pairs", 2);
    const CardData a = grid->m_Cards[0];
    CardData b;
    pairs::Board board = pairsTable->Board();
    board.first = 0;
    for (std::size_t k = 1; k < grid->m_Cards.size(); ++k)
        if (sameCard(grid->m_Cards[k], a)) {
            b = grid->m_Cards[k];
            board.second = static_cast<int>(k);
        }
    ASSERT_TRUE(b.m_Card);
    board.faceUp[0] = board.faceUp[static_cast<std::size_t>(board.second)] = true;
    pairsTable->SetBoard(board);
    pairsTable->m_ScoreMultiplier = 0.4f;
    pairsTable->CheckAfterSelection();
    EXPECT_EQ(pairsTable->m_Score, 2 * a.m_Value + 100);
    EXPECT_FLOAT_EQ(pairsTable->m_ScoreMultiplier, 2.5f);
}

// A seeded game played through the card dispatcher, every pick next to the same pick applied by the
// rule functions alone on a board of their own: first mismatches, then the pairs. The bonus falls
// to nothing between judgements, so the rules judge at a bonus of 0 too.
TEST_F(PairsTest, ASeededGamePlayedByPicksIsTheRulesGame) {
    makeTables();
    open("PairsScreen", "Pairs", 4);
    ASSERT_EQ(grid->m_Cards.size(), 8u);
    std::vector<pairs::CardKey> keys;
    for (const auto& record : grid->m_Cards) keys.push_back({record.m_Value, record.m_Suit});
    pairs::Board rules = pairs::deal(keys, 4);
    auto expectSame = [&](int step) {
        const pairs::Board& game = pairsTable->Board();
        EXPECT_EQ(game.cards, rules.cards) << step;
        EXPECT_EQ(game.faceUp, rules.faceUp) << step;
        EXPECT_EQ(game.first, rules.first) << step;
        EXPECT_EQ(game.second, rules.second) << step;
        EXPECT_EQ(game.found, rules.found) << step;
        EXPECT_EQ(game.score, rules.score) << step;
        EXPECT_EQ(game.moves, rules.moves) << step;
        EXPECT_EQ(pairsTable->m_Score, rules.score) << step;
        EXPECT_EQ(pairsTable->m_Moves, rules.moves) << step;
        EXPECT_EQ(pairsTable->m_CompletedPairCount, rules.found) << step;
    };
    expectSame(0);
    // Grid indices: a mismatch for every card first, then each card with its partner.
    std::vector<std::pair<int, int>> picks;
    for (int i = 0; i + 1 < 8; i += 2)
        if (!pairs::isMatch(rules.cards[i], rules.cards[i + 1])) picks.emplace_back(i, i + 1);
    for (int i = 0; i < 8; ++i)
        for (int j = i + 1; j < 8; ++j)
            if (pairs::isMatch(rules.cards[i], rules.cards[j])) picks.emplace_back(i, j);
    ASSERT_EQ(static_cast<int>(picks.size()) >= 4, true);
    int step = 0;
    for (const auto& [a, b] : picks) {
        for (int index : {a, b}) {
            pick(grid->m_Cards[static_cast<std::size_t>(index)].m_Card.get());
            pairs::pick(rules, index);
            expectSame(++step);
        }
        seconds(1.0f);  // the judgement a second after the second pick
        float bonus = 0;
        pairs::judgePicks(rules, bonus);
        expectSame(++step);
        seconds(3.0f);  // the bonus of a match runs out
    }
    EXPECT_EQ(rules.found, 4);
    EXPECT_TRUE(active("Dialogs/PairsDone"));
}
