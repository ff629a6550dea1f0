/*
 * Runs the pause dialog and the dialogs shown at the end of a card game. While one is enabled it
 * switches off click lists of the game behind it, and on being disabled it switches lists back on.
 * Buttons and the Escape key lead to the same few methods, which mark the dialog as closing, fade
 * it off and, when the player leaves, fade the current table away too. The end-of-game dialogs
 * share their base's summary text and closing logic and differ mainly in which lists they switch.
 */
#include "shell/dialogs.h"

#include "cards/card_manager.h"
#include "core/click_lists.h"
#include "core/util.h"
#include "engine/input.h"
#include "engine/runtime.h"
#include "graphics/bitmap_font.h"
#include "modifiers/fades.h"
#include "shell/game_manager.h"
#include "shell/help_manager.h"

#include <vector>

namespace {

using GameType = CCardManager::_GameType;

// An unset fade is passed over, so the rest of the calling handler still runs.
void fadeOff(const engine::Ref<CFadeGraphicsArray>& fade) {
    if (CFadeGraphicsArray* f = fade.get()) f->Fade("off");
}

// Gives null when either the manager or its list is missing; enable() accepts that, so callers
// need no checks of their own.
CGenericClickList* cardList(const engine::Ref<CCardManager>& manager) {
    CCardManager* m = manager.get();
    return m ? m->m_CardClickList.get() : nullptr;
}

void enable(CGenericClickList* list, const std::string& text) {
    if (list) list->Enable(text);
}

CGenericClickList* hudList() {
    CGameManager* hub = CGameManager::Instance();
    return hub ? hub->m_HudClickList.get() : nullptr;
}

// The screen fade on the table component's own scene object.
CFadeGraphicsArray* tableScreenFade(CCardManager* manager, GameType type) {
    if (!manager) return nullptr;
    // Points at the manager's own reference. It stays null for a game type outside the cases, and
    // the result is then null as well.
    const engine::Ref<engine::Component>* table = nullptr;
    switch (type) {
    case GameType::Solitaire: table = &manager->m_SolitaireComp; break;
    case GameType::ClockSolitaire: table = &manager->m_ClockSolitaireComp; break;
    case GameType::PyramidSolitaire: table = &manager->m_PyramidSolitaireComp; break;
    case GameType::SpiderSolitaire: table = &manager->m_SpiderSolitaireComp; break;
    case GameType::Memory: table = &manager->m_MemoryComp; break;
    case GameType::Pairs: table = &manager->m_PairsComp; break;
    case GameType::HighLow: table = &manager->m_HighLowComp; break;
    case GameType::DoubleUp: return nullptr;
    }
    engine::Component* component = table ? table->get() : nullptr;
    return component ? component->object().getComponent<CFadeGraphicsArray>() : nullptr;
}

}  // namespace

namespace shell {

// The screen fade may be null; the table is still told to fade. Spider solitaire stops after the
// screen fade and its table gets no FadeGameToTitlePage call.
void fadeTableAway(CCardManager* manager, CFadeGraphicsArray* screenFade) {
    if (!manager) return;
    if (screenFade) screenFade->Fade("off");
    if (manager->m_GameType == GameType::SpiderSolitaire) return;
    if (ICardTable* table = manager->CurrentTable()) table->FadeGameToTitlePage();
}

}  // namespace shell

// ---- CPauseDialog -------------------------------------------------------------------------------

