/*
 * Turns taps on the Klondike table into changes of m_Board and then makes the card views match it.
 * A tap handler asks the rules for a move, performMove picks the flight's two ends, applies the
 * move and starts the proxies, and StoppedMovingCard lays the real views again. Between those two
 * points m_IsAnimating is set and the tap handlers refuse input. A new game starts in OnEnable, is
 * dealt by the next FixedUpdate through ModifyColumnAmount, and stays hidden until a short timer
 * runs out. Views are found through each card's deckIndex, so the piles themselves hold no view
 * pointers.
 */
#include "cards/klondike.h"

#include "cards/card.h"
#include "core/util.h"
#include "engine/numbers.h"
#include "engine/preferences.h"
#include "graphics/bitmap_font.h"
#include "graphics/sprite.h"
#include "modifiers/move_animations.h"
#include "shell/game_manager.h"
#include "shell/shell.h"
#include "widgets/settings_controls.h"

#include <algorithm>
#include <cmath>

using CardData = CDeckOfCards::CCardData;

void CSolitaire::CStack::describe(engine::ClassInfo& info) {
    info.field("m_StackOutline", &CStack::m_StackOutline);
    info.field("m_Cards", &CStack::m_Cards);
}

void CSolitaire::CColumnPosition::describe(engine::ClassInfo& info) {
    info.field("m_Positions", &CColumnPosition::m_Positions);
}

ENGINE_RECORD_NAMED(CSolitaire::CStack, "CSolitaire.CStack")
ENGINE_RECORD_NAMED(CSolitaire::CColumnPosition, "CSolitaire.CColumnPosition")

void CSolitaire::describe(engine::ClassInfo& info) {
    using C = CSolitaire;
    // The strings are the names scene data uses, so they have to stay as they are if a member is
    // renamed. m_Board is not registered; only the copies that publish makes of it are.
    info.field("m_IsAnimating", &C::m_IsAnimating);
    info.field("m_CardHeightOffset", &C::m_CardHeightOffset);
    info.field("m_DealButton", &C::m_DealButton);
    info.field("m_DealerStackOutline", &C::m_DealerStackOutline);
    info.field("m_DealtStackOutline", &C::m_DealtStackOutline);
    info.field("m_ScoreValueLabel", &C::m_ScoreValueLabel);
    info.field("m_MovesValueLabel", &C::m_MovesValueLabel);
    info.field("m_TimeValueLabel", &C::m_TimeValueLabel);
    info.field("m_DealerCardUI", &C::m_DealerCardUI);
    info.field("m_DealtCardsUI", &C::m_DealtCardsUI);
    info.field("m_ColumnsPositions", &C::m_ColumnsPositions);
    info.field("m_TopStackColumnObject", &C::m_TopStackColumnObject);
    info.field("m_BottomStackColumnObject", &C::m_BottomStackColumnObject);
    info.field("m_Dealers", &C::m_Dealers);
    info.field("m_Dealt", &C::m_Dealt);
    info.field("m_Stacks", &C::m_Stacks);
    info.field("m_Columns", &C::m_Columns);
    info.field("m_StackArray", &C::m_StackArray);
    info.field("m_CardToMoves", &C::m_CardToMoves);
    info.field("m_GameOverDialog", &C::m_GameOverDialog);
    info.field("m_UndoLayouts", &C::m_UndoLayouts);
    info.field("m_DealtCardData", &C::m_DealtCardData);
    info.field("m_Gameover", &C::m_Gameover);
    info.field("m_ShowTimer", &C::m_ShowTimer);
    info.field("m_GameTime", &C::m_GameTime);
    info.field("m_Moves", &C::m_Moves);
    info.field("m_Score", &C::m_Score);
    info.field("m_ScoreMultiplier", &C::m_ScoreMultiplier);
    info.field("m_TempCardOffset", &C::m_TempCardOffset);
    info.field("m_ArrayCardsToMove", &C::m_ArrayCardsToMove);

    info.target("ModifyColumnAmount", &C::ModifyColumnAmount);
    info.target("RedealCards", &C::RedealCards);
    info.target("ClickedColumn", &C::ClickedColumn);
    info.target("TopStackClicked", &C::TopStackClicked);
    info.target("DeckClicked", &C::DeckClicked);
    info.target("DealtClicked", &C::DealtClicked);
    info.target("StoppedMovingCard", &C::StoppedMovingCard);
    info.target("ResetColumnsStacks", &C::ResetColumnsStacks);
    info.target("ResetTopStacks", &C::ResetTopStacks);
}

