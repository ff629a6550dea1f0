#pragma once
// CClockSolitaire: the Clock table. Thirteen stacks of four face-down cards lie as a clock face,
// stack i standing for value i + 1 and the King stack last; the King stack's top is turned up. The
// player drags the face-up card onto the stack of its value, where it goes to the bottom out of
// sight, and that stack's top turns up next. The fourth King ends the game: complete when every
// other stack has received its four cards, lost otherwise. Each stack shows how many of its cards
// have arrived and their suits in arrival order. The decisions live in cards/clock_rules.h; the
// game's one state is a clock_rules::Board, which the stacks, counts, score and moves of scene
// data show.
#include "cards/card_table_base.h"
#include "cards/clock_rules.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/registry.h"

#include <string>
#include <vector>

class CSprite;
class CCard;
class CBaseBitmapFont;
class CGenericClickList;

class CClockSolitaire : public CCardTableBase {
public:
    using CardData = CDeckOfCards::CCardData;

    struct CStack {
        int m_CorrectCardsInStack = 0;
        engine::Ref<CSprite> m_StackOutline;
        engine::Ref<CBaseBitmapFont> m_StackAmountValue;
        std::vector<CardData> m_Cards;  // bottom first; the last record is the top
        std::vector<engine::Ref<CSprite>> m_SmallCards;  // Heart, Diamond, Spade, Club
        std::vector<CDeckOfCards::_Symbol> m_SuitOrder;  // arrival order

        static void describe(engine::ClassInfo& info);
    };

    // ---- configuration and state (scene data)
    float m_StackDragRadius = clock_rules::kDefaultDragRadius;
    engine::Ref<CSprite> m_DealButton;  // reference only
    engine::Ref<CSprite> m_SelectedStack;
    engine::Ref<CBaseBitmapFont> m_ScoreValueLabel;
    engine::Ref<CBaseBitmapFont> m_MovesValueLabel;
    engine::Ref<CBaseBitmapFont> m_TimeValueLabel;
    std::vector<CStack> m_Stacks;
    std::vector<engine::Vec3> m_SmallCardPosition;
    engine::Ref<CGenericClickList> m_ClickList;
    engine::Ref<CGenericClickList> m_CardManagerClickList;
    engine::Ref<engine::SceneObject> m_StackCompleteFeedback;
    engine::Ref<engine::SceneObject> m_StackOutlineCompleteFeedback;
    engine::Ref<engine::SceneObject> m_GameOverDialog;
    engine::Ref<engine::SceneObject> m_CompletedDialog;
    int m_SourceStackId = -1;
    int m_DestinationStackId = -1;
    int m_Score = 0;
    int m_Moves = 0;
    float m_ShowTimer = 0.15f;
    float m_GameTime = 0;
    float m_ScoreBonusTimer = 1;
    engine::Vec3 m_TempPosition;
    // The rotation of a dragged card (not scene data: the field format has no rotations).
    engine::Quaternion m_DefaultRotation;

    static constexpr float kShowDelay = 0.15f;
    static constexpr float kFadeInSpeed = 8.0f;

    static void describe(engine::ClassInfo& info);

    // ---- message targets
    void RedealCards() override;

    // ---- the table family
    void Process(CCardManager& manager, float time) override;
    void ProcessCardClick(CCardManager& manager, CCard* card) override;
    void ProcessCardReleased(CCardManager& manager, CCard* card) override;
    bool CanDragCard(CCard* card) override;
    void FinishedFlipAnim(CCard* card) override;

    // ---- named steps
    void ShuffleAndDeal();
    void CheckIfGameOver();
    // The stack whose list holds the card's record, else -1.
    int StackOf(const CCard* card) const;
    const clock_rules::Board& Board() const { return m_Board; }
    // Sets up a position: the board replaces the game's, and the stacks are laid after it.
    void SetBoard(const clock_rules::Board& board);

    // ---- lifecycle
    void OnEnable() override;
    void FixedUpdate() override;

private:
    bool clockStands() const;
    void setLabels();
    void publish();
    int deckIndexOf(const CCard* card) const;
    void showIcons(int stack);
    void showCards();
    void layStack(int index, bool fresh);
    void place(int deckIndex, int destination);
    void showHighlight(int stack);

    clock_rules::Board m_Board;
};
