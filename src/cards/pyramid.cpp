#include "cards/pyramid.h"

#include "cards/card.h"
#include "cards/table_helpers.h"
#include "core/game_controller.h"
#include "core/util.h"
#include "engine/runtime.h"
#include "graphics/bitmap_font.h"
#include "graphics/sprite.h"
#include "shell/game_manager.h"
#include "shell/help_manager.h"
#include "shell/redeal_advert.h"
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
    info.field("m_SliderComp", &C::m_SliderComp);
    info.field("m_Stacks", &C::m_Stacks);
    info.field("m_Pile", &C::m_Pile);
    info.field("m_Dealt", &C::m_Dealt);
    info.field("m_Pairs", &C::m_Pairs);
    info.field("m_PauseDialog", &C::m_PauseDialog);
    info.field("m_SettingsDialog", &C::m_SettingsDialog);
    info.field("m_CompletedDialog", &C::m_CompletedDialog);
    info.field("m_CardManagerComp", &C::m_CardManagerComp);
    info.field("m_DeckOfCardsComp", &C::m_DeckOfCardsComp);
    info.field("m_Initialised", &C::m_Initialised);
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
    info.target("ForceLoad", &C::ForceLoad);
    info.target("FadeGameToTitlePage", &C::FadeGameToTitlePage);
}

ENGINE_COMPONENT(CPyramidSolitaire, void)

namespace {

using namespace tables;

CCard* viewOf(const CardData& record) { return record.m_Card.get(); }

bool present(const CardData& record) { return record.m_Value != 0; }

bool faceUp(const CardData& record) {
    const CCard* view = viewOf(record);
    return view && view->m_State == CCard::_State::Front;
}

pyramid::Point pointOf(const CCard* view) {
    if (!view) return {0, 0, false};
    const engine::Vec3 p = view->transform().position();
    return {p.x, p.y, view->object().activeInHierarchy()};
}

}  // namespace

// ---- helpers ------------------------------------------------------------------------------------

engine::Vec3 CPyramidSolitaire::placeOf(const engine::Ref<CSprite>& outline) {
    const CSprite* sprite = outline.get();
    return sprite ? sprite->transform().position() : engine::Vec3{};
}

bool CPyramidSolitaire::dialogUp() const { return activeObject(m_PauseDialog) || activeObject(m_SettingsDialog); }

void CPyramidSolitaire::setLabels() {
    setText(m_ScoreValueLabel, cards::scoreLabel(m_Score));
    setText(m_MovesValueLabel, cards::paddedNumber(m_Moves, 5));
}

engine::Vec3 CPyramidSolitaire::finger() const {
    const CGame_Controller* controller = CGame_Controller::Instance();
    return controller ? controller->m_ConvertedPos[0] : engine::Vec3{};
}

bool CPyramidSolitaire::fingerWithin(CCard* view) const {
    if (!view || !view->m_Face) return false;
    CSprite* face = view->m_Face.get();
    if (!face->object().getComponent<engine::MeshRenderer>()) return false;
    return Util::IsClickWithinArea(finger(), &face->object());
}

bool CPyramidSolitaire::OnPyramid(const CardData& record) const {
    return std::any_of(m_Stacks.begin(), m_Stacks.end(),
                       [&](const CStack& stack) { return present(stack.m_CardData) && stack.m_CardData == record; });
}

bool CPyramidSolitaire::DoesStackCardHaveChildren(const CardData& record) const {
    CCard* self = viewOf(record);
    const CCardManager* manager = m_CardManagerComp.get();
    if (!self) return true;
    if (manager && manager->m_CardBeenDragged.get() == self) return true;
    const CDeckOfCards* deck = m_DeckOfCardsComp.get();
    if (!deck) return true;
    std::vector<pyramid::Point> points;
    int selfIndex = -1;
    for (const auto& ref : deck->m_Cards) {
        const CCard* view = ref.get();
        if (view == self) selfIndex = static_cast<int>(points.size());
        points.push_back(pointOf(view));
    }
    return pyramid::isFree(points, selfIndex);
}