ENGINE_COMPONENT(CSolitaire, CCardTableBase)

namespace {

using namespace tables;

// Sets both faces back to full alpha as well as showing the view, so a card whose alpha was
// lowered earlier does not come back half transparent.
void showFull(CCard* view) {
    if (!view) return;
    view->Show();
    if (CSprite* face = view->m_Face.get()) face->ModifyColourAndAlpha(1, 1);
    if (CSprite* back = view->m_Back.get()) back->ModifyColourAndAlpha(1, 1);
}

// Accepts null, so callers can pass the result of viewAt or a reference's get straight in.
void hide(CCard* view) {
    if (view) view->Hide(false);
}

}  // namespace

// ---- the board and its views --------------------------------------------------------------------

// The scene-data piles and counters show the board.
void CSolitaire::publish() {
    // A scene pile with no counterpart on the board is emptied, so after a deal with fewer columns
    // the surplus ones do not keep records of the last game.
    for (std::size_t j = 0; j < m_Stacks.size(); ++j)
        m_Stacks[j].m_Cards = j < m_Board.foundations.size() ? recordsOf(m_Board.foundations[j]) : std::vector<CardData>{};
    for (std::size_t i = 0; i < m_Columns.size(); ++i)
        m_Columns[i].m_Cards = i < m_Board.columns.size() ? recordsOf(m_Board.columns[i]) : std::vector<CardData>{};
    m_Dealers.m_Cards = recordsOf(m_Board.stock);
    m_Dealt.m_Cards = recordsOf(m_Board.waste);
    m_Score = m_Board.score;
    m_Moves = m_Board.moves;
}

// Column cards are turned both ways here because ResetColumnsStacks only turns views face up;
// without this loop a card that is face down in the new position could still show its face from
// the old one.
void CSolitaire::SetBoard(const klondike::Board& board) {
    m_Board = board;
    for (const auto& column : m_Board.columns)
        for (const klondike::Card& card : column)
            if (CCard* view = viewAt(card.deckIndex)) {
                if (card.faceUp) view->ShowCardFaceUp();
                else view->ShowCardBackUp();
            }
    ResetTopStacks();
    ResetColumnsStacks();
    layStockViews();
    setLabels();
}

// ---- helpers ------------------------------------------------------------------------------------

bool CSolitaire::busy() const {
    // Two kinds of movement block a tap: a flight of this table, flagged from
    // MoveCardFromSrcPositionToDstPosition until StoppedMovingCard, and any animation the deck
    // reports. A table without a deck counts only the first.
    const CDeckOfCards* deck = m_DeckOfCardsComp.get();
    return m_IsAnimating || (deck && deck->AreCardsAnimating());
}

void CSolitaire::writeBoardRecord() {
    std::string record = klondike::boardRecord(m_Board);
    log("Data: " + record);
    // The string is moved into the list, so the log line above has to come first.
    m_UndoLayouts.push_back(std::move(record));
}

// Publishes before writing the texts, so code that changes score or moves needs only this one call
// to bring both the scene data and the labels up to date.
void CSolitaire::setLabels() {
    publish();
    setText(m_ScoreValueLabel, cards::scoreLabel(m_Board.score));
    setText(m_MovesValueLabel, cards::paddedNumber(m_Board.moves, 5));
}

void CSolitaire::hideWasteViews() {
    for (auto& view : m_DealtCardsUI) hide(view.get());
}

void CSolitaire::layStockViews() {
    engine::Vec3 place = placeOf(m_DealerStackOutline);
    const auto& stock = m_Board.stock;
    // Written as i + 1 < size because size() - 1 would wrap round to a huge number for an empty
    // stock. The last stock card is left out: with 24 cards the loop handles indices 0 to 22.
    for (std::size_t i = 0; i + 1 < stock.size(); ++i) {
        if (CCard* view = viewAt(stock[i].deckIndex)) {
            view->ResetCardPositions({place.x, place.y, place.z - 1}, 0);
            view->Hide(false);
        }
    }
    // This single view stands for the whole face-down stock. It disappears with the last stock
    // card, and the next tap on the deck then recycles the waste.
    if (CCard* dealer = m_DealerCardUI.get()) {
        if (stock.empty()) dealer->Hide(false);
        else showFull(dealer);
    }
}

