/*
 * Plays Clock on screen by turning presses and drags into moves on m_Board and copying that board
 * out to views, labels and scene-data fields. OnEnable asks for a deal, the next FixedUpdate makes
 * it, and when m_ShowTimer has run down showCards lays the cards out and turns the first one up. A
 * press then records the source stack, Process tracks the destination under the finger, and the
 * release passes both to place before the end of the game is checked. The board changes first and
 * publish follows, so whatever reads the CStack fields has to run after publish.
 */
#include "cards/clock.h"

#include "cards/card.h"
#include "core/click_lists.h"
#include "core/game_controller.h"
#include "graphics/bitmap_font.h"
#include "graphics/sprite.h"
#include "widgets/settings_controls.h"

#include <algorithm>

using CardData = CDeckOfCards::CCardData;

void CClockSolitaire::CStack::describe(engine::ClassInfo& info) {
    info.field("m_CorrectCardsInStack", &CStack::m_CorrectCardsInStack);
    info.field("m_StackOutline", &CStack::m_StackOutline);
    info.field("m_StackAmountValue", &CStack::m_StackAmountValue);
    info.field("m_Cards", &CStack::m_Cards);
    info.field("m_SmallCards", &CStack::m_SmallCards);
    info.field("m_SuitOrder", &CStack::m_SuitOrder);
}

ENGINE_RECORD_NAMED(CClockSolitaire::CStack, "CClockSolitaire.CStack")

void CClockSolitaire::describe(engine::ClassInfo& info) {
    using C = CClockSolitaire;
    info.field("m_StackDragRadius", &C::m_StackDragRadius);
    info.field("m_DealButton", &C::m_DealButton);
    info.field("m_SelectedStack", &C::m_SelectedStack);
    info.field("m_ScoreValueLabel", &C::m_ScoreValueLabel);
    info.field("m_MovesValueLabel", &C::m_MovesValueLabel);
    info.field("m_TimeValueLabel", &C::m_TimeValueLabel);
    info.field("m_Stacks", &C::m_Stacks);
    info.field("m_SmallCardPosition", &C::m_SmallCardPosition);
    info.field("m_ClickList", &C::m_ClickList);
    info.field("m_CardManagerClickList", &C::m_CardManagerClickList);
    info.field("m_StackCompleteFeedback", &C::m_StackCompleteFeedback);
    info.field("m_StackOutlineCompleteFeedback", &C::m_StackOutlineCompleteFeedback);
    info.field("m_GameOverDialog", &C::m_GameOverDialog);
    info.field("m_CompletedDialog", &C::m_CompletedDialog);
    info.field("m_SourceStackId", &C::m_SourceStackId);
    info.field("m_DestinationStackId", &C::m_DestinationStackId);
    info.field("m_Score", &C::m_Score);
    info.field("m_Moves", &C::m_Moves);
    info.field("m_ShowTimer", &C::m_ShowTimer);
    info.field("m_GameTime", &C::m_GameTime);
    info.field("m_ScoreBonusTimer", &C::m_ScoreBonusTimer);
    info.field("m_TempPosition", &C::m_TempPosition);

    info.target("RedealCards", &C::RedealCards);
}

ENGINE_COMPONENT(CClockSolitaire, CCardTableBase)

namespace {

using namespace tables;


}  // namespace

// ---- helpers ------------------------------------------------------------------------------------

bool CClockSolitaire::clockStands() const {
    // The end-of-game dialogs stop the clock as well as the shared ones. Process relies on this to
    // hold both the game time and the placement bonus.
    return dialogUp() || activeObject(m_GameOverDialog) || activeObject(m_CompletedDialog);
}

void CClockSolitaire::setLabels() {
    // Publishing comes along with the labels, so a caller that has changed the board needs only
    // this one call to bring the score and moves fields into step.
    publish();
    setText(m_ScoreValueLabel, cards::scoreLabel(m_Board.score));
    setText(m_MovesValueLabel, cards::paddedNumber(m_Board.moves, 4));
}

