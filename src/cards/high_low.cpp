#include "cards/high_low.h"

#include "audio/audio_library.h"
#include "cards/card.h"
#include "cards/card_grid.h"
#include "cards/table_helpers.h"
#include "core/click_lists.h"
#include "core/util.h"
#include "engine/runtime.h"
#include "graphics/sprite.h"
#include "shell/help_manager.h"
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

highlow::Guess guessOf(CArrow::_Type type) {
    switch (type) {
    case CArrow::_Type::Up: return highlow::Guess::Up;
    case CArrow::_Type::Down: return highlow::Guess::Down;
    case CArrow::_Type::None: return highlow::Guess::None;
    }
    return highlow::Guess::None;
}

}  // namespace

void CArrow::UpArrowClicked() {
    if (CHighLow* table = m_HighLowComp.get()) table->ArrowPressed(this, _Type::Up);
}

void CArrow::DownArrowClicked() {
    if (CHighLow* table = m_HighLowComp.get()) table->ArrowPressed(this, _Type::Down);
}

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
    info.field("m_SliderComp", &C::m_SliderComp);
    info.field("m_ArrowComps", &C::m_ArrowComps);
    info.field("m_PauseDialog", &C::m_PauseDialog);
    info.field("m_SettingsDialog", &C::m_SettingsDialog);
    info.field("m_CompletedDialog", &C::m_CompletedDialog);
    info.field("m_FailedDialog", &C::m_FailedDialog);
    info.field("m_CardManagerComp", &C::m_CardManagerComp);
    info.field("m_DeckOfCardsComp", &C::m_DeckOfCardsComp);
    info.field("m_DynamicGridComp", &C::m_DynamicGridComp);
    info.field("m_GameClickList", &C::m_GameClickList);
    info.field("m_ArrowClickList", &C::m_ArrowClickList);
    info.field("m_GeneralClickLists", &C::m_GeneralClickLists);
    info.field("m_Initialised", &C::m_Initialised);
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
    info.target("ForceLoad", &C::ForceLoad);
    info.target("FadeGameToTitlePage", &C::FadeGameToTitlePage);
}

ENGINE_COMPONENT(CHighLow, void)

CArrow* CHighLow::arrowAt(int index) const {
    if (index < 0 || index >= static_cast<int>(m_ArrowComps.size())) return nullptr;
    return m_ArrowComps[static_cast<std::size_t>(index)].get();
}

void CHighLow::setArrowsAlpha(float alpha) {
    for (const auto& arrow : m_ArrowComps)
        if (CArrow* a = arrow.get()) a->ResetArrows(alpha);
}

void CHighLow::OnEnable() {
    m_Initialised = false;
    ForceLoad();
    if (CCardManager* manager = m_CardManagerComp.get()) manager->m_GameType = CCardManager::_GameType::HighLow;
    if (CHelpManager* help = CHelpManager::Instance()) help->ShowDialog("highLowHelp");
}

void CHighLow::FixedUpdate() {
    if (!m_Initialised) {
        // The arrows come into view through their own fade on the first deal after enable.
        setArrowsAlpha(0);
        BuildGrid();
        m_Initialised = true;
        return;
    }
    if (m_FlipCardTimer <= 0) return;
    engine::Runtime* runtime = engine::Runtime::current();
    m_FlipCardTimer -= runtime ? runtime->fixedDeltaTime() : 0.02f;
    if (m_FlipCardTimer <= 0) {
        m_FlipCardTimer = 0;
        ProcessFlippedCard();
    }
}

void CHighLow::ForceLoad() {
    if (CSlider* slider = m_SliderComp.get()) slider->ForceLoad();
}

void CHighLow::FadeGameToTitlePage() {
    if (CDeckOfCards* deck = m_DeckOfCardsComp.get()) deck->FadeCardsOff();
}

void CHighLow::RedealCards() {
    ResetArrows();
    BuildGrid();
}

void CHighLow::ResetArrows() { setArrowsAlpha(1); }

