#include "cards/memory.h"

#include "audio/audio_library.h"
#include "cards/card.h"
#include "cards/card_grid.h"
#include "cards/table_helpers.h"
#include "core/click_lists.h"
#include "core/util.h"
#include "engine/runtime.h"
#include "graphics/bitmap_font.h"
#include "graphics/sprite.h"
#include "shell/help_manager.h"
#include "widgets/settings_controls.h"

using CardData = CDeckOfCards::CCardData;

void CMemory::describe(engine::ClassInfo& info) {
    using C = CMemory;
    info.field("m_FlipButton", &C::m_FlipButton);
    info.field("m_CardToFind", &C::m_CardToFind);
    info.field("m_MovesValueLabel", &C::m_MovesValueLabel);
    info.field("m_TimeValueLabel", &C::m_TimeValueLabel);
    info.field("m_OutlinePrefab", &C::m_OutlinePrefab);
    info.field("m_SliderComp", &C::m_SliderComp);
    info.field("m_GameClickList", &C::m_GameClickList);
    info.field("m_GeneralClickLists", &C::m_GeneralClickLists);
    info.field("m_PauseDialog", &C::m_PauseDialog);
    info.field("m_SettingsDialog", &C::m_SettingsDialog);
    info.field("m_CompletedDialog", &C::m_CompletedDialog);
    info.field("m_CardManagerComp", &C::m_CardManagerComp);
    info.field("m_DeckOfCardsComp", &C::m_DeckOfCardsComp);
    info.field("m_DynamicGridComp", &C::m_DynamicGridComp);
    info.field("m_Initialised", &C::m_Initialised);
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
    info.target("ForceLoad", &C::ForceLoad);
    info.target("FadeGameToTitlePage", &C::FadeGameToTitlePage);
}

ENGINE_COMPONENT(CMemory, void)

namespace {

using namespace tables;

memory::CardKey keyOf(const CardData& record) { return {record.m_Value, record.m_Suit}; }

}  // namespace

// ---- lifecycle ----------------------------------------------------------------------------------

void CMemory::OnEnable() {
    m_Initialised = false;
    m_GameStarted = false;
    m_GameComplete = false;
    m_SelectedCardData = {};
    m_Moves = 0;
    showTargetImage(false);
    if (CSlider* slider = m_SliderComp.get()) slider->ForceLoad();
    if (CCardManager* manager = m_CardManagerComp.get()) manager->m_GameType = CCardManager::_GameType::Memory;
    if (CHelpManager* help = CHelpManager::Instance()) help->ShowDialog("memoryHelp");
}

void CMemory::FixedUpdate() {
    if (!m_Initialised) {
        resetGame();
        BuildGrid();
        m_Initialised = true;
        return;
    }
    engine::Runtime* runtime = engine::Runtime::current();
    const float dt = runtime ? runtime->fixedDeltaTime() : 0.02f;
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
    m_GameStarted = false;
    m_GameComplete = false;
    m_GameTime = 0;
    m_Moves = 0;
    m_SelectedCardData = {};
    m_ChosenCardData = {};
    m_FlipShowCardTimer = m_IncorrectCardTimer = m_FlipCorrectTimer = m_NewRandomCardTimer = 0;
    setLabels();
    showTargetImage(false);
}

void CMemory::setLabels() {
    setText(m_MovesValueLabel, cards::paddedNumber(m_Moves, 4));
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
    }
    setActive(m_FlipButton, true);
    EnableAllClickLists();
}

void CMemory::ModifyGridSize() { BuildGrid(); }

void CMemory::RedealCards() { BuildGrid(); }

void CMemory::ForceLoad() {
    if (CSlider* slider = m_SliderComp.get()) slider->ForceLoad();
}

void CMemory::FadeGameToTitlePage() {
    if (CDeckOfCards* deck = m_DeckOfCardsComp.get()) deck->FadeCardsOff();
}

// ---- play ---------------------------------------------------------------------------------------

void CMemory::Flip() {
    if (m_GameStarted) return;
    m_FlipShowCardTimer = memory::kFlipShowDelay;
    if (CDynamicGrid* grid = m_DynamicGridComp.get()) grid->FlipAllCards();
    m_GameStarted = true;
}

void CMemory::ShowRandomCardFromGrid() {
    CDynamicGrid* grid = m_DynamicGridComp.get();
    const CardData* next = grid ? grid->GetRandomCardData() : nullptr;
    if (next) {
        m_ChosenCardData = *next;
        if (CSprite* sprite = m_CardToFind.get()) {
            sprite->UpdateResource(CDeckOfCards::FaceImageName(next->m_Value, next->m_Suit), false);
            sprite->object().setActive(true);
        }
        return;
    }
    m_GameComplete = true;
    showTargetImage(false);
    setActive(m_CompletedDialog, true);
    playSound("complete", 0.25f);
}

void CMemory::ProcessCardClick(CCardManager&, CCard* card) {
    if (!card) return;
    CDeckOfCards* deck = m_DeckOfCardsComp.get();
    const CardData* record = deck ? deck->GetCardData(card) : nullptr;
    if (!record) return;
    std::optional<memory::CardKey> target;
    if (hasTarget()) target = keyOf(m_ChosenCardData);
    const bool faceUp = card->m_State == CCard::_State::Front;
    switch (memory::judgePick(m_GameStarted, faceUp, keyOf(*record), target)) {
    case memory::Pick::Ignored: return;
    case memory::Pick::AlreadyFound:
        Util::Log(this, "[ Card Clicked: Card Is Already Found ]", &object(), Logging::_LogType::General);
        setActive(card->m_CardClickedObject, true);
        return;
    case memory::Pick::Right:
        DisableAllClickLists();
        ++m_Moves;
        setLabels();
        m_FlipCorrectTimer += memory::kCorrectLock;
        m_SelectedCardData = *record;
        setActive(card->m_FlipCorrectCardObject, true);
        playSound("stackComplete", 0.1f);
        return;
    case memory::Pick::Wrong:
        DisableAllClickLists();
        ++m_Moves;
        setLabels();
        m_IncorrectCardTimer = memory::kIncorrectLock;
        card->ShowIncorrectSelectionFlip();
        return;
    }
}

void CMemory::Process(CCardManager&, float time) {
    if (!m_GameStarted || m_GameComplete) return;
    if (activeObject(m_PauseDialog) || activeObject(m_SettingsDialog)) return;
    m_GameTime += time;
    setText(m_TimeValueLabel, cards::timeLabel(m_GameTime));
}

// ---- click lists --------------------------------------------------------------------------------

void CMemory::EnableAllClickLists() {
    enableList(m_GameClickList, "1");
    for (const auto& list : m_GeneralClickLists) enableList(list, "1");
}

void CMemory::DisableAllClickLists() {
    enableList(m_GameClickList, "0");
    for (const auto& list : m_GeneralClickLists) enableList(list, "0");
}
