/*
 * Runs a pyramid solitaire table, where cards are paired off by dragging one onto another and
 * Kings leave alone. ShuffleAndDeal fills m_Board and places the views hidden; FixedUpdate shows
 * them after a short delay. A press on a heap starts a hold timer, Process turns the hold into a
 * drag, CheckIfCardsAddUp looks for a target under the finger, and CheckAndProcessDraggedCard
 * makes the pair once the finger is up. Heap releases draw, recycle or finish a pair. Rules work
 * on m_Board, whose deckIndex values lead to the deck's records and views; publish copies the
 * board into the scene-data fields.
 */
#include "cards/pyramid.h"

#include "cards/card.h"
#include "core/game_controller.h"
#include "core/util.h"
#include "graphics/bitmap_font.h"
#include "graphics/sprite.h"
#include "widgets/settings_controls.h"

#include <algorithm>
#include <cmath>

using CardData = CDeckOfCards::CCardData;

void CPyramidSolitaire::CStack::describe(engine::ClassInfo& info) {
    info.field("m_StackOutline", &CStack::m_StackOutline);
    info.field("m_Child1Outline", &CStack::m_Child1Outline);
    info.field("m_Child2Outline", &CStack::m_Child2Outline);
    info.field("m_CardData", &CStack::m_CardData);
}

ENGINE_RECORD_NAMED(CPyramidSolitaire::CStack, "CPyramidSolitaire.CStack")

void CPyramidSolitaire::describe(engine::ClassInfo& info) {
    using C = CPyramidSolitaire;
    info.field("m_DealerOutline", &C::m_DealerOutline);
    info.field("m_DealtOutline", &C::m_DealtOutline);
    info.field("m_PairedOutline", &C::m_PairedOutline);
    info.field("m_DragFromPile", &C::m_DragFromPile);
    info.field("m_CardOutLineGlow", &C::m_CardOutLineGlow);
    info.field("m_ScoreValueLabel", &C::m_ScoreValueLabel);
    info.field("m_MovesValueLabel", &C::m_MovesValueLabel);
    info.field("m_TimeValueLabel", &C::m_TimeValueLabel);
    info.field("m_Stacks", &C::m_Stacks);
    info.field("m_Pile", &C::m_Pile);
    info.field("m_Dealt", &C::m_Dealt);
    info.field("m_Pairs", &C::m_Pairs);
    info.field("m_CompletedDialog", &C::m_CompletedDialog);
    info.field("m_GameStarted", &C::m_GameStarted);
    info.field("m_ShowTimer", &C::m_ShowTimer);
    info.field("m_GameTime", &C::m_GameTime);
    info.field("m_DragTimer", &C::m_DragTimer);
    info.field("m_ScoreMultiplier", &C::m_ScoreMultiplier);
    info.field("m_CombinedTimer", &C::m_CombinedTimer);
    info.field("m_Moves", &C::m_Moves);
    info.field("m_Score", &C::m_Score);
    info.field("m_TempPosition", &C::m_TempPosition);
    info.field("m_CardOver", &C::m_CardOver);

    info.target("PileClicked", &C::PileClicked);
    info.target("PileReleased", &C::PileReleased);
    info.target("DealtClicked", &C::DealtClicked);
    info.target("DealtReleased", &C::DealtReleased);
    info.target("RedealCards", &C::RedealCards);
    info.target("ResetPileStack", &C::ResetPileStack);
    info.target("ResetDealtStack", &C::ResetDealtStack);
    info.target("ResetPairsStack", &C::ResetPairsStack);
    info.target("CheckForGameOver", &C::CheckForGameOver);
}

ENGINE_COMPONENT(CPyramidSolitaire, CCardTableBase)