int CClockSolitaire::deckIndexOf(const CCard* card) const {
    const CDeckOfCards* deck = m_DeckOfCardsComp.get();
    // A null card or a missing deck gives -1, which callers test for before they touch the board.
    return card && deck ? cards::indexOfView(deck->m_Deck, card) : -1;
}

int CClockSolitaire::StackOf(const CCard* card) const {
    const int index = deckIndexOf(card);
    return index < 0 ? -1 : clock_rules::stackOf(m_Board, index);
}

// The scene-data stacks, counts, score and moves show the board.
void CClockSolitaire::publish() {
    for (std::size_t i = 0; i < m_Stacks.size(); ++i) {
        CStack& stack = m_Stacks[i];
        // Both lists are rebuilt from nothing, so calling publish twice for one move adds no
        // duplicates.
        stack.m_Cards.clear();
        stack.m_SuitOrder.clear();
        // A scene stack beyond the board's kStacks has no counterpart there: its lists are left
        // empty and its count is not touched.
        if (i >= static_cast<std::size_t>(clock_rules::kStacks)) continue;
        stack.m_Cards = recordsOf(m_Board.stacks[i]);
        for (int suit : m_Board.suits[i]) stack.m_SuitOrder.push_back(static_cast<CDeckOfCards::_Symbol>(suit));
        stack.m_CorrectCardsInStack = static_cast<int>(m_Board.suits[i].size());
    }
    m_Score = m_Board.score;
    m_Moves = m_Board.moves;
}

// The deck is not rebuilt here, so the deck indices in the given board must refer to the deck as
// it now stands. A card whose index lies outside the deck has no view and is passed over.
void CClockSolitaire::SetBoard(const clock_rules::Board& board) {
    m_Board = board;
    for (int i = 0; i < clock_rules::kStacks; ++i) {
        for (const clock_rules::Card& card : m_Board.stacks[static_cast<std::size_t>(i)])
            if (CCard* view = viewAt(card.deckIndex)) {
                if (card.faceUp) view->ShowCardFaceUp();
                else view->ShowCardBackUp();
                // A placed card takes no more presses and is hidden, the same treatment place
                // gives it during play.
                view->SetClickable(!card.placed);
                if (card.placed) view->Hide(false);
            }
        layStack(i, false);
        showIcons(i);
    }
    setLabels();
}

// Poses every card of a stack at its outline, each one nearer than the one below. A fresh lay-out
// (after the deal) also switches the cards on, clickable and back up.
void CClockSolitaire::layStack(int index, bool fresh) {
    if (index < 0 || index >= static_cast<int>(m_Stacks.size())) return;
    if (index >= clock_rules::kStacks) return;
    const CStack& stack = m_Stacks[static_cast<std::size_t>(index)];
    const auto& cards = m_Board.stacks[static_cast<std::size_t>(index)];
    const engine::Vec3 place = placeOf(stack.m_StackOutline);
    const float degrees = outlineDegrees(stack.m_StackOutline);
    for (std::size_t k = 0; k < cards.size(); ++k) {
        CCard* view = viewAt(cards[k].deckIndex);
        if (!view) continue;
        // Laying out again after a move passes false here, so cards already turned up stay up and
        // placed cards stay unclickable.
        if (fresh) {
            view->object().setActive(true);
            view->SetClickable(true);
            view->ShowCardBackUp();
        }
        // Depth follows the position in the list: with an outline at z 10 the bottom card lies at
        // 9 and the top of four at 6. Inserting or removing a card shifts the others, so a changed
        // stack has to be laid out as a whole.
        view->ResetCardPositions({place.x, place.y, place.z - static_cast<float>(k + 1)}, degrees);
    }
}

// ---- lifecycle ----------------------------------------------------------------------------------

void CClockSolitaire::OnEnable() {
    enterTable(CCardManager::_GameType::ClockSolitaire, "clockSolitaireHelp");
}

