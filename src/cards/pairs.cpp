/*
 * Runs a matching-pairs card table: it deals the grid, takes presses, judges two picks after a
 * delay and shows score, moves and time. Enabling the table only resets it; the next fixed step
 * deals through BuildGrid. After that ProcessCardClick passes presses to the rules, and Process
 * counts time and calls CheckAfterSelection when the delay runs out. m_Board holds the game, and
 * publish copies it into the plain fields, so a change to the board needs publish or setLabels
 * after it. Picks are grid indices, so the board's cards and the grid's m_Cards must keep the same
 * order.
 */
#include "cards/pairs.h"

#include "cards/card.h"
#include "cards/card_grid.h"
#include "core/click_lists.h"
#include "engine/random.h"
#include "graphics/bitmap_font.h"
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
    info.field("m_ScoreValueLabel", &C::m_ScoreValueLabel);
    info.field("m_MovesValueLabel", &C::m_MovesValueLabel);
    info.field("m_TimeValueLabel", &C::m_TimeValueLabel);
    info.field("m_RowCount", &C::m_RowCount);
    info.field("m_GameCompleteDialog", &C::m_GameCompleteDialog);
    info.field("m_GameClickList", &C::m_GameClickList);
    info.field("m_GeneralClickLists", &C::m_GeneralClickLists);
    info.field("m_DynamicGridComp", &C::m_DynamicGridComp);
    info.field("m_CardData", &C::m_CardData);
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
}

ENGINE_COMPONENT(CPairs, CCardTableBase)

namespace {

using namespace tables;

}  // namespace

// ---- lifecycle ----------------------------------------------------------------------------------

void CPairs::OnEnable() {
    // Clearing the flag makes the next FixedUpdate deal a fresh grid; the cards in m_Board stay
    // until then.
    m_Initialised = false;
    m_GameStarted = false;
    m_Board.moves = 0;
    m_Board.found = 0;
    m_Board.score = 0;
    publish();
    m_CheckAfterSelectionTimer = 0;
    m_ScoreMultiplier = 1;
    enterTable(CCardManager::_GameType::Pairs, "pairsHelp");
}

void CPairs::FixedUpdate() {
    // The first deal happens once per enabling; a later redeal goes straight to BuildGrid.
    if (m_Initialised) return;
    m_GameTime = 0;
    m_CheckAfterSelectionTimer = 0;
    m_Board.moves = 0;
    m_Board.score = 0;
    m_ScoreMultiplier = 1;
    setLabels();
    BuildGrid();
    m_Initialised = true;
}

void CPairs::setLabels() {
    publish();
    setText(m_ScoreValueLabel, cards::scoreLabel(m_Board.score));
    setText(m_MovesValueLabel, cards::paddedNumber(m_Board.moves, 5));
    setText(m_TimeValueLabel, cards::timeLabel(m_GameTime));
}

// The laid record at a grid index (none outside the grid).
CardData CPairs::laid(int index) const {
    const CDynamicGrid* grid = m_DynamicGridComp.get();
    // A pick of -1 lands here too, so "no pick" reads as an empty record.
    if (!grid || index < 0 || index >= static_cast<int>(grid->m_Cards.size())) return {};
    return grid->m_Cards[static_cast<std::size_t>(index)];
}

void CPairs::SetBoard(const pairs::Board& board) {
    // The board, the fields and the labels change here; the grid's records and the cards' faces
    // stay as they were.
    m_Board = board;
    setLabels();
}

CCard* CPairs::viewAt(int index) const { return laid(index).m_Card.get(); }

// The scene-data picks and counters show the board.
void CPairs::publish() {
    m_FirstCardSelection = laid(m_Board.first);
    m_SecondCardSelection = laid(m_Board.second);
    m_CompletedPairCount = m_Board.found;
    m_Score = m_Board.score;
    m_Moves = m_Board.moves;
}

// ---- the deal -----------------------------------------------------------------------------------