namespace {

using namespace tables;

// A value of 0 marks an empty record, such as m_CardOver when there is no pairing target.
bool present(const CardData& record) { return record.m_Value != 0; }

pyramid::Source sourceOf(CPyramidSolitaire::_DragFromPile from) {
    switch (from) {
    case CPyramidSolitaire::_DragFromPile::Dealer: return pyramid::Source::Dealer;
    case CPyramidSolitaire::_DragFromPile::Dealt: return pyramid::Source::Dealt;
    case CPyramidSolitaire::_DragFromPile::None: return pyramid::Source::None;
    }
    // Reached when the field holds a number outside the enum; it then counts as no source.
    return pyramid::Source::None;
}

pyramid::Point pointOf(const CCard* view) {
    // A missing view still gives a point, marked inactive, so lists of points keep the order of
    // the deck's m_Cards.
    if (!view) return {0, 0, false};
    const engine::Vec3 p = view->transform().position();
    return {p.x, p.y, view->object().activeInHierarchy()};
}

}  // namespace

// ---- helpers ------------------------------------------------------------------------------------

void CPyramidSolitaire::setLabels() {
    publish();
    setText(m_ScoreValueLabel, cards::scoreLabel(m_Board.score));
    setText(m_MovesValueLabel, cards::paddedNumber(m_Board.moves, 5));
}

pyramid::Card CPyramidSolitaire::cardOf(const CardData& record) const {
    const CDeckOfCards* deck = m_DeckOfCardsComp.get();
    if (!present(record)) return {};
    // The deck index is looked up by the record's value and suit; without a deck it is -1.
    return {record.m_Value, static_cast<int>(record.m_Suit), deck ? deck->GetCardArrayId(record) : -1};
}

// The scene-data positions, heaps and counters show the board.
void CPyramidSolitaire::publish() {
    // Stacks past the end of the board's positions are emptied, so no record of an earlier deal
    // stays in them.
    for (std::size_t i = 0; i < m_Stacks.size(); ++i)
        m_Stacks[i].m_CardData = i < m_Board.positions.size() ? recordAt(m_Board.positions[i].deckIndex) : CardData{};
    m_Pile = recordsOf(m_Board.pile);
    m_Dealt = recordsOf(m_Board.dealt);
    m_Pairs = recordsOf(m_Board.pairs);
    m_Score = m_Board.score;
    m_Moves = m_Board.moves;
}

void CPyramidSolitaire::SetBoard(const pyramid::Board& board) {
    m_Board = board;
    setLabels();
    // The three heaps are laid again from the new board; the views on the pyramid itself are not
    // moved here.
    UpdatePile(kMoveFadeSpeed);
    ResetDealtStack();
    ResetPairsStack();
}

engine::Vec3 CPyramidSolitaire::finger() const {
    const CGame_Controller* controller = CGame_Controller::Instance();
    // Without a controller the finger counts as being at the origin.
    return controller ? controller->m_ConvertedPos[0] : engine::Vec3{};
}

bool CPyramidSolitaire::fingerWithin(CCard* view) const {
    if (!view || !view->m_Face) return false;
    CSprite* face = view->m_Face.get();
    // The area test needs a face with a mesh renderer; a card without one is never under the
    // finger.
    if (!face->object().getComponent<engine::MeshRenderer>()) return false;
    return Util::IsClickWithinArea(finger(), &face->object());
}

bool CPyramidSolitaire::OnPyramid(const CardData& record) const { return pyramid::onPyramid(m_Board, cardOf(record)); }

bool CPyramidSolitaire::DoesStackCardHaveChildren(const CardData& record) const {
    CCard* self = viewOf(record);
    const CCardManager* manager = m_CardManagerComp.get();
    // The result means that the card is free, and callers store it in Candidate::free, whatever
    // the method's name suggests. A record without a view, the card being dragged and a missing
    // deck all count as free.
    if (!self) return true;
    if (manager && manager->m_CardBeenDragged.get() == self) return true;
    const CDeckOfCards* deck = m_DeckOfCardsComp.get();
    if (!deck) return true;
    std::vector<pyramid::Point> points;
    int selfIndex = -1;
    for (const auto& ref : deck->m_Cards) {
        const CCard* view = ref.get();
        // The index is taken before the push, so it names this card's own point in the list. It
        // stays -1 if the view is not among the deck's cards.
        if (view == self) selfIndex = static_cast<int>(points.size());
        points.push_back(pointOf(view));
    }
    return pyramid::isFree(points, selfIndex);
}

// ---- lifecycle ----------------------------------------------------------------------------------

