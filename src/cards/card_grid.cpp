#include "cards/card_grid.h"

#include "cards/card.h"
#include "cards/card_manager.h"
#include "core/util.h"

#include <limits>

namespace cards {

std::vector<GridCell> gridCells(const GridRequest& r) {
    std::vector<GridCell> cells;
    if (r.size <= 0) return cells;
    const int rows = r.maxRows > 0 ? r.maxRows : r.size;
    const float a = r.halfWidth;
    for (int i = 0; i < rows; ++i) {
        const float y = r.heightOffset + r.topY - r.rowPitch * static_cast<float>(i);
        for (int j = 0; j < r.size; ++j) {
            const int k = r.cardOffset + i * r.size + j;
            const bool rowAllowed = r.cardOffset > 0 || y > r.bottomY + r.rowPitch;
            if (!rowAllowed || k < 0 || k >= r.deckCount) continue;
            const float x = r.size > 1 ? a * 2 / static_cast<float>(r.size - 1) * static_cast<float>(j) - a : 0.0f;
            cells.push_back({k, {x, y, -1}});
        }
    }
    return cells;
}

}  // namespace cards

void CDynamicGrid::describe(engine::ClassInfo& info) {
    info.field("m_CardOffset", &CDynamicGrid::m_CardOffset);
    info.field("m_HeightOffset", &CDynamicGrid::m_HeightOffset);
    info.field("m_CardManagerComp", &CDynamicGrid::m_CardManagerComp);
    info.field("m_DeckOfCardsComp", &CDynamicGrid::m_DeckOfCardsComp);
    info.field("m_Widths", &CDynamicGrid::m_Widths);
    info.field("m_Cards", &CDynamicGrid::m_Cards);
}

ENGINE_COMPONENT(CDynamicGrid, void)

void CDynamicGrid::BuildGrid(int size, int maxRows, float heightOffset, bool showFace, bool clearLists, int cardOffset) {
    m_HeightOffset = heightOffset;
    CDeckOfCards* deck = m_DeckOfCardsComp.get();
    if (clearLists) {
        if (deck) {
            deck->BuildDeck(true);
            deck->Shuffle();
            deck->HideAllCards();
        }
        m_Cards.clear();
    }
    if (!deck) return;

    // A row length without a half-width has no layout; a row of one card needs none.
    float halfWidth = 0;
    if (size >= 2) {
        const auto index = static_cast<std::size_t>(size - 2);
        if (index >= m_Widths.size()) {
            Util::Log(this, "[ CDynamicGrid: BuildGrid ] ( no half-width for rows of " + std::to_string(size) + " cards )",
                      &object(), Logging::_LogType::Error);
            return;
        }
        halfWidth = m_Widths[index];
    }

    CCardManager* manager = m_CardManagerComp.get();
    cards::GridRequest request;
    request.size = size;
    request.maxRows = maxRows;
    request.heightOffset = m_HeightOffset;
    request.cardOffset = cardOffset;
    request.topY = manager && manager->m_TopColumnPosition ? manager->m_TopColumnPosition->transform().position().y : 0;
    request.bottomY =
        manager && manager->m_BottomColumnPosition ? manager->m_BottomColumnPosition->transform().position().y : 0;
    request.rowPitch = m_CardOffset;
    request.halfWidth = halfWidth;
    request.deckCount = static_cast<int>(deck->m_Deck.size());

    for (const cards::GridCell& cell : cards::gridCells(request)) {
        const CDeckOfCards::CCardData record = deck->m_Deck[static_cast<std::size_t>(cell.deckIndex)];
        m_Cards.push_back(record);
        CCard* view = record.m_Card.get();
        if (!view) continue;
        view->transform().setPosition(cell.position);
        view->object().setActive(true);
        if (showFace) view->ShowCardFaceUp();
        else view->ShowCardBackUp();
        view->FadeOn(kFadeOnSpeed);
    }
}

void CDynamicGrid::FlipAllCards() {
    for (const CDeckOfCards::CCardData& record : m_Cards)
        if (CCard* view = record.m_Card.get()) view->FlipFace();
}

CDeckOfCards::CCardData* CDynamicGrid::GetRandomCardData() {
    std::vector<std::size_t> faceDown;
    for (std::size_t i = 0; i < m_Cards.size(); ++i)
        if (const CCard* view = m_Cards[i].m_Card.get(); view && view->m_State == CCard::_State::Back) faceDown.push_back(i);
    if (faceDown.empty()) return nullptr;
    Util::ShuffleList(faceDown, kRandomPickSwaps, Util::GetNextRandom(0, std::numeric_limits<int>::max()));
    return &m_Cards[faceDown.front()];
}

CDeckOfCards::CCardData* CDynamicGrid::GetCard(int id) {
    if (id < 0 || id >= static_cast<int>(m_Cards.size())) return nullptr;
    return &m_Cards[static_cast<std::size_t>(id)];
}
