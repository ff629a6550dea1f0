/*
 * Holds the app's current state and ties the title, the tables, the dialogs and the stored data
 * together. Scene messages drive it through the targets registered in describe, and the physics
 * step moves it on. It registers itself as the shared instance on waking, loads the stored
 * settings on its first physics step and then passes from Initialising to Title. SetState keeps
 * one earlier state, which a closing dialog can bring back. The later methods write user data and
 * pass a typed name or a full reset on to the score services.
 */
#include "shell/game_manager.h"

#include "cards/card_manager.h"
#include "cards/card_table_base.h"
#include "core/click_lists.h"
#include "core/game.h"
#include "core/meta_data.h"
#include "core/util.h"
#include "engine/message.h"
#include "engine/numbers.h"
#include "engine/preferences.h"
#include "scores/game_services.h"
#include "scores/local_scores.h"
#include "scores/name_entry.h"
#include "shell/dialog_manager.h"
#include "shell/settings.h"
#include "shell/shell.h"
#include "shell/theme.h"
#include "shell/title.h"
#include "widgets/settings_controls.h"

#include <stdexcept>

namespace shell {

// The next value of a count that runs 0, 1, 2, 3, 4 and then starts over: 3 gives 4, and 4 gives
// 0. A stored value above 4 also goes back to 0.
int nextConcurrentGames(int n) { return n + 1 >= 5 ? 0 : n + 1; }

// A list that is not wired in the scene is skipped, so callers need no check of their own.
void enableList(const engine::Ref<CGenericClickList>& list, const std::string& text) {
    if (CGenericClickList* l = list.get()) l->Enable(text);
}

}  // namespace shell

// The strings are the names by which fields and message targets are looked up, so renaming a
// member here must leave its string alone unless the scene data changes with it.
void CGameManager::describe(engine::ClassInfo& info) {
    using C = CGameManager;
    info.field("m_MetaData", &C::m_MetaData);
    info.field("m_HudComp", &C::m_HudComp);
    info.field("m_TitleComp", &C::m_TitleComp);
    info.field("m_MainComp", &C::m_MainComp);
    info.field("m_HelpManagerComp", &C::m_HelpManagerComp);
    info.field("m_ColourArraySelectionComp", &C::m_ColourArraySelectionComp);
    info.field("m_AudioCheckComp", &C::m_AudioCheckComp);
    info.field("m_CardManagerComp", &C::m_CardManagerComp);
    info.field("m_TitleSettingsComp", &C::m_TitleSettingsComp);
    info.field("m_SettingDialogComp", &C::m_SettingDialogComp);
    info.field("m_ThemeManagerComp", &C::m_ThemeManagerComp);
    info.field("m_RedealComp", &C::m_RedealComp);
    info.field("m_TitleClickList", &C::m_TitleClickList);
    info.field("m_MainClickList", &C::m_MainClickList);
    info.field("m_HudClickList", &C::m_HudClickList);
    info.field("m_DialogClickList", &C::m_DialogClickList);
    info.field("m_CardManagerClickList", &C::m_CardManagerClickList);
    info.field("m_GameTypeClickList", &C::m_GameTypeClickList);
    info.field("m_HelpManagerClickList", &C::m_HelpManagerClickList);
    info.field("m_FadeToInGameAudioVolume", &C::m_FadeToInGameAudioVolume);
    info.field("m_FadeToTitleAudioVolume", &C::m_FadeToTitleAudioVolume);
    info.field("m_State", &C::m_State);
    info.field("m_GameOverState", &C::m_GameOverState);
    info.field("m_Difficulty", &C::m_Difficulty);
    info.field("m_GameMode", &C::m_GameMode);
    info.field("m_WatchedVideoCounter", &C::m_WatchedVideoCounter);
    info.field("m_OnGameOverMessages", &C::m_OnGameOverMessages);
    info.field("VideosWatched", &C::VideosWatched);

    info.target("SetState", &C::SetState);
    info.target("CheckAndResetStateOnDialogClose", &C::CheckAndResetStateOnDialogClose);
    info.target("GameOver", &C::GameOver);
    info.target("EnableClickLists", &C::EnableClickLists);
    info.target("DisableClickLists", &C::DisableClickLists);
    info.target("SetGameMode", &C::SetGameMode);
    info.target("ResetWatchedVideoCounter", &C::ResetWatchedVideoCounter);
    info.target("IncrementConcurrentGames", &C::IncrementConcurrentGames);
    info.target("ClearGameSettings", &C::ClearGameSettings);
    info.target("EnterNameCompleted", &C::EnterNameCompleted);
    info.target("AreButtonsAllowed", &C::AreButtonsAllowed);
}