void CClockSolitaire::FixedUpdate() {
    if (!m_Initialised) {
        m_Board.moves = 0;
        m_GameTime = 0;
        setText(m_TimeValueLabel, cards::timeLabel(0));
        m_Board.score = 0;
        setLabels();
        m_ScoreBonusTimer = 1;
        ShuffleAndDeal();
        m_Initialised = true;
        // Leaving here means the countdown set by the deal loses its first step on the next call,
        // not on this one.
        return;
    }
    if (m_ShowTimer > 0) {
        m_ShowTimer -= stepTime();
        if (m_ShowTimer <= 0) {
            // The timer is set to exactly 0 so that showCards runs once for a deal. It stays idle
            // until ShuffleAndDeal raises it again.
            m_ShowTimer = 0;
            showCards();
        }
    }
}

// The board's faceUp flag decides, not the state of the view. placeCard sets that flag before the
// flip is started, so the answer does not wait for the animation.
bool CClockSolitaire::CanDragCard(CCard* card) {
    const int index = deckIndexOf(card);
    if (index < 0) return false;
    for (const auto& stack : m_Board.stacks)
        for (const clock_rules::Card& c : stack)
            if (c.deckIndex == index) return c.faceUp;
    return false;
}

void CClockSolitaire::FinishedFlipAnim(CCard* card) {
    if (card) card->ShowBounceAnim();
    // The fourth King's flip ends after the game has: the card input it switched back on at its
    // end stays off under the end-of-game dialog.
    if (activeObject(m_GameOverDialog) || activeObject(m_CompletedDialog)) enableList(m_CardManagerClickList, "0");
}

// ---- the deal -----------------------------------------------------------------------------------

void CClockSolitaire::RedealCards() {
    // Counting happens here and not in ShuffleAndDeal, so the first deal, which FixedUpdate makes
    // directly, does not count as a redeal.
    countRedeal();
    ShuffleAndDeal();
}

void CClockSolitaire::ShuffleAndDeal() {
    // CheckIfGameOver switches both lists off at the end of a game, and a new deal has to bring
    // the input back.
    enableList(m_ClickList, "1");
    enableList(m_CardManagerClickList, "1");
    // The board is emptied before setLabels runs, so the old cards, score and moves are gone from
    // the screen data even when there is no deck and the method returns early.
    m_Board = {};
    m_GameTime = 0;
    setText(m_TimeValueLabel, cards::timeLabel(0));
    setLabels();
    m_ScoreBonusTimer = 1;
    // The stack ids of the last drag are dropped so that they cannot carry over into the new game.
    // placeCard refuses a destination of -1.
    m_DestinationStackId = -1;
    m_SourceStackId = -1;

    for (CStack& stack : m_Stacks) {
        stack.m_SuitOrder.clear();
        stack.m_CorrectCardsInStack = 0;
        setText(stack.m_StackAmountValue, "0");
        // showIcons only switches icons on, so the icons of the previous game have to be switched
        // off here.
        for (const auto& icon : stack.m_SmallCards)
            if (CSprite* s = icon.get()) s->object().setActive(false);
    }

    CDeckOfCards* deck = m_DeckOfCardsComp.get();
    if (!deck) return;
    deck->BuildDeck(true);
    // The shuffle must come before the order is read below, because the board remembers positions
    // in the shuffled deck.
    deck->Shuffle();
    deck->SetManualPosition(false);
    std::vector<std::pair<int, int>> order;
    order.reserve(deck->m_Deck.size());
    // Each record is added without skipping, since the position in this list becomes the card's
    // deckIndex and must match its position in m_Deck.
    for (const CardData& record : deck->m_Deck) order.emplace_back(record.m_Value, static_cast<int>(record.m_Suit));
    m_Board = clock_rules::deal(order);
    publish();

    deck->HideAllCards();
    // The cards are on the board from now on but stay hidden until FixedUpdate has counted this
    // delay down and calls showCards.
    m_ShowTimer = kShowDelay;
    for (const CardData& record : deck->m_Deck)
        if (CCard* view = record.m_Card.get()) {
            view->ShowCardBackUp();
            view->HideAllAnims();
        }
}