// Ends the hidden phase of a deal, called once when m_ShowTimer runs out. ShowAllCards reaches the
// whole deck, so the stock views that should not be seen are hidden again further down.
void CSolitaire::showCards() {
    CDeckOfCards* deck = m_DeckOfCardsComp.get();
    if (!deck) return;
    deck->ShowAllCards();
    for (int i = 0; i < m_Board.columnCount && i < static_cast<int>(m_Board.columns.size()); ++i)
        for (const klondike::Card& card : m_Board.columns[i])
            if (CCard* view = viewAt(card.deckIndex)) view->FadeOn(kFadeInSpeed);
    const auto& stock = m_Board.stock;
    for (std::size_t i = 0; i < stock.size(); ++i) {
        CCard* view = viewAt(stock[i].deckIndex);
        if (!view) continue;
        // The deal puts the stock views on one spot, so fading on two of them looks the same as
        // fading on all.
        if (i < 2) view->FadeOn(kFadeInSpeed);
        else view->Hide(false);
    }
}

// ---- lifecycle ----------------------------------------------------------------------------------

void CSolitaire::OnEnable() {
    // Clearing this flag is what starts a game: the next FixedUpdate sees it and deals. Nothing is
    // dealt here; only the counters and labels are reset.
    m_Initialised = false;
    m_Gameover = false;
    m_IsAnimating = false;
    m_GameTime = 0;
    m_Board.moves = 0;
    m_Board.score = 0;
    setLabels();
    m_ScoreMultiplier = 1;
    m_UndoLayouts.clear();
    enterTable(CCardManager::_GameType::Solitaire, "solitaireHelp");
}

void CSolitaire::FixedUpdate() {
    // The first tick after enabling resets the table and deals, then returns, so the show delay
    // set by the deal is not shortened by that same tick.
    if (!m_Initialised) {
        m_UndoLayouts.clear();
        setText(m_TimeValueLabel, cards::timeLabel(0));
        m_Board.moves = 0;
        m_Board.score = 0;
        setLabels();
        m_ScoreMultiplier = 1;
        if (CDeckOfCards* deck = m_DeckOfCardsComp.get()) deck->ResetManualPosition();
        ModifyColumnAmount();
        m_Initialised = true;
        return;
    }
    const float step = stepTime();
    // Counts down once per deal. With a step of 0.02 seconds the 0.15 delay is down to 0.01 after
    // seven ticks and below zero after the eighth, which shows the cards; from then on the outer
    // test fails until another deal sets the timer.
    if (m_ShowTimer > 0) {
        m_ShowTimer -= step;
        if (m_ShowTimer <= 0) showCards();
    }
    m_ScoreMultiplier = klondike::decayMultiplier(m_ScoreMultiplier, step);
}

// ---- the deal -----------------------------------------------------------------------------------

void CSolitaire::RedealCards() {
    // Tested before countRedeal, so a tap during a flight or a deck animation is not counted as a
    // redeal.
    if (busy()) return;
    countRedeal();
    ModifyColumnAmount();
}

