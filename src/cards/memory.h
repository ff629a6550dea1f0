#pragma once
// CMemory: the Memory table. A fresh shuffled deck lies face up in n rows of n (the slider chooses
// n); the flip button turns the whole grid face down and starts the game, and one target card at a
// time is then shown to be found in the grid. A right pick locks input for a second and the next
// target follows; a wrong pick locks it longer. Moves and time only; complete when no face-down
// card is left. The decisions live in cards/memory_rules.h; the game's one state is a
// memory::Board, which the target, moves and started and complete flags of scene data show.
#include "cards/card_table_base.h"
#include "cards/memory_rules.h"
#include "engine/object.h"
#include "engine/registry.h"

#include <string>
#include <vector>

class CSprite;
class CCard;
class CBaseBitmapFont;
class CDynamicGrid;
class CGenericClickList;

class CMemory : public CCardTableBase {
public:
    engine::Ref<engine::SceneObject> m_FlipButton;
    engine::Ref<CSprite> m_CardToFind;  // shows the face of the current target
    engine::Ref<CBaseBitmapFont> m_MovesValueLabel;
    engine::Ref<CBaseBitmapFont> m_TimeValueLabel;
    engine::Ref<engine::SceneObject> m_OutlinePrefab;  // reference only
    engine::Ref<CGenericClickList> m_GameClickList;
    std::vector<engine::Ref<CGenericClickList>> m_GeneralClickLists;
    engine::Ref<engine::SceneObject> m_CompletedDialog;
    engine::Ref<CDynamicGrid> m_DynamicGridComp;
    bool m_GameStarted = false;
    bool m_GameComplete = false;
    float m_GameTime = 0;
    float m_FlipShowCardTimer = 0;
    float m_IncorrectCardTimer = 0;
    float m_FlipCorrectTimer = 0;
    float m_NewRandomCardTimer = 0;
    int m_Moves = 0;
    CDeckOfCards::CCardData m_ChosenCardData;   // the current target
    CDeckOfCards::CCardData m_SelectedCardData;  // the card just found

    static void describe(engine::ClassInfo& info);

    // ---- message targets
    // Turns the grid face down and starts the game. Once a game has started further presses are
    // ignored: a second flip would turn the grid face up again and end the game with nothing found.
    void Flip();
    void ModifyGridSize();
    void RedealCards() override;

    // ---- named steps
    // The next target, or the end of the game when no face-down card is left.
    void ShowRandomCardFromGrid();
    void EnableAllClickLists();
    void DisableAllClickLists();
    void BuildGrid();

    const memory::Board& Board() const { return m_Board; }

    // ---- the table family
    void Process(CCardManager& manager, float time) override;
    void ProcessCardClick(CCardManager& manager, CCard* card) override;
    void ProcessCardReleased(CCardManager&, CCard*) override {}
    bool CanDragCard(CCard*) override { return false; }

    // ---- lifecycle
    void OnEnable() override;
    void FixedUpdate() override;

private:
    void resetGame();
    void setLabels();
    void showTargetImage(bool show);
    void publish();

    memory::Board m_Board;
};
