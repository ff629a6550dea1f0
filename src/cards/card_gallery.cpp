#include "cards/card_gallery.h"

#include "cards/card.h"
#include "cards/card_grid.h"
#include "cards/card_manager.h"
#include "cards/deck.h"
#include "engine/runtime.h"

void CCardGallery::describe(engine::ClassInfo& info) {
    info.field("m_DeckOfCardsComp", &CCardGallery::m_DeckOfCardsComp);
    info.field("m_GridComp", &CCardGallery::m_GridComp);
    info.field("m_RowPitch", &CCardGallery::m_RowPitch);
    info.field("m_BackSpacing", &CCardGallery::m_BackSpacing);
    info.field("m_Backs", &CCardGallery::m_Backs);
}

ENGINE_COMPONENT(CCardGallery, void)

void CCardGallery::FixedUpdate() {
    CDeckOfCards* deck = m_DeckOfCardsComp.get();
    // The card manager builds the deck in its first step; the gallery lays it out after that.
    if (m_Laid || !deck || deck->m_Cards.size() != static_cast<std::size_t>(CDeckOfCards::kCardCount)) return;
    m_Laid = true;
    layFaces();
    layBacks();
}

void CCardGallery::layFaces() {
    CDeckOfCards* deck = m_DeckOfCardsComp.get();
    CDynamicGrid* grid = m_GridComp.get();
    if (!grid) return;
    // In suit order, and placed by the grid rather than posed.
    deck->BuildDeck(false);
    deck->SetManualPosition(true);
    grid->m_Cards.clear();
    for (int suit = 0; suit < 4; ++suit)
        grid->BuildGrid(CDeckOfCards::kValuesPerSuit, 1, -m_RowPitch * static_cast<float>(suit), true, false,
                        suit * CDeckOfCards::kValuesPerSuit);
}

void CCardGallery::layBacks() {
    CDeckOfCards* deck = m_DeckOfCardsComp.get();
    engine::Runtime* runtime = engine::Runtime::current();
    engine::SceneObject* prefab = deck->m_CardPrefab.get();
    if (!runtime || !prefab) return;
    CCardManager* manager = deck->m_CardManagerComp.get();
    float top = 0;
    if (manager && manager->m_TopColumnPosition) top = manager->m_TopColumnPosition->transform().position().y;
    const float y = top - m_RowPitch * 4;
    for (int id = 0; id < 5; ++id) {
        engine::SceneObject* clone = runtime->instantiate(*prefab, deck->m_Parent.get());
        clone->setName("Back_" + std::to_string(id + 1));
        CCard* back = clone->getComponent<CCard>();
        if (!back) continue;
        m_Backs.emplace_back(back);
        back->SetCardManager(manager);
        back->m_ManualPosition = true;
        back->SetBackGraphic(id);
        back->ShowCardBackUp();
        back->Show();
        back->transform().setPosition({m_BackSpacing * static_cast<float>(id - 2), y, -1});
        back->FadeOn(CDynamicGrid::kFadeOnSpeed);
    }
}
