#include "cards/clock.h"

#include "audio/audio_library.h"
#include "cards/card.h"
#include "cards/table_helpers.h"
#include "core/click_lists.h"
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
    info.field("m_SliderComp", &C::m_SliderComp);
    info.field("m_Stacks", &C::m_Stacks);
    info.field("m_SmallCardPosition", &C::m_SmallCardPosition);
    info.field("m_ClickList", &C::m_ClickList);
    info.field("m_CardManagerClickList", &C::m_CardManagerClickList);
    info.field("m_StackCompleteFeedback", &C::m_StackCompleteFeedback);
    info.field("m_StackOutlineCompleteFeedback", &C::m_StackOutlineCompleteFeedback);
    info.field("m_PauseDialog", &C::m_PauseDialog);
    info.field("m_SettingsDialog", &C::m_SettingsDialog);
    info.field("m_GameOverDialog", &C::m_GameOverDialog);
    info.field("m_CompletedDialog", &C::m_CompletedDialog);
    info.field("m_CardManagerComp", &C::m_CardManagerComp);
    info.field("m_DeckOfCardsComp", &C::m_DeckOfCardsComp);
    info.field("m_Initialised", &C::m_Initialised);
    info.field("m_SourceStackId", &C::m_SourceStackId);
    info.field("m_DestinationStackId", &C::m_DestinationStackId);
    info.field("m_Score", &C::m_Score);
    info.field("m_Moves", &C::m_Moves);
    info.field("m_ShowTimer", &C::m_ShowTimer);
    info.field("m_GameTime", &C::m_GameTime);
    info.field("m_ScoreBonusTimer", &C::m_ScoreBonusTimer);
    info.field("m_TempPosition", &C::m_TempPosition);

    info.target("RedealCards", &C::RedealCards);
    info.target("ForceLoad", &C::ForceLoad);
    info.target("FadeGameToTitlePage", &C::FadeGameToTitlePage);
}

ENGINE_COMPONENT(CClockSolitaire, void)

namespace {

using namespace tables;

CCard* viewOf(const CardData& record) { return record.m_Card.get(); }

float outlineDegrees(const CSprite* outline) { return outline ? outline->transform().eulerAngles().z : 0.0f; }

}  // namespace

// ---- helpers ------------------------------------------------------------------------------------

bool CClockSolitaire::clockStands() const {
    return activeObject(m_PauseDialog) || activeObject(m_SettingsDialog) || activeObject(m_GameOverDialog) ||
           activeObject(m_CompletedDialog);
}

void CClockSolitaire::setLabels() {
    setText(m_ScoreValueLabel, cards::scoreLabel(m_Score));
    setText(m_MovesValueLabel, cards::paddedNumber(m_Moves, 4));
}

int CClockSolitaire::StackOf(const CCard* card) const {
    if (!card) return -1;
    for (int i = 0; i < static_cast<int>(m_Stacks.size()); ++i)
        for (const CardData& record : m_Stacks[static_cast<std::size_t>(i)].m_Cards)
            if (viewOf(record) == card) return i;
    return -1;
}

// Poses every card of a stack at its outline, each one nearer than the one below. A fresh lay-out
// (after the deal) also switches the cards on, clickable and back up.
void CClockSolitaire::layStack(int index, bool fresh) {
    if (index < 0 || index >= static_cast<int>(m_Stacks.size())) return;
    CStack& stack = m_Stacks[static_cast<std::size_t>(index)];
    const CSprite* outline = stack.m_StackOutline.get();
    const engine::Vec3 place = outline ? outline->transform().position() : engine::Vec3{};
    const float degrees = outlineDegrees(outline);
    for (std::size_t k = 0; k < stack.m_Cards.size(); ++k) {
        CCard* view = viewOf(stack.m_Cards[k]);
        if (!view) continue;
        if (fresh) {
            view->object().setActive(true);
            view->SetClickable(true);
            view->ShowCardBackUp();
        }
        view->ResetCardPositions({place.x, place.y, place.z - static_cast<float>(k + 1)}, degrees);
    }
}

// ---- lifecycle ----------------------------------------------------------------------------------

void CClockSolitaire::OnEnable() {
    m_Initialised = false;
    if (CSlider* slider = m_SliderComp.get()) slider->ForceLoad();
    if (CCardManager* manager = m_CardManagerComp.get()) manager->m_GameType = CCardManager::_GameType::ClockSolitaire;
    if (CHelpManager* help = CHelpManager::Instance()) help->ShowDialog("clockSolitaireHelp");
}

