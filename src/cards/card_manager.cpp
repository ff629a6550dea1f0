#include "cards/card_manager.h"

#include "cards/card.h"
#include "core/game_controller.h"
#include "engine/runtime.h"

#include <algorithm>
#include <cmath>

namespace cards {

bool cardForwardsPress(GameType type) {
    return type == GameType::ClockSolitaire || type == GameType::PyramidSolitaire || type == GameType::Memory ||
           type == GameType::Pairs;
}

bool tableTakesPress(GameType type) { return type == GameType::Solitaire || cardForwardsPress(type); }

bool tableTakesRelease(GameType type) { return type == GameType::Solitaire || type == GameType::ClockSolitaire; }

bool dragFollowsFinger(GameType type) { return type == GameType::ClockSolitaire || type == GameType::PyramidSolitaire; }

bool hasFrameStep(GameType type) { return type != GameType::SpiderSolitaire && type != GameType::DoubleUp; }

std::string timeLabel(double seconds) {
    const long long whole = seconds > 0 ? static_cast<long long>(std::floor(seconds)) : 0;
    const long long minutes = whole / 60;
    const long long rest = whole % 60;
    return std::to_string(minutes) + "m " + (rest < 10 ? "0" : "") + std::to_string(rest) + "s";
}

std::string paddedNumber(int value, int digits) {
    const long long magnitude = value < 0 ? -static_cast<long long>(value) : value;
    std::string text = std::to_string(magnitude);
    if (static_cast<int>(text.size()) < digits) text.insert(0, static_cast<std::size_t>(digits) - text.size(), '0');
    return value < 0 ? "-" + text : text;
}

}  // namespace cards

void CCardManager::describe(engine::ClassInfo& info) {
    using M = CCardManager;
    info.field("m_GameType", &M::m_GameType);
    info.field("m_DeckOfCardsComp", &M::m_DeckOfCardsComp);
    info.field("m_CardClickList", &M::m_CardClickList);
    info.field("m_SolitaireComp", &M::m_SolitaireComp);
    info.field("m_PyramidSolitaireComp", &M::m_PyramidSolitaireComp);
    info.field("m_ClockSolitaireComp", &M::m_ClockSolitaireComp);
    info.field("m_SpiderSolitaireComp", &M::m_SpiderSolitaireComp);
    info.field("m_MemoryComp", &M::m_MemoryComp);
    info.field("m_PairsComp", &M::m_PairsComp);
    info.field("m_HighLowComp", &M::m_HighLowComp);
    info.field("m_SnapDistance", &M::m_SnapDistance);
    info.field("m_DragOffset", &M::m_DragOffset);
    info.field("m_TopColumnPosition", &M::m_TopColumnPosition);
    info.field("m_BottomColumnPosition", &M::m_BottomColumnPosition);
    info.field("m_LeftColumnPosition", &M::m_LeftColumnPosition);
    info.field("m_RightColumnPosition", &M::m_RightColumnPosition);
    info.field("m_CardBeenDragged", &M::m_CardBeenDragged);
    info.field("m_CardsPressed", &M::m_CardsPressed);
    info.target("FadeOff", &M::FadeOff);
    info.target("SetGameMode", &M::SetGameMode);
}

ENGINE_COMPONENT(CCardManager, void)

// ---- tables ---------------------------------------------------------------------------------------

ICardTable* CCardManager::TableFor(_GameType type) const {
    const engine::Ref<engine::Component>* ref = nullptr;
    switch (type) {
    case _GameType::Solitaire: ref = &m_SolitaireComp; break;
    case _GameType::ClockSolitaire: ref = &m_ClockSolitaireComp; break;
    case _GameType::PyramidSolitaire: ref = &m_PyramidSolitaireComp; break;
    case _GameType::SpiderSolitaire: ref = &m_SpiderSolitaireComp; break;
    case _GameType::Memory: ref = &m_MemoryComp; break;
    case _GameType::Pairs: ref = &m_PairsComp; break;
    case _GameType::HighLow: ref = &m_HighLowComp; break;
    case _GameType::DoubleUp: return nullptr;
    }
    return ref ? dynamic_cast<ICardTable*>(ref->get()) : nullptr;
}

CGenericClickList* CCardManager::GameManagerCardClickList() {
    return s_GameManagerCardClickList ? s_GameManagerCardClickList() : nullptr;
}

