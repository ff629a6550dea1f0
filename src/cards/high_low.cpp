/*
 * Plays the High-Low row as a loop of guess, delay and judgement. An arrow pair forwards its tap
 * to the table, which enters the guess on the board, flips the card, switches the click lists off
 * and starts a timer. FixedUpdate runs the timer down and then has the guess judged, which either
 * moves the arrows on or ends the game. The board is the state that decides; the registered fields
 * are copies, so publish() has to follow each change to it.
 */
#include "cards/high_low.h"

#include "cards/card.h"
#include "cards/card_grid.h"
#include "core/click_lists.h"
#include "core/util.h"
#include "graphics/sprite.h"
#include "widgets/settings_controls.h"

#include <algorithm>

using CardData = CDeckOfCards::CCardData;

// ---- CArrow -------------------------------------------------------------------------------------

void CArrow::describe(engine::ClassInfo& info) {
    info.field("m_ArrayId", &CArrow::m_ArrayId);
    info.field("m_UpArrow", &CArrow::m_UpArrow);
    info.field("m_DownArrow", &CArrow::m_DownArrow);
    info.field("m_HighLowComp", &CArrow::m_HighLowComp);
    info.target("UpArrowClicked", &CArrow::UpArrowClicked);
    info.target("DownArrowClicked", &CArrow::DownArrowClicked);
    info.target("ShowArrows", &CArrow::ShowArrows);
    info.target("HideArrows", &CArrow::HideArrows);
}

ENGINE_COMPONENT(CArrow, void)

namespace {

using namespace tables;

void setAlpha(const engine::Ref<engine::SceneObject>& arrow, float alpha) {
    engine::SceneObject* object = arrow.get();
    if (!object) return;
    if (CSprite* sprite = object->getComponent<CSprite>()) sprite->ModifyColourAndAlpha(alpha, 1);
}

// Maps by name, while publish() casts the other way by number, so the two enums need matching
// values. A number outside the enum falls through to None.
highlow::Guess guessOf(CArrow::_Type type) {
    switch (type) {
    case CArrow::_Type::Up: return highlow::Guess::Up;
    case CArrow::_Type::Down: return highlow::Guess::Down;
    case CArrow::_Type::None: return highlow::Guess::None;
    }
    return highlow::Guess::None;
}

}  // namespace

// Passes itself along so the table can read which card the pair guesses from m_ArrayId. Without a
// table the tap does nothing.
void CArrow::UpArrowClicked() {
    if (CHighLow* table = m_HighLowComp.get()) table->ArrowPressed(this, _Type::Up);
}

void CArrow::DownArrowClicked() {
    if (CHighLow* table = m_HighLowComp.get()) table->ArrowPressed(this, _Type::Down);
}

// Changes alpha alone: a hidden arrow stays hidden. ShowArrows and HideArrows are the counterpart,
// switching the objects on or off and leaving alpha as it was.
void CArrow::ResetArrows(float alpha) {
    setAlpha(m_UpArrow, alpha);
    setAlpha(m_DownArrow, alpha);
}

void CArrow::FadeOppositeArrow(_Type type) {
    if (type == _Type::Up) setAlpha(m_DownArrow, kFadedAlpha);
    else if (type == _Type::Down) setAlpha(m_UpArrow, kFadedAlpha);
}

void CArrow::ShowArrows() {
    setActive(m_UpArrow, true);
    setActive(m_DownArrow, true);
}

void CArrow::HideArrows() {
    setActive(m_UpArrow, false);
    setActive(m_DownArrow, false);
}

// ---- CHighLow -----------------------------------------------------------------------------------