// Starts a whole new game: shuffles the deck, lets the rules split it into piles, moves the
// outlines to suit the column count, lays the views hidden and resets clock, multiplier and flags.
// It does nothing while the deck is animating, since the views would be moved in the middle of
// their own movement.
void CSolitaire::ModifyColumnAmount() {
    CDeckOfCards* deck = m_DeckOfCardsComp.get();
    if (!deck || deck->AreCardsAnimating()) return;

    m_UndoLayouts.clear();
    deck->ResetCardRotations();
    deck->BuildDeck(true);
    deck->Shuffle();

    // The rules receive just value and suit in shuffled order and know nothing of views. The link
    // back is the deckIndex on each dealt card, which viewAt and recordAt take.
    std::vector<std::pair<int, klondike::Suit>> order;
    order.reserve(deck->m_Deck.size());
    for (const CardData& record : deck->m_Deck) order.emplace_back(record.m_Value, record.m_Suit);
    // Without a slider the column count is worked out from 7.
    m_Board = klondike::deal(order, klondike::columnCountFor(m_SliderComp ? m_SliderComp->m_ActualValue : 7.0f));

    const int n = m_Board.columnCount;
    // Outlines are moved before any card is laid, because placeOf reads the cards' positions from
    // them.
    for (int i = 0; i < static_cast<int>(m_Columns.size()); ++i) {
        CSprite* outline = m_Columns[i].m_StackOutline.get();
        if (!outline) continue;
        if (i < n) {
            outline->object().setActive(true);
            // Position sets are stored from the smallest column count upwards. If kMinColumns is
            // 4, a deal of 7 columns uses set 3. An outline with no stored position keeps the
            // offset it has.
            const int set = n - klondike::kMinColumns;
            if (set < static_cast<int>(m_ColumnsPositions.size()) &&
                i < static_cast<int>(m_ColumnsPositions[set].m_Positions.size()))
                outline->m_Offset = m_ColumnsPositions[set].m_Positions[i];
            outline->Generate(false, true, true);
            outline->UpdateObjectFromInspector(true);
        } else {
            outline->object().setActive(false);
        }
    }

    deck->HideAllCards();
    for (int i = 0; i < static_cast<int>(m_Columns.size()) && i < static_cast<int>(m_Board.columns.size()); ++i) {
        const auto& column = m_Board.columns[i];
        engine::Vec3 place = placeOf(m_Columns[i].m_StackOutline);
        for (std::size_t k = 0; k < column.size(); ++k) {
            CCard* view = viewAt(column[k].deckIndex);
            if (!view) continue;
            // Each card lies one spacing lower and one unit further forward than the card before
            // it, as smaller z is nearer the viewer. With the default offset of 100, the third
            // card (k = 2) is 200 below the outline at z - 3.
            view->ResetCardPositions({place.x, place.y - m_CardHeightOffset * static_cast<float>(k),
                                      place.z - static_cast<float>(k + 1)},
                                     0);
            view->ShowCardBackUp();
            view->Hide(false);
            view->m_StackId = i;
        }
    }
    engine::Vec3 stockPlace = placeOf(m_DealerStackOutline);
    for (const klondike::Card& card : m_Board.stock) {
        if (CCard* view = viewAt(card.deckIndex)) {
            view->ResetCardPositions({stockPlace.x, stockPlace.y, stockPlace.z - 1}, 0);
            view->ShowCardBackUp();
        }
    }
    // Has to follow the loops above, which turn the column and stock views face down; run earlier,
    // the upturned tops would be covered again.
    for (const auto& column : m_Board.columns)
        if (!column.empty() && column.back().faceUp)
            if (CCard* top = viewAt(column.back().deckIndex)) top->ShowCardFaceUp();
    // The laid cards stay out of sight until FixedUpdate runs this timer down and calls showCards.
    deck->HideAllCards();
    m_ShowTimer = kShowDelay;

    hideWasteViews();
    m_DealtCardData.clear();
    if (CCard* dealer = m_DealerCardUI.get()) dealer->ShowCardBackUp();
    layStockViews();

    m_GameTime = 0;
    setText(m_TimeValueLabel, cards::timeLabel(0));
    setLabels();
    m_ScoreMultiplier = 1;
    m_IsAnimating = false;
    m_Gameover = false;

    // The shuffled order is only logged, while the board record is also kept. Since m_UndoLayouts
    // was cleared at the start, its first entry is the fresh deal.
    log("Data: " + klondike::deckRecord(order));
    writeBoardRecord();
}

// ---- the stock and the waste --------------------------------------------------------------------

void CSolitaire::DeckClicked() {
    if (busy()) return;
    // A tap on an empty stock only brings the waste back; drawing from it takes another tap.
    if (m_Board.stock.empty()) {
        klondike::recycle(m_Board);
        // DealCards turned these views face up when their cards reached the waste, so they have to
        // be turned back with the cards.
        for (const klondike::Card& card : m_Board.stock)
            if (CCard* view = viewAt(card.deckIndex)) view->ShowCardBackUp();
        hideWasteViews();
        m_DealtCardData.clear();
        layStockViews();
        publish();
        log("[ Move Cards From Dealt To Dealer Stack ]");
        return;
    }
    // Stays empty when there are no preferences or the key was never stored, so drawCount can tell
    // an unset choice from a stored one.
    std::optional<std::string> mode;
    if (engine::Preferences* prefs = engine::Preferences::current(); prefs && prefs->hasKey("cardsToDeal"))
        mode = prefs->getString("cardsToDeal", "");
    DealCards(klondike::drawCount(mode));
}