void CPyramidSolitaire::OnEnable() {
    // Makes the next FixedUpdate deal. The labels are reset here already, so the last game's score
    // and moves do not show until then.
    m_Initialised = false;
    m_GameStarted = false;
    m_CardOver = {};
    m_Board.moves = 0;
    m_Board.score = 0;
    setLabels();
    setActive(m_CardOutLineGlow, false);
    m_ScoreMultiplier = 1;
    m_DragFromPile = _DragFromPile::None;
    enterTable(CCardManager::_GameType::PyramidSolitaire, "pyramidSolitaireHelp");
}

void CPyramidSolitaire::FixedUpdate() {
    if (!m_Initialised) {
        m_GameTime = 0;
        setText(m_TimeValueLabel, cards::timeLabel(0));
        m_Board.moves = 0;
        m_Board.score = 0;
        setLabels();
        m_ScoreMultiplier = 1;
        setActive(m_CardOutLineGlow, false);
        m_GameStarted = false;
        m_DragFromPile = _DragFromPile::None;
        if (CDeckOfCards* deck = m_DeckOfCardsComp.get()) deck->ResetManualPosition();
        ShuffleAndDeal();
        m_Initialised = true;
        // Leaves the show timer set by the deal untouched in this step; it starts to count down in
        // the next one.
        return;
    }
    // A positive timer means that a deal is waiting to be shown. It is set to zero before
    // showCards, which therefore runs once per deal.
    if (m_ShowTimer > 0) {
        m_ShowTimer -= stepTime();
        if (m_ShowTimer <= 0) {
            m_ShowTimer = 0;
            showCards();
        }
    }
}

// Every Pyramid card lies face up from the deal on.
bool CPyramidSolitaire::CanDragCard(CCard* card) { return card && card->m_State == CCard::_State::Front; }

// ---- the deal -----------------------------------------------------------------------------------

void CPyramidSolitaire::ShuffleAndDeal() {
    CDeckOfCards* deck = m_DeckOfCardsComp.get();
    if (!deck) return;
    deck->ResetCardRotations();
    deck->BuildDeck(true);
    deck->Shuffle();

    std::vector<std::pair<int, int>> order;
    order.reserve(deck->m_Deck.size());
    // Listed in deck order after the shuffle, so a card's place in `order` is also its place in
    // m_Deck, which is what deckIndex refers to.
    for (const CardData& record : deck->m_Deck) order.emplace_back(record.m_Value, static_cast<int>(record.m_Suit));
    // The number of outlines in m_Stacks, not a constant, tells the rules how many cards the
    // pyramid takes.
    m_Board = pyramid::deal(order, static_cast<int>(m_Stacks.size()));
    // Must come before the placing below, which reads the records that publish writes into
    // m_Stacks.
    publish();

    for (std::size_t i = 0; i < m_Board.positions.size(); ++i) {
        CCard* view = viewOf(m_Stacks[i].m_CardData);
        if (!view) continue;
        view->ShowCardFaceUp();
        const engine::Vec3 place = placeOf(m_Stacks[i].m_StackOutline);
        // The card takes the x, y and angle of its outline and a z half a unit smaller.
        view->ResetCardPositions({place.x, place.y, place.z - 0.5f}, outlineDegrees(m_Stacks[i].m_StackOutline));
        view->m_StackId = static_cast<int>(i);
    }
    const engine::Vec3 pilePlace = placeOf(m_DealerOutline);
    for (std::size_t k = 0; k < m_Board.pile.size(); ++k) {
        CCard* view = viewAt(m_Board.pile[k].deckIndex);
        if (!view) continue;
        view->ShowCardFaceUp();
        // The front of the pile is its top and gets the lowest z: with the outline at z 0, the
        // first card goes to -30, the second to -29 and so on.
        view->ResetCardPositions({pilePlace.x, pilePlace.y, pilePlace.z - 30.0f + static_cast<float>(k)}, 0);
    }

    // The cards are placed first and hidden now; showCards brings them up when m_ShowTimer runs
    // out.
    deck->HideAllCards();
    m_ShowTimer = kShowDelay;
    setLabels();
    m_ScoreMultiplier = 1;
    m_CombinedTimer = 0;
    // Drops a target found in the previous deal, so the idle step in Process cannot pair it on the
    // new board.
    m_CardOver = {};
    setActive(m_CardOutLineGlow, false);
    m_GameStarted = false;
}

