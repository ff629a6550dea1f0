#pragma once
// CDynamicGrid: lays cards out in evenly spaced rows for the Memory, Pairs and High-Low tables.
// Each row spreads its cards from -a to +a (a = the half-width of that row length), rows step down
// by the row pitch from the top marker, and rows that would fall below the bottom marker plus one
// pitch are dropped unless the caller lays them one call at a time (card offset above 0).
//
// The layout itself is the pure function cards::gridCells; the component applies it to the views.
#include "cards/deck.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/registry.h"

#include <vector>

class CCardManager;

class CDynamicGrid : public engine::Behaviour {
public:
    float m_CardOffset = 300;  // row pitch in world units
    float m_HeightOffset = 0;  // first row's offset from the top marker; set by every BuildGrid
    engine::Ref<CCardManager> m_CardManagerComp;  // source of the top and bottom markers
    engine::Ref<CDeckOfCards> m_DeckOfCardsComp;
    std::vector<float> m_Widths;  // half-width of a row, indexed by cards in the row minus 2
    std::vector<CDeckOfCards::CCardData> m_Cards;  // the records laid out so far, in deck order

    static void describe(engine::ClassInfo& info);

    // Lays up to `maxRows` rows (`size` rows when maxRows <= 0) of `size` cards from deck record
    // `cardOffset` on. With clearLists: a fresh deck, shuffled twice, every card hidden and the
    // laid-out list emptied first. Each laid view goes to its cell at depth -1, shows its face or
    // its back and fades in at speed 6.
    void BuildGrid(int size, int maxRows, float heightOffset, bool showFace, bool clearLists, int cardOffset);
    // FlipFace on the view of every laid-out record.
    void FlipAllCards();
    // A random laid-out record whose view shows its back, or null when there is none. Drawn from
    // the shared generator; the pointer is into m_Cards.
    CDeckOfCards::CCardData* GetRandomCardData();
    // The laid-out record at that position, or null outside the list.
    CDeckOfCards::CCardData* GetCard(int id);

    // Fade-in speed of every laid card.
    static constexpr float kFadeOnSpeed = 6.0f;
    // Shuffle swaps of GetRandomCardData.
    static constexpr int kRandomPickSwaps = 2500;
};

namespace cards {

struct GridRequest {
    int size = 0;             // cards per row
    int maxRows = 0;          // <= 0: as many rows as cards per row
    float heightOffset = 0;   // added to the top marker's y
    int cardOffset = 0;       // deck index of the first cell; above 0 the bottom limit is off
    float topY = 0;           // the top marker's y
    float bottomY = 0;        // the bottom marker's y
    float rowPitch = 300;     // m_CardOffset
    float halfWidth = 0;      // the half-width of a row of `size` cards
    int deckCount = 0;        // records in the deck
};

struct GridCell {
    int deckIndex = 0;
    engine::Vec3 position;  // world position, depth -1
};

// The filled cells in laying order (row by row, left to right). A row of one card sits at x = 0;
// a request of no cards lays nothing.
std::vector<GridCell> gridCells(const GridRequest& request);

}  // namespace cards