// Draws through the rules and then rebuilds the waste display from the board. The waste is seen
// through the separate m_DealtCardsUI views; the deck's own views of stock and waste cards are
// kept hidden.
void CSolitaire::DealCards(int count) {
    const int m = klondike::draw(m_Board, count);
    // The rules return how many cards were really drawn, which can differ from the count asked
    // for, so the number of visible waste views follows m.
    for (int k = 0; k < static_cast<int>(m_DealtCardsUI.size()); ++k) {
        CCard* view = m_DealtCardsUI[k].get();
        if (!view) continue;
        if (k < m) showFull(view);
        else view->Hide(false);
    }
    m_DealtCardData.clear();
    const auto& waste = m_Board.waste;
    // Reads the waste from its end, so index 0 holds the newest card: with five waste cards, view
    // 0 gets index 4 and view 1 gets index 3. The loop is bounded by the waste's size and not by
    // m, so a view past the drawn cards can be given a record too.
    for (int k = 0; k < klondike::kWasteViews && k < static_cast<int>(waste.size()); ++k) {
        const CardData record = recordAt(waste[waste.size() - 1 - static_cast<std::size_t>(k)].deckIndex);
        m_DealtCardData.push_back(record);
        if (k < static_cast<int>(m_DealtCardsUI.size()))
            if (CCard* view = m_DealtCardsUI[k].get()) {
                view->ModifyCardGrapic(record);
                view->ShowCardFaceUp();
            }
    }
    for (const klondike::Card& card : m_Board.stock) hide(viewAt(card.deckIndex));
    for (const klondike::Card& card : m_Board.waste) {
        if (CCard* view = viewAt(card.deckIndex)) {
            view->ShowCardFaceUp();
            view->Hide(false);
        }
    }
    if (CCard* dealer = m_DealerCardUI.get()) dealer->ShowCardBackUp();
    layStockViews();
    publish();
}

void CSolitaire::DealtClicked() {
    if (busy() || m_Board.waste.empty() || !klondike::playableWasteIndex(m_Board)) return;
    const klondike::Move move = klondike::decideWasteTap(m_Board);
    if (move.kind == klondike::MoveKind::None) {
        // The playable card is shown by the view at wasteShown - 1, so with three cards shown it
        // is the view at index 2. performMove finds the view to fly from in the same way.
        const int shown = m_Board.wasteShown - 1;
        if (shown < static_cast<int>(m_DealtCardsUI.size()))
            if (CCard* view = m_DealtCardsUI[shown].get()) view->StartJiggle();
        return;
    }
    if (move.kind == klondike::MoveKind::WasteToFoundation)
        log(move.ace ? "[ We Have An 'Ace' So Move To The Top ]" : "[ Card Allowed To Be Passed Up ]");
    performMove(move);
}

// ---- columns and foundations --------------------------------------------------------------------

void CSolitaire::ClickedColumn(std::string text) {
    if (busy()) return;
    int column = -1;
    if (!engine::parseInt(text, column)) return;
    // The index comes from scene text, so it is checked against the columns in play as well as the
    // size of the list. Outlines beyond the dealt count are thereby ignored.
    if (column < 0 || column >= m_Board.columnCount || column >= static_cast<int>(m_Board.columns.size())) return;
    const klondike::Pile& pile = m_Board.columns[column];
    if (pile.empty()) return;
    const klondike::Move move = klondike::decideColumnTap(m_Board, column);
    if (move.kind == klondike::MoveKind::None) {
        // A refused tap jiggles the top card of the column, whichever card of it was tapped.
        if (CCard* top = viewAt(pile.back().deckIndex)) top->StartJiggle();
        return;
    }
    if (move.kind == klondike::MoveKind::ColumnToFoundation) {
        log(move.ace ? "[ We Have An 'Ace' So Move To The Top ]" : "[ Card Allowed To Be Passed Up ]");
        log("[ We Can Move Card From Column To Top Row ]");
    }
    performMove(move);
}