void CPairs::BuildGrid() {
    CDeckOfCards* deck = m_DeckOfCardsComp.get();
    CDynamicGrid* grid = m_DynamicGridComp.get();
    if (deck) deck->ResetCardRotations();
    // The fraction is dropped, so 6.9 gives 6 pairs; without a slider one pair is dealt.
    const int pairCount = pairs::pairCountFor(m_SliderComp ? m_SliderComp->m_ActualValue : 1.0f);

    std::vector<pairs::CardKey> keys = pairs::makePairs(pairCount, engine::Random::shared());
    // Filled before the deal below, which moves `keys` away.
    m_CardData.clear();
    for (const pairs::CardKey& key : keys) {
        CardData record;
        record.m_Value = key.value;
        record.m_Suit = key.suit;
        m_CardData.push_back(record);
    }
    m_Board = pairs::deal(std::move(keys), pairCount);

    const CRowCount* layout = pairs::layoutFor(m_RowCount, pairCount);
    if (grid && layout) {
        // Each row is a grid call of its own. Only the first clears the lists, so later rows do
        // not wipe the earlier ones.
        for (const pairs::RowCall& call : pairs::rowCalls(layout->m_Rows))
            grid->BuildGrid(call.size, 1, call.heightOffset, false, call.clearLists, call.cardOffset);
        if (deck) deck->SetManualPosition(true);
        // The laid records take the pair values; the deck's own records change with them, so the
        // dispatcher's lookups by view answer the pair values. Positions first: once records
        // change, value and suit no longer find them.
        std::vector<int> deckIndex;
        for (const CardData& laid : grid->m_Cards) deckIndex.push_back(deck ? deck->GetCardArrayId(laid) : -1);
        // Card k of the grid takes value k of the deal, the same order as m_Board.cards. The loop
        // stops at the shorter list if the rows do not add up to twice the pair count.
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

    // A redeal can come while the lists are off, after a second pick or a finished game, so they
    // are turned on again here.
    EnableAllClickLists();
    m_GameStarted = false;
    m_GameTime = 0;
    setLabels();
}

void CPairs::RedealCards() { BuildGrid(); }

// ---- play ---------------------------------------------------------------------------------------

void CPairs::ProcessCardClick(CCardManager&, CCard* card) {
    const CDynamicGrid* grid = m_DynamicGridComp.get();
    if (!card || !grid) return;
    int index = -1;
    // Turns the view into its grid index; a card outside the grid keeps -1, which pick ignores.
    for (std::size_t k = 0; k < grid->m_Cards.size(); ++k)
        if (grid->m_Cards[k].m_Card.get() == card) index = static_cast<int>(k);
    switch (pairs::pick(m_Board, index)) {
    case pairs::Pick::Ignored: return;
    case pairs::Pick::First: m_GameStarted = true; break;
    case pairs::Pick::Second: break;
    }
    publish();
    card->FlipFace();
    if (m_Board.first >= 0 && m_Board.second >= 0) {
        m_CheckAfterSelectionTimer = pairs::kCheckDelay;
        // Presses stay off until the judgement; CheckAfterSelection turns the lists on again.
        DisableClickLists();
    }
}

void CPairs::Process(CCardManager&, float time) {
    // A dialog, or a game without a first pick, holds the clock, the pending check and the bonus
    // alike.
    if (dialogUp() || !m_GameStarted) return;
    if (!activeObject(m_GameCompleteDialog)) {
        m_GameTime += time;
        setText(m_TimeValueLabel, cards::timeLabel(m_GameTime));
        if (m_CheckAfterSelectionTimer > 0) {
            // Counts down in the time passed in: from 1.0 with steps of 0.25, the check runs on
            // the fourth step.
            m_CheckAfterSelectionTimer -= time;
            if (m_CheckAfterSelectionTimer <= 0) {
                m_CheckAfterSelectionTimer = 0;
                CheckAfterSelection();
            }
        }
    }
    // Stands outside the dialog test above, so the bonus goes on falling while the completion
    // dialog is up.
    m_ScoreMultiplier = pairs::decayBonus(m_ScoreMultiplier, time);
}

void CPairs::CheckAfterSelection() {
    // Both views are fetched first because judgePicks sets the picks back to -1, after which
    // viewAt would return null.
    CCard* first = viewAt(m_Board.first);
    CCard* second = viewAt(m_Board.second);
    const pairs::Judgement j = pairs::judgePicks(m_Board, m_ScoreMultiplier);
    // A countdown left from before a redeal can end here with fewer than two picks; no move is
    // counted then.
    if (!j.judged) return;
    publish();
    setText(m_MovesValueLabel, cards::paddedNumber(m_Board.moves, 5));
    if (!j.match) {
        playSound("wrongButton", 0.25f);
        EnableAllClickLists();
        // The board already has both cards face down again; these flips bring the views into line
        // with it.
        if (first) first->FlipFace();
        if (second) second->FlipFace();
        return;
    }
    setText(m_ScoreValueLabel, cards::scoreLabel(m_Board.score));
    if (first) first->ShowBounceAnim();
    if (second) second->ShowBounceAnim();
    playSound("correctHighLow", 0.75f);
    EnableAllClickLists();
    if (j.complete) {
        if (engine::SceneObject* dialog = m_GameCompleteDialog.get()) dialog->setActive(true);
        // Must come after the enabling above, or the lists would stay on behind the dialog.
        DisableClickLists();
    }
}

// ---- click lists --------------------------------------------------------------------------------

void CPairs::EnableAllClickLists() { enableLists(m_GameClickList, m_GeneralClickLists, "1"); }

void CPairs::DisableClickLists() { enableLists(m_GameClickList, m_GeneralClickLists, "0"); }