CGenericClickList* CCardManager::CardInputList() const {
    if (CGenericClickList* hub = GameManagerCardClickList()) return hub;
    return m_CardClickList.get();
}

// ---- presses and drags ----------------------------------------------------------------------------

void CCardManager::CardPressed(CCard* card) {
    if (!cards::tableTakesPress(m_GameType)) return;
    if (ICardTable* table = CurrentTable()) table->ProcessCardClick(*this, card);
}

void CCardManager::CardReleased(CCard* card) {
    std::erase_if(m_CardsPressed, [card](const engine::Ref<CCard>& ref) { return ref.get() == card; });
    if (!cards::tableTakesRelease(m_GameType)) return;
    if (ICardTable* table = CurrentTable()) table->ProcessCardReleased(*this, card);
}

void CCardManager::CardBeenDragged(CCard* card) {
    if (!card || card->m_State != CCard::_State::Front) return;
    if (m_GameType == _GameType::PyramidSolitaire) {
        m_CardBeenDragged = card;
        card->m_IsDragging = true;
    } else if (m_GameType == _GameType::ClockSolitaire) {
        m_CardBeenDragged = card;
    }
}

void CCardManager::FinishedFlipAnim(CCard* card) {
    if (m_GameType != _GameType::ClockSolitaire) return;
    if (ICardTable* clock = CurrentTable()) clock->FinishedFlipAnim(card);
}

void CCardManager::FadeOff() { object().setActive(false); }

void CCardManager::SetGameMode(std::string) {}

// ---- lifecycle ------------------------------------------------------------------------------------

void CCardManager::OnEnable() {
    m_Initialised = false;
    if (CGenericClickList* list = m_CardClickList.get()) list->Enable("1");
    m_CardsPressed.clear();
    if (CGenericClickList* hub = GameManagerCardClickList()) hub->Enable("1");
}

void CCardManager::FixedUpdate() {
    if (m_Initialised) return;
    if (CDeckOfCards* deck = m_DeckOfCardsComp.get()) deck->BuildDeck(true);
    m_Initialised = true;
}

void CCardManager::endPresses() {
    if (m_GameType == _GameType::ClockSolitaire)
        if (ICardTable* clock = CurrentTable()) clock->ProcessCardReleased(*this, m_CardBeenDragged.get());
    if (CCard* dragged = m_CardBeenDragged.get()) dragged->CardReleased();
    // A table's release handling may touch the list; walk a copy.
    const std::vector<engine::Ref<CCard>> pressed = m_CardsPressed;
    for (const auto& ref : pressed)
        if (CCard* card = ref.get()) card->CardReleased();
    m_CardsPressed.clear();
    m_CardBeenDragged.reset();
}

void CCardManager::Update() {
    // Without an input controller no finger is down.
    CGame_Controller* controller = CGame_Controller::Instance();
    const CGame_Controller::_STATE state = controller ? controller->TouchData(0).m_State : CGame_Controller::_STATE::None;
    const CGame_Controller::_STATE previous =
        controller ? controller->TouchData(0).m_PrevState : CGame_Controller::_STATE::None;

    // 1. A finger lifted last frame ends every press (the release shows one frame late).
    if (!m_CardsPressed.empty() && previous == CGame_Controller::_STATE::Released) endPresses();
    // 2. No finger, no drag.
    if (state == CGame_Controller::_STATE::None) m_CardBeenDragged.reset();

    engine::Runtime* runtime = engine::Runtime::current();
    const float frameTime = runtime ? runtime->deltaTime() : 0.0f;

    // 3. Clock and Pyramid: the dragged card follows the finger.
    if (cards::dragFollowsFinger(m_GameType)) {
        if (CCard* dragged = m_CardBeenDragged.get(); dragged && controller) {
            const engine::Vec3 finger = controller->m_ConvertedPos[0];
            m_TempPosition = {finger.x + m_DragOffset.x, finger.y + m_DragOffset.y, kDragDepth};
            dragged->transform().setPosition(m_TempPosition);
        }
    }
    // 4. The current table's frame step.
    if (cards::hasFrameStep(m_GameType))
        if (ICardTable* table = CurrentTable()) table->Process(*this, frameTime);
}