void CPyramidSolitaire::showCards() {
    CDeckOfCards* deck = m_DeckOfCardsComp.get();
    if (!deck) return;
    deck->ShowAllCards();
    for (const CStack& stack : m_Stacks)
        if (CCard* view = viewOf(stack.m_CardData)) view->FadeOn(kFadeInSpeed);
    // Follows ShowAllCards because laying the pile hides its deeper cards again.
    UpdatePile(kFadeInSpeed);
}

void CPyramidSolitaire::RedealCards() {
    countRedeal();
    if (CDeckOfCards* deck = m_DeckOfCardsComp.get()) deck->HideAllCards();
    // ShuffleAndDeal leaves the game time alone, so a redeal has to reset it here.
    m_GameTime = 0;
    setText(m_TimeValueLabel, cards::timeLabel(0));
    ShuffleAndDeal();
}

// ---- laying the heaps ---------------------------------------------------------------------------

void CPyramidSolitaire::layHeap(const std::vector<pyramid::Card>& heap, const engine::Ref<CSprite>& outline,
                                float fadeSpeed) {
    const engine::Vec3 place = placeOf(outline);
    for (std::size_t k = 0; k < heap.size(); ++k) {
        CCard* view = viewAt(heap[k].deckIndex);
        if (!view) continue;
        // Only the front two cards of a heap are shown: the top, and the one that comes into view
        // when the top is dragged off. The rest are hidden, which also covers cards that were on
        // top before.
        if (k < 2) {
            // The second card gets a z one higher than the top, which keeps the two from sharing a
            // depth.
            const engine::Vec3 pose{place.x, place.y, kHeapDepth + static_cast<float>(k)};
            view->ResetCardPositions(pose, 0);
            view->transform().setLocalPosition(pose);
            view->Show();
            // The dealt and paired heaps pass a speed of 0, so their cards appear without a fade.
            if (fadeSpeed > 0) view->FadeOn(fadeSpeed);
        } else {
            view->Hide(false);
        }
    }
}

void CPyramidSolitaire::UpdatePile(float speed) { layHeap(m_Board.pile, m_DealerOutline, speed); }
void CPyramidSolitaire::ResetPileStack() { UpdatePile(kMoveFadeSpeed); }
void CPyramidSolitaire::ResetDealtStack() { layHeap(m_Board.dealt, m_DealtOutline, 0); }
void CPyramidSolitaire::ResetPairsStack() { layHeap(m_Board.pairs, m_PairedOutline, 0); }

void CPyramidSolitaire::moveToOutline(CCard* view, const engine::Ref<CSprite>& outline) {
    if (!view) return;
    CSprite* target = outline.get();
    if (target) view->MoveTo(&target->object());
    // Done even when the outline has no sprite; in that case the card gets its new position
    // without a flight.
    view->ResetCardPositions(placeOf(outline), 0);
}

// ---- presses, drags and pairs -------------------------------------------------------------------

void CPyramidSolitaire::startPress(const std::vector<pyramid::Card>& heap, _DragFromPile from) {
    // A press on an empty heap neither starts the clock nor arms the hold timer.
    if (heap.empty()) return;
    // Kept apart from m_DragFromPile, which is set only when the hold has lasted long enough to
    // become a drag.
    m_PressedHeap = from;
    m_GameStarted = true;
    m_DragTimer = pyramid::kDragDelay;
    // Puts the heap's top card on the manager's pressed list, from which Process takes it when the
    // hold timer ends.
    if (CCardManager* manager = m_CardManagerComp.get())
        if (CCard* top = viewAt(heap.front().deckIndex)) manager->m_CardsPressed.emplace_back(top);
}

void CPyramidSolitaire::PileClicked() { startPress(m_Board.pile, _DragFromPile::Dealer); }
void CPyramidSolitaire::DealtClicked() { startPress(m_Board.dealt, _DragFromPile::Dealt); }

