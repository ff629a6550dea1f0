#include "cards/klondike.h"

#include "cards/card.h"
#include "cards/table_helpers.h"
#include "core/util.h"
#include "engine/numbers.h"
#include "engine/preferences.h"
#include "engine/runtime.h"
#include "graphics/bitmap_font.h"
#include "graphics/sprite.h"
#include "modifiers/move_animations.h"
#include "shell/game_manager.h"
#include "shell/help_manager.h"
#include "shell/redeal_advert.h"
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
    info.field("m_IsAnimating", &C::m_IsAnimating);
    info.field("m_CardHeightOffset", &C::m_CardHeightOffset);
    info.field("m_DealButton", &C::m_DealButton);
    info.field("m_DealerStackOutline", &C::m_DealerStackOutline);
    info.field("m_DealtStackOutline", &C::m_DealtStackOutline);
    info.field("m_ScoreValueLabel", &C::m_ScoreValueLabel);
    info.field("m_MovesValueLabel", &C::m_MovesValueLabel);
    info.field("m_TimeValueLabel", &C::m_TimeValueLabel);
    info.field("m_DealerCardUI", &C::m_DealerCardUI);
    info.field("m_SliderComp", &C::m_SliderComp);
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
    info.field("m_PauseDialog", &C::m_PauseDialog);
    info.field("m_SettingsDialog", &C::m_SettingsDialog);
    info.field("m_GameOverDialog", &C::m_GameOverDialog);
    info.field("m_CardManagerComp", &C::m_CardManagerComp);
    info.field("m_DeckOfCardsComp", &C::m_DeckOfCardsComp);
    info.field("m_UndoLayouts", &C::m_UndoLayouts);
    info.field("m_DealtCardData", &C::m_DealtCardData);
    info.field("m_Initialised", &C::m_Initialised);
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
    info.target("ForceLoad", &C::ForceLoad);
    info.target("FadeGameToTitlePage", &C::FadeGameToTitlePage);
}

ENGINE_COMPONENT(CSolitaire, void)

namespace {

using namespace tables;

CCard* viewOf(const CardData& record) { return record.m_Card.get(); }

bool faceUp(const CardData& record) {
    const CCard* view = viewOf(record);
    return view && view->m_State == CCard::_State::Front;
}

klondike::Pile pileOf(const std::vector<CardData>& records, const CDeckOfCards* deck) {
    klondike::Pile pile;
    pile.reserve(records.size());
    for (const CardData& record : records)
        pile.push_back(klondike::Card{record.m_Value, record.m_Suit, deck ? deck->GetCardArrayId(record) : -1,
                                      faceUp(record)});
    return pile;
}

void showFull(CCard* view) {
    if (!view) return;
    view->Show();
    if (CSprite* face = view->m_Face.get()) face->ModifyColourAndAlpha(1, 1);
    if (CSprite* back = view->m_Back.get()) back->ModifyColourAndAlpha(1, 1);
}

void hide(CCard* view) {
    if (view) view->Hide(false);
}

}  // namespace

// ---- helpers ------------------------------------------------------------------------------------

void CSolitaire::log(const std::string& text) const {
    Util::Log(this, text, const_cast<engine::SceneObject*>(&object()), Logging::_LogType::General);
}

bool CSolitaire::busy() const {
    const CDeckOfCards* deck = m_DeckOfCardsComp.get();
    return m_IsAnimating || (deck && deck->AreCardsAnimating());
}

engine::Vec3 CSolitaire::placeOf(const engine::Ref<CSprite>& outline) {
    const CSprite* sprite = outline.get();
    return sprite ? sprite->transform().position() : engine::Vec3{};
}