// The order matters: a fresh layout turns each card's back up, so the King stack's top can be
// turned up only afterwards. The other way round, the board would hold it face up while the screen
// showed its back.
void CClockSolitaire::showCards() {
    for (int i = 0; i < static_cast<int>(m_Stacks.size()); ++i) layStack(i, true);
    CDeckOfCards* deck = m_DeckOfCardsComp.get();
    if (deck) deck->ShowAllCards();
    for (const auto& stack : m_Board.stacks)
        for (const clock_rules::Card& card : stack)
            if (CCard* view = viewAt(card.deckIndex)) view->FadeOn(kFadeInSpeed);
    clock_rules::turnUpKingTop(m_Board);
    const auto& kings = m_Board.stacks[clock_rules::kKingStack];
    // The King stack is empty when no deck was there to deal from.
    if (!kings.empty())
        if (CCard* top = viewAt(kings.back().deckIndex)) top->ShowCardFaceUp();
}

// ---- presses, drags and placements --------------------------------------------------------------

void CClockSolitaire::ProcessCardClick(CCardManager& manager, CCard* card) {
    const int index = deckIndexOf(card);
    if (index < 0 || !clock_rules::canPick(m_Board, index)) return;
    // The source is noted at the press because place needs it on release. A card that canPick
    // refuses leaves the earlier id as it was and is not added to the manager's pressed cards.
    m_SourceStackId = clock_rules::stackOf(m_Board, index);
    manager.m_CardsPressed.emplace_back(card);
}

// A negative stack hides the marker. Any other value must be a valid index into m_Stacks, which
// holds for Process because destinationFor answers within the outlines it was given.
void CClockSolitaire::showHighlight(int stack) {
    CSprite* highlight = m_SelectedStack.get();
    if (!highlight) return;
    if (stack < 0) {
        highlight->object().setActive(false);
        return;
    }
    const CSprite* outline = m_Stacks[static_cast<std::size_t>(stack)].m_StackOutline.get();
    // A stack without an outline still shows the marker, at the place and angle it had before.
    if (outline) {
        highlight->transform().setPosition(outline->transform().position());
        highlight->transform().setRotation(outline->transform().rotation());
    }
    highlight->object().setActive(true);
}

void CClockSolitaire::Process(CCardManager& manager, float time) {
    CGame_Controller* controller = CGame_Controller::Instance();
    if (CCard* dragged = manager.m_CardBeenDragged.get()) {
        // While dragged, the card gives up the angle that layStack took from its stack's outline.
        dragged->transform().setRotation(m_DefaultRotation);
        CDeckOfCards* deck = m_DeckOfCardsComp.get();
        const CardData* record = deck ? deck->GetCardData(dragged) : nullptr;
        std::vector<clock_rules::Point> outlines;
        for (const CStack& stack : m_Stacks) {
            const CSprite* outline = stack.m_StackOutline.get();
            // A stack without an outline still contributes a point, the origin, so that positions
            // in this list keep matching stack indices.
            const engine::Vec3 p = outline ? outline->transform().position() : engine::Vec3{};
            outlines.push_back({p.x, p.y});
        }
        const engine::Vec3 finger = controller ? controller->m_ConvertedPos[0] : engine::Vec3{};
        // Only the stack of the card's own value can be the answer. A card without a deck record
        // has no destination.
        m_DestinationStackId =
            record ? clock_rules::destinationFor(record->m_Value, outlines, {finger.x, finger.y}, m_StackDragRadius) : -1;
        showHighlight(m_DestinationStackId);
    }
    // Only the marker goes when the finger is up. m_DestinationStackId keeps its value, because
    // ProcessCardReleased still has to read it.
    if (!controller || controller->TouchData(0).m_State == CGame_Controller::_STATE::None) showHighlight(-1);

    if (!clockStands()) {
        m_GameTime += time;
        setText(m_TimeValueLabel, cards::timeLabel(m_GameTime));
        // The bonus shrinks by the same time that the clock gains, so quick placements are worth
        // more and an open dialog costs nothing.
        m_ScoreBonusTimer = clock_rules::decayBonus(m_ScoreBonusTimer, time);
    }
}