void CPyramidSolitaire::CheckIfCardsAddUp() {
    CCardManager* manager = m_CardManagerComp.get();
    CDeckOfCards* deck = m_DeckOfCardsComp.get();
    if (!manager || !deck) return;
    CCard* dragged = manager->m_CardBeenDragged.get();
    if (!dragged) return;
    const CardData* draggedRecord = deck->GetCardData(dragged);
    // A King has no partner to look for; it leaves through MoveKing or a heap release.
    if (!draggedRecord || draggedRecord->m_Value == pyramid::kKing) return;

    // The search starts afresh on each call, so a target is forgotten as soon as the finger moves
    // off it.
    m_CardOver = {};
    std::vector<pyramid::Candidate> candidates;
    candidates.reserve(deck->m_Deck.size());
    for (std::size_t i = 0; i < deck->m_Deck.size(); ++i) {
        const CardData& record = deck->m_Deck[i];
        const pyramid::Card card{record.m_Value, static_cast<int>(record.m_Suit), static_cast<int>(i)};
        pyramid::Candidate c;
        c.value = record.m_Value;
        c.dragged = viewOf(record) == dragged;
        c.inPairs = pyramid::contains(m_Board.pairs, card);
        // The dragged card and the cards already paired keep their other flags unset, which also
        // saves the costly tests on them.
        if (!c.dragged && !c.inPairs) {
            c.onPyramid = pyramid::onPyramid(m_Board, card);
            c.free = c.onPyramid && DoesStackCardHaveChildren(record);
            c.dealtTop = !m_Board.dealt.empty() && m_Board.dealt.front() == card;
            c.pileTop = !m_Board.pile.empty() && m_Board.pile.front() == card;
            c.faceUp = true;  // every card is dealt face up and stays so
            // The finger test comes last, so it runs just for cards in play whose value fits the
            // dragged one.
            c.underFinger = (c.onPyramid || c.dealtTop || c.pileTop) &&
                            pyramid::addsUp(c.value, draggedRecord->m_Value) && fingerWithin(viewOf(record));
        }
        // Each record adds a candidate, even one that cannot be a target, because the index
        // returned by pairingTarget is used directly on m_Deck below.
        candidates.push_back(c);
    }
    const auto target = pyramid::pairingTarget(candidates, draggedRecord->m_Value, sourceOf(m_DragFromPile));
    if (!target) {
        setActive(m_CardOutLineGlow, false);
        return;
    }
    m_CardOver = deck->m_Deck[static_cast<std::size_t>(*target)];
    if (engine::SceneObject* glow = m_CardOutLineGlow.get()) {
        const engine::Vec3 p = viewOf(m_CardOver) ? viewOf(m_CardOver)->transform().position() : engine::Vec3{};
        // The glow takes the target's x and y but a fixed depth of its own.
        glow->transform().setPosition({p.x, p.y, kGlowDepth});
        glow->setActive(true);
    }
}

void CPyramidSolitaire::CheckAndProcessDraggedCard() {
    if (!present(m_CardOver)) return;
    const CardData target = m_CardOver;
    const std::vector<pyramid::Card>& from = m_DragFromPile == _DragFromPile::Dealt ? m_Board.dealt : m_Board.pile;
    // Read before pairWith changes the board: `from` refers to the live heap, whose front may be
    // another card afterwards.
    const CardData dragged = from.empty() ? CardData{} : recordAt(from.front().deckIndex);
    // While this runs, Process makes no second pair and a heap release counts only its move.
    m_CombinedTimer = pyramid::kCombineDelay;
    if (!pyramid::pairWith(m_Board, sourceOf(m_DragFromPile), cardOf(target), m_ScoreMultiplier)) return;
    if (CCard* view = viewOf(dragged)) view->Hide(false);
    // Lays the source heap again so that its next card takes the top place.
    if (m_DragFromPile == _DragFromPile::Dealt) ResetDealtStack();
    else UpdatePile(kMoveFadeSpeed);
    if (CCard* view = viewOf(target)) {
        // Two cards leave but one view flies: the dragged view is hidden above, and the target's
        // view takes on the dragged card's graphic before it goes to the paired outline.
        view->ModifyCardGrapic(dragged);
        moveToOutline(view, m_PairedOutline);
    }
    // Needed after the board has changed, so that the records in m_Stacks and the heaps match it
    // as well as the labels.
    setLabels();
}

