#include "shell/settings.h"

#include "audio/audio_library.h"
#include "cards/card_manager.h"
#include "cards/deck.h"
#include "core/click_lists.h"
#include "core/meta_data.h"
#include "core/util.h"
#include "engine/preferences.h"
#include "modifiers/fades.h"
#include "ads/gdpr_consent.h"
#include "shell/game_manager.h"
#include "shell/help_manager.h"
#include "shell/theme.h"
#include "widgets/settings_controls.h"

#include <initializer_list>

ENGINE_COMPONENT(CSettingsDialog, void)
ENGINE_COMPONENT(CTitleSettings, void)
ENGINE_COMPONENT(CAudioCheck, void)

namespace {

const char* const kAudioEnabledKey = "audioenabled";

std::string storedAudioFlag() {
    engine::Preferences* prefs = engine::Preferences::current();
    return prefs ? prefs->getString(kAudioEnabledKey, "") : std::string();
}

void setActive(const engine::Ref<engine::SceneObject>& ref, bool active) {
    if (engine::SceneObject* obj = ref.get()) obj->setActive(active);
}

// What the hub holds for the settings screens; null without a hub or without that component.
CTheme* hubTheme() {
    CGameManager* hub = CGameManager::Instance();
    return hub ? dynamic_cast<CTheme*>(hub->m_ThemeManagerComp.get()) : nullptr;
}

CAudioCheck* hubAudioCheck() {
    CGameManager* hub = CGameManager::Instance();
    return hub ? dynamic_cast<CAudioCheck*>(hub->m_AudioCheckComp.get()) : nullptr;
}

// A picker row of a dialog: the row's object, the prefix of its items' names and the theme's id.
struct PickerRow {
    const char* row;
    const char* item;
    int CTheme::*id;
};
constexpr PickerRow kPickerRows[] = {
    {"Backs", "Back", &CTheme::m_CardBackId},
    {"Backgrounds", "Background", &CTheme::m_BackgroundId},
    {"Fronts", "Front", &CTheme::m_CardFrontId},
};

// Each picker item's "Mark" child shows on the theme's current choice only, so the player sees
// what is chosen; a dialog without a row skips it.
void markChoices(engine::SceneObject& dialog) {
    CTheme* theme = hubTheme();
    if (!theme) return;
    for (const PickerRow& row : kPickerRows) {
        engine::SceneObject* items = dialog.find(row.row);
        if (!items) continue;
        for (int i = 0;; ++i) {
            engine::SceneObject* item = items->find(row.item + std::to_string(i));
            if (!item) break;
            if (engine::SceneObject* mark = item->find("Mark")) mark->setActive(i == theme->*row.id);
        }
    }
}

void setCardTheme(engine::SceneObject& dialog, const std::string& id) {
    if (CTheme* theme = hubTheme()) theme->SetCardBackId(id);
    markChoices(dialog);
}

void setBackgroundTheme(engine::SceneObject& dialog, const std::string& id) {
    if (CTheme* theme = hubTheme()) theme->SetBackgroundId(id);
    markChoices(dialog);
}

// The store only records the front; the cards on the table take it at once, and every card the
// deck deals later takes it as its face is set.
void setCardFrontTheme(engine::SceneObject& dialog, const std::string& id) {
    CTheme* theme = hubTheme();
    if (!theme) return;
    theme->SetCardFrontId(id);
    if (CDeckOfCards* deck = theme->m_DeckOfCardsComp.get()) deck->ApplyFrontTheme();
    markChoices(dialog);
}

// The hub's sound check follows a sound toggle.
void followSoundToggle(const engine::Ref<CToggleFlip>& toggle) {
    CToggleFlip* flip = toggle.get();
    CAudioCheck* check = hubAudioCheck();
    if (flip && check) check->SetAudioVolume(flip->m_CurrentState ? "1" : "0");
}

void loadToggle(const engine::Ref<CToggleFlip>& toggle) {
    if (CToggleFlip* flip = toggle.get()) flip->ForceLoad();
}

// Enable(text) on the hub's lists that a dialog holds off while it is up.
void switchLists(std::initializer_list<engine::Ref<CGenericClickList> CGameManager::*> lists, const char* text) {
    CGameManager* hub = CGameManager::Instance();
    if (!hub) return;
    for (auto list : lists) shell::enableList(hub->*list, text);
}

void forgetOpenHelpPage() {
    CGameManager* hub = CGameManager::Instance();
    if (!hub) return;
    if (auto* help = dynamic_cast<CHelpManager*>(hub->m_HelpManagerComp.get())) help->DisableDialog();
}

}  // namespace

// ---- CSettingsDialog -----------------------------------------------------------------------------

void CSettingsDialog::describe(engine::ClassInfo& info) {
    info.field("m_SolitaireObject", &CSettingsDialog::m_SolitaireObject);
    info.field("m_FadeComp", &CSettingsDialog::m_FadeComp);
    info.field("m_ToggleFlipComp", &CSettingsDialog::m_ToggleFlipComp);
    info.field("m_AudioOnOffFlipComp", &CSettingsDialog::m_AudioOnOffFlipComp);
    info.target("SetCardTheme", &CSettingsDialog::SetCardTheme);
    info.target("SetBackgroundTheme", &CSettingsDialog::SetBackgroundTheme);
    info.target("SetCardFrontTheme", &CSettingsDialog::SetCardFrontTheme);
    info.target("ToggleVolume", &CSettingsDialog::ToggleVolume);
    info.target("FadeOff", &CSettingsDialog::FadeOff);
    info.target("ForceLoad", &CSettingsDialog::ForceLoad);
}