ENGINE_COMPONENT(CGameManager, void)

// The screens of the boot scene look for the hub while they are enabled, before any Start has run,
// so the hub registers itself as soon as it wakes.
void CGameManager::Awake() {
    // The first hub to wake keeps the place; a later one does not displace it.
    if (!Instance()) SetInstance(this);
    // The hook captures nothing and looks the hub up at each call, so it holds no pointer to a
    // destroyed hub and gives null while there is none.
    CCardManager::s_GameManagerCardClickList = []() -> CGenericClickList* {
        CGameManager* hub = CGameManager::Instance();
        return hub ? hub->m_CardManagerClickList.get() : nullptr;
    };
}

void CGameManager::Start() {
    // Awake has normally registered this object already; the base class's start step is left to a
    // hub that is not the registered one.
    if (Instance() == this) return;
    CSingleton<CGameManager>::Start();
}

void CGameManager::OnDestroy() {
    // Only the registered hub clears the instance and the hook. A second hub being destroyed
    // leaves the live one reachable.
    if (Instance() == this) {
        SetInstance(nullptr);
        CCardManager::s_GameManagerCardClickList = nullptr;
    }
}

void CGameManager::loadStoredSettings() {
    // Each loader on its own: one that fails leaves the others to load.
    auto guarded = [this](const char* what, auto&& load) {
        try {
            load();
        } catch (const std::exception& e) {
            Util::Log(this, std::string("[ Stored settings of ") + what + " not loaded: " + e.what() + " ]", &object(),
                      Logging::_LogType::Error);
        }
    };
    if (CCardManager* manager = m_CardManagerComp.get()) {
        using T = CCardManager::_GameType;
        // A game type without a table gives null and is passed over.
        for (T type : {T::Solitaire, T::PyramidSolitaire, T::SpiderSolitaire, T::ClockSolitaire})
            if (ICardTable* table = manager->TableFor(type)) guarded("a table", [table] { table->ForceLoad(); });
        // For these two types only the table's slider is loaded, and only when the table is a
        // CCardTableBase with a slider wired.
        for (T type : {T::Memory, T::Pairs})
            if (auto* table = dynamic_cast<CCardTableBase*>(manager->TableFor(type)))
                if (CSlider* slider = table->m_SliderComp.get()) guarded("a slider", [slider] { slider->ForceLoad(); });
    }
    // The references are held under a more general type; an unset one or a component of another
    // class casts to null and is skipped.
    if (auto* settings = dynamic_cast<CSettingsDialog*>(m_SettingDialogComp.get()))
        guarded("the settings", [settings] { settings->ForceLoad(); });
    if (auto* title = dynamic_cast<CTitleSettings*>(m_TitleSettingsComp.get()))
        guarded("the title", [title] { title->ForceLoad(); });
    if (auto* theme = dynamic_cast<CTheme*>(m_ThemeManagerComp.get()))
        guarded("the theme", [theme] { theme->ForceLoad(); });
}

void CGameManager::FixedUpdate() {
    // The title may already have written its state when the hub takes its first step (the hub is
    // reachable from its wake-up on), so the first step loads the stored settings in any state.
    // Marked loaded first: a loader that fails is logged once, never tried again on every step.
    if (m_State == _State::Initialising || !m_StartupLoaded) {
        m_StartupLoaded = true;
        loadStoredSettings();
        // Only an untouched state moves to Title; a state written before this first step is kept.
        if (m_State == _State::Initialising) m_State = _State::Title;
        return;
    }
    if (m_State == _State::GameOver && m_GameOverTimer > 0) {
        Game* game = Game::Instance();
        // GameOver sets the timer to 1 and each step takes off the frame time, so steps of 0.02
        // use it up in about 50. Without a Game nothing is taken off and the timer stands still.
        m_GameOverTimer -= game ? game->m_FrameTime : 0.0f;
    }
}

