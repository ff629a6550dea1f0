#include "cards/pairs.h"

#include "audio/audio_library.h"
#include "cards/card.h"
#include "cards/card_grid.h"
#include "cards/table_helpers.h"
#include "core/click_lists.h"
#include "engine/random.h"
#include "graphics/bitmap_font.h"
#include "shell/help_manager.h"
#include "widgets/settings_controls.h"

using CardData = CDeckOfCards::CCardData;

void CPairs::CRowCount::describe(engine::ClassInfo& info) {
    info.field("m_PairsNeeded", &CRowCount::m_PairsNeeded);
    info.field("m_Rows", &CRowCount::m_Rows);
}

ENGINE_RECORD_NAMED(CPairs::CRowCount, "CPairs.CRowCount")

void CPairs::describe(engine::ClassInfo& info) {
    using C = CPairs;
    info.field("m_OutlinePrefab", &C::m_OutlinePrefab);
    info.field("m_SliderComp", &C::m_SliderComp);
    info.field("m_ScoreValueLabel", &C::m_ScoreValueLabel);
    info.field("m_MovesValueLabel", &C::m_MovesValueLabel);
    info.field("m_TimeValueLabel", &C::m_TimeValueLabel);
    info.field("m_RowCount", &C::m_RowCount);
    info.field("m_PauseDialog", &C::m_PauseDialog);
    info.field("m_SettingsDialog", &C::m_SettingsDialog);
    info.field("m_GameCompleteDialog", &C::m_GameCompleteDialog);
    info.field("m_GameClickList", &C::m_GameClickList);
    info.field("m_GeneralClickLists", &C::m_GeneralClickLists);
    info.field("m_CardManagerComp", &C::m_CardManagerComp);
    info.field("m_DeckOfCardsComp", &C::m_DeckOfCardsComp);
    info.field("m_DynamicGridComp", &C::m_DynamicGridComp);
    info.field("m_CardData", &C::m_CardData);
    info.field("m_Initialised", &C::m_Initialised);
    info.field("m_GameStarted", &C::m_GameStarted);
    info.field("m_Score", &C::m_Score);
    info.field("m_Moves", &C::m_Moves);
    info.field("m_CompletedPairCount", &C::m_CompletedPairCount);
    info.field("m_GameTime", &C::m_GameTime);
    info.field("m_CheckAfterSelectionTimer", &C::m_CheckAfterSelectionTimer);
    info.field("m_ScoreMultiplier", &C::m_ScoreMultiplier);
    info.field("m_FirstCardSelection", &C::m_FirstCardSelection);
    info.field("m_SecondCardSelection", &C::m_SecondCardSelection);

    info.target("RedealCards", &C::RedealCards);
    info.target("BuildGrid", &C::BuildGrid);
    info.target("EnableAllClickLists", &C::EnableAllClickLists);
    info.target("DisableClickLists", &C::DisableClickLists);
    info.target("ForceLoad", &C::ForceLoad);
    info.target("FadeGameToTitlePage", &C::FadeGameToTitlePage);
}

ENGINE_COMPONENT(CPairs, void)

namespace {

using namespace tables;

pairs::CardKey keyOf(const CardData& record) { return {record.m_Value, record.m_Suit}; }

}  // namespace

// ---- lifecycle ----------------------------------------------------------------------------------

void CPairs::OnEnable() {
    m_Initialised = false;
    m_GameStarted = false;
    m_Moves = 0;
    m_CompletedPairCount = 0;
    m_Score = 0;
    m_CheckAfterSelectionTimer = 0;
    m_ScoreMultiplier = 1;
    if (CSlider* slider = m_SliderComp.get()) slider->ForceLoad();
    if (CCardManager* manager = m_CardManagerComp.get()) manager->m_GameType = CCardManager::_GameType::Pairs;
    if (CHelpManager* help = CHelpManager::Instance()) help->ShowDialog("pairsHelp");
}

void CPairs::FixedUpdate() {
    if (m_Initialised) return;
    m_GameTime = 0;
    m_CheckAfterSelectionTimer = 0;
    m_Moves = 0;
    m_Score = 0;
    m_ScoreMultiplier = 1;
    setLabels();
    BuildGrid();
    m_Initialised = true;
}

void CPairs::setLabels() {
    setText(m_ScoreValueLabel, cards::scoreLabel(m_Score));
    setText(m_MovesValueLabel, cards::paddedNumber(m_Moves, 5));
    setText(m_TimeValueLabel, cards::timeLabel(m_GameTime));
}

void CPairs::clearPicks() {
    m_FirstCardSelection = {};
    m_SecondCardSelection = {};
}

// ---- the deal -----------------------------------------------------------------------------------