klondike::Board CSolitaire::Snapshot() const {
    const CDeckOfCards* deck = m_DeckOfCardsComp.get();
    klondike::Board board;
    board.columnCount = m_ColumnCount;
    for (int j = 0; j < klondike::kFoundationCount && j < static_cast<int>(m_Stacks.size()); ++j)
        board.foundations[j] = pileOf(m_Stacks[j].m_Cards, deck);
    for (int i = 0; i < klondike::kMaxColumns && i < static_cast<int>(m_Columns.size()); ++i)
        board.columns[i] = pileOf(m_Columns[i].m_Cards, deck);
    board.stock = pileOf(m_Dealers.m_Cards, deck);
    board.waste = pileOf(m_Dealt.m_Cards, deck);
    for (auto& card : board.waste) card.faceUp = true;
    int shown = 0;
    for (int k = 0; k < klondike::kWasteViews && k < static_cast<int>(m_DealtCardsUI.size()); ++k) {
        const CCard* view = m_DealtCardsUI[k].get();
        if (view && view->object().activeSelf()) shown = k + 1;
    }
    board.wasteShown = shown;
    board.score = m_Score;
    board.moves = m_Moves;
    return board;
}

void CSolitaire::writeBoardRecord() {
    std::string record = klondike::boardRecord(Snapshot());
    log("Data: " + record);
    m_UndoLayouts.push_back(std::move(record));
}

void CSolitaire::setLabels() {
    setText(m_ScoreValueLabel, cards::scoreLabel(m_Score));
    setText(m_MovesValueLabel, cards::paddedNumber(m_Moves, 5));
}

void CSolitaire::hideWasteViews() {
    for (auto& view : m_DealtCardsUI) hide(view.get());
}

void CSolitaire::layStockViews() {
    engine::Vec3 place = placeOf(m_DealerStackOutline);
    auto& stock = m_Dealers.m_Cards;
    for (std::size_t i = 0; i + 1 < stock.size(); ++i) {
        if (CCard* view = viewOf(stock[i])) {
            view->ResetCardPositions({place.x, place.y, place.z - 1}, 0);
            view->Hide(false);
        }
    }
    if (CCard* dealer = m_DealerCardUI.get()) {
        if (stock.empty()) dealer->Hide(false);
        else showFull(dealer);
    }
}

void CSolitaire::showCards() {
    CDeckOfCards* deck = m_DeckOfCardsComp.get();
    if (!deck) return;
    deck->ShowAllCards();
    for (int i = 0; i < m_ColumnCount && i < static_cast<int>(m_Columns.size()); ++i)
        for (const CardData& record : m_Columns[i].m_Cards)
            if (CCard* view = viewOf(record)) view->FadeOn(kFadeInSpeed);
    auto& stock = m_Dealers.m_Cards;
    for (std::size_t i = 0; i < stock.size(); ++i) {
        CCard* view = viewOf(stock[i]);
        if (!view) continue;
        if (i < 2) view->FadeOn(kFadeInSpeed);
        else view->Hide(false);
    }
}

// ---- lifecycle ----------------------------------------------------------------------------------

void CSolitaire::OnEnable() {
    m_Initialised = false;
    m_Gameover = false;
    m_IsAnimating = false;
    m_GameTime = 0;
    m_Moves = 0;
    m_Score = 0;
    setLabels();
    m_ScoreMultiplier = 1;
    m_UndoLayouts.clear();
    if (CSlider* slider = m_SliderComp.get()) slider->ForceLoad();
    if (CCardManager* manager = m_CardManagerComp.get()) manager->m_GameType = CCardManager::_GameType::Solitaire;
    if (CHelpManager* help = CHelpManager::Instance()) help->ShowDialog("solitaireHelp");
}

void CSolitaire::FixedUpdate() {
    if (!m_Initialised) {
        m_UndoLayouts.clear();
        setText(m_TimeValueLabel, cards::timeLabel(0));
        m_Moves = 0;
        m_Score = 0;
        setLabels();
        m_ScoreMultiplier = 1;
        if (CDeckOfCards* deck = m_DeckOfCardsComp.get()) deck->ResetManualPosition();
        ModifyColumnAmount();
        m_Initialised = true;
        return;
    }
    engine::Runtime* runtime = engine::Runtime::current();
    float step = runtime ? runtime->fixedDeltaTime() : 0.02f;
    if (m_ShowTimer > 0) {
        m_ShowTimer -= step;
        if (m_ShowTimer <= 0) showCards();
    }
    m_ScoreMultiplier = klondike::decayMultiplier(m_ScoreMultiplier, step);
}