// ---- lifecycle ----------------------------------------------------------------------------------

void CPyramidSolitaire::OnEnable() {
    m_Initialised = false;
    m_GameStarted = false;
    m_CardOver = {};
    m_Moves = 0;
    m_Score = 0;
    setLabels();
    setActive(m_CardOutLineGlow, false);
    m_ScoreMultiplier = 1;
    m_DragFromPile = _DragFromPile::None;
    if (CSlider* slider = m_SliderComp.get()) slider->ForceLoad();
    if (CCardManager* manager = m_CardManagerComp.get())
        manager->m_GameType = CCardManager::_GameType::PyramidSolitaire;
    if (CHelpManager* help = CHelpManager::Instance()) help->ShowDialog("pyramidSolitaireHelp");
}

void CPyramidSolitaire::FixedUpdate() {
    if (!m_Initialised) {
        m_GameTime = 0;
        setText(m_TimeValueLabel, cards::timeLabel(0));
        m_Moves = 0;
        m_Score = 0;
        setLabels();
        m_ScoreMultiplier = 1;
        setActive(m_CardOutLineGlow, false);
        m_GameStarted = false;
        m_DragFromPile = _DragFromPile::None;
        if (CDeckOfCards* deck = m_DeckOfCardsComp.get()) deck->ResetManualPosition();
        ShuffleAndDeal();
        m_Initialised = true;
        return;
    }
    if (m_ShowTimer > 0) {
        engine::Runtime* runtime = engine::Runtime::current();
        m_ShowTimer -= runtime ? runtime->fixedDeltaTime() : 0.02f;
        if (m_ShowTimer <= 0) {
            m_ShowTimer = 0;
            showCards();
        }
    }
}

void CPyramidSolitaire::ForceLoad() {
    if (CSlider* slider = m_SliderComp.get()) slider->ForceLoad();
}

void CPyramidSolitaire::FadeGameToTitlePage() {
    if (CDeckOfCards* deck = m_DeckOfCardsComp.get()) deck->FadeCardsOff();
}

bool CPyramidSolitaire::CanDragCard(CCard* card) { return card && card->m_State == CCard::_State::Front; }

// ---- the deal -----------------------------------------------------------------------------------

void CPyramidSolitaire::ShuffleAndDeal() {
    CDeckOfCards* deck = m_DeckOfCardsComp.get();
    if (!deck) return;
    deck->ResetCardRotations();
    deck->BuildDeck(true);
    deck->Shuffle();

    std::vector<CardData> onPositions;
    for (auto& stack : m_Stacks) stack.m_CardData = {};
    m_Dealt.clear();
    m_Pairs.clear();
    pyramid::deal(deck->m_Deck, static_cast<int>(m_Stacks.size()), onPositions, m_Pile);

    for (std::size_t i = 0; i < onPositions.size(); ++i) {
        m_Stacks[i].m_CardData = onPositions[i];
        CCard* view = viewOf(onPositions[i]);
        if (!view) continue;
        view->ShowCardFaceUp();
        const engine::Vec3 place = placeOf(m_Stacks[i].m_StackOutline);
        float degrees = 0;
        if (const CSprite* outline = m_Stacks[i].m_StackOutline.get()) degrees = outline->transform().eulerAngles().z;
        view->ResetCardPositions({place.x, place.y, place.z - 0.5f}, degrees);
        view->m_StackId = static_cast<int>(i);
    }
    const engine::Vec3 pilePlace = placeOf(m_DealerOutline);
    for (std::size_t k = 0; k < m_Pile.size(); ++k) {
        CCard* view = viewOf(m_Pile[k]);
        if (!view) continue;
        view->ShowCardFaceUp();
        view->ResetCardPositions({pilePlace.x, pilePlace.y, pilePlace.z - 30.0f + static_cast<float>(k)}, 0);
    }

    deck->HideAllCards();
    m_Moves = 0;
    m_ShowTimer = kShowDelay;
    m_Score = 0;
    setLabels();
    m_ScoreMultiplier = 1;
    m_CombinedTimer = 0;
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
    UpdatePile(kFadeInSpeed);
}

