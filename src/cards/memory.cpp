#include "cards/memory.h"

#include "cards/card.h"
#include "cards/card_grid.h"
#include "core/click_lists.h"
#include "core/util.h"
#include "graphics/bitmap_font.h"
#include "graphics/sprite.h"
#include "widgets/settings_controls.h"

#include <limits>

using CardData = CDeckOfCards::CCardData;

void CMemory::describe(engine::ClassInfo& info) {
    using C = CMemory;
    info.field("m_FlipButton", &C::m_FlipButton);
    info.field("m_CardToFind", &C::m_CardToFind);
    info.field("m_MovesValueLabel", &C::m_MovesValueLabel);
    info.field("m_TimeValueLabel", &C::m_TimeValueLabel);
    info.field("m_OutlinePrefab", &C::m_OutlinePrefab);
    info.field("m_GameClickList", &C::m_GameClickList);
    info.field("m_GeneralClickLists", &C::m_GeneralClickLists);
    info.field("m_CompletedDialog", &C::m_CompletedDialog);
    info.field("m_DynamicGridComp", &C::m_DynamicGridComp);
    info.field("m_GameStarted", &C::m_GameStarted);
    info.field("m_GameComplete", &C::m_GameComplete);
    info.field("m_GameTime", &C::m_GameTime);
    info.field("m_FlipShowCardTimer", &C::m_FlipShowCardTimer);
    info.field("m_IncorrectCardTimer", &C::m_IncorrectCardTimer);
    info.field("m_FlipCorrectTimer", &C::m_FlipCorrectTimer);
    info.field("m_NewRandomCardTimer", &C::m_NewRandomCardTimer);
    info.field("m_Moves", &C::m_Moves);
    info.field("m_ChosenCardData", &C::m_ChosenCardData);
    info.field("m_SelectedCardData", &C::m_SelectedCardData);

    info.target("Flip", &C::Flip);
    info.target("ModifyGridSize", &C::ModifyGridSize);
    info.target("RedealCards", &C::RedealCards);
    info.target("ShowRandomCardFromGrid", &C::ShowRandomCardFromGrid);
    info.target("EnableAllClickLists", &C::EnableAllClickLists);
    info.target("BuildGrid", &C::BuildGrid);
}

ENGINE_COMPONENT(CMemory, CCardTableBase)

namespace {

using namespace tables;

}  // namespace

// ---- lifecycle ----------------------------------------------------------------------------------

void CMemory::OnEnable() {
    m_Initialised = false;
    m_Board.started = false;
    m_Board.complete = false;
    m_Board.moves = 0;
    publish();
    m_SelectedCardData = {};
    showTargetImage(false);
    enterTable(CCardManager::_GameType::Memory, "memoryHelp");
}

// The scene-data target, moves and flags show the board.
void CMemory::publish() {
    const CDynamicGrid* grid = m_DynamicGridComp.get();
    const int target = m_Board.target;
    m_ChosenCardData = grid && target >= 0 && target < static_cast<int>(grid->m_Cards.size())
                           ? grid->m_Cards[static_cast<std::size_t>(target)]
                           : CardData{};
    m_Moves = m_Board.moves;
    m_GameStarted = m_Board.started;
    m_GameComplete = m_Board.complete;
}

void CMemory::FixedUpdate() {
    if (!m_Initialised) {
        resetGame();
        BuildGrid();
        m_Initialised = true;
        return;
    }
    const float dt = stepTime();
    memory::Timers timers{m_FlipShowCardTimer, m_IncorrectCardTimer, m_FlipCorrectTimer, m_NewRandomCardTimer};
    const memory::StepEvents events = memory::step(timers, dt);
    m_FlipShowCardTimer = timers.flipShow;
    m_IncorrectCardTimer = timers.incorrect;
    m_FlipCorrectTimer = timers.flipCorrect;
    m_NewRandomCardTimer = timers.newRandom;
    if (events.unlockAfterWrong) EnableAllClickLists();
    if (events.unlockAfterRight) {
        if (CCard* found = m_SelectedCardData.m_Card.get()) found->ShowBounceAnim();
        EnableAllClickLists();
        m_SelectedCardData = {};
    }
    if (events.showTarget) ShowRandomCardFromGrid();
}

// ---- the deal -----------------------------------------------------------------------------------