// ---- the deal -----------------------------------------------------------------------------------

void CSolitaire::ForceLoad() {
    if (CSlider* slider = m_SliderComp.get()) slider->ForceLoad();
}

void CSolitaire::RedealCards() {
    if (busy()) return;
    if (CGameManager* hub = CGameManager::Instance())
        if (auto* pacing = dynamic_cast<CRedealAdvert*>(hub->m_RedealComp.get())) pacing->CheckPlayFullscreenAdvert();
    ModifyColumnAmount();
}

void CSolitaire::ModifyColumnAmount() {
    CDeckOfCards* deck = m_DeckOfCardsComp.get();
    if (!deck || deck->AreCardsAnimating()) return;

    m_UndoLayouts.clear();
    deck->ResetCardRotations();
    for (auto& stack : m_Stacks) stack.m_Cards.clear();
    for (auto& column : m_Columns) column.m_Cards.clear();

    deck->BuildDeck(true);
    deck->Shuffle();

    const int n = klondike::columnCountFor(m_SliderComp ? m_SliderComp->m_ActualValue : 7.0f);
    m_ColumnCount = n;
    for (int i = 0; i < static_cast<int>(m_Columns.size()); ++i) {
        CSprite* outline = m_Columns[i].m_StackOutline.get();
        if (!outline) continue;
        if (i < n) {
            outline->object().setActive(true);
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

    // The columns take the deck in order, the stock the rest.
    m_Dealers.m_Cards.clear();
    m_Dealt.m_Cards.clear();
    deck->HideAllCards();
    std::vector<std::vector<CardData>> columns(m_Columns.size());
    klondike::dealInto(deck->m_Deck, n, columns, m_Dealers.m_Cards);
    for (int i = 0; i < static_cast<int>(m_Columns.size()); ++i) {
        m_Columns[i].m_Cards = columns[i];
        engine::Vec3 place = placeOf(m_Columns[i].m_StackOutline);
        for (std::size_t k = 0; k < m_Columns[i].m_Cards.size(); ++k) {
            CCard* view = viewOf(m_Columns[i].m_Cards[k]);
            if (!view) continue;
            view->ResetCardPositions({place.x, place.y - m_CardHeightOffset * static_cast<float>(k),
                                      place.z - static_cast<float>(k + 1)},
                                     0);
            view->ShowCardBackUp();
            view->Hide(false);
            view->m_StackId = i;
        }
    }
    engine::Vec3 stockPlace = placeOf(m_DealerStackOutline);
    for (const CardData& record : m_Dealers.m_Cards) {
        if (CCard* view = viewOf(record)) {
            view->ResetCardPositions({stockPlace.x, stockPlace.y, stockPlace.z - 1}, 0);
            view->ShowCardBackUp();
        }
    }
    for (auto& column : m_Columns)
        if (!column.m_Cards.empty())
            if (CCard* top = viewOf(column.m_Cards.back())) top->ShowCardFaceUp();
    deck->HideAllCards();
    m_ShowTimer = kShowDelay;

    hideWasteViews();
    m_DealtCardData.clear();
    if (CCard* dealer = m_DealerCardUI.get()) dealer->ShowCardBackUp();
    layStockViews();

    m_GameTime = 0;
    setText(m_TimeValueLabel, cards::timeLabel(0));
    m_Moves = 0;
    m_Score = 0;
    setLabels();
    m_ScoreMultiplier = 1;
    m_IsAnimating = false;
    m_Gameover = false;

    std::vector<std::pair<int, klondike::Suit>> order;
    order.reserve(deck->m_Deck.size());
    for (const CardData& record : deck->m_Deck) order.emplace_back(record.m_Value, record.m_Suit);
    log("Data: " + klondike::deckRecord(order));
    writeBoardRecord();
}

// ---- the stock and the waste --------------------------------------------------------------------

void CSolitaire::DeckClicked() {
    if (busy()) return;
    if (m_Dealers.m_Cards.empty()) {
        klondike::recycleInto(m_Dealers.m_Cards, m_Dealt.m_Cards);
        for (const CardData& record : m_Dealers.m_Cards)
            if (CCard* view = viewOf(record)) view->ShowCardBackUp();
        hideWasteViews();
        m_DealtCardData.clear();
        layStockViews();
        log("[ Move Cards From Dealt To Dealer Stack ]");
        return;
    }
    std::optional<std::string> mode;
    if (engine::Preferences* prefs = engine::Preferences::current(); prefs && prefs->hasKey("cardsToDeal"))
        mode = prefs->getString("cardsToDeal", "");
    DealCards(klondike::drawCount(mode));
}

void CSolitaire::DealCards(int count) {
    const int m = klondike::drawInto(m_Dealers.m_Cards, m_Dealt.m_Cards, count);
    for (int k = 0; k < static_cast<int>(m_DealtCardsUI.size()); ++k) {
        CCard* view = m_DealtCardsUI[k].get();
        if (!view) continue;
        if (k < m) showFull(view);
        else view->Hide(false);
    }
    m_DealtCardData.clear();
    const auto& waste = m_Dealt.m_Cards;
    for (int k = 0; k < klondike::kWasteViews && k < static_cast<int>(waste.size()); ++k) {
        const CardData& record = waste[waste.size() - 1 - static_cast<std::size_t>(k)];
        m_DealtCardData.push_back(record);
        if (k < static_cast<int>(m_DealtCardsUI.size()))
            if (CCard* view = m_DealtCardsUI[k].get()) {
                view->ModifyCardGrapic(record);
                view->ShowCardFaceUp();
            }
    }
    for (const CardData& record : m_Dealers.m_Cards) hide(viewOf(record));
    for (const CardData& record : m_Dealt.m_Cards) {
        if (CCard* view = viewOf(record)) {
            view->ShowCardFaceUp();
            view->Hide(false);
        }
    }
    if (CCard* dealer = m_DealerCardUI.get()) dealer->ShowCardBackUp();
    layStockViews();
}

void CSolitaire::DealtClicked() {
    if (busy() || m_Dealt.m_Cards.empty()) return;
    klondike::Board board = Snapshot();
    auto index = klondike::playableWasteIndex(board);
    if (!index) return;
    const klondike::Card& card = board.waste[*index];
    klondike::Move move;
    if (auto f = klondike::CanCardBeMovedAlongTop(card, board.foundations)) {
        log(f->ace ? "[ We Have An 'Ace' So Move To The Top ]" : "[ Card Allowed To Be Passed Up ]");
        move = {klondike::MoveKind::WasteToFoundation, -1, *index, f->index, f->ace};
    } else if (auto target = klondike::CanMoveCardToColumn(card, board.columns, board.columnCount)) {
        move = {klondike::MoveKind::WasteToColumn, -1, *index, *target, false};
    }
    if (move.kind == klondike::MoveKind::None) {
        if (CCard* view = m_DealtCardsUI[board.wasteShown - 1].get()) view->StartJiggle();
        return;
    }
    performMove(move);
}

// ---- columns and foundations --------------------------------------------------------------------

void CSolitaire::ClickedColumn(std::string text) {
    if (busy()) return;
    int column = -1;
    if (!engine::parseInt(text, column)) return;
    if (column < 0 || column >= m_ColumnCount || column >= static_cast<int>(m_Columns.size())) return;
    if (m_Columns[column].m_Cards.empty()) return;
    klondike::Board board = Snapshot();
    klondike::Move move = klondike::decideColumnTap(board, column);
    if (move.kind == klondike::MoveKind::None) {
        if (CCard* top = viewOf(m_Columns[column].m_Cards.back())) top->StartJiggle();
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
    klondike::Move move = klondike::decideFoundationTap(Snapshot(), foundation);
    if (move.kind != klondike::MoveKind::None) performMove(move);
}

engine::SceneObject* CSolitaire::columnTarget(int column, float& offset) const {
    const CStack& target = m_Columns[column];
    if (!target.m_Cards.empty())
        if (CCard* top = viewOf(target.m_Cards.back())) {
            offset = -m_CardHeightOffset;
            return &top->object();
        }
    offset = 0;
    CSprite* outline = target.m_StackOutline.get();
    return outline ? &outline->object() : nullptr;
}

bool CSolitaire::performMove(const klondike::Move& move) {
    using klondike::MoveKind;
    float offset = 0;
    switch (move.kind) {
    case MoveKind::None:
        return false;
    case MoveKind::ColumnToFoundation: {
        auto& source = m_Columns[move.source].m_Cards;
        CardData record = source.back();
        source.pop_back();
        m_Stacks[move.target].m_Cards.push_back(record);
        m_Score += klondike::scoreToFoundation(record.m_Value);
        CCard* view = viewOf(record);
        CSprite* outline = m_Stacks[move.target].m_StackOutline.get();
        // The proxy carries the card; the view itself waits hidden for the piles to be laid.
        if (view) view->Hide(false);
        MoveCardFromSrcPositionToDstPosition({record}, view ? &view->object() : nullptr,
                                             outline ? &outline->object() : nullptr, 0);
        break;
    }
    case MoveKind::ColumnToColumn: {
        auto& source = m_Columns[move.source].m_Cards;
        engine::SceneObject* target = columnTarget(move.target, offset);
        std::vector<CardData> moving(source.begin() + move.position, source.end());
        source.erase(source.begin() + move.position, source.end());
        auto& destination = m_Columns[move.target].m_Cards;
        CCard* deepest = viewOf(moving.front());
        engine::SceneObject* from = deepest ? &deepest->object() : nullptr;
        destination.insert(destination.end(), moving.begin(), moving.end());
        for (const CardData& record : moving) hide(viewOf(record));
        if (deepest && target) deepest->ResetCardPositions(target->transform().localPosition(), 0);
        MoveCardFromSrcPositionToDstPosition(moving, from, target, offset);
        break;
    }
    case MoveKind::WasteToFoundation:
    case MoveKind::WasteToColumn: {
        auto& waste = m_Dealt.m_Cards;
        CardData record = waste[move.position];
        const int viewIndex = Snapshot().wasteShown - 1;
        CCard* wasteView = viewIndex >= 0 ? m_DealtCardsUI[viewIndex].get() : nullptr;
        engine::SceneObject* target = nullptr;
        if (move.kind == MoveKind::WasteToFoundation) {
            CSprite* outline = m_Stacks[move.target].m_StackOutline.get();
            target = outline ? &outline->object() : nullptr;
            m_Stacks[move.target].m_Cards.push_back(record);
            m_Score += klondike::scoreToFoundation(record.m_Value);
        } else {
            target = columnTarget(move.target, offset);
            m_Columns[move.target].m_Cards.push_back(record);
            log("[ Move Card From Dealt Stack To Column " + std::to_string(move.target) + " ]");
            m_Score += klondike::scoreWasteToColumn(m_ScoreMultiplier, record.m_Value);
            m_ScoreMultiplier = klondike::kMultiplierAfterWasteMove;
        }
        waste.erase(waste.begin() + move.position);
        if (wasteView) wasteView->Hide(false);
        MoveCardFromSrcPositionToDstPosition({record}, wasteView ? &wasteView->object() : nullptr, target, offset);
        break;
    }
    case MoveKind::FoundationToColumn: {
        auto& source = m_Stacks[move.source].m_Cards;
        CardData record = source.back();
        engine::SceneObject* target = columnTarget(move.target, offset);
        source.pop_back();
        m_Columns[move.target].m_Cards.push_back(record);
        m_Score += klondike::scoreFoundationToColumn(record.m_Value);
        hide(viewOf(record));
        CSprite* outline = m_Stacks[move.source].m_StackOutline.get();
        MoveCardFromSrcPositionToDstPosition({record}, outline ? &outline->object() : nullptr, target, offset);
        break;
    }
    }
    setLabels();
    return true;
}

void CSolitaire::MoveCardFromSrcPositionToDstPosition(const std::vector<CardData>& records,
                                                      engine::SceneObject* source, engine::SceneObject* target,
                                                      float offset) {
    writeBoardRecord();
    m_ArrayCardsToMove = records;
    m_TempCardOffset = offset;
    for (auto& proxy : m_CardToMoves) hide(proxy.get());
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
            if (source) lead->transform().setPosition(source->transform().position());
            move->object().setActive(false);
            move->object().setActive(true);
        }
    }
    for (std::size_t k = 0; k < records.size() && k < m_CardToMoves.size(); ++k) {
        CCard* proxy = m_CardToMoves[k].get();
        if (!proxy) continue;
        proxy->ShowCardFaceUp();
        showFull(proxy);
        if (k > 0) proxy->transform().setLocalPosition({0, -m_CardHeightOffset, -1});
    }
    m_IsAnimating = true;
    ++m_Moves;
    setLabels();
}

void CSolitaire::StoppedMovingCard() {
    if (!m_CardToMoves.empty()) hide(m_CardToMoves[0].get());
    ResetTopStacks();
    ResetColumnsStacks();
    m_IsAnimating = false;
    bool won = !m_Stacks.empty();
    for (const auto& stack : m_Stacks)
        if (stack.m_Cards.size() != CDeckOfCards::kValuesPerSuit) won = false;
    if (won) {
        m_Gameover = true;
        if (engine::SceneObject* dialog = m_GameOverDialog.get()) dialog->setActive(true);
    }
}

void CSolitaire::ResetTopStacks() {
    for (auto& stack : m_Stacks) {
        for (const CardData& record : stack.m_Cards) hide(viewOf(record));
        if (stack.m_Cards.empty()) continue;
        CCard* top = viewOf(stack.m_Cards.back());
        if (!top) continue;
        engine::Vec3 place = placeOf(stack.m_StackOutline);
        top->ResetCardPositions({place.x, place.y, -1}, 0);
        top->ShowCardFaceUp();
        showFull(top);
    }
}

void CSolitaire::ResetColumnsStacks() {
    float distance = 0;
    if (m_TopStackColumnObject && m_BottomStackColumnObject)
        distance = engine::Vec3::distance(m_TopStackColumnObject->transform().position(),
                                          m_BottomStackColumnObject->transform().position());
    for (int i = 0; i < m_ColumnCount && i < static_cast<int>(m_Columns.size()); ++i) {
        auto& cards = m_Columns[i].m_Cards;
        const int count = static_cast<int>(cards.size());
        const float spacing = klondike::columnSpacing(m_CardHeightOffset, count, distance);
        engine::Vec3 place = placeOf(m_Columns[i].m_StackOutline);
        for (int k = 0; k < count; ++k) {
            CCard* view = viewOf(cards[k]);
            if (!view) continue;
            view->ResetCardPositions({place.x, place.y - static_cast<float>(k) * spacing, -static_cast<float>(k + 1)}, 0);
            if (k + 1 == count && view->m_State == CCard::_State::Back) view->ShowCardFaceUp();
            if (view->m_State == CCard::_State::Front) showFull(view);
        }
    }
}

// ---- the clock and leaving ----------------------------------------------------------------------

void CSolitaire::Process(CCardManager&, float time) {
    if (m_Gameover || activeObject(m_PauseDialog) || activeObject(m_SettingsDialog)) return;
    m_GameTime += time;
    setText(m_TimeValueLabel, cards::timeLabel(m_GameTime));
}

void CSolitaire::FadeGameToTitlePage() {
    if (CDeckOfCards* deck = m_DeckOfCardsComp.get()) deck->FadeCardsOff();
}