void CPauseDialog::describe(engine::ClassInfo& info) {
    using C = CPauseDialog;
    // Apart from the card manager and the dialog's own fade, these references are the screen fades
    // that FadeToTitle chooses from by game type, m_HighLowComp included.
    info.field("m_CardManagerComp", &C::m_CardManagerComp);
    info.field("m_FadeComp", &C::m_FadeComp);
    info.field("m_SolitaireFadeComp", &C::m_SolitaireFadeComp);
    info.field("m_SpiderSolitaireFadeComp", &C::m_SpiderSolitaireFadeComp);
    info.field("m_PyramidSolitaireFadeComp", &C::m_PyramidSolitaireFadeComp);
    info.field("m_ClockSolitaireFadeComp", &C::m_ClockSolitaireFadeComp);
    info.field("m_MemoryFadeComp", &C::m_MemoryFadeComp);
    info.field("m_PairsFadeComp", &C::m_PairsFadeComp);
    info.field("m_HighLowComp", &C::m_HighLowComp);
    info.target("BackToGame", &C::BackToGame);
    info.target("FadeToTitle", &C::FadeToTitle);
}

ENGINE_COMPONENT(CPauseDialog, void)

void CPauseDialog::OnEnable() {
    // The same dialog object can be enabled again, so the closing mark of its last use has to go
    // or Escape would stay dead.
    m_Closing = false;
    engine::Runtime* runtime = engine::Runtime::current();
    // Remembered so that Update can tell the opening frame from later ones.
    m_OpenedFrame = runtime ? runtime->frameCount() : -1;
    if (CGameManager* hub = CGameManager::Instance()) {
        shell::enableList(hub->m_HudClickList, "0");
        shell::enableList(hub->m_GameTypeClickList, "0");
        shell::enableList(hub->m_CardManagerClickList, "0");
    }
}

void CPauseDialog::OnDisable() {
    if (CHelpManager* help = CHelpManager::Instance()) help->DisableDialog();
    // The lists come back only after BackToGame. When the player leaves for the title they stay
    // off here, so the table that is fading away takes no clicks through them.
    if (!m_BackToGame) return;
    if (CGameManager* hub = CGameManager::Instance()) {
        shell::enableList(hub->m_HudClickList, "1,0.25");
        shell::enableList(hub->m_GameTypeClickList, "1,0.25");
        shell::enableList(hub->m_CardManagerClickList, "1,0.25");
    }
}

void CPauseDialog::Update() {
    // Once closing has begun Escape is ignored, so a second press cannot start the fades again or
    // turn BackToGame into leaving.
    if (m_Closing || !engine::Input::current().keyDown(engine::Key::Escape)) return;
    engine::Runtime* runtime = engine::Runtime::current();
    // A key reads as down for the whole frame, so without this test an Escape press that opened
    // the dialog could close it at once.
    if (runtime && runtime->frameCount() == m_OpenedFrame) return;
    FadeToTitle();
}

// The flag is set before the fade starts because OnDisable reads it to decide whether the lists
// return.
void CPauseDialog::BackToGame() {
    m_BackToGame = true;
    m_Closing = true;
    fadeOff(m_FadeComp);
}

void CPauseDialog::FadeToTitle() {
    m_BackToGame = false;
    m_Closing = true;
    fadeOff(m_FadeComp);
    CCardManager* manager = m_CardManagerComp.get();
    if (!manager) return;
    CFadeGraphicsArray* screen = nullptr;
    // Takes the fade from the dialog's own references, where the end-of-game dialogs look it up on
    // the table's scene object.
    switch (manager->m_GameType) {
    case GameType::Solitaire: screen = m_SolitaireFadeComp.get(); break;
    case GameType::ClockSolitaire: screen = m_ClockSolitaireFadeComp.get(); break;
    case GameType::PyramidSolitaire: screen = m_PyramidSolitaireFadeComp.get(); break;
    case GameType::SpiderSolitaire: screen = m_SpiderSolitaireFadeComp.get(); break;
    case GameType::Memory: screen = m_MemoryFadeComp.get(); break;
    case GameType::Pairs: screen = m_PairsFadeComp.get(); break;
    case GameType::HighLow: screen = m_HighLowComp.get(); break;
    // Double-up ends here: only the dialog fades, and no table is asked to.
    case GameType::DoubleUp: return;
    }
    shell::fadeTableAway(manager, screen);
}

// ---- the end-of-game dialogs --------------------------------------------------------------------

