/*
 * Connects messages and touches to the bank, chat and pan components and shows their results in
 * bitmap labels. Three of the classes act on messages registered in their describe functions,
 * while the bank labels and the drag also or only work from Update. Their references may be unset,
 * in which case the step that needs them is skipped without a report.
 */
#include "extras/scene_drivers.h"

#include "core/game_controller.h"
#include "engine/log.h"
#include "engine/numbers.h"
#include "extras/bank.h"
#include "extras/net.h"
#include "extras/touch_controls.h"
#include "graphics/bitmap_font.h"

void CSceneStatus::describe(engine::ClassInfo& info) {
    info.field("m_Label", &CSceneStatus::m_Label);
    info.target("Say", &CSceneStatus::Say);
}

// The console line is written first and does not depend on the label, so the text can be followed
// in a scene without one.
void CSceneStatus::Say(std::string text) {
    engine::Console::write("[ scene ] " + text);
    if (CBaseBitmapFont* label = m_Label.get()) label->SetText(text, true);
}

void CBankLabels::describe(engine::ClassInfo& info) {
    info.field("m_BankComp", &CBankLabels::m_BankComp);
    info.field("m_CurrencyLabel", &CBankLabels::m_CurrencyLabel);
    info.field("m_PotLabels", &CBankLabels::m_PotLabels);
    info.target("Refresh", &CBankLabels::Refresh);
}

namespace {
// Whole amounts show as they are, others with two decimals.
std::string amount(float value) {
    if (value == std::floor(value) && std::fabs(value) < 1e9f) return engine::formatNumber(value);
    // Rounds to hundredths: 2.718 becomes 271.8, then 272, then 2.72. Whole values of a billion or
    // more also come this way.
    return engine::formatNumber(std::round(value * 100.0f) / 100.0f);
}
}  // namespace

void CBankLabels::Refresh() {
    const CVirtualBankAndPots* bank = m_BankComp.get();
    if (!bank) return;
    if (CBaseBitmapFont* label = m_CurrencyLabel.get(); label && !bank->m_VirtualCurrencies.empty()) {
        const auto& c = bank->m_VirtualCurrencies.front();
        label->SetText(std::string(engine::enumName(c.m_Type)) + " " + c.m_CurrencySymbol + amount(c.m_CurrentAmount) +
                           "   won " + amount(c.m_TotalWins) + "   paid out " + amount(c.m_TotalOut),
                       true);
    }
    // Labels and pots are paired by index and the shorter list ends the loop. An unset label
    // leaves its pot unshown without shifting the others.
    for (std::size_t i = 0; i < m_PotLabels.size() && i < bank->m_Pots.size(); ++i) {
        const auto& pot = bank->m_Pots[i];
        if (CBaseBitmapFont* label = m_PotLabels[i].get())
            label->SetText(pot.m_Title + " " + amount(pot.m_CurrentAmount) + " of " + amount(pot.m_TriggerAmount) +
                               (pot.CanTrigger() ? "   ready" : ""),
                           true);
    }
}

// Fills the labels once and then does nothing; later changes in the bank appear only when a
// "Refresh" message arrives.
void CBankLabels::Update() {
    // The bank reads its stored amounts when it starts; show them once it has.
    if (m_Shown || !CVirtualBankAndPots::Instance()) return;
    m_Shown = true;
    Refresh();
}

void CChatLines::describe(engine::ClassInfo& info) {
    info.field("m_ChatComp", &CChatLines::m_ChatComp);
    info.field("m_Lines", &CChatLines::m_Lines);
    info.target("Say", &CChatLines::Say);
}

void CChatLines::Say() {
    Net::CChat* chat = m_ChatComp.get();
    if (!chat || m_Lines.empty()) return;
    chat->AddChatMessage(0, m_Lines[m_Next % m_Lines.size()]);
    ++m_Next;
}

void CPanDrag::describe(engine::ClassInfo& info) { info.field("m_PanComp", &CPanDrag::m_PanComp); }

// The press stores the finger's start and has the pan controller note its objects' positions; both
// must come from the same press. While swiping, the offset is the whole way from that start, not
// the step since the last frame: from (2, 1) to (5, 0) it passes 3 and -1.
void CPanDrag::Update() {
    CGame_Controller* controller = CGame_Controller::Instance();
    CPanPinchZoomController* pan = m_PanComp.get();
    if (!controller || !pan) return;
    const auto state = controller->TouchData(0).m_PrevState;
    if (state == CGame_Controller::_STATE::Pressing) {
        m_Start = controller->m_ConvertedPos[0];
        pan->SetOriginalObjectPositions();
    } else if (state == CGame_Controller::_STATE::Swiping) {
        const engine::Vec3 delta = controller->m_ConvertedPos[0] - m_Start;
        pan->UpdateObjectPositions(delta.x, delta.y, false);
    }
}

ENGINE_COMPONENT(CSceneStatus, void)
ENGINE_COMPONENT(CBankLabels, void)
ENGINE_COMPONENT(CChatLines, void)
ENGINE_COMPONENT(CPanDrag, void)