void CMemory::resetGame() {
    m_Board = {};
    m_GameTime = 0;
    m_SelectedCardData = {};
    m_FlipShowCardTimer = m_IncorrectCardTimer = m_FlipCorrectTimer = m_NewRandomCardTimer = 0;
    setLabels();
    showTargetImage(false);
}

void CMemory::setLabels() {
    publish();
    setText(m_MovesValueLabel, cards::paddedNumber(m_Board.moves, 4));
    setText(m_TimeValueLabel, cards::timeLabel(m_GameTime));
}

void CMemory::showTargetImage(bool show) {
    if (CSprite* sprite = m_CardToFind.get()) sprite->object().setActive(show);
}

void CMemory::BuildGrid() {
    CDeckOfCards* deck = m_DeckOfCardsComp.get();
    if (deck) deck->ResetCardRotations();
    resetGame();
    const int n = memory::gridSizeFor(m_SliderComp ? m_SliderComp->m_ActualValue : 4.0f);
    if (CDynamicGrid* grid = m_DynamicGridComp.get()) {
        // The deal replaces the records; manual positioning keeps the grid's placements.
        grid->BuildGrid(n, -1, 0, true, true, 0);
        if (deck) deck->SetManualPosition(true);
        std::vector<memory::CardKey> keys;
        for (const CardData& laid : grid->m_Cards) keys.push_back({laid.m_Value, laid.m_Suit});
        m_Board = memory::deal(std::move(keys));
        publish();
    }
    setActive(m_FlipButton, true);
    EnableAllClickLists();
}

void CMemory::ModifyGridSize() { BuildGrid(); }

void CMemory::RedealCards() { BuildGrid(); }

// ---- play ---------------------------------------------------------------------------------------

void CMemory::Flip() {
    if (!memory::flip(m_Board)) return;
    m_FlipShowCardTimer = memory::kFlipShowDelay;
    if (CDynamicGrid* grid = m_DynamicGridComp.get()) grid->FlipAllCards();
    publish();
}

void CMemory::ShowRandomCardFromGrid() {
    auto seed = [] { return Util::GetNextRandom(0, std::numeric_limits<int>::max()); };
    if (memory::chooseTarget(m_Board, seed)) {
        publish();
        if (CSprite* sprite = m_CardToFind.get()) {
            sprite->UpdateResource(CDeckOfCards::FaceImageName(m_ChosenCardData.m_Value, m_ChosenCardData.m_Suit), false);
            sprite->object().setActive(true);
        }
        return;
    }
    publish();
    showTargetImage(false);
    setActive(m_CompletedDialog, true);
    playSound("complete", 0.25f);
}

void CMemory::ProcessCardClick(CCardManager&, CCard* card) {
    const CDynamicGrid* grid = m_DynamicGridComp.get();
    if (!card || !grid) return;
    int index = -1;
    for (std::size_t k = 0; k < grid->m_Cards.size(); ++k)
        if (grid->m_Cards[k].m_Card.get() == card) index = static_cast<int>(k);
    if (index < 0) return;
    switch (memory::pick(m_Board, index)) {
    case memory::Pick::Ignored: return;
    case memory::Pick::AlreadyFound:
        log("[ Card Clicked: Card Is Already Found ]");
        setActive(card->m_CardClickedObject, true);
        return;
    case memory::Pick::Right:
        DisableAllClickLists();
        setLabels();
        m_FlipCorrectTimer += memory::kCorrectLock;
        m_SelectedCardData = grid->m_Cards[static_cast<std::size_t>(index)];
        setActive(card->m_FlipCorrectCardObject, true);
        playSound("stackComplete", 0.1f);
        return;
    case memory::Pick::Wrong:
        DisableAllClickLists();
        setLabels();
        m_IncorrectCardTimer = memory::kIncorrectLock;
        card->ShowIncorrectSelectionFlip();
        return;
    }
}

void CMemory::Process(CCardManager&, float time) {
    if (!m_Board.started || m_Board.complete || dialogUp()) return;
    m_GameTime += time;
    setText(m_TimeValueLabel, cards::timeLabel(m_GameTime));
}

// ---- click lists --------------------------------------------------------------------------------

void CMemory::EnableAllClickLists() { enableLists(m_GameClickList, m_GeneralClickLists, "1"); }

void CMemory::DisableAllClickLists() { enableLists(m_GameClickList, m_GeneralClickLists, "0"); }