void CPyramidSolitaire::MoveKing(const CardData& record, bool fromPile) {
    moveToOutline(viewOf(record), m_PairedOutline);
    // The view has been sent off already; from here on the board no longer has the King in its old
    // place.
    pyramid::removeKing(m_Board, cardOf(record), fromPile, m_ScoreMultiplier);
    setLabels();
}

void CPyramidSolitaire::ProcessCardClick(CCardManager&, CCard* card) {
    CDeckOfCards* deck = m_DeckOfCardsComp.get();
    if (!deck || !card) return;
    const CardData* found = deck->GetCardData(card);
    if (!found) return;
    const CardData record = *found;
    const pyramid::Card key = cardOf(record);
    pyramid::Candidate c;
    c.value = record.m_Value;
    c.faceUp = true;  // every card is dealt face up and stays so
    c.onPyramid = pyramid::onPyramid(m_Board, key);
    c.inPairs = pyramid::contains(m_Board.pairs, key);
    // The free test walks over all the deck's views, so it is made just for a card that is still
    // on the pyramid.
    c.free = c.onPyramid && !c.inPairs && DoesStackCardHaveChildren(record);
    // For any other value this stays false without a finger test, since a tap is meant for Kings
    // alone.
    c.underFinger = c.value == pyramid::kKing && fingerWithin(card);
    if (pyramid::tapRemovesKing(c)) MoveKing(record, false);
}

// ---- releases on the heaps ----------------------------------------------------------------------

void CPyramidSolitaire::CopyDealtToPile() {
    pyramid::recycle(m_Board.pile, m_Board.dealt);
    // The score and moves labels are not rewritten here; only the fields follow the recycled
    // heaps.
    publish();
    UpdatePile(kMoveFadeSpeed);
    ResetDealtStack();
}

void CPyramidSolitaire::releaseHeap(bool onPile) {
    // The view that flies goes before the board changes under it.
    const bool king = !m_Board.pile.empty() && m_Board.pile.front().value == pyramid::kKing;
    const CardData top = m_Board.pile.empty() ? CardData{} : recordAt(m_Board.pile.front().deckIndex);
    // Both kinds of release look at the pile, even one on the dealt heap; the combine timer
    // matters only to a release on the pile.
    const pyramid::Release release = onPile ? pyramid::pileRelease(m_Board.pile.empty(), king, m_CombinedTimer)
                                            : pyramid::dealtRelease(m_Board.pile.empty(), king);
    if (release == pyramid::Release::MoveKing) moveToOutline(viewOf(top), m_PairedOutline);
    if (release == pyramid::Release::Draw) moveToOutline(viewOf(top), m_DealtOutline);
    // Gets the same heap and combine timer that chose `release` above. Changing the board or the
    // timer in between could make the board's move differ from the flight already started.
    pyramid::release(m_Board, onPile, m_CombinedTimer, m_ScoreMultiplier);
    setLabels();
    // A recycle changes both heaps as a whole, so they are laid again; a draw or a King has sent
    // just one view on its way.
    if (release == pyramid::Release::Recycle) {
        UpdatePile(kMoveFadeSpeed);
        ResetDealtStack();
    }
}

// A release that ends a drag with a pairing target lands on a heap's click area when the card was
// dropped on the other heap's top. The pair is made there and then, and the release only counts
// its move: drawing first would put the target on the dealt heap, where the pairing would then
// take it for the dragged card and leave one record in two heaps.
// When the dispatcher's idle step has made the pair already, the running combine timer says so,
// and the release likewise only counts its move (no King leaves, nothing is taken back).
bool CPyramidSolitaire::pairOnRelease() {
    if (m_CombinedTimer <= 0) {
        // No drag from a heap, or no target under it: the caller goes on with an ordinary release.
        if (m_DragFromPile == _DragFromPile::None || !present(m_CardOver)) return false;
        CheckAndProcessDraggedCard();
        // Cleared at once so that the idle step in Process finds no target left to pair.
        m_CardOver = {};
        setActive(m_CardOutLineGlow, false);
    }
    // Reached both for a pair made just now and for one made earlier by Process, so either way the
    // release adds one move.
    ++m_Board.moves;
    setLabels();
    return true;
}

