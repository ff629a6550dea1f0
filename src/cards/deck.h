#pragma once
// CDeckOfCards: the one 52-card deck every table plays with. It owns the 52 card views (a CCard on
// each of 52 clones of one card template, made once and reused by every table and every deal) and
// the deck list proper: one CCardData record per card in deal order, made afresh at every build,
// so a table rebuilds its own lists whenever it builds the deck.
//
// The decisions that need no views (image names, the view of a value and suit, the unshuffled
// order, record lookups) are the free functions in namespace cards below; the component calls them.
#include "engine/object.h"
#include "engine/registry.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

class CCard;
class CCardManager;

class CDeckOfCards : public engine::Behaviour {
public:
    // Heart and Diamond are red, Club and Spade black. The deck holds suits 0 to 3 only.
    enum class _Symbol { Heart = 0, Diamond = 1, Club = 2, Spade = 3, Joker = 4, None = 99 };

    // One card of the current deck build. Records are plain values: a copy kept by a table stays
    // valid, but after the next build it no longer belongs to the deck.
    struct CCardData {
        int m_Value = 0;  // 1 (Ace) to 13 (King)
        _Symbol m_Suit = _Symbol::None;
        engine::Ref<CCard> m_Card;  // the view that shows this card (not owned)

        static void describe(engine::ClassInfo& info);
        // Same value, suit and view.
        bool operator==(const CCardData& other) const;
    };

    static constexpr int kCardCount = 52;
    static constexpr int kValuesPerSuit = 13;
    // Shuffle() and BuildDeck(true) each make this many swaps.
    static constexpr int kShuffleSwaps = 5000;

    // ---- configuration
    engine::Ref<engine::SceneObject> m_CardPrefab;  // template of one card (carries a CCard)
    engine::Ref<engine::SceneObject> m_Parent;      // parent of the 52 clones
    engine::Ref<CCardManager> m_CardManagerComp;    // its click list receives the clones
    // ---- state
    std::vector<engine::Ref<CCard>> m_Cards;  // creation order; value v, suit s at v - 1 + 13 s
    std::vector<CCardData> m_Deck;            // deal order; empty until the first build

    static void describe(engine::ClassInfo& info);

    // First call only: 52 clones of the template named "Card_1" to "Card_52" under m_Parent, added
    // to the card manager's click list. Every call: the records in order Heart Ace to King, then
    // Diamond, Club and Spade, each view showing its face image with its outline off; then an
    // optional shuffle.
    void BuildDeck(bool shuffle);
    // Swaps records when there are at least two. Draws from the shared generator, so a seeded
    // run deals the same cards.
    void Shuffle();

    // Lookups answer null (or -1) when nothing matches. The pointers are into m_Deck and stay
    // valid until the next build.
    CCardData* GetCardData(const CCard* view);
    CCardData* GetCard(int value, _Symbol suit);
    int GetCardArrayId(const CCardData& record) const;
    int GetCardArrayId(const CCardData* record) const { return record ? GetCardArrayId(*record) : -1; }
    // True while any record's view has a move or jiggle running.
    bool AreCardsAnimating() const;

    // On every view that is active in the scene: its fade-out effect.
    void FadeCardsOff();
    // On every view.
    void FadeOnAllCards(float speed);
    void ShowAllCards();
    void HideAllCards();
    // On the view of every record: the back image of that theme id (0 to 4; others change
    // nothing). Before the first build there are no records and nothing changes.
    void SetCardBack(int id);
    // Every card's face takes the stored card front again.
    void ApplyFrontTheme();
    void SetManualPosition(bool manual);
    void ResetManualPosition();
    // The world rotation of every record's view back to identity.
    void ResetCardRotations();
    // The record's view (when it has one) shows the record's face with its outline off.
    void ModifyCardGrapic(const CCardData& record);

    // The face image of a card: "cards/" + suit prefix + value + ".png"; suits above Spade have
    // no prefix ("cards/5.png").
    static std::string FaceImageName(int value, _Symbol suit);

private:
    void makeViews();
};

ENGINE_ENUM(CDeckOfCards::_Symbol, {"Heart", 0}, {"Diamond", 1}, {"Club", 2}, {"Spade", 3}, {"Joker", 4},
            {"None", 99})

namespace cards {

using Suit = CDeckOfCards::_Symbol;

// The face image of a card (see CDeckOfCards::FaceImageName).
std::string faceImage(int value, Suit suit);
// The back image of a theme id: 0 blue, 1 red, 2 magenta, 3 dark, 4 light; none for other ids.
std::optional<std::string> backImage(int id);
// Where the view of a value and suit sits in the list of 52 views; -1 outside the deck.
int viewIndex(int value, Suit suit);
// The name of the i-th clone, counting from 1.
std::string cloneName(int i);
// The deck before any shuffle, as (value, suit): Heart Ace to King, Diamond, Club, Spade.
std::vector<std::pair<int, Suit>> unshuffledOrder();
// Whether the suit is a red one.
bool isRed(Suit suit);

// The first record with that value and suit, its position, and the first with that view.
int indexOf(const std::vector<CDeckOfCards::CCardData>& deck, int value, Suit suit);
int indexOfView(const std::vector<CDeckOfCards::CCardData>& deck, const CCard* view);

}  // namespace cards