namespace {
// Holds plain pointers that own nothing. Being a local static it is built on first use, so it is
// ready for the first dialog's constructor.
std::vector<const CEndOfGameDialog*>& liveEndDialogs() {
    static std::vector<const CEndOfGameDialog*> live;
    return live;
}
}  // namespace

// Every constructed dialog is listed, enabled or not; AnyUp sorts out which are showing.
CEndOfGameDialog::CEndOfGameDialog() { liveEndDialogs().push_back(this); }

namespace {
// The table's top-band label text under the table's screen, or empty.
std::string tableLabel(engine::SceneObject& screen, const std::string& name) {
    // A missing object or label gives an empty text, which the summary takes as a value this table
    // does not have.
    engine::SceneObject* o = screen.find(name);
    CBaseBitmapFont* label = o ? o->getComponent<CBaseBitmapFont>() : nullptr;
    return label ? label->DefaultText() : std::string();
}
}  // namespace

// Called first by the OnEnable methods of the end-of-game dialogs, so each showing starts with
// clean flags and a fresh summary.
void CEndOfGameDialog::opened() {
    m_Redeal = false;
    m_Closing = false;
    // The summary repeats the table's own captions and values ("Score 00120   Time 1m 30s"), so it
    // reads in the player's language and in the table's formats.
    engine::SceneObject* summaryObject = object().find("Summary");
    CBaseBitmapFont* summary = summaryObject ? summaryObject->getComponent<CBaseBitmapFont>() : nullptr;
    CCardManager* manager = m_CardManagerComp.get();
    // The flags above are already reset by now, so a dialog without a summary label still works.
    if (!summary || !manager) return;
    std::string text;
    // CurrentTable gives the table interface, which does not lead to a scene object; the cast
    // reaches the component behind it and yields null if there is none.
    if (ICardTable* table = manager->CurrentTable())
        if (auto* component = dynamic_cast<engine::Component*>(table))
            for (const char* name : {"Score", "Moves", "Time"}) {
                const std::string value = tableLabel(component->object(), std::string(name) + "Value");
                // A value that is missing drops out together with its caption. The gap is added
                // only between items, so a table with just a score and a time shows no hole for
                // the moves.
                if (value.empty()) continue;
                if (!text.empty()) text += "   ";
                text += tableLabel(component->object(), std::string(name) + "Caption") + " " + value;
            }
    // Set even when empty, so the summary of an earlier game does not remain.
    summary->SetText(text, true);
}

// Has to take the pointer out again, or AnyUp would call into a destroyed dialog.
CEndOfGameDialog::~CEndOfGameDialog() { std::erase(liveEndDialogs(), this); }

bool CEndOfGameDialog::AnyUp() {
    for (const CEndOfGameDialog* d : liveEndDialogs())
        if (d->isActiveAndEnabled()) return true;
    return false;
}

void CEndOfGameDialog::Update() {
    if (m_Closing || !engine::Input::current().keyDown(engine::Key::Escape)) return;
    FadeToHomePage();
}

// Only records the choice in m_Redeal and fades the dialog; no cards are dealt here.
void CEndOfGameDialog::Redeal() {
    m_Closing = true;
    fadeOff(m_FadeComp);
    m_Redeal = true;
}

void CEndOfGameDialog::FadeToHomePage() {
    m_Closing = true;
    fadeOff(m_FadeComp);
    CCardManager* manager = m_CardManagerComp.get();
    if (!manager) return;
    // For double-up only the dialog itself fades. High-low goes on to fade its table only if
    // fadesHighLow() agrees.
    if (manager->m_GameType == GameType::DoubleUp) return;
    if (manager->m_GameType == GameType::HighLow && !fadesHighLow()) return;
    shell::fadeTableAway(manager, tableScreenFade(manager, manager->m_GameType));
}

