#pragma once
// CPairs: the Pairs table. The slider chooses a number of pairs (at most 13); the grid holds that
// many pairs of face-down cards, each pair of its own value with both cards sharing value and
// suit, laid in the rows of the matching m_RowCount entry. Two cards turned up are judged a second
// later: a match stays up and scores with a bonus that decays over time, a mismatch turns back.
// The decisions live in cards/pairs_rules.h.
#include "cards/card_manager.h"
#include "cards/deck.h"
#include "cards/pairs_rules.h"
#include "engine/object.h"
#include "engine/registry.h"

#include <string>
#include <vector>

class CCard;
class CBaseBitmapFont;
class CSlider;
class CDynamicGrid;
class CGenericClickList;

class CPairs : public engine::Behaviour, public ICardTable {
public:
    // The rows, top first, that lay one pair count; the entries add up to twice m_PairsNeeded.
    struct CRowCount {
        int m_PairsNeeded = 0;
        std::vector<int> m_Rows;

        static void describe(engine::ClassInfo& info);
    };

    engine::Ref<engine::SceneObject> m_OutlinePrefab;  // reference only
    engine::Ref<CSlider> m_SliderComp;                 // number of pairs
    engine::Ref<CBaseBitmapFont> m_ScoreValueLabel;
    engine::Ref<CBaseBitmapFont> m_MovesValueLabel;
    engine::Ref<CBaseBitmapFont> m_TimeValueLabel;
    std::vector<CRowCount> m_RowCount;
    engine::Ref<engine::SceneObject> m_PauseDialog;
    engine::Ref<engine::SceneObject> m_SettingsDialog;
    engine::Ref<engine::SceneObject> m_GameCompleteDialog;
    engine::Ref<CGenericClickList> m_GameClickList;
    std::vector<engine::Ref<CGenericClickList>> m_GeneralClickLists;
    engine::Ref<CCardManager> m_CardManagerComp;
    engine::Ref<CDeckOfCards> m_DeckOfCardsComp;
    engine::Ref<CDynamicGrid> m_DynamicGridComp;
    std::vector<CDeckOfCards::CCardData> m_CardData;  // the pair values in grid order
    bool m_Initialised = false;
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
    // The pair count of the last deal and whether a layout served it.
    int PairCount() const { return m_PairCount; }

    // ---- the table family
    void ForceLoad() override;
    void FadeGameToTitlePage() override;
    void Process(CCardManager& manager, float time) override;
    void ProcessCardClick(CCardManager& manager, CCard* card) override;
    void ProcessCardReleased(CCardManager&, CCard*) override {}
    bool CanDragCard(CCard*) override { return false; }

    // ---- lifecycle
    void OnEnable() override;
    void FixedUpdate() override;

private:
    void setLabels();
    void clearPicks();
    bool hasFirst() const { return static_cast<bool>(m_FirstCardSelection.m_Card); }
    bool hasSecond() const { return static_cast<bool>(m_SecondCardSelection.m_Card); }

    int m_PairCount = 0;
};