// The suit icons of a stack in arrival order.
void CClockSolitaire::showIcons(int index) {
    if (index < 0 || index >= static_cast<int>(m_Stacks.size()) || index >= clock_rules::kStacks) return;
    CStack& stack = m_Stacks[static_cast<std::size_t>(index)];
    const auto& suits = m_Board.suits[static_cast<std::size_t>(index)];
    for (std::size_t k = 0; k < suits.size(); ++k) {
        // The suit picks the sprite and the arrival order picks its position. If a Spade, suit 3,
        // arrives first, sprite 2 of m_SmallCards moves to position 0.
        const int icon = clock_rules::suitIconIndex(suits[k]);
        if (icon < 0 || icon >= static_cast<int>(stack.m_SmallCards.size())) continue;
        CSprite* sprite = stack.m_SmallCards[static_cast<std::size_t>(icon)].get();
        if (!sprite) continue;
        // When fewer positions than suits are configured, the remaining icons appear where they
        // already are.
        if (k < m_SmallCardPosition.size()) sprite->transform().setLocalPosition(m_SmallCardPosition[k]);
        sprite->object().setActive(true);
    }
}

void CClockSolitaire::place(int deckIndex, int destination) {
    const auto placement = clock_rules::placeCard(m_Board, m_SourceStackId, destination, deckIndex, m_ScoreBonusTimer);
    // A refused move ends here with the board unchanged, so no label, view or sound reacts to it.
    if (!placement) return;
    // This has to come before the amount labels, which read m_CorrectCardsInStack and would
    // otherwise show the count before this card.
    publish();
    for (const CStack& stack : m_Stacks) setText(stack.m_StackAmountValue, std::to_string(stack.m_CorrectCardsInStack));
    CCard* view = viewAt(deckIndex);
    if (view) view->SetClickable(false);

    const auto& target = m_Board.stacks[static_cast<std::size_t>(destination)];
    // turnedUp is set only when the target has a top card, so back() is valid here, and it is the
    // card the rules have just turned.
    if (placement->turnedUp)
        if (CCard* top = viewAt(target.back().deckIndex)) top->FlipFace();
    showIcons(destination);
    // Both stacks are laid out again: one has lost a card and the other has taken one in at the
    // bottom, which moves the rest nearer.
    layStack(m_SourceStackId, false);
    layStack(destination, false);
    if (view) view->Hide(false);

    if (placement->stackComplete) {
        setActive(m_StackCompleteFeedback, true);
        setActive(m_StackOutlineCompleteFeedback, true);
        playSound("stackComplete", 0.2f);
    }
    setLabels();
    // The bonus starts afresh only after placeCard has scored with the old value. The next
    // placement is measured from this moment.
    m_ScoreBonusTimer = clock_rules::kPlacementBonus;
    playSound("chime", 2.0f);
}

void CClockSolitaire::ProcessCardReleased(CCardManager&, CCard* card) {
    // A quick tap ends before any drag starts: there is no card to place.
    const int index = deckIndexOf(card);
    // The destination may still be -1 here, when the card was dropped away from its stack, and
    // placeCard turns that down.
    if (index >= 0 && m_DestinationStackId < static_cast<int>(m_Stacks.size())) place(index, m_DestinationStackId);
    showHighlight(-1);
    // Clearing the id keeps a later tap without a drag from placing a card on the stack of this
    // one.
    m_DestinationStackId = -1;
    CheckIfGameOver();
}

void CClockSolitaire::CheckIfGameOver() {
    // With fewer scene stacks than the board has, the end is not judged at all.
    if (static_cast<int>(m_Stacks.size()) < clock_rules::kStacks) return;
    const clock_rules::End end = clock_rules::endOf(m_Board);
    if (end == clock_rules::End::Playing) return;
    // Input goes off before the dialog comes up, and stays off until the next ShuffleAndDeal.
    enableList(m_ClickList, "0");
    enableList(m_CardManagerClickList, "0");
    log("[ We have all the kings, check if we have everything else ]");
    if (end == clock_rules::End::Completed) {
        log("[ Click Solitaire Completed, Well Done! ]");
        setActive(m_CompletedDialog, true);
        playSound("complete", 0.25f);
    } else {
        log("[ GameOver you hav'nt filled all the stacks ]");
        setActive(m_GameOverDialog, true);
        playSound("gameover", 0.75f);
    }
}