void CPyramidSolitaire::RedealCards() {
    if (CGameManager* hub = CGameManager::Instance())
        if (auto* pacing = dynamic_cast<CRedealAdvert*>(hub->m_RedealComp.get())) pacing->CheckPlayFullscreenAdvert();
    if (CDeckOfCards* deck = m_DeckOfCardsComp.get()) deck->HideAllCards();
    m_GameTime = 0;
    setText(m_TimeValueLabel, cards::timeLabel(0));
    ShuffleAndDeal();
}

// ---- laying the heaps ---------------------------------------------------------------------------

void CPyramidSolitaire::layHeap(const std::vector<CardData>& heap, const engine::Ref<CSprite>& outline,
                                float fadeSpeed) {
    const engine::Vec3 place = placeOf(outline);
    for (std::size_t k = 0; k < heap.size(); ++k) {
        CCard* view = viewOf(heap[k]);
        if (!view) continue;
        if (k < 2) {
            const engine::Vec3 pose{place.x, place.y, kHeapDepth + static_cast<float>(k)};
            view->ResetCardPositions(pose, 0);
            view->transform().setLocalPosition(pose);
            view->Show();
            if (fadeSpeed > 0) view->FadeOn(fadeSpeed);
        } else {
            view->Hide(false);
        }
    }
}

void CPyramidSolitaire::UpdatePile(float speed) { layHeap(m_Pile, m_DealerOutline, speed); }
void CPyramidSolitaire::ResetPileStack() { UpdatePile(kMoveFadeSpeed); }
void CPyramidSolitaire::ResetDealtStack() { layHeap(m_Dealt, m_DealtOutline, 0); }
void CPyramidSolitaire::ResetPairsStack() { layHeap(m_Pairs, m_PairedOutline, 0); }

void CPyramidSolitaire::moveToOutline(CCard* view, const engine::Ref<CSprite>& outline) {
    if (!view) return;
    CSprite* target = outline.get();
    if (target) view->MoveTo(&target->object());
    view->ResetCardPositions(placeOf(outline), 0);
}

// ---- presses, drags and pairs -------------------------------------------------------------------

void CPyramidSolitaire::startPress(const std::vector<CardData>& heap, _DragFromPile from) {
    if (heap.empty()) return;
    m_PressedHeap = from;
    m_GameStarted = true;
    m_DragTimer = pyramid::kDragDelay;
    if (CCardManager* manager = m_CardManagerComp.get())
        if (CCard* top = viewOf(heap.front())) manager->m_CardsPressed.emplace_back(top);
}

void CPyramidSolitaire::PileClicked() { startPress(m_Pile, _DragFromPile::Dealer); }
void CPyramidSolitaire::DealtClicked() { startPress(m_Dealt, _DragFromPile::Dealt); }

void CPyramidSolitaire::CheckIfCardsAddUp() {
    CCardManager* manager = m_CardManagerComp.get();
    CDeckOfCards* deck = m_DeckOfCardsComp.get();
    if (!manager || !deck) return;
    CCard* dragged = manager->m_CardBeenDragged.get();
    if (!dragged) return;
    const CardData* draggedRecord = deck->GetCardData(dragged);
    if (!draggedRecord || draggedRecord->m_Value == pyramid::kKing) return;

    m_CardOver = {};
    const pyramid::Source source = m_DragFromPile == _DragFromPile::Dealer  ? pyramid::Source::Dealer
                                   : m_DragFromPile == _DragFromPile::Dealt ? pyramid::Source::Dealt
                                                                            : pyramid::Source::None;
    std::vector<pyramid::Candidate> candidates;
    candidates.reserve(deck->m_Deck.size());
    for (const CardData& record : deck->m_Deck) {
        pyramid::Candidate c;
        c.value = record.m_Value;
        c.dragged = viewOf(record) == dragged;
        c.inPairs = pyramid::contains(m_Pairs, record);
        if (!c.dragged && !c.inPairs) {
            c.onPyramid = OnPyramid(record);
            c.free = c.onPyramid && DoesStackCardHaveChildren(record);
            c.dealtTop = !m_Dealt.empty() && m_Dealt.front() == record;
            c.pileTop = !m_Pile.empty() && m_Pile.front() == record;
            c.faceUp = faceUp(record);
            c.underFinger = (c.onPyramid || c.dealtTop || c.pileTop) && c.faceUp &&
                            pyramid::addsUp(c.value, draggedRecord->m_Value) && fingerWithin(viewOf(record));
        }
        candidates.push_back(c);
    }
    const auto target = pyramid::pairingTarget(candidates, draggedRecord->m_Value, source);
    if (!target) {
        setActive(m_CardOutLineGlow, false);
        return;
    }
    m_CardOver = deck->m_Deck[static_cast<std::size_t>(*target)];
    if (engine::SceneObject* glow = m_CardOutLineGlow.get()) {
        const engine::Vec3 p = viewOf(m_CardOver) ? viewOf(m_CardOver)->transform().position() : engine::Vec3{};
        glow->transform().setPosition({p.x, p.y, kGlowDepth});
        glow->setActive(true);
    }
}

