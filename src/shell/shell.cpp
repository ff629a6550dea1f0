#include "shell/shell.h"

#include "audio/audio_library.h"
#include "core/click_lists.h"
#include "core/meta_data.h"
#include "core/pool_manager.h"
#include "core/util.h"
#include "engine/input.h"
#include "engine/numbers.h"
#include "graphics/bitmap_font.h"
#include "modifiers/fades.h"
#include "shell/game_manager.h"
#include "shell/dialogs.h"
#include "shell/help_manager.h"
#include "shell/settings.h"

#include <stdexcept>

// ---- CMain --------------------------------------------------------------------------------------

void CMain::describe(engine::ClassInfo& info) {
    info.field("m_OnBackKeyMessages", &CMain::m_OnBackKeyMessages);
    info.target("StartGameAfterTimers", &CMain::StartGameAfterTimers);
    info.target("GameOver", &CMain::GameOver);
    info.target("FadeToHomePage", &CMain::FadeToHomePage);
    info.target("ClearAndShowHelpPages", &CMain::ClearAndShowHelpPages);
    info.target("Pause", &CMain::Pause);
    info.target("AddToScore", &CMain::AddToScore);
}

ENGINE_COMPONENT(CMain, void)

namespace {
void mainAndHud(const std::string& text) {
    if (CGameManager* hub = CGameManager::Instance()) {
        shell::enableList(hub->m_MainClickList, text);
        shell::enableList(hub->m_HudClickList, text);
    }
}
}  // namespace

void CMain::StartGameAfterTimers() { mainAndHud("1"); }
void CMain::GameOver() { mainAndHud("0"); }
void CMain::FadeToHomePage() { mainAndHud("0"); }

void CMain::ClearAndShowHelpPages() {
    if (CHelpManager* help = CHelpManager::Instance()) {
        help->ClearPlayerPrefs();
        help->ShowDialog("howToPlay1");
    }
}

void CMain::Pause(std::string flag) { (void)Util::ParseBool(flag); }

void CMain::AddToScore(std::string arguments) {
    auto fields = Util::Split(arguments, ',');
    if (fields.size() < 5) throw std::invalid_argument("AddToScore needs value,isBonus,x,y,z");
    int value = 0;
    if (!engine::parseInt(fields[0], value)) throw std::invalid_argument("AddToScore: bad value");
    const bool bonus = Util::ParseBool(fields[1]);
    const engine::Vec3 at{Util::ParseFloat(fields[2]), Util::ParseFloat(fields[3]), Util::ParseFloat(fields[4])};
    AddToScore(value, bonus, at);
}

engine::SceneObject* CMain::AddToScore(int value, bool isBonus, const engine::Vec3& at) {
    CPoolManager* pools = CPoolManager::Instance();
    if (!pools) return nullptr;
    engine::SceneObject* lozenge = pools->GetNextAvaibleItemFromGroup(isBonus ? "scoreLozengeBonus" : "scoreLozenge");
    if (!lozenge) return nullptr;
    if (CStackLozenge* comp = lozenge->getComponent<CStackLozenge>()) {
        if (CBaseBitmapFont* label = comp->m_ValueLabel.get())
            label->SetText((value >= 0 ? "+" : "") + std::to_string(value), true);
        comp->ShowMultiplier(0);  // a copy handed out again starts without a badge
    }
    lozenge->transform().setPosition(at);
    lozenge->setActive(true);
    return lozenge;
}

void CMain::OnEnable() {
    if (CGameManager* hub = CGameManager::Instance()) {
        shell::enableList(hub->m_MainClickList, "1");
        shell::enableList(hub->m_HudClickList, "1");
        shell::enableList(hub->m_GameTypeClickList, "1");
    }
    if (CHelpManager* help = CHelpManager::Instance()) help->ShowDialog("howToPlay1");
}

// The back key deals with what is in front: the settings dialog closes, an end-of-game dialog
// handles it itself, a rules page goes; over the bare table it sends the back-key messages.
void CMain::Update() {
    if (!engine::Input::current().keyDown(engine::Key::Escape)) return;
    CGameManager* hub = CGameManager::Instance();
    auto* settings = hub ? dynamic_cast<CSettingsDialog*>(hub->m_SettingDialogComp.get()) : nullptr;
    if (settings && settings->isActiveAndEnabled()) {
        settings->FadeOff();
        return;
    }
    if (CEndOfGameDialog::AnyUp()) return;
    if (CHelpManager* help = CHelpManager::Instance(); help && help->CloseTopPage()) return;
    Util::ProcessMessages(m_OnBackKeyMessages, this);
}

void CMain::FixedUpdate() { m_Initialised = true; }

// ---- CHUD ---------------------------------------------------------------------------------------

void CHUD::describe(engine::ClassInfo& info) {
    info.field("m_InformationButton", &CHUD::m_InformationButton);
    info.field("m_PauseButton", &CHUD::m_PauseButton);
    info.field("m_ClickList", &CHUD::m_ClickList);
    info.target("ShowPauseButton", &CHUD::ShowPauseButton);
    info.target("ShowCloseInformationButton", &CHUD::ShowCloseInformationButton);
}

ENGINE_COMPONENT(CHUD, void)

void CHUD::Awake() {
    if (!Instance()) SetInstance(this);
}

void CHUD::Start() {
    if (Instance() == this) return;
    CSingleton<CHUD>::Start();
}

void CHUD::OnDestroy() {
    if (Instance() == this) SetInstance(nullptr);
}

void CHUD::ShowPauseButton(bool show) {
    if (engine::SceneObject* button = m_PauseButton.get()) button->setActive(show);
}

void CHUD::ShowCloseInformationButton(bool show) {
    if (engine::SceneObject* button = m_InformationButton.get()) button->setActive(show);
}

void CHUD::FixedUpdate() {
    if (!m_Initialised)
        if (CMetaData* data = CMetaData::Instance(); data && data->IsDataLoaded()) m_Initialised = true;
}

// ---- CCountdown ---------------------------------------------------------------------------------

void CCountdown::describe(engine::ClassInfo& info) { info.field("m_SymbolFadeComps", &CCountdown::m_SymbolFadeComps); }

ENGINE_COMPONENT(CCountdown, void)

void CCountdown::OnEnable() {
    if (m_SymbolFadeComps.size() >= 3)
        if (CFadeGraphicsArray* third = m_SymbolFadeComps[2].get()) Util::ProcessMessages(third->m_OnFadeOut, this);
    object().setActive(false);
}

void CCountdown::OnDisable() { mainAndHud("1"); }

// ---- CStackLozenge ------------------------------------------------------------------------------

void CStackLozenge::describe(engine::ClassInfo& info) {
    info.field("m_ValueLabel", &CStackLozenge::m_ValueLabel);
    info.field("m_MultiplierCircle", &CStackLozenge::m_MultiplierCircle);
    info.field("m_MultiplierValueLabel", &CStackLozenge::m_MultiplierValueLabel);
    info.target("ShowMultiplier", &CStackLozenge::ShowMultiplier);
}

ENGINE_COMPONENT(CStackLozenge, void)

void CStackLozenge::ShowMultiplier(int n) {
    engine::SceneObject* badge = m_MultiplierCircle.get();
    if (badge) badge->setActive(false);
    if (n < 2) return;
    if (badge) badge->setActive(true);
    if (CBaseBitmapFont* label = m_MultiplierValueLabel.get()) label->SetText("x" + std::to_string(n), true);
    if (CAudioLibrary* audio = CAudioLibrary::Instance()) audio->Play("multiplier,0,1,0.5");
}