void CPyramidSolitaire::PileReleased() {
    if (!pairOnRelease()) releaseHeap(true);
}

void CPyramidSolitaire::DealtReleased() {
    if (!pairOnRelease()) releaseHeap(false);
}

// ---- the frame step and the end -----------------------------------------------------------------

void CPyramidSolitaire::Process(CCardManager& manager, float time) {
    CGame_Controller* controller = CGame_Controller::Instance();
    // Without a controller the touch state is None, so the idle step below runs on each call.
    const CGame_Controller::_STATE state =
        controller ? controller->TouchData(0).m_State : CGame_Controller::_STATE::None;

    // A dialog stops the clock and the hold timer; the pairing, the decay and the combine timer
    // below go on.
    if (!dialogUp()) {
        // startPress sets the flag, so the clock begins with the first press on a heap that has
        // cards.
        if (m_GameStarted) {
            m_GameTime += time;
            setText(m_TimeValueLabel, cards::timeLabel(m_GameTime));
        }
        if (m_DragTimer > 0) {
            m_DragTimer -= time;
            if (m_DragTimer <= 0) {
                m_DragTimer = 0;
                // The list belongs to the manager and may have been emptied during the hold, so it
                // is checked before front() is used.
                if (!manager.m_CardsPressed.empty()) {
                    CCard* pressed = manager.m_CardsPressed.front().get();
                    const engine::Vec3 point = finger();
                    auto inside = [&](const engine::Ref<CSprite>& outline) {
                        CSprite* s = outline.get();
                        return s && s->object().getComponent<engine::MeshRenderer>() &&
                               Util::IsClickWithinArea(point, &s->object());
                    };
                    // The source is the heap that was pressed: a pile card held over the dealt
                    // heap must not pass for the dealt top, or its pairing would take the wrong
                    // record off the wrong heap.
                    if (m_PressedHeap == _DragFromPile::Dealer && inside(m_DealerOutline)) {
                        m_DragFromPile = _DragFromPile::Dealer;
                        manager.CardBeenDragged(pressed);
                    } else if (m_PressedHeap == _DragFromPile::Dealt && inside(m_DealtOutline)) {
                        m_DragFromPile = _DragFromPile::Dealt;
                        manager.CardBeenDragged(pressed);
                    }
                }
            }
        }
    }

    // Runs before the idle step so that a drop is judged by the target under the finger in this
    // call.
    if (manager.m_CardBeenDragged) CheckIfCardsAddUp();
    if (state == CGame_Controller::_STATE::None) {
        // The pair is made before the lines below clear the target and the drag source, because
        // the pairing reads both. The timer test keeps a pair just made by a release from being
        // followed by another.
        if (m_CombinedTimer <= 0 && present(m_CardOver)) CheckAndProcessDraggedCard();
        m_CardOver = {};
        m_DragFromPile = _DragFromPile::None;
        // Lifting the finger early ends the hold, so a short press does not become a drag.
        m_DragTimer = 0;
        setActive(m_CardOutLineGlow, false);
    }
    m_ScoreMultiplier = pyramid::decayMultiplier(m_ScoreMultiplier, time);
    // May end slightly below zero, which is why the other tests ask for <= 0 and not for 0.
    if (m_CombinedTimer > 0) m_CombinedTimer -= time;
}

void CPyramidSolitaire::CheckForGameOver() {
    // An empty m_Stacks has no front element to take the apex from.
    if (m_Stacks.empty()) return;
    const CDeckOfCards* deck = m_DeckOfCardsComp.get();
    std::vector<pyramid::Point> points;
    if (deck)
        for (const auto& ref : deck->m_Cards) points.push_back(pointOf(ref.get()));
    // The apex is the place of the first stack's outline, so the order of m_Stacks in the scene
    // data matters here.
    const engine::Vec3 apex = placeOf(m_Stacks.front().m_StackOutline);
    // The end is judged from both heaps being empty or not, the apex and the points of the deck's
    // views; the paired heap plays no part.
    if (pyramid::isComplete(m_Board.pile.empty(), m_Board.dealt.empty(), {apex.x, apex.y, true}, points))
        setActive(m_CompletedDialog, true);
}