void CHighLow::describe(engine::ClassInfo& info) {
    using C = CHighLow;
    info.field("m_ArrowComps", &C::m_ArrowComps);
    info.field("m_CompletedDialog", &C::m_CompletedDialog);
    info.field("m_FailedDialog", &C::m_FailedDialog);
    info.field("m_DynamicGridComp", &C::m_DynamicGridComp);
    info.field("m_GameClickList", &C::m_GameClickList);
    info.field("m_ArrowClickList", &C::m_ArrowClickList);
    info.field("m_GeneralClickLists", &C::m_GeneralClickLists);
    info.field("m_GameOver", &C::m_GameOver);
    info.field("m_CurrentNeededCardId", &C::m_CurrentNeededCardId);
    info.field("m_FlipCardTimer", &C::m_FlipCardTimer);
    info.field("m_ArrowTypeChosen", &C::m_ArrowTypeChosen);
    info.field("m_NextCardData", &C::m_NextCardData);

    info.target("RedealCards", &C::RedealCards);
    info.target("ResetArrows", &C::ResetArrows);
    info.target("EnableAllClickLists", &C::EnableAllClickLists);
    info.target("DisableAllCLickLists", &C::DisableAllCLickLists);
    info.target("BuildGrid", &C::BuildGrid);
}

ENGINE_COMPONENT(CHighLow, CCardTableBase)

CArrow* CHighLow::arrowAt(int index) const {
    // Null for an index out of range as well as for an empty entry, so callers test the result
    // once.
    if (index < 0 || index >= static_cast<int>(m_ArrowComps.size())) return nullptr;
    return m_ArrowComps[static_cast<std::size_t>(index)].get();
}

void CHighLow::setArrowsAlpha(float alpha) {
    for (const auto& arrow : m_ArrowComps)
        if (CArrow* a = arrow.get()) a->ResetArrows(alpha);
}

void CHighLow::publish() {
    m_CurrentNeededCardId = m_Board.currentNeeded;
    m_ArrowTypeChosen = static_cast<CArrow::_Type>(m_Board.chosen);
    m_GameOver = m_Board.over;
}

// Replaces the rules' state and the fields that show it. The card views, the arrows,
// m_NextCardData and a running flip timer are left as they are.
void CHighLow::SetBoard(const highlow::Board& board) {
    m_Board = board;
    publish();
}

void CHighLow::OnEnable() { enterTable(CCardManager::_GameType::HighLow, "highLowHelp"); }

void CHighLow::FixedUpdate() {
    if (!m_Initialised) {
        // The arrows come into view through their own fade on the first deal after enable.
        setArrowsAlpha(0);
        BuildGrid();
        m_Initialised = true;
        return;
    }
    // Zero means no card is waiting to be judged.
    if (m_FlipCardTimer <= 0) return;
    m_FlipCardTimer -= stepTime();
    if (m_FlipCardTimer <= 0) {
        // Cleared before judging, so one guess is judged once: 0.01 left with a step of 0.02 gives
        // -0.01, which becomes 0, and the next step returns above.
        m_FlipCardTimer = 0;
        ProcessFlippedCard();
    }
}

void CHighLow::RedealCards() {
    // Guesses fade arrows, and ShowArrows does not restore alpha, so a redeal must bring it back
    // or old fades would carry into the new row.
    ResetArrows();
    BuildGrid();
}

void CHighLow::ResetArrows() { setArrowsAlpha(1); }

