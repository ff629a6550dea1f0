#pragma once
// CHighLow: the High-Low table. One row of face-down cards (the slider chooses how many) with the
// first card turned up; for each following card the player taps the up arrow (higher or equal) or
// the down arrow (lower or equal) shown over it. The card turns up and a second later a wrong
// guess ends the game with the failed dialog while a right one moves the arrows on; guessing the
// whole row completes the game. No score, moves or clock. The decisions live in
// cards/high_low_rules.h; the game's one state is a highlow::Board, which the fields
// m_CurrentNeededCardId, m_ArrowTypeChosen and m_GameOver show.
//
// CArrow: the up/down arrow pair over one card of the row.
#include "cards/card_table_base.h"
#include "cards/high_low_rules.h"
#include "engine/object.h"
#include "engine/registry.h"

#include <vector>

class CCard;
class CDynamicGrid;
class CGenericClickList;
class CHighLow;

class CArrow : public engine::Behaviour {
public:
    enum class _Type { Up = 0, Down = 1, None = 99 };

    static constexpr float kFadedAlpha = highlow::kFadedArrowAlpha;

    int m_ArrayId = -1;  // the 1-based number of the card this pair guesses
    engine::Ref<engine::SceneObject> m_UpArrow;
    engine::Ref<engine::SceneObject> m_DownArrow;
    engine::Ref<CHighLow> m_HighLowComp;

    static void describe(engine::ClassInfo& info);

    // ---- message targets
    void UpArrowClicked();
    void DownArrowClicked();

    // Both arrow sprites at that alpha (maximum 1).
    void ResetArrows(float alpha);
    // After Up the down arrow, after Down the up arrow, reads the faded alpha; None changes nothing.
    void FadeOppositeArrow(_Type type);
    void ShowArrows();
    void HideArrows();
};

ENGINE_ENUM(CArrow::_Type, {"Up", 0}, {"Down", 1}, {"None", 99})

class CHighLow : public CCardTableBase {
public:
    std::vector<engine::Ref<CArrow>> m_ArrowComps;     // by card index; at least n + 1
    engine::Ref<engine::SceneObject> m_CompletedDialog;
    engine::Ref<engine::SceneObject> m_FailedDialog;
    engine::Ref<CDynamicGrid> m_DynamicGridComp;
    engine::Ref<CGenericClickList> m_GameClickList;
    engine::Ref<CGenericClickList> m_ArrowClickList;
    std::vector<engine::Ref<CGenericClickList>> m_GeneralClickLists;
    bool m_GameOver = false;
    int m_CurrentNeededCardId = highlow::kFirstNeededCard;
    float m_FlipCardTimer = 0;
    CArrow::_Type m_ArrowTypeChosen = CArrow::_Type::None;
    CDeckOfCards::CCardData m_NextCardData;

    static void describe(engine::ClassInfo& info);

    // ---- message targets
    void RedealCards() override;
    // Every arrow pair back to full alpha.
    void ResetArrows();
    void EnableAllClickLists();
    void DisableAllCLickLists();
    void BuildGrid();

    // A guess from an arrow pair; an arrow of a later card sounds a refusal and does nothing else.
    void ArrowPressed(CArrow* arrow, CArrow::_Type type);
    // The judgement of the card turned by the last guess.
    void ProcessFlippedCard();
    // Cards in the row of the last deal.
    int RowLength() const { return m_Board.rowLength; }
    const highlow::Board& Board() const { return m_Board; }
    // Sets up a position: the board replaces the game's.
    void SetBoard(const highlow::Board& board);

    // ---- the table family (no drag test)
    void Process(CCardManager&, float) override {}
    void ProcessCardClick(CCardManager&, CCard*) override {}
    void ProcessCardReleased(CCardManager&, CCard*) override {}

    // ---- lifecycle
    void OnEnable() override;
    void FixedUpdate() override;

private:
    void setArrowsAlpha(float alpha);
    void publish();
    CArrow* arrowAt(int index) const;

    highlow::Board m_Board;
};
