/*
 * Keeps two lists in step: the card views, cloned once and left in creation order, and the deck
 * records, refilled at each build and then possibly shuffled. BuildDeck makes the views if there
 * are none, walks the unshuffled order, ties each record to its view by index arithmetic, has that
 * view show the face and shuffles last. Shuffling moves records and never views, so a view's place
 * follows from value and suit while a record's place has to be searched for. Some of the
 * whole-deck calls walk the views and others walk the records.
 */
#include "cards/deck.h"

#include "cards/card.h"
#include "cards/card_manager.h"
#include "core/click_lists.h"
#include "core/util.h"
#include "engine/runtime.h"

#include <limits>

namespace cards {

namespace {

const char* suitPrefix(Suit suit) {
    switch (suit) {
    case Suit::Heart: return "hearts_";
    case Suit::Diamond: return "diamonds_";
    case Suit::Club: return "clubs_";
    case Suit::Spade: return "spades_";
    default: return "";
    }
}

}  // namespace

std::string faceImage(int value, Suit suit) { return "cards/" + std::string(suitPrefix(suit)) + std::to_string(value) + ".png"; }

// The bound comes from the table's own size, so adding a back image extends the accepted ids
// without a second edit. An id outside the table, negative ones included, gives no name.
std::optional<std::string> backImage(int id) {
    static const char* const backs[] = {"cards/back_blue.png", "cards/back_red.png", "cards/back_magenta.png",
                                        "cards/back_dark.png", "cards/back_light.png"};
    if (id < 0 || id >= static_cast<int>(std::size(backs))) return std::nullopt;
    return std::string(backs[id]);
}

// Gives the view's place in creation order, thirteen to a suit: value 12 of Club (2) is 11 + 26 =
// 37. The suit test matters because Joker (4) with value 1 would give 52, one past the last view.
int viewIndex(int value, Suit suit) {
    const int s = static_cast<int>(suit);
    if (value < 1 || value > CDeckOfCards::kValuesPerSuit || s < 0 || s > 3) return -1;
    return value - 1 + CDeckOfCards::kValuesPerSuit * s;
}

std::string cloneName(int i) { return "Card_" + std::to_string(i); }

// The order must agree with viewIndex: record 37 here is value 12 of suit 2, which maps back to
// view 37. Changing one without the other leaves the records in a different order from the views.
std::vector<std::pair<int, Suit>> unshuffledOrder() {
    std::vector<std::pair<int, Suit>> order;
    order.reserve(CDeckOfCards::kCardCount);
    for (int s = 0; s < 4; ++s)
        for (int v = 1; v <= CDeckOfCards::kValuesPerSuit; ++v) order.emplace_back(v, static_cast<Suit>(s));
    return order;
}

bool isRed(Suit suit) { return suit == Suit::Heart || suit == Suit::Diamond; }

int indexOf(const std::vector<CDeckOfCards::CCardData>& deck, int value, Suit suit) {
    for (std::size_t i = 0; i < deck.size(); ++i)
        if (deck[i].m_Value == value && deck[i].m_Suit == suit) return static_cast<int>(i);
    return -1;
}

int indexOfView(const std::vector<CDeckOfCards::CCardData>& deck, const CCard* view) {
    // A record built without a view holds null, so a null argument would otherwise match the first
    // such record.
    if (!view) return -1;
    for (std::size_t i = 0; i < deck.size(); ++i)
        if (deck[i].m_Card.get() == view) return static_cast<int>(i);
    return -1;
}

}  // namespace cards

// ---- registration ---------------------------------------------------------------------------------

void CDeckOfCards::CCardData::describe(engine::ClassInfo& info) {
    info.field("m_Value", &CCardData::m_Value);
    info.field("m_Suit", &CCardData::m_Suit);
    info.field("m_Card", &CCardData::m_Card);
}

// Views are compared by identity, so two records of equal value and suit differ when only one of
// them has a view.
bool CDeckOfCards::CCardData::operator==(const CCardData& other) const {
    return m_Value == other.m_Value && m_Suit == other.m_Suit && m_Card.get() == other.m_Card.get();
}

void CDeckOfCards::describe(engine::ClassInfo& info) {
    info.field("m_CardPrefab", &CDeckOfCards::m_CardPrefab);
    info.field("m_Parent", &CDeckOfCards::m_Parent);
    info.clonesUnder("m_CardPrefab", &CDeckOfCards::m_CardPrefab, "m_Parent", &CDeckOfCards::m_Parent);
    info.field("m_CardManagerComp", &CDeckOfCards::m_CardManagerComp);
    info.field("m_Cards", &CDeckOfCards::m_Cards);
    info.field("m_Deck", &CDeckOfCards::m_Deck);
}

ENGINE_RECORD_NAMED(CDeckOfCards::CCardData, "CDeckOfCards.CCardData")
ENGINE_COMPONENT(CDeckOfCards, void)

// ---- building -------------------------------------------------------------------------------------

std::string CDeckOfCards::FaceImageName(int value, _Symbol suit) { return cards::faceImage(value, suit); }