void CSolitaire::TopStackClicked(std::string text) {
    if (m_IsAnimating) return;
    writeBoardRecord();
    int foundation = -1;
    if (!engine::parseInt(text, foundation)) return;
    if (foundation < 0 || foundation >= static_cast<int>(m_Stacks.size())) return;
    const klondike::Move move = klondike::decideFoundationTap(m_Board, foundation);
    if (move.kind != klondike::MoveKind::None) performMove(move);
}

// The place a card flies to on a column: onto its top card, one spacing lower, or onto the outline
// of an empty column.
engine::SceneObject* CSolitaire::columnTarget(int column, float& offset) const {
    // The caller must pass a column that exists on the board; only the outline lookup below checks
    // its range.
    const klondike::Pile& target = m_Board.columns[column];
    if (!target.empty())
        if (CCard* top = viewAt(target.back().deckIndex)) {
            // The flight aims at the top card's view, and this offset puts the landing point one
            // spacing below it. With the default of 100 that is 100 units lower. On an empty
            // column the card lands exactly on the outline, so the offset is 0.
            offset = -m_CardHeightOffset;
            return &top->object();
        }
    offset = 0;
    if (column >= static_cast<int>(m_Columns.size())) return nullptr;
    CSprite* outline = m_Columns[column].m_StackOutline.get();
    return outline ? &outline->object() : nullptr;
}

// The flight is prepared from the board as it stands, the rules then change the board, and the
// flight starts: its views are chosen before the piles change under them.
void CSolitaire::performMove(const klondike::Move& move) {
    using klondike::MoveKind;
    // Returns null for an index out of range or a missing outline. The score lozenge is then left
    // out, so a null target is allowed from here on.
    auto outlineOf = [](const std::vector<CStack>& stacks, int index) -> engine::SceneObject* {
        if (index < 0 || index >= static_cast<int>(stacks.size())) return nullptr;
        CSprite* outline = stacks[index].m_StackOutline.get();
        return outline ? &outline->object() : nullptr;
    };
    float offset = 0;
    engine::SceneObject* from = nullptr;
    engine::SceneObject* target = nullptr;
    std::vector<CardData> moving;
    switch (move.kind) {
    case MoveKind::None:
        return;
    case MoveKind::ColumnToFoundation: {
        // A ColumnToFoundation move must name a column that holds a card, since back() on an empty
        // pile is undefined. The reference is used only inside this case, before apply shortens
        // the pile.
        const klondike::Card& card = m_Board.columns[move.source].back();
        moving.push_back(recordAt(card.deckIndex));
        CCard* view = viewAt(card.deckIndex);
        // The proxy carries the card; the view itself waits hidden for the piles to be laid.
        if (view) view->Hide(false);
        from = view ? &view->object() : nullptr;
        target = outlineOf(m_Stacks, move.target);
        break;
    }
    case MoveKind::ColumnToColumn: {
        const klondike::Pile& source = m_Board.columns[move.source];
        target = columnTarget(move.target, offset);
        // Takes the run from move.position to the end of the pile, so the cards lying on the
        // chosen one go with it. In a pile of six with position 3, cards 3, 4 and 5 are collected,
        // and the deepest comes first and becomes the lead proxy.
        for (std::size_t k = static_cast<std::size_t>(move.position); k < source.size(); ++k) {
            moving.push_back(recordAt(source[k].deckIndex));
            hide(viewAt(source[k].deckIndex));
        }
        CCard* deepest = viewAt(source[static_cast<std::size_t>(move.position)].deckIndex);
        from = deepest ? &deepest->object() : nullptr;
        if (deepest && target) deepest->ResetCardPositions(target->transform().localPosition(), 0);
        break;
    }
    case MoveKind::WasteToFoundation:
    case MoveKind::WasteToColumn: {
        moving.push_back(recordAt(m_Board.waste[static_cast<std::size_t>(move.position)].deckIndex));
        // Two indices name the same card: move.position is its place in the waste pile, and
        // wasteShown - 1 is its place among the visible views. Both are read before apply changes
        // the waste.
        const int viewIndex = m_Board.wasteShown - 1;
        CCard* wasteView = viewIndex >= 0 && viewIndex < static_cast<int>(m_DealtCardsUI.size())
                               ? m_DealtCardsUI[viewIndex].get()
                               : nullptr;
        if (move.kind == MoveKind::WasteToFoundation) {
            target = outlineOf(m_Stacks, move.target);
        } else {
            target = columnTarget(move.target, offset);
            log("[ Move Card From Dealt Stack To Column " + std::to_string(move.target) + " ]");
        }
        if (wasteView) wasteView->Hide(false);
        from = wasteView ? &wasteView->object() : nullptr;
        break;
    }
    case MoveKind::FoundationToColumn: {
        const klondike::Card& card = m_Board.foundations[move.source].back();
        moving.push_back(recordAt(card.deckIndex));
        target = columnTarget(move.target, offset);
        hide(viewAt(card.deckIndex));
        // The flight starts at the outline, which is where ResetTopStacks puts the top card of a
        // foundation.
        from = outlineOf(m_Stacks, move.source);
        break;
    }
    }
    // The points are taken as the difference across apply, so the lozenge shows what the rules
    // really scored without knowing how they did it.
    const int scoreBefore = m_Board.score;
    // Only a move from the waste to a column can show a multiplier. The cast in the call below
    // drops the fraction, so 2.9 is shown as 2, and 1.9 becomes 1 and earns no badge.
    const float multiplierUsed = move.kind == MoveKind::WasteToColumn ? m_ScoreMultiplier : 1.0f;
    klondike::apply(m_Board, move, m_ScoreMultiplier);
    setLabels();
    showScoreChange(m_Board.score - scoreBefore, static_cast<int>(multiplierUsed), target, offset);
    MoveCardFromSrcPositionToDstPosition(moving, from, target, offset);
}

