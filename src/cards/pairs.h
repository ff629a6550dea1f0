#pragma once
// CPairs: the Pairs table. The slider chooses a number of pairs (at most 13); the grid holds that
// many pairs of face-down cards, each pair of its own value with both cards sharing value and
// suit, laid in the rows of the matching m_RowCount entry. Two cards turned up are judged a second
// later: a match stays up and scores with a bonus that decays over time, a mismatch turns back.
// The decisions live in cards/pairs_rules.h; the game's one state is a pairs::Board, which the
// picks, score, moves and found count of scene data show.
#include "cards/card_table_base.h"
#include "cards/pairs_rules.h"
#include "engine/object.h"
#include "engine/registry.h"

#include <string>
#include <vector>

class CCard;
class CBaseBitmapFont;
class CDynamicGrid;
class CGenericClickList;

class CPairs : public CCardTableBase {
public:
    // The rows, top first, that lay one pair count; the entries add up to twice m_PairsNeeded.
    struct CRowCount {
        int m_PairsNeeded = 0;
        std::vector<int> m_Rows;

        static void describe(engine::ClassInfo& info);
    };

    engine::Ref<engine::SceneObject> m_OutlinePrefab;  // reference only
    engine::Ref<CBaseBitmapFont> m_ScoreValueLabel;
    engine::Ref<CBaseBitmapFont> m_MovesValueLabel;
    engine::Ref<CBaseBitmapFont> m_TimeValueLabel;
    std::vector<CRowCount> m_RowCount;
    engine::Ref<engine::SceneObject> m_GameCompleteDialog;
    engine::Ref<CGenericClickList> m_GameClickList;
    std::vector<engine::Ref<CGenericClickList>> m_GeneralClickLists;
    engine::Ref<CDynamicGrid> m_DynamicGridComp;
    std::vector<CDeckOfCards::CCardData> m_CardData;  // the pair values in grid order
    bool m_GameStarted = false;
    int m_Score = 0;
    int m_Moves = 0;
    int m_CompletedPairCount = 0;
    float m_GameTime = 0;
    float m_CheckAfterSelectionTimer = 0;
    float m_ScoreMultiplier = 1;  // the bonus
    CDeckOfCards::CCardData m_FirstCardSelection;
    CDeckOfCards::CCardData m_SecondCardSelection;

    static void describe(engine::ClassInfo& info);

    // ---- message targets
    void RedealCards() override;

    // ---- named steps
    void BuildGrid();
    void EnableAllClickLists();
    void DisableClickLists();
    // Judges the two picks (nothing with fewer).
    void CheckAfterSelection();
    // The pair count of the last deal.
    int PairCount() const { return m_Board.pairCount; }
    const pairs::Board& Board() const { return m_Board; }
    // Sets up a position: the board replaces the game's.
    void SetBoard(const pairs::Board& board);

    // ---- the table family
    void Process(CCardManager& manager, float time) override;
    void ProcessCardClick(CCardManager& manager, CCard* card) override;
    void ProcessCardReleased(CCardManager&, CCard*) override {}
    bool CanDragCard(CCard*) override { return false; }

    // ---- lifecycle
    void OnEnable() override;
    void FixedUpdate() override;

private:
    void setLabels();
    void publish();
    CDeckOfCards::CCardData laid(int index) const;
    CCard* viewAt(int index) const;

    pairs::Board m_Board;
};