// Runs while m_Cards is empty. It either returns before adding anything or adds the full set, so a
// failed attempt leaves the list empty and BuildDeck calls it again next time.
void CDeckOfCards::makeViews() {
    engine::Runtime* runtime = engine::Runtime::current();
    engine::SceneObject* prefab = m_CardPrefab.get();
    // Without a template that carries a card there is nothing to clone; the records are still
    // made (without views) and the next build tries again.
    if (!runtime || !prefab || !prefab->getComponent<CCard>()) {
        Util::Log(this, "[ CDeckOfCards: BuildDeck ] ( no card template with a CCard: no cards made )", &object(),
                  Logging::_LogType::Error);
        return;
    }
    CCardManager* manager = m_CardManagerComp.get();
    CGenericClickList* clickList = manager ? manager->m_CardClickList.get() : nullptr;
    // Emptied first, so the list ends up holding just the clones added below. Without a list the
    // cards are still made and can be shown.
    if (clickList) clickList->Clear();
    else
        Util::Log(this, "[ CDeckOfCards: BuildDeck ] ( no card click list: the cards take no presses )", &object(),
                  Logging::_LogType::Error);

    m_Cards.reserve(kCardCount);
    // Counts from 1 for the names, so clone i lands at index i - 1 of m_Cards: "Card_38" is view
    // 37.
    for (int i = 1; i <= kCardCount; ++i) {
        engine::SceneObject* clone = runtime->instantiate(*prefab, m_Parent.get());
        // The template was checked for a CCard above, so the clone's component is used without
        // another test.
        CCard* view = clone->getComponent<CCard>();
        m_Cards.emplace_back(view);
        clone->setName(cards::cloneName(i));
        view->SetCardManager(manager);
        if (clickList) clickList->Add(clone);
    }
}

void CDeckOfCards::BuildDeck(bool shuffle) {
    if (m_Cards.empty()) makeViews();

    // Records are replaced, not updated: pointers handed out by GetCard or GetCardData dangle from
    // here on.
    m_Deck.clear();
    m_Deck.reserve(kCardCount);
    for (const auto& [value, suit] : cards::unshuffledOrder()) {
        CCardData record;
        record.m_Value = value;
        record.m_Suit = suit;
        const int index = cards::viewIndex(value, suit);
        // When no views could be made the index is past the end of m_Cards, and the record keeps
        // its value and suit with an empty view.
        if (index >= 0 && index < static_cast<int>(m_Cards.size())) record.m_Card = m_Cards[static_cast<std::size_t>(index)];
        m_Deck.push_back(record);
        ModifyCardGrapic(record);
    }

    // Comes after the records are tied to their views, so each swap carries the view along and the
    // faces stay right.
    if (shuffle) Shuffle();
}

void CDeckOfCards::Shuffle() {
    // Returns before the draw below, so a deck too small to shuffle does not advance the shared
    // generator.
    if (m_Deck.size() < 2) return;
    // One draw from the shared generator seeds the swaps, so a seeded run deals the same deck.
    Util::ShuffleList(m_Deck, kShuffleSwaps, Util::GetNextRandom(0, std::numeric_limits<int>::max()));
}

// ---- lookups --------------------------------------------------------------------------------------

CDeckOfCards::CCardData* CDeckOfCards::GetCardData(const CCard* view) {
    const int i = cards::indexOfView(m_Deck, view);
    return i < 0 ? nullptr : &m_Deck[static_cast<std::size_t>(i)];
}

CDeckOfCards::CCardData* CDeckOfCards::GetCard(int value, _Symbol suit) {
    const int i = cards::indexOf(m_Deck, value, suit);
    return i < 0 ? nullptr : &m_Deck[static_cast<std::size_t>(i)];
}

// Matches value and suit but not the view, so a copy kept from an earlier build still finds the
// card's present position.
int CDeckOfCards::GetCardArrayId(const CCardData& record) const { return cards::indexOf(m_Deck, record.m_Value, record.m_Suit); }

// Records without a view are passed over, and an empty deck answers false.
bool CDeckOfCards::AreCardsAnimating() const {
    for (const CCardData& record : m_Deck)
        if (const CCard* view = record.m_Card.get(); view && view->m_Animating) return true;
    return false;
}

// ---- every card -----------------------------------------------------------------------------------

void CDeckOfCards::FadeCardsOff() {
    // Views inactive in the scene are skipped here, unlike in FadeOnAllCards, ShowAllCards and
    // HideAllCards, which reach every view that exists.
    for (const auto& ref : m_Cards)
        if (CCard* view = ref.get(); view && view->object().activeInHierarchy()) view->FadeOff();
}

void CDeckOfCards::FadeOnAllCards(float speed) {
    for (const auto& ref : m_Cards)
        if (CCard* view = ref.get()) view->FadeOn(speed);
}

void CDeckOfCards::ShowAllCards() {
    for (const auto& ref : m_Cards)
        if (CCard* view = ref.get()) view->Show();
}

void CDeckOfCards::HideAllCards() {
    for (const auto& ref : m_Cards)
        if (CCard* view = ref.get()) view->Hide(true);
}

void CDeckOfCards::SetCardBack(int id) {
    for (const CCardData& record : m_Deck)
        if (CCard* view = record.m_Card.get()) view->SetBackGraphic(id);
}

void CDeckOfCards::ApplyFrontTheme() {
    for (const auto& card : m_Cards)
        if (CCard* view = card.get()) view->ApplyFrontTheme();
}

void CDeckOfCards::SetManualPosition(bool manual) {
    for (const CCardData& record : m_Deck)
        if (CCard* view = record.m_Card.get()) view->m_ManualPosition = manual;
}

void CDeckOfCards::ResetManualPosition() { SetManualPosition(false); }

void CDeckOfCards::ResetCardRotations() {
    for (const CCardData& record : m_Deck)
        if (CCard* view = record.m_Card.get()) view->transform().setRotation(engine::Quaternion::identity());
}

// The record may be a copy, as in BuildDeck, because only its view and the values passed on are
// used.
void CDeckOfCards::ModifyCardGrapic(const CCardData& record) {
    if (CCard* view = record.m_Card.get()) view->ModifyCardGrapic(record);
}