// The points a move scored rise as a lozenge where the card lands; a waste card played while the
// bonus still runs shows the multiplier it earned on the bonus lozenge's badge.
void CSolitaire::showScoreChange(int points, int multiplier, engine::SceneObject* target, float offset) {
    // Only a change of exactly zero is left out; a loss of points gets a lozenge as well.
    if (points == 0 || !target) return;
    CGameManager* hub = CGameManager::Instance();
    CMain* shell = hub ? hub->m_MainComp.get() : nullptr;
    if (!shell) return;
    const engine::Vec3 landing = target->transform().position();
    const bool bonus = multiplier >= 2;
    // The offset is added to the target's height, so the lozenge appears where the card will lie
    // and not on the card beneath it: a target at y 50 with offset -100 gives -50.
    engine::SceneObject* lozenge = shell->AddToScore(points, bonus, {landing.x, landing.y + offset, kLozengeZ});
    if (!bonus || !lozenge) return;
    if (CStackLozenge* stack = lozenge->getComponent<CStackLozenge>()) stack->ShowMultiplier(multiplier);
}

// Flies copies of the cards and leaves the real views to StoppedMovingCard. Only the first proxy
// gets a movement; the others are just placed relative to their parents. Each call counts as one
// move, however many cards are in the run.
void CSolitaire::MoveCardFromSrcPositionToDstPosition(const std::vector<CardData>& records,
                                                      engine::SceneObject* source, engine::SceneObject* target,
                                                      float offset) {
    // performMove has already applied the move, so this record holds the board as it stands after
    // it.
    writeBoardRecord();
    m_ArrayCardsToMove = records;
    m_TempCardOffset = offset;
    // All proxies are hidden first, because a run of one card after a run of three would otherwise
    // leave two old proxies in view.
    for (auto& proxy : m_CardToMoves) hide(proxy.get());
    // The shorter list sets the limit. If a run has more cards than there are proxies, the surplus
    // cards are not seen in flight and appear when the piles are laid.
    for (std::size_t k = 0; k < records.size() && k < m_CardToMoves.size(); ++k) {
        CCard* proxy = m_CardToMoves[k].get();
        if (!proxy) continue;
        proxy->m_ManualPosition = true;
        proxy->ModifyCardGrapic(records[k]);
    }
    CCard* lead = m_CardToMoves.empty() ? nullptr : m_CardToMoves[0].get();
    if (lead) {
        if (CMoveToTargetAnimation* move = lead->m_OnMoveToComp.get()) {
            move->m_SourceOffset = {};
            move->m_TargetOffset = {0, offset, 0};
            move->m_StartPosition = source;
            move->m_TargetPosition = target;
            // Puts the lead on its starting point at once, so it is not seen for a moment where
            // the last flight ended.
            if (source) lead->transform().setPosition(source->transform().position());
            // Switching the object off and on restarts the movement even if the last flight left
            // it active. The fields above must be set first, so that it starts with this flight's
            // ends.
            move->object().setActive(false);
            move->object().setActive(true);
        }
    }
    for (std::size_t k = 0; k < records.size() && k < m_CardToMoves.size(); ++k) {
        CCard* proxy = m_CardToMoves[k].get();
        if (!proxy) continue;
        proxy->ShowCardFaceUp();
        showFull(proxy);
        // Every follower gets the same local position, so the cards fan out only when each proxy
        // is the child of the one before it in the scene. The third card then lies two spacings
        // below the lead.
        if (k > 0) proxy->transform().setLocalPosition({0, -m_CardHeightOffset, -1});
    }
    // From here taps are refused until StoppedMovingCard clears the flag.
    m_IsAnimating = true;
    ++m_Board.moves;
    setLabels();
}