void CPyramidSolitaire::CheckAndProcessDraggedCard() {
    if (!present(m_CardOver)) return;
    const CardData target = m_CardOver;
    CardData dragged;
    if (m_DragFromPile == _DragFromPile::Dealt) {
        if (m_Dealt.empty()) {
            m_CombinedTimer = pyramid::kCombineDelay;
            return;
        }
        dragged = m_Dealt.front();
        if (CCard* view = viewOf(dragged)) view->Hide(false);
        m_Dealt.erase(m_Dealt.begin());
        if (!m_Pile.empty() && m_Pile.front() == target) m_Pile.erase(m_Pile.begin());
        ResetDealtStack();
    } else if (m_DragFromPile == _DragFromPile::Dealer) {
        if (m_Pile.empty()) {
            m_CombinedTimer = pyramid::kCombineDelay;
            return;
        }
        dragged = m_Pile.front();
        if (CCard* view = viewOf(dragged)) view->Hide(false);
        m_Pile.erase(m_Pile.begin());
        if (!m_Dealt.empty() && m_Dealt.front() == target) m_Dealt.erase(m_Dealt.begin());
        UpdatePile(kMoveFadeSpeed);
    } else {
        m_CombinedTimer = pyramid::kCombineDelay;
        return;
    }
    m_CombinedTimer = pyramid::kCombineDelay;
    if (CCard* view = viewOf(target)) {
        view->ModifyCardGrapic(dragged);
        moveToOutline(view, m_PairedOutline);
    }
    pyramid::pairOnto(m_Pairs, dragged, target);
    m_Score += static_cast<int>(std::trunc(m_ScoreMultiplier * static_cast<float>(dragged.m_Value + target.m_Value)));
    m_ScoreMultiplier = pyramid::kBonusMultiplier;
    setLabels();
}

void CPyramidSolitaire::MoveKing(const CardData& record, bool fromPile) {
    moveToOutline(viewOf(record), m_PairedOutline);
    m_Pairs.insert(m_Pairs.begin(), record);
    if (fromPile) pyramid::removeRecord(m_Pile, record);
    m_Score += pyramid::pairScore(m_ScoreMultiplier);
    m_ScoreMultiplier = pyramid::kBonusMultiplier;
    setLabels();
}

void CPyramidSolitaire::ProcessCardClick(CCardManager&, CCard* card) {
    CDeckOfCards* deck = m_DeckOfCardsComp.get();
    if (!deck || !card) return;
    const CardData* found = deck->GetCardData(card);
    if (!found) return;
    const CardData record = *found;
    pyramid::Candidate c;
    c.value = record.m_Value;
    c.faceUp = faceUp(record);
    c.onPyramid = OnPyramid(record);
    c.inPairs = pyramid::contains(m_Pairs, record);
    c.free = c.onPyramid && !c.inPairs && DoesStackCardHaveChildren(record);
    c.underFinger = c.value == pyramid::kKing && fingerWithin(card);
    if (pyramid::tapRemovesKing(c)) MoveKing(record, false);
}