void CClockSolitaire::FixedUpdate() {
    if (!m_Initialised) {
        m_Moves = 0;
        m_GameTime = 0;
        setText(m_TimeValueLabel, cards::timeLabel(0));
        m_Score = 0;
        setLabels();
        m_ScoreBonusTimer = 1;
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

void CClockSolitaire::ForceLoad() {
    if (CSlider* slider = m_SliderComp.get()) slider->ForceLoad();
}

void CClockSolitaire::FadeGameToTitlePage() {
    if (CDeckOfCards* deck = m_DeckOfCardsComp.get()) deck->FadeCardsOff();
}

bool CClockSolitaire::CanDragCard(CCard* card) { return card && card->m_State == CCard::_State::Front; }

void CClockSolitaire::FinishedFlipAnim(CCard* card) {
    if (card) card->ShowBounceAnim();
    // The fourth King's flip ends after the game has: the card input it switched back on at its
    // end stays off under the end-of-game dialog.
    if (activeObject(m_GameOverDialog) || activeObject(m_CompletedDialog)) enableList(m_CardManagerClickList, "0");
}

// ---- the deal -----------------------------------------------------------------------------------

void CClockSolitaire::RedealCards() {
    if (CGameManager* hub = CGameManager::Instance())
        if (auto* pacing = dynamic_cast<CRedealAdvert*>(hub->m_RedealComp.get())) pacing->CheckPlayFullscreenAdvert();
    ShuffleAndDeal();
}

void CClockSolitaire::ShuffleAndDeal() {
    enableList(m_ClickList, "1");
    enableList(m_CardManagerClickList, "1");
    m_Moves = 0;
    m_GameTime = 0;
    setText(m_TimeValueLabel, cards::timeLabel(0));
    m_Score = 0;
    setLabels();
    m_ScoreBonusTimer = 1;
    m_DestinationStackId = -1;
    m_SourceStackId = -1;

    for (CStack& stack : m_Stacks) {
        stack.m_SuitOrder.clear();
        stack.m_CorrectCardsInStack = 0;
        setText(stack.m_StackAmountValue, "0");
        for (const auto& icon : stack.m_SmallCards)
            if (CSprite* s = icon.get()) s->object().setActive(false);
    }

    CDeckOfCards* deck = m_DeckOfCardsComp.get();
    if (!deck) return;
    deck->BuildDeck(true);
    deck->Shuffle();
    deck->SetManualPosition(false);
    for (CStack& stack : m_Stacks) stack.m_Cards.clear();
    const auto dealt = clock_rules::deal(deck->m_Deck);
    for (int i = 0; i < clock_rules::kStacks && i < static_cast<int>(m_Stacks.size()); ++i)
        m_Stacks[static_cast<std::size_t>(i)].m_Cards = dealt[static_cast<std::size_t>(i)];

    deck->HideAllCards();
    m_ShowTimer = kShowDelay;
    for (const CardData& record : deck->m_Deck)
        if (CCard* view = viewOf(record)) {
            view->ShowCardBackUp();
            view->HideAllAnims();
        }
}

void CClockSolitaire::showCards() {
    for (int i = 0; i < static_cast<int>(m_Stacks.size()); ++i) layStack(i, true);
    CDeckOfCards* deck = m_DeckOfCardsComp.get();
    if (deck) deck->ShowAllCards();
    for (const CStack& stack : m_Stacks)
        for (const CardData& record : stack.m_Cards)
            if (CCard* view = viewOf(record)) view->FadeOn(kFadeInSpeed);
    if (static_cast<int>(m_Stacks.size()) > clock_rules::kKingStack) {
        const auto& kings = m_Stacks[clock_rules::kKingStack].m_Cards;
        if (!kings.empty())
            if (CCard* top = viewOf(kings.back())) top->ShowCardFaceUp();
    }
}

// ---- presses, drags and placements --------------------------------------------------------------

void CClockSolitaire::ProcessCardClick(CCardManager& manager, CCard* card) {
    if (!card || card->m_State != CCard::_State::Front || !card->IsClickable()) return;
    m_SourceStackId = StackOf(card);
    manager.m_CardsPressed.emplace_back(card);
}

void CClockSolitaire::showHighlight(int stack) {
    CSprite* highlight = m_SelectedStack.get();
    if (!highlight) return;
    if (stack < 0) {
        highlight->object().setActive(false);
        return;
    }
    const CSprite* outline = m_Stacks[static_cast<std::size_t>(stack)].m_StackOutline.get();
    if (outline) {
        highlight->transform().setPosition(outline->transform().position());
        highlight->transform().setRotation(outline->transform().rotation());
    }
    highlight->object().setActive(true);
}

void CClockSolitaire::Process(CCardManager& manager, float time) {
    CGame_Controller* controller = CGame_Controller::Instance();
    if (CCard* dragged = manager.m_CardBeenDragged.get()) {
        dragged->transform().setRotation(m_DefaultRotation);
        CDeckOfCards* deck = m_DeckOfCardsComp.get();
        const CardData* record = deck ? deck->GetCardData(dragged) : nullptr;
        std::vector<clock_rules::Point> outlines;
        for (const CStack& stack : m_Stacks) {
            const CSprite* outline = stack.m_StackOutline.get();
            const engine::Vec3 p = outline ? outline->transform().position() : engine::Vec3{};
            outlines.push_back({p.x, p.y});
        }
        const engine::Vec3 finger = controller ? controller->m_ConvertedPos[0] : engine::Vec3{};
        m_DestinationStackId =
            record ? clock_rules::destinationFor(record->m_Value, outlines, {finger.x, finger.y}, m_StackDragRadius) : -1;
        showHighlight(m_DestinationStackId);
    }
    if (!controller || controller->TouchData(0).m_State == CGame_Controller::_STATE::None) showHighlight(-1);

    if (!clockStands()) {
        m_GameTime += time;
        setText(m_TimeValueLabel, cards::timeLabel(m_GameTime));
        m_ScoreBonusTimer = clock_rules::decayBonus(m_ScoreBonusTimer, time);
    }
}

void CClockSolitaire::place(const CardData& record, int destination) {
    CStack& target = m_Stacks[static_cast<std::size_t>(destination)];
    ++target.m_CorrectCardsInStack;
    for (const CStack& stack : m_Stacks) setText(stack.m_StackAmountValue, std::to_string(stack.m_CorrectCardsInStack));
    CCard* view = viewOf(record);
    if (view) view->SetClickable(false);

    std::array<std::vector<CardData>, clock_rules::kStacks> stacks;
    for (int i = 0; i < clock_rules::kStacks; ++i) stacks[static_cast<std::size_t>(i)] = m_Stacks[static_cast<std::size_t>(i)].m_Cards;
    clock_rules::place(stacks, m_SourceStackId, destination, record);
    for (int i = 0; i < clock_rules::kStacks; ++i) m_Stacks[static_cast<std::size_t>(i)].m_Cards = stacks[static_cast<std::size_t>(i)];

    // The next card of the destination turns up. A placed card is never turned again: it stays
    // face up, out of sight (only the fourth King can leave one on top, and that ends the game).
    if (!target.m_Cards.empty())
        if (CCard* top = viewOf(target.m_Cards.back()); top && top->m_State == CCard::_State::Back) top->FlipFace();

    target.m_SuitOrder.push_back(record.m_Suit);
    for (std::size_t k = 0; k < target.m_SuitOrder.size(); ++k) {
        const int icon = clock_rules::suitIconIndex(static_cast<int>(target.m_SuitOrder[k]));
        if (icon < 0 || icon >= static_cast<int>(target.m_SmallCards.size())) continue;
        CSprite* sprite = target.m_SmallCards[static_cast<std::size_t>(icon)].get();
        if (!sprite) continue;
        if (k < m_SmallCardPosition.size()) sprite->transform().setLocalPosition(m_SmallCardPosition[k]);
        sprite->object().setActive(true);
    }
    layStack(m_SourceStackId, false);
    layStack(destination, false);
    if (view) view->Hide(false);

    ++m_Moves;
    const int suits = static_cast<int>(target.m_SuitOrder.size());
    m_Score += clock_rules::placementScore(m_ScoreBonusTimer, record.m_Value, suits);
    if (suits == clock_rules::kSuitsPerStack) {
        setActive(m_StackCompleteFeedback, true);
        setActive(m_StackOutlineCompleteFeedback, true);
        playSound("stackComplete", 0.2f);
    }
    setLabels();
    m_ScoreBonusTimer = clock_rules::kPlacementBonus;
    playSound("chime", 2.0f);
}

void CClockSolitaire::ProcessCardReleased(CCardManager&, CCard* card) {
    // A quick tap ends before any drag starts: there is no card to place.
    CDeckOfCards* deck = m_DeckOfCardsComp.get();
    const CardData* found = card && deck ? deck->GetCardData(card) : nullptr;
    if (found && clock_rules::placementAllowed(found->m_Value, m_DestinationStackId) &&
        m_DestinationStackId < static_cast<int>(m_Stacks.size())) {
        const CardData record = *found;
        place(record, m_DestinationStackId);
    }
    showHighlight(-1);
    m_DestinationStackId = -1;
    CheckIfGameOver();
}

void CClockSolitaire::CheckIfGameOver() {
    if (static_cast<int>(m_Stacks.size()) < clock_rules::kStacks) return;
    std::array<int, clock_rules::kStacks> counts{};
    for (int i = 0; i < clock_rules::kStacks; ++i)
        counts[static_cast<std::size_t>(i)] = static_cast<int>(m_Stacks[static_cast<std::size_t>(i)].m_SuitOrder.size());
    const clock_rules::End end = clock_rules::endOf(counts);
    if (end == clock_rules::End::Playing) return;
    enableList(m_ClickList, "0");
    enableList(m_CardManagerClickList, "0");
    auto log = [this](const char* text) {
        Util::Log(this, text, const_cast<engine::SceneObject*>(&object()), Logging::_LogType::General);
    };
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