// The second half of a move, run when the flight ends. The board was changed before take-off, so
// this only swaps the proxies for the real views, allows taps again and looks for a win.
void CSolitaire::StoppedMovingCard() {
    if (!m_CardToMoves.empty()) hide(m_CardToMoves[0].get());
    ResetTopStacks();
    ResetColumnsStacks();
    m_IsAnimating = false;
    if (klondike::isWon(m_Board)) {
        // Stops the clock in Process; the flag stays set until the next deal or until the table is
        // enabled again.
        m_Gameover = true;
        if (engine::SceneObject* dialog = m_GameOverDialog.get()) dialog->setActive(true);
    }
}

void CSolitaire::ResetTopStacks() {
    for (std::size_t j = 0; j < m_Stacks.size() && j < m_Board.foundations.size(); ++j) {
        const klondike::Pile& pile = m_Board.foundations[j];
        // Hides the whole pile, its top included, and then shows the top alone, so a card that has
        // just been covered does not stay visible beneath it.
        for (const klondike::Card& card : pile) hide(viewAt(card.deckIndex));
        if (pile.empty()) continue;
        CCard* top = viewAt(pile.back().deckIndex);
        if (!top) continue;
        engine::Vec3 place = placeOf(m_Stacks[j].m_StackOutline);
        top->ResetCardPositions({place.x, place.y, -1}, 0);
        top->ShowCardFaceUp();
        showFull(top);
    }
}

// Does more than lay views: the rules first turn up the column tops on the board, so a card
// uncovered by a move changes state here. The publish at the end passes that change on to the
// scene data.
void CSolitaire::ResetColumnsStacks() {
    klondike::turnUpTops(m_Board);
    // Stays 0 when either marker is missing, and columnSpacing has to cope with that value.
    float distance = 0;
    if (m_TopStackColumnObject && m_BottomStackColumnObject)
        distance = engine::Vec3::distance(m_TopStackColumnObject->transform().position(),
                                          m_BottomStackColumnObject->transform().position());
    for (int i = 0; i < m_Board.columnCount && i < static_cast<int>(m_Columns.size()); ++i) {
        const klondike::Pile& cards = m_Board.columns[i];
        const int count = static_cast<int>(cards.size());
        // Worked out for each column on its own from its number of cards, so two columns can be
        // laid with different spacings. A flight lands at the full m_CardHeightOffset, and this
        // pass then settles the card at the column's spacing.
        const float spacing = klondike::columnSpacing(m_CardHeightOffset, count, distance);
        engine::Vec3 place = placeOf(m_Columns[i].m_StackOutline);
        for (int k = 0; k < count; ++k) {
            CCard* view = viewAt(cards[k].deckIndex);
            if (!view) continue;
            view->ResetCardPositions({place.x, place.y - static_cast<float>(k) * spacing, -static_cast<float>(k + 1)}, 0);
            // A face-down view is only moved, never turned or shown here; it keeps the state the
            // deal or SetBoard gave it.
            if (cards[k].faceUp) {
                view->ShowCardFaceUp();
                showFull(view);
            }
        }
    }
    publish();
}

// ---- the clock ----------------------------------------------------------------------------------

void CSolitaire::Process(CCardManager&, float time) {
    // Time passed while a dialog is up or after a win is dropped and not added later, so the clock
    // counts playing time only.
    if (m_Gameover || dialogUp()) return;
    m_GameTime += time;
    setText(m_TimeValueLabel, cards::timeLabel(m_GameTime));
}