namespace {
// Shared by the dialogs that add nothing to the base's fields, so their scene data uses the same
// names.
void describeEndDialog(engine::ClassInfo& info) {
    info.field("m_FadeComp", &CEndOfGameDialog::m_FadeComp);
    info.field("m_GameClickList", &CEndOfGameDialog::m_GameClickList);
    info.field("m_CardManagerComp", &CEndOfGameDialog::m_CardManagerComp);
    info.target("Redeal", &CEndOfGameDialog::Redeal);
    info.target("FadeToHomePage", &CEndOfGameDialog::FadeToHomePage);
}
}  // namespace

void CIngameDialogs::describe(engine::ClassInfo& info) { describeEndDialog(info); }
void CCompletedSolitaire::describe(engine::ClassInfo& info) { describeEndDialog(info); }
void CCompletedPyramidSolitaire::describe(engine::ClassInfo& info) { describeEndDialog(info); }
// Registers the common fields and targets itself, plus a click list of its own and the messages
// that OnDisable runs.
void CMemoryCompletedDialog::describe(engine::ClassInfo& info) {
    info.field("m_FadeComp", &CMemoryCompletedDialog::m_FadeComp);
    info.field("m_GameClickList", &CMemoryCompletedDialog::m_GameClickList);
    info.field("m_CardManagerClickList", &CMemoryCompletedDialog::m_CardManagerClickList);
    info.field("m_CardManagerComp", &CMemoryCompletedDialog::m_CardManagerComp);
    info.field("m_OnDisableMessages", &CMemoryCompletedDialog::m_OnDisableMessages);
    info.target("Redeal", &CEndOfGameDialog::Redeal);
    info.target("FadeToHomePage", &CEndOfGameDialog::FadeToHomePage);
}
// Adds nothing of its own; the registration below names CMemoryCompletedDialog as its base.
void CHighLowDialog::describe(engine::ClassInfo&) {}

ENGINE_COMPONENT(CIngameDialogs, void)
ENGINE_COMPONENT(CCompletedSolitaire, void)
ENGINE_COMPONENT(CCompletedPyramidSolitaire, void)
ENGINE_COMPONENT(CMemoryCompletedDialog, void)
ENGINE_COMPONENT(CHighLowDialog, CMemoryCompletedDialog)

void CIngameDialogs::OnEnable() {
    opened();
    enable(hudList(), "0");
    enable(m_GameClickList.get(), "0");
}
// Only the HUD list is switched back on; m_GameClickList stays as OnEnable left it.
void CIngameDialogs::OnDisable() { enable(hudList(), "1"); }

void CCompletedSolitaire::OnEnable() {
    opened();
    enable(hudList(), "0");
    // The card list is reached through the card manager each time, so it is the list the manager
    // holds at that moment.
    enable(cardList(m_CardManagerComp), "0");
    enable(m_GameClickList.get(), "0");
}
// Switches back on all three lists that OnEnable switched off.
void CCompletedSolitaire::OnDisable() {
    enable(hudList(), "1");
    enable(cardList(m_CardManagerComp), "1");
    enable(m_GameClickList.get(), "1");
}

void CCompletedPyramidSolitaire::OnEnable() {
    opened();
    enable(hudList(), "0");
    enable(cardList(m_CardManagerComp), "0");
    enable(m_GameClickList.get(), "0");
}
void CCompletedPyramidSolitaire::OnDisable() {
    enable(hudList(), "1");
    enable(cardList(m_CardManagerComp), "1");
}

void CMemoryCompletedDialog::OnEnable() {
    opened();
    enable(hudList(), "0");
    // Uses the dialog's own reference to the card list instead of asking the card manager for it.
    enable(m_CardManagerClickList.get(), "0");
    enable(m_GameClickList.get(), "0");
}
void CMemoryCompletedDialog::OnDisable() {
    enable(hudList(), "1");
    enable(m_CardManagerClickList.get(), "1");
    // Runs after the lists are back on, so a message that switches one of them off again has the
    // last word.
    Util::ProcessMessages(m_OnDisableMessages, this);
}