void CGameManager::SetState(std::string name) {
    // Saved before the change, one level deep: going from Title to a second state and then a third
    // leaves the second here, not Title.
    m_PrevState = m_State;
    m_State = Util::CheckAndReturnEnum<_State>(name);
    // Sent after m_State is set, so receivers that read the state already find GameOver.
    if (m_State == _State::GameOver) Util::ProcessMessages(m_OnGameOverMessages, this);
}

void CGameManager::CheckAndResetStateOnDialogClose() {
    // The saved state is used up by the return: a second call with no SetState between them gives
    // None.
    m_State = m_PrevState;
    m_PrevState = _State::None;
}

// Starts the countdown that FixedUpdate runs. Unlike SetState with the same state, it sends no
// m_OnGameOverMessages and leaves m_PrevState as it was.
void CGameManager::GameOver() {
    m_GameOverTimer = 1;
    m_State = _State::GameOver;
}

// Covers the title, main and HUD lists only, as does DisableClickLists; the dialog, card,
// game-type and help lists keep their state.
void CGameManager::EnableClickLists() {
    shell::enableList(m_TitleClickList, "1,0.25");
    shell::enableList(m_MainClickList, "1,0.25");
    shell::enableList(m_HudClickList, "1,0.25");
}

void CGameManager::DisableClickLists() {
    shell::enableList(m_TitleClickList, "0");
    shell::enableList(m_MainClickList, "0");
    shell::enableList(m_HudClickList, "0");
}

void CGameManager::SetGameMode(std::string name) { m_GameMode = Util::CheckAndReturnEnum<_GameMode>(name); }

void CGameManager::ResetWatchedVideoCounter() { m_WatchedVideoCounter = 3; }

void CGameManager::IncrementConcurrentGames() {
    // The wired component comes first, the shared instance is the fallback.
    CMetaData* data = m_MetaData ? m_MetaData.get() : CMetaData::Instance();
    if (!data) return;
    // A count of another form reads as 0 and is rewritten below.
    int n = 0;
    if (!engine::parseInt(data->GetUserDataKeyValue("concurrentGames"), n)) n = 0;
    // A stored "3" becomes "4", "4" becomes "0", and unreadable text counts as 0 and becomes "1".
    data->SetUserDataKeyValue("concurrentGames", std::to_string(shell::nextConcurrentGames(n)), true);
}

void CGameManager::ClearGameSettings() {
    CMetaData* data = m_MetaData ? m_MetaData.get() : CMetaData::Instance();
    if (!data) return;
    data->SetUserDataKeyValue("highestScore", "0", true);
    data->ClearAllPlayerPrefs();
    // The tables in memory go with the preferences, or the next auto-saving post would write the
    // old scores back.
    if (GameServices::CLocalScores* local = GameServices::CLocalScores::Instance()) local->ResetTables();
    if (GameServices::CGameServices* services = GameServices::CGameServices::Instance())
        services->DeletePlayerFromPlayerData();
}

// The message's argument is ignored; the name is read from the preference instead.
void CGameManager::EnterNameCompleted(std::string) {
    engine::Preferences* prefs = engine::Preferences::current();
    const std::string name = prefs ? prefs->getString("playernameValue", "") : std::string();
    // Done ahead of the checks below, so the dialog is asked to close even when the name turns out
    // empty or there are no game services.
    if (CDialogManager* dialogs = CDialogManager::Instance()) dialogs->HideDialogViaName("enterName");
    GameServices::CGameServices* services = GameServices::CGameServices::Instance();
    // The stored name is cleaned again: the preference may have been written by anything.
    const std::string cleaned = GameServices::CleanPlayerName(name);
    // Past this point the name is not empty; otherwise neither the user data nor the services are
    // touched.
    if (!services || cleaned.empty()) return;
    CMetaData* data = m_MetaData ? m_MetaData.get() : CMetaData::Instance();
    if (data) data->SetUserDataKeyValue("playernameValue", cleaned, true);
    services->UpdateNameAfterEntry(cleaned);
}

// Answers through Game's m_PassedRules flag instead of a return value, and says yes in every
// state.
void CGameManager::AreButtonsAllowed() {
    if (Game* game = Game::Instance()) game->m_PassedRules = true;
}