void CHighLow::BuildGrid() {
    CDeckOfCards* deck = m_DeckOfCardsComp.get();
    CDynamicGrid* grid = m_DynamicGridComp.get();
    if (deck) deck->ResetCardRotations();
    const float value = m_SliderComp ? m_SliderComp->m_ActualValue : 5.0f;
    // The fraction is dropped and the row has at least two cards, so there is something to guess:
    // 5.9 gives 5 and 1.0 gives 2.
    const int rowLength = std::max(2, static_cast<int>(value));
    if (grid) grid->BuildGrid(rowLength, 1, highlow::kRowOffset, false, true, 0);
    if (deck) deck->SetManualPosition(true);

    EnableAllClickLists();
    // Emptied before the loop adds the arrows again; otherwise each redeal would add them once
    // more.
    if (CGenericClickList* arrows = m_ArrowClickList.get()) arrows->Clear();
    for (const auto& ref : m_ArrowComps) {
        CArrow* arrow = ref.get();
        if (!arrow) continue;
        // All pairs go off first because the last row may have been longer: going from 8 cards to
        // 5, pairs 5 to 7 stay off and the next loop turns on 1 to 4.
        arrow->object().setActive(false);
        if (CGenericClickList* arrows = m_ArrowClickList.get()) {
            if (engine::SceneObject* up = arrow->m_UpArrow.get()) arrows->Add(up);
            if (engine::SceneObject* down = arrow->m_DownArrow.get()) arrows->Add(down);
        }
    }
    // Starts at 1 because the card at index 0 is shown from the start and needs no guess.
    for (int i = 1; i < rowLength; ++i) {
        CArrow* arrow = arrowAt(i);
        if (!arrow) continue;
        arrow->object().setActive(true);
        if (grid)
            if (const CardData* laid = grid->GetCard(i))
                if (const CCard* view = laid->m_Card.get())
                    arrow->transform().setPosition(view->transform().position());
        // Later pairs are active and in position, but their arrows stay hidden until
        // ProcessFlippedCard reaches them.
        if (i == 1) arrow->ShowArrows();
        else arrow->HideArrows();
    }

    if (grid)
        if (const CardData* first = grid->GetCard(0))
            if (CCard* view = first->m_Card.get()) view->ShowCardFaceUp();
    // Read after the grid is built, so a reordering of the deck during that build is included. The
    // board judges by deck order and ArrowPressed flips by it, so card i of the grid must be
    // record i of the deck.
    std::vector<int> values;
    if (deck)
        for (const CardData& record : deck->m_Deck) values.push_back(record.m_Value);
    m_Board = highlow::deal(std::move(values), rowLength);
    publish();
    m_NextCardData = {};
    // Drops a judgement still pending from the old row, which would otherwise be applied to the
    // new board.
    m_FlipCardTimer = 0;
}

void CHighLow::ArrowPressed(CArrow* arrow, CArrow::_Type type) {
    if (!arrow) return;
    // Tested before the board is touched, so a tap too far along the row changes no state and
    // starts no timer.
    if (highlow::arrowIsAhead(m_Board.currentNeeded, arrow->m_ArrayId)) {
        playSound("wrongButton", 0.25f);
        return;
    }
    CDeckOfCards* deck = m_DeckOfCardsComp.get();
    if (!deck || !highlow::guess(m_Board, arrow->m_ArrayId, guessOf(type))) return;
    publish();
    // Card numbers count from 1 while the deck and the arrow pairs are indexed from 0: needed card
    // 2 is record 1, under pair 1.
    const int c = m_Board.currentNeeded;
    m_NextCardData = deck->m_Deck[static_cast<std::size_t>(c - 1)];
    if (CCard* view = m_NextCardData.m_Card.get()) view->FlipFace();
    if (CArrow* pair = arrowAt(c - 1)) pair->FadeOppositeArrow(type);
    // Stays off until the judgement, so a second guess cannot come in through these lists during
    // the delay.
    DisableAllCLickLists();
    m_FlipCardTimer = highlow::kJudgeDelay;
}

void CHighLow::ProcessFlippedCard() {
    // Read before judging, which may move the board on to the next card. As an index, c is the
    // pair over the following card: after card 2, pair 2 stands over card 3. After the last card
    // of a row of 5 it is pair 5, whose own object BuildGrid left inactive.
    const int c = m_Board.currentNeeded;
    const std::optional<highlow::Judgement> j = highlow::judgeGuess(m_Board);
    if (!j) return;
    publish();
    if (j->right) {
        log("[ We Got It Correct! ]");
        if (CArrow* pair = arrowAt(c)) pair->ShowArrows();
        EnableAllClickLists();
    } else {
        log("[ Too Bad That Was The Wrong Guess! ]");
        // The lists stay off after a wrong guess; a new deal turns them on again through
        // BuildGrid.
        DisableAllCLickLists();
        setActive(m_FailedDialog, true);
    }
    if (j->complete) {
        log("[ Game Complete, Well Done! ]");
        setActive(m_CompletedDialog, true);
    }
}

void CHighLow::EnableAllClickLists() {
    enableList(m_GameClickList, "1");
    enableLists(m_ArrowClickList, m_GeneralClickLists, "1");
}

void CHighLow::DisableAllCLickLists() {
    enableList(m_GameClickList, "0");
    enableLists(m_ArrowClickList, m_GeneralClickLists, "0");
}