void CPairs::BuildGrid() {
    clearPicks();
    CDeckOfCards* deck = m_DeckOfCardsComp.get();
    CDynamicGrid* grid = m_DynamicGridComp.get();
    if (deck) deck->ResetCardRotations();
    m_PairCount = pairs::pairCountFor(m_SliderComp ? m_SliderComp->m_ActualValue : 1.0f);

    m_CardData.clear();
    for (const pairs::CardKey& key : pairs::makePairs(m_PairCount, engine::Random::shared())) {
        CardData record;
        record.m_Value = key.value;
        record.m_Suit = key.suit;
        m_CardData.push_back(record);
    }

    const CRowCount* layout = pairs::layoutFor(m_RowCount, m_PairCount);
    if (grid && layout) {
        for (const pairs::RowCall& call : pairs::rowCalls(layout->m_Rows))
            grid->BuildGrid(call.size, 1, call.heightOffset, false, call.clearLists, call.cardOffset);
        if (deck) deck->SetManualPosition(true);
        // The laid records take the pair values; the deck's own records change with them, so the
        // dispatcher's lookups by view answer the pair values. Positions first: once records
        // change, value and suit no longer find them.
        std::vector<int> deckIndex;
        for (const CardData& laid : grid->m_Cards) deckIndex.push_back(deck ? deck->GetCardArrayId(laid) : -1);
        for (std::size_t k = 0; k < grid->m_Cards.size() && k < m_CardData.size(); ++k) {
            CardData& laid = grid->m_Cards[k];
            laid.m_Value = m_CardData[k].m_Value;
            laid.m_Suit = m_CardData[k].m_Suit;
            if (deck && deckIndex[k] >= 0) {
                CardData& own = deck->m_Deck[static_cast<std::size_t>(deckIndex[k])];
                own.m_Value = laid.m_Value;
                own.m_Suit = laid.m_Suit;
            }
            if (deck) deck->ModifyCardGrapic(laid);
        }
    } else if (grid && !layout) {
        // No layout for this count: the grid stays empty and no game can start.
        if (deck) deck->HideAllCards();
        grid->m_Cards.clear();
    }

    EnableAllClickLists();
    m_GameStarted = false;
    m_GameTime = 0;
    m_Moves = 0;
    m_CompletedPairCount = 0;
    m_Score = 0;
    setLabels();
}

void CPairs::RedealCards() { BuildGrid(); }

void CPairs::ForceLoad() {
    if (CSlider* slider = m_SliderComp.get()) slider->ForceLoad();
}

void CPairs::FadeGameToTitlePage() {
    if (CDeckOfCards* deck = m_DeckOfCardsComp.get()) deck->FadeCardsOff();
}

// ---- play ---------------------------------------------------------------------------------------

void CPairs::ProcessCardClick(CCardManager&, CCard* card) {
    if (!card) return;
    CDeckOfCards* deck = m_DeckOfCardsComp.get();
    const CardData* record = deck ? deck->GetCardData(card) : nullptr;
    if (!record) return;
    switch (pairs::pickFor(card->m_State == CCard::_State::Front, hasFirst(), hasSecond())) {
    case pairs::Pick::Ignored: return;
    case pairs::Pick::First:
        m_GameStarted = true;
        m_FirstCardSelection = *record;
        break;
    case pairs::Pick::Second: m_SecondCardSelection = *record; break;
    }
    card->FlipFace();
    if (hasFirst() && hasSecond()) {
        m_CheckAfterSelectionTimer = pairs::kCheckDelay;
        DisableClickLists();
    }
}

void CPairs::Process(CCardManager&, float time) {
    if (activeObject(m_PauseDialog) || activeObject(m_SettingsDialog) || !m_GameStarted) return;
    if (!activeObject(m_GameCompleteDialog)) {
        m_GameTime += time;
        setText(m_TimeValueLabel, cards::timeLabel(m_GameTime));
        if (m_CheckAfterSelectionTimer > 0) {
            m_CheckAfterSelectionTimer -= time;
            if (m_CheckAfterSelectionTimer <= 0) {
                m_CheckAfterSelectionTimer = 0;
                CheckAfterSelection();
            }
        }
    }
    m_ScoreMultiplier = pairs::decayBonus(m_ScoreMultiplier, time);
}

void CPairs::CheckAfterSelection() {
    if (!hasFirst() || !hasSecond()) return;
    ++m_Moves;
    setText(m_MovesValueLabel, cards::paddedNumber(m_Moves, 5));
    CCard* first = m_FirstCardSelection.m_Card.get();
    CCard* second = m_SecondCardSelection.m_Card.get();
    if (!pairs::isMatch(keyOf(m_FirstCardSelection), keyOf(m_SecondCardSelection))) {
        playSound("wrongButton", 0.25f);
        EnableAllClickLists();
        if (first) first->FlipFace();
        if (second) second->FlipFace();
        clearPicks();
        return;
    }
    m_Score += pairs::matchScore(m_FirstCardSelection.m_Value, m_ScoreMultiplier);
    m_ScoreMultiplier = pairs::kMatchBonus;
    setText(m_ScoreValueLabel, cards::scoreLabel(m_Score));
    if (first) first->ShowBounceAnim();
    if (second) second->ShowBounceAnim();
    clearPicks();
    playSound("correctHighLow", 0.75f);
    EnableAllClickLists();
    ++m_CompletedPairCount;
    if (pairs::isComplete(m_CompletedPairCount, m_PairCount)) {
        if (engine::SceneObject* dialog = m_GameCompleteDialog.get()) dialog->setActive(true);
        DisableClickLists();
    }
}

// ---- click lists --------------------------------------------------------------------------------

void CPairs::EnableAllClickLists() {
    enableList(m_GameClickList, "1");
    for (const auto& list : m_GeneralClickLists) enableList(list, "1");
}

void CPairs::DisableClickLists() {
    enableList(m_GameClickList, "0");
    for (const auto& list : m_GeneralClickLists) enableList(list, "0");
}