// ---- releases on the heaps ----------------------------------------------------------------------

void CPyramidSolitaire::CopyDealtToPile() {
    pyramid::recycle(m_Pile, m_Dealt);
    UpdatePile(kMoveFadeSpeed);
    ResetDealtStack();
}

void CPyramidSolitaire::releaseHeap(pyramid::Release release) {
    switch (release) {
    case pyramid::Release::Recycle: CopyDealtToPile(); return;
    case pyramid::Release::MoveKing: MoveKing(m_Pile.front(), true); break;
    case pyramid::Release::Draw: {
        const CardData top = m_Pile.front();
        moveToOutline(viewOf(top), m_DealtOutline);
        pyramid::draw(m_Pile, m_Dealt);
        break;
    }
    case pyramid::Release::Nothing: break;
    }
    ++m_Moves;
    setLabels();
}

// A release that ends a drag with a pairing target lands on a heap's click area when the card was
// dropped on the other heap's top. The pair is made there and then, and the release only counts
// its move: drawing first would put the target on the dealt heap, where the pairing would then
// take it for the dragged card and leave one record in two heaps.
// When the dispatcher's idle step has made the pair already, the running combine timer says so,
// and the release likewise only counts its move (no King leaves, nothing is taken back).
bool CPyramidSolitaire::pairOnRelease() {
    if (m_CombinedTimer <= 0) {
        if (m_DragFromPile == _DragFromPile::None || !present(m_CardOver)) return false;
        CheckAndProcessDraggedCard();
        m_CardOver = {};
        setActive(m_CardOutLineGlow, false);
    }
    ++m_Moves;
    setLabels();
    return true;
}

void CPyramidSolitaire::PileReleased() {
    if (pairOnRelease()) return;
    const bool king = !m_Pile.empty() && m_Pile.front().m_Value == pyramid::kKing;
    releaseHeap(pyramid::pileRelease(m_Pile.empty(), king, m_CombinedTimer));
}

void CPyramidSolitaire::DealtReleased() {
    if (pairOnRelease()) return;
    const bool king = !m_Pile.empty() && m_Pile.front().m_Value == pyramid::kKing;
    releaseHeap(pyramid::dealtRelease(m_Pile.empty(), king));
}

// ---- the frame step and the end -----------------------------------------------------------------

void CPyramidSolitaire::Process(CCardManager& manager, float time) {
    CGame_Controller* controller = CGame_Controller::Instance();
    const CGame_Controller::_STATE state =
        controller ? controller->TouchData(0).m_State : CGame_Controller::_STATE::None;

    if (!dialogUp()) {
        if (m_GameStarted) {
            m_GameTime += time;
            setText(m_TimeValueLabel, cards::timeLabel(m_GameTime));
        }
        if (m_DragTimer > 0) {
            m_DragTimer -= time;
            if (m_DragTimer <= 0) {
                m_DragTimer = 0;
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

    if (manager.m_CardBeenDragged) CheckIfCardsAddUp();
    if (state == CGame_Controller::_STATE::None) {
        if (m_CombinedTimer <= 0 && present(m_CardOver)) CheckAndProcessDraggedCard();
        m_CardOver = {};
        m_DragFromPile = _DragFromPile::None;
        m_DragTimer = 0;
        setActive(m_CardOutLineGlow, false);
    }
    m_ScoreMultiplier = pyramid::decayMultiplier(m_ScoreMultiplier, time);
    if (m_CombinedTimer > 0) m_CombinedTimer -= time;
}

void CPyramidSolitaire::CheckForGameOver() {
    if (m_Stacks.empty()) return;
    const CDeckOfCards* deck = m_DeckOfCardsComp.get();
    std::vector<pyramid::Point> points;
    if (deck)
        for (const auto& ref : deck->m_Cards) points.push_back(pointOf(ref.get()));
    const engine::Vec3 apex = placeOf(m_Stacks.front().m_StackOutline);
    if (pyramid::isComplete(m_Pile.empty(), m_Dealt.empty(), {apex.x, apex.y, true}, points))
        setActive(m_CompletedDialog, true);
}
