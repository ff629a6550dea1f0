#pragma once
// CSolitaire: the Klondike table. Four to nine columns (the slider chooses), four foundations, a
// stock and a waste. Play is by taps: the table chooses the move itself (a foundation first, then
// a column), flies it with proxy card views and lays the piles again when the flight ends; a tap
// that allows no move jiggles the card. It scores with a short-lived multiplier, counts moves,
// runs a clock, shows its completion dialog when every foundation is full and logs a text record
// of the board before every move. The decisions live in cards/klondike_rules.h.
//
// The game's one state is a klondike::Board: every tap asks the rules what it does, the answer is
// applied to the board with the rule functions, and the views are laid after the board. The pile
// lists, score and moves of scene data show the board after every change and are never read back.
#include "cards/card_table_base.h"
#include "cards/klondike_rules.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/registry.h"

#include <string>
#include <vector>

class CSprite;
class CCard;
class CBaseBitmapFont;

class CSolitaire : public CCardTableBase {
public:
    // One pile: its place on the table and its records, bottom first.
    struct CStack {
        engine::Ref<CSprite> m_StackOutline;
        std::vector<CDeckOfCards::CCardData> m_Cards;

        static void describe(engine::ClassInfo& info);
    };

    // The outline offsets of the columns for one column count.
    struct CColumnPosition {
        std::vector<engine::Vec3> m_Positions;

        static void describe(engine::ClassInfo& info);
    };

    // ---- configuration and state (scene data)
    bool m_IsAnimating = false;
    float m_CardHeightOffset = 100;
    engine::Ref<CSprite> m_DealButton;
    engine::Ref<CSprite> m_DealerStackOutline;
    engine::Ref<CSprite> m_DealtStackOutline;
    engine::Ref<CBaseBitmapFont> m_ScoreValueLabel;
    engine::Ref<CBaseBitmapFont> m_MovesValueLabel;
    engine::Ref<CBaseBitmapFont> m_TimeValueLabel;
    engine::Ref<CCard> m_DealerCardUI;
    std::vector<engine::Ref<CCard>> m_DealtCardsUI;
    std::vector<CColumnPosition> m_ColumnsPositions;
    engine::Ref<engine::SceneObject> m_TopStackColumnObject;
    engine::Ref<engine::SceneObject> m_BottomStackColumnObject;
    CStack m_Dealers;
    CStack m_Dealt;
    std::vector<CStack> m_Stacks;
    std::vector<CStack> m_Columns;
    std::vector<engine::Ref<engine::SceneObject>> m_StackArray;
    std::vector<engine::Ref<CCard>> m_CardToMoves;
    engine::Ref<engine::SceneObject> m_GameOverDialog;
    std::vector<std::string> m_UndoLayouts;
    std::vector<CDeckOfCards::CCardData> m_DealtCardData;
    bool m_Gameover = false;
    float m_ShowTimer = 0.15f;
    float m_GameTime = 0;
    int m_Moves = 0;
    int m_Score = 0;
    float m_ScoreMultiplier = 1;
    float m_TempCardOffset = 0;
    std::vector<CDeckOfCards::CCardData> m_ArrayCardsToMove;

    static constexpr float kShowDelay = 0.15f;
    static constexpr float kFadeInSpeed = 8.0f;
    static constexpr float kLozengeZ = -80.0f;  // over the cards, under the dialogs

    static void describe(engine::ClassInfo& info);

    // ---- message targets
    void ModifyColumnAmount();
    void RedealCards() override;
    void ClickedColumn(std::string index);
    void TopStackClicked(std::string index);
    void DeckClicked();
    void DealtClicked();
    void StoppedMovingCard();

    // ---- the table family
    void Process(CCardManager& manager, float time) override;
    void ProcessCardClick(CCardManager&, CCard*) override {}
    void ProcessCardReleased(CCardManager&, CCard*) override {}
    bool CanDragCard(CCard*) override { return false; }
    void ResetColumnsStacks() override;
    void ResetTopStacks() override;

    // ---- named steps
    // The number of columns in play (the last deal's).
    int ColumnCount() const { return m_Board.columnCount; }
    // The game: piles, score and moves.
    const klondike::Board& Board() const { return m_Board; }
    // Sets up a position: the board replaces the game's, and the piles are laid after it.
    void SetBoard(const klondike::Board& board);
    void DealCards(int count);
    void MoveCardFromSrcPositionToDstPosition(const std::vector<CDeckOfCards::CCardData>& records,
                                              engine::SceneObject* source, engine::SceneObject* target,
                                              float offset);

    // ---- lifecycle
    void OnEnable() override;
    void FixedUpdate() override;

private:
    bool busy() const;
    void writeBoardRecord();
    void publish();
    void setLabels();
    void showCards();
    void layStockViews();
    void hideWasteViews();
    void performMove(const klondike::Move& move);
    engine::SceneObject* columnTarget(int column, float& offset) const;
    void showScoreChange(int points, int multiplier, engine::SceneObject* target, float offset);

    klondike::Board m_Board;
};