void CHighLow::BuildGrid() {
    CDeckOfCards* deck = m_DeckOfCardsComp.get();
    CDynamicGrid* grid = m_DynamicGridComp.get();
    if (deck) deck->ResetCardRotations();
    const float value = m_SliderComp ? m_SliderComp->m_ActualValue : 5.0f;
    m_RowLength = std::max(2, static_cast<int>(value));
    if (grid) grid->BuildGrid(m_RowLength, 1, highlow::kRowOffset, false, true, 0);
    if (deck) deck->SetManualPosition(true);

    EnableAllClickLists();
    if (CGenericClickList* arrows = m_ArrowClickList.get()) arrows->Clear();
    for (const auto& ref : m_ArrowComps) {
        CArrow* arrow = ref.get();
        if (!arrow) continue;
        arrow->object().setActive(false);
        if (CGenericClickList* arrows = m_ArrowClickList.get()) {
            if (engine::SceneObject* up = arrow->m_UpArrow.get()) arrows->Add(up);
            if (engine::SceneObject* down = arrow->m_DownArrow.get()) arrows->Add(down);
        }
    }
    for (int i = 1; i < m_RowLength; ++i) {
        CArrow* arrow = arrowAt(i);
        if (!arrow) continue;
        arrow->object().setActive(true);
        if (grid)
            if (const CardData* laid = grid->GetCard(i))
                if (const CCard* view = laid->m_Card.get())
                    arrow->transform().setPosition(view->transform().position());
        if (i == 1) arrow->ShowArrows();
        else arrow->HideArrows();
    }

    if (grid)
        if (const CardData* first = grid->GetCard(0))
            if (CCard* view = first->m_Card.get()) view->ShowCardFaceUp();
    m_GameOver = false;
    m_CurrentNeededCardId = highlow::kFirstNeededCard;
    m_ArrowTypeChosen = CArrow::_Type::None;
    m_NextCardData = {};
    m_FlipCardTimer = 0;
}

void CHighLow::ArrowPressed(CArrow* arrow, CArrow::_Type type) {
    if (!arrow) return;
    const int c = m_CurrentNeededCardId;
    if (highlow::arrowIsAhead(c, arrow->m_ArrayId)) {
        if (CAudioLibrary* library = CAudioLibrary::Instance()) library->Play("wrongButton", false, 0.25f);
        return;
    }
    CDeckOfCards* deck = m_DeckOfCardsComp.get();
    if (!deck || c - 1 < 0 || c - 1 >= static_cast<int>(deck->m_Deck.size())) return;
    m_ArrowTypeChosen = type;
    m_NextCardData = deck->m_Deck[static_cast<std::size_t>(c - 1)];
    if (CCard* view = m_NextCardData.m_Card.get()) view->FlipFace();
    if (CArrow* pair = arrowAt(c - 1)) pair->FadeOppositeArrow(type);
    DisableAllCLickLists();
    m_FlipCardTimer = highlow::kJudgeDelay;
}

void CHighLow::ProcessFlippedCard() {
    CDeckOfCards* deck = m_DeckOfCardsComp.get();
    const int c = m_CurrentNeededCardId;
    if (!deck || c - 2 < 0 || c - 1 >= static_cast<int>(deck->m_Deck.size())) return;
    const int previous = deck->m_Deck[static_cast<std::size_t>(c - 2)].m_Value;
    const int next = deck->m_Deck[static_cast<std::size_t>(c - 1)].m_Value;
    const highlow::Judgement j = highlow::judge(guessOf(m_ArrowTypeChosen), previous, next, c, m_RowLength);
    if (j.right) {
        Util::Log(this, "[ We Got It Correct! ]", &object(), Logging::_LogType::General);
        m_CurrentNeededCardId = j.nextNeeded;
        if (CArrow* pair = arrowAt(c)) pair->ShowArrows();
        EnableAllClickLists();
    } else {
        Util::Log(this, "[ Too Bad That Was The Wrong Guess! ]", &object(), Logging::_LogType::General);
        m_GameOver = true;
        DisableAllCLickLists();
        setActive(m_FailedDialog, true);
    }
    if (j.complete) {
        Util::Log(this, "[ Game Complete, Well Done! ]", &object(), Logging::_LogType::General);
        setActive(m_CompletedDialog, true);
    }
}

void CHighLow::EnableAllClickLists() {
    enableList(m_GameClickList, "1");
    enableList(m_ArrowClickList, "1");
    for (const auto& list : m_GeneralClickLists) enableList(list, "1");
}

void CHighLow::DisableAllCLickLists() {
    enableList(m_GameClickList, "0");
    enableList(m_ArrowClickList, "0");
    for (const auto& list : m_GeneralClickLists) enableList(list, "0");
}
