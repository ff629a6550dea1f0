#pragma once
// CCardGallery: a showcase of the card art through the card model itself. Once the deck exists it
// lays all 52 faces in suit rows (Hearts, Diamonds, Clubs, Spades; Ace to King) with the card grid,
// and below them one extra card per card back, so that a single screenshot shows every image a
// table can draw. Used by the gallery scene (assets/scenes/cards_gallery.json).
#include "engine/object.h"
#include "engine/registry.h"

#include <vector>

class CCard;
class CDeckOfCards;
class CDynamicGrid;

class CCardGallery : public engine::Behaviour {
public:
    engine::Ref<CDeckOfCards> m_DeckOfCardsComp;
    engine::Ref<CDynamicGrid> m_GridComp;
    float m_RowPitch = 170;     // between the suit rows
    float m_BackSpacing = 130;  // between the cards of the back row
    std::vector<engine::Ref<CCard>> m_Backs;  // the five back cards, made once

    static void describe(engine::ClassInfo& info);

    bool Laid() const { return m_Laid; }

    void FixedUpdate() override;

private:
    void layFaces();
    void layBacks();
    bool m_Laid = false;
};