void CSettingsDialog::SetCardTheme(std::string id) { setCardTheme(object(), id); }
void CSettingsDialog::SetBackgroundTheme(std::string id) { setBackgroundTheme(object(), id); }
void CSettingsDialog::SetCardFrontTheme(std::string id) { setCardFrontTheme(object(), id); }
void CSettingsDialog::ToggleVolume() { followSoundToggle(m_AudioOnOffFlipComp); }

void CSettingsDialog::FadeOff() {
    if (CFadeGraphicsArray* fade = m_FadeComp.get()) fade->Fade("off");
}

void CSettingsDialog::ForceLoad() {
    loadToggle(m_ToggleFlipComp);
    loadToggle(m_AudioOnOffFlipComp);
    followSoundToggle(m_AudioOnOffFlipComp);
}

void CSettingsDialog::OnEnable() {
    switchLists({&CGameManager::m_HudClickList, &CGameManager::m_MainClickList, &CGameManager::m_GameTypeClickList},
                "0");
    CGameManager* hub = CGameManager::Instance();
    CCardManager* cards = hub ? hub->m_CardManagerComp.get() : nullptr;
    if (engine::SceneObject* klondikeOnly = m_SolitaireObject.get(); klondikeOnly && cards)
        klondikeOnly->setActive(cards->m_GameType == CCardManager::_GameType::Solitaire);
    loadToggle(m_ToggleFlipComp);
    loadToggle(m_AudioOnOffFlipComp);
    markChoices(object());
}

void CSettingsDialog::OnDisable() {
    switchLists({&CGameManager::m_HudClickList, &CGameManager::m_MainClickList, &CGameManager::m_GameTypeClickList},
                "1");
    forgetOpenHelpPage();
}

// ---- CTitleSettings ------------------------------------------------------------------------------

void CTitleSettings::describe(engine::ClassInfo& info) {
    info.field("m_FadeComp", &CTitleSettings::m_FadeComp);
    info.field("m_AudioOnOffFlipComp", &CTitleSettings::m_AudioOnOffFlipComp);
    info.field("m_ConsentButton", &CTitleSettings::m_ConsentButton);
    info.field("m_GDPRConsentComp", &CTitleSettings::m_GDPRConsentComp);
    info.target("SetCardTheme", &CTitleSettings::SetCardTheme);
    info.target("SetBackgroundTheme", &CTitleSettings::SetBackgroundTheme);
    info.target("SetCardFrontTheme", &CTitleSettings::SetCardFrontTheme);
    info.target("ToggleVolume", &CTitleSettings::ToggleVolume);
    info.target("ForceLoad", &CTitleSettings::ForceLoad);
}

void CTitleSettings::SetCardTheme(std::string id) { setCardTheme(object(), id); }
void CTitleSettings::SetBackgroundTheme(std::string id) { setBackgroundTheme(object(), id); }
void CTitleSettings::SetCardFrontTheme(std::string id) { setCardFrontTheme(object(), id); }
void CTitleSettings::ToggleVolume() { followSoundToggle(m_AudioOnOffFlipComp); }

void CTitleSettings::ForceLoad() {
    loadToggle(m_AudioOnOffFlipComp);
    followSoundToggle(m_AudioOnOffFlipComp);
}

void CTitleSettings::OnEnable() {
    switchLists({&CGameManager::m_HudClickList, &CGameManager::m_MainClickList, &CGameManager::m_GameTypeClickList,
                 &CGameManager::m_TitleClickList},
                "0");
    ForceLoad();
    markChoices(object());
}

void CTitleSettings::OnDisable() {
    switchLists({&CGameManager::m_HudClickList, &CGameManager::m_MainClickList, &CGameManager::m_GameTypeClickList,
                 &CGameManager::m_TitleClickList},
                "1");
    forgetOpenHelpPage();
}

void CTitleSettings::FixedUpdate() {
    GDPRConsent* consent = m_GDPRConsentComp.get();
    engine::SceneObject* button = m_ConsentButton.get();
    if (consent && button) button->setActive(consent->m_IsConsentRequried);
}

// ---- CAudioCheck ---------------------------------------------------------------------------------

void CAudioCheck::describe(engine::ClassInfo& info) {
    info.field("m_AudioOnButtonOn", &CAudioCheck::m_AudioOnButtonOn);
    info.field("m_AudioOnButtonOff", &CAudioCheck::m_AudioOnButtonOff);
    info.target("CheckAudio", &CAudioCheck::CheckAudio);
    info.target("SetAudioVolume", &CAudioCheck::SetAudioVolume);
    info.target("ShowAudioButton", &CAudioCheck::ShowAudioButton);
}

void CAudioCheck::FixedUpdate() {
    if (m_Initialised) return;
    CMetaData* data = CMetaData::Instance();
    if (!data || !data->IsDataLoaded()) return;
    m_Initialised = true;
    CheckAudio();
}

void CAudioCheck::CheckAudio() {
    const std::string value = storedAudioFlag();
    SetAudioVolume(value);
    if (value == "1")
        ShowButtons(true);
    else if (value == "0")
        ShowButtons(false);
}

void CAudioCheck::SetAudioVolume(std::string value) {
    Util::Log(this, "Volume: " + value, &object(), Logging::_LogType::General);
    CAudioLibrary* library = CAudioLibrary::Instance();
    if (value == "1") {
        if (library) library->EnableAudio("1,0.3");
    } else if (value == "0") {
        if (library) library->EnableAudio("0,0.0");
    }
}

void CAudioCheck::ShowAudioButton(bool show) {
    if (!show) {
        setActive(m_AudioOnButtonOn, false);
        setActive(m_AudioOnButtonOff, false);
        return;
    }
    ShowButtons(storedAudioFlag() == "1");
}

void CAudioCheck::ShowButtons(bool on) {
    setActive(m_AudioOnButtonOn, on);
    setActive(m_AudioOnButtonOff, !on);
}
