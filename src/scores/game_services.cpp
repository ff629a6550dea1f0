/*
 * Keeps the leaderboards and runs start-up as a state machine that takes at most one state per
 * FixedUpdate. Start sets the identifiers and the first state; StepState then seeds the preference
 * keys, refills the boards from the local scores, reconciles them with the stored values, sorts
 * them, builds the rows and rests in Idle. Message targets steer it through the state or through
 * flags that the next step reads. The boards are the shared state: the device's own row is the one
 * whose m_PlayerId equals m_DeviceId, and m_Ranking is right only after a sort.
 */
#include "scores/game_services.h"

#include "core/click_lists.h"
#include "core/logging.h"
#include "core/meta_data.h"
#include "core/util.h"
#include "engine/device.h"
#include "engine/input.h"
#include "engine/numbers.h"
#include "engine/preferences.h"
#include "engine/resources.h"
#include "engine/runtime.h"
#include "modifiers/fades.h"
#include "platform/platform.h"
#include "scores/local_scores.h"
#include "scores/name_entry.h"
#include "scores/panels.h"
#include "widgets/scroll_viewer.h"

#include <algorithm>
#include <stdexcept>

namespace GameServices {

namespace {

// May be null, so the callers test it; without a store, values are neither read nor kept.
engine::Preferences* prefs() { return engine::Preferences::current(); }

// Without a runtime the step is 0, so the timers stand still.
float stepTime() {
    engine::Runtime* runtime = engine::Runtime::current();
    return runtime ? runtime->fixedDeltaTime() : 0.0f;
}

// False both without a CMetaData component and while its data is still loading. The connection
// probe and the first start-up state wait for it.
bool storeLoaded() {
    CMetaData* data = CMetaData::Instance();
    return data && data->IsDataLoaded();
}

// A stored 64-bit value; nothing when the key holds something else.
std::optional<std::int64_t> readKey(const std::string& key) {
    // A missing store or key gives nothing, while text that is not a whole number throws. The
    // callers treat the two differently: UpdateLeaderboardData replaces such a key, and
    // ReconcileLeaderboards logs it and skips the board.
    engine::Preferences* store = prefs();
    if (!store || !store->hasKey(key)) return std::nullopt;
    long long value = 0;
    if (!engine::parseInt64(store->getString(key), value))
        throw std::runtime_error("the preference " + key + " does not hold a whole number");
    return value;
}

// The value is stored as decimal text, the form readKey parses, which holds the full 64 bits. It
// is saved at once, not at the next save by someone else.
void writeKey(const std::string& key, std::int64_t value) {
    if (engine::Preferences* store = prefs()) {
        store->setString(key, std::to_string(value));
        store->save();
    }
}

// m_UpdateOn as a number: 0 when empty or not a number.
std::int64_t fileTimeOf(const std::string& text) {
    long long value = 0;
    return engine::parseInt64(text, value) ? value : 0;
}

// Text, because m_UpdateOn is a string; fileTimeOf turns it back into a number for comparison with
// WeekStartFileTime.
std::string nowFileTime() { return std::to_string(engine::fileTimeUtc(engine::Clock::current().utcNow())); }

}  // namespace

// ---- records --------------------------------------------------------------------------------------

void CNotification::describe(engine::ClassInfo& info) {
    info.field("m_Title", &CNotification::m_Title);
    info.field("m_Description", &CNotification::m_Description);
    info.field("m_DisplayTime", &CNotification::m_DisplayTime);
    info.field("m_ID", &CNotification::m_ID);
}

void CAchievementData::describe(engine::ClassInfo& info) {
    using C = CAchievementData;
    info.field("m_ID", &C::m_ID);
    info.field("m_Title", &C::m_Title);
    info.field("m_Description", &C::m_Description);
    info.field("m_Filename", &C::m_Filename);
    info.field("m_Points", &C::m_Points);
    info.field("m_UnlockCompletedCount", &C::m_UnlockCompletedCount);
    info.field("m_Enabled", &C::m_Enabled);
    info.field("m_Completed", &C::m_Completed);
    info.field("m_Internal", &C::m_Internal);
    info.field("m_ShowOnCompleted", &C::m_ShowOnCompleted);
    info.field("m_OnCompletedMessages", &C::m_OnCompletedMessages);
    info.field("m_ActualCompletedCount", &C::m_ActualCompletedCount);
}

void CScoreItem::describe(engine::ClassInfo& info) {
    using C = CScoreItem;
    info.field("m_Name", &C::m_Name);
    info.field("m_Ranking", &C::m_Ranking);
    info.field("m_DailyScore", &C::m_DailyScore);
    info.field("m_WeeklyScore", &C::m_WeeklyScore);
    info.field("m_MonthlyScore", &C::m_MonthlyScore);
    info.field("m_HighestScore", &C::m_HighestScore);
    info.field("m_PlayerId", &C::m_PlayerId);
    info.field("m_UpdateOn", &C::m_UpdateOn);
    info.field("m_SocialId", &C::m_SocialId);
}

void CLeaderboardData::describe(engine::ClassInfo& info) {
    using C = CLeaderboardData;
    info.field("m_Name", &C::m_Name);
    info.field("m_Description", &C::m_Description);
    info.field("m_Duration", &C::m_Duration);
    info.field("m_Ordering", &C::m_Ordering);
    info.field("m_Type", &C::m_Type);
    info.field("m_InitialScore", &C::m_InitialScore);
    info.field("m_DummyDataAmount", &C::m_DummyDataAmount);
    info.field("m_MaxItems", &C::m_MaxItems);
    info.field("m_Enabled", &C::m_Enabled);
    info.field("m_Data", &C::m_Data);
}

// Reorders the rows and numbers them by position. Any duration other than Weekly sorts by
// m_HighestScore. With the ordering None both the order and the old rankings stay as they were.
void CLeaderboardData::Sort(_LeaderboardOrdering ordering, _LeaderboardDuration duration) {
    if (ordering == _LeaderboardOrdering::None) return;
    const bool weekly = duration == _LeaderboardDuration::Weekly;
    const bool descending = ordering == _LeaderboardOrdering::HighestToLowest;
    // The 64-bit values compared as they are: a difference cut to 32 bits would order scores 2^31
    // apart the wrong way round.
    std::stable_sort(m_Data.begin(), m_Data.end(), [&](const CScoreItem& a, const CScoreItem& b) {
        const std::int64_t va = weekly ? a.m_WeeklyScore : a.m_HighestScore;
        const std::int64_t vb = weekly ? b.m_WeeklyScore : b.m_HighestScore;
        // Both comparisons are strict because the sort requires that equal rows compare false both
        // ways.
        return descending ? va > vb : va < vb;
    });
    // Equal scores get different ranks: 500, 500, 300 become 1, 2, 3, and the stable sort keeps
    // the earlier of the two equal rows in front.
    std::int64_t rank = 1;
    for (CScoreItem& row : m_Data) row.m_Ranking = rank++;
}

void CGameServices::CUI::describe(engine::ClassInfo& info) {
    info.field("m_CommonUIFadeComp", &CUI::m_CommonUIFadeComp);
    info.field("m_ScoreDisabledLabel", &CUI::m_ScoreDisabledLabel);
    info.field("m_NetworkIcon", &CUI::m_NetworkIcon);
    info.field("m_NameEntryComp", &CUI::m_NameEntryComp);
}
void CGameServices::CComponents::describe(engine::ClassInfo& info) {
    info.field("m_NameEntry", &CComponents::m_NameEntry);
    info.field("m_LocalScoresComp", &CComponents::m_LocalScoresComp);
}
void CGameServices::CInternetSettings::describe(engine::ClassInfo& info) {
    info.field("m_LocalLeaderboardOnly", &CInternetSettings::m_LocalLeaderboardOnly);
    info.field("m_CheckConnection", &CInternetSettings::m_CheckConnection);
    info.field("m_DoWeHaveInternet", &CInternetSettings::m_DoWeHaveInternet);
    info.field("m_TimeOutCheck", &CInternetSettings::m_TimeOutCheck);
}
void CGameServices::CDatabaseSettings::CDataTable::describe(engine::ClassInfo& info) {
    info.field("m_Column", &CDataTable::m_Column);
    info.field("m_InitialValue", &CDataTable::m_InitialValue);
}
void CGameServices::CDatabaseSettings::describe(engine::ClassInfo& info) {
    info.field("m_ExtraDatabaseColumns", &CDatabaseSettings::m_ExtraDatabaseColumns);
}
void CGameServices::CLeaderboardSettings::describe(engine::ClassInfo& info) {
    using C = CLeaderboardSettings;
    info.field("m_AllowZeroScores", &C::m_AllowZeroScores);
    info.field("m_CheckAndModifyRanking", &C::m_CheckAndModifyRanking);
    info.field("m_ShowPlayerIcon", &C::m_ShowPlayerIcon);
    info.field("m_DebugAlwaysSave", &C::m_DebugAlwaysSave);
    info.field("m_RequiredLeaderboard", &C::m_RequiredLeaderboard);
    info.field("m_JsonImportFile", &C::m_JsonImportFile);
    info.field("m_FadeOverlay", &C::m_FadeOverlay);
    info.field("m_ProfileImageTexture", &C::m_ProfileImageTexture);
    info.field("m_LeaderboardComp", &C::m_LeaderboardComp);
    info.field("m_ScrollViewer", &C::m_ScrollViewer);
    info.field("m_ClickList", &C::m_ClickList);
    info.field("m_OnLeaderboardLoadedMessages", &C::m_OnLeaderboardLoadedMessages);
    info.field("m_OnPostedScoreSuccessfulMessages", &C::m_OnPostedScoreSuccessfulMessages);
    info.field("m_OnResetScoreMessages", &C::m_OnResetScoreMessages);
    info.field("m_Leaderboards", &C::m_Leaderboards);
}

void CGameServices::describe(engine::ClassInfo& info) {
    using C = CGameServices;
    info.field("m_InitBackendOnStart", &C::m_InitBackendOnStart);
    info.field("m_Enable", &C::m_Enable);
    info.field("m_LogOutOnFail", &C::m_LogOutOnFail);
    info.field("m_EncodeDatabase", &C::m_EncodeDatabase);
    info.field("m_EnterNameEnabled", &C::m_EnterNameEnabled);
    info.field("m_XmlDataFile", &C::m_XmlDataFile);
    info.field("m_DebugAchievementUnlock", &C::m_DebugAchievementUnlock);
    info.field("m_CurrentState", &C::m_CurrentState);
    info.field("m_UI", &C::m_UI);
    info.field("m_Components", &C::m_Components);
    info.field("m_InternetSettings", &C::m_InternetSettings);
    info.field("m_Database", &C::m_Database);
    info.field("m_Notifications", &C::m_Notifications);
    info.field("m_LeaderboardSettings", &C::m_LeaderboardSettings);
    info.field("m_Achievements", &C::m_Achievements);
    info.field("m_OnInitialisedMessages", &C::m_OnInitialisedMessages);
    info.field("m_OnFailedInitialiseMessages", &C::m_OnFailedInitialiseMessages);
    info.field("m_OnNetworkFailedMessages", &C::m_OnNetworkFailedMessages);
    info.field("m_OnSucessfulLoginMessages", &C::m_OnSucessfulLoginMessages);
    info.field("m_OnDataLoadedMessages", &C::m_OnDataLoadedMessages);
    info.field("m_OnOpenMessages", &C::m_OnOpenMessages);
    info.field("m_OnCloseMessages", &C::m_OnCloseMessages);
    info.field("m_OnAppFocusMessages", &C::m_OnAppFocusMessages);
    info.field("m_OnOutdatedVersionMessages", &C::m_OnOutdatedVersionMessages);
    info.target("StartGameServicesLogin", &C::StartGameServicesLogin);
    info.target("ForceInitialise", &C::ForceInitialise);
    info.target("ConnectWithoutFacebook", &C::ConnectWithoutFacebook);
    info.target("ConnectViaFacebook", &C::ConnectViaFacebook);
    info.target("StorePushId", &C::StorePushId);
    info.target("CheckApplicationVersion", &C::CheckApplicationVersion);
    info.target("FirebaseCheckAppVersionSettings", &C::FirebaseCheckAppVersionSettings);
    info.target("InitializeFirebase", &C::InitializeFirebase);
    info.target("Import", &C::Import);
    // Messages use the name Close for CloseTarget, as Close itself takes an argument, which a
    // target without parameters could not supply.
    info.target("Close", &C::CloseTarget);
    info.target("DisplayLeaderboard", &C::DisplayLeaderboard);
    info.target("DisplayAchievements", &C::DisplayAchievements);
    info.target("DisplayStats", &C::DisplayStats);
    info.target("DisplayScrollView", &C::DisplayScrollView);
    info.target("ShowLeaderboard", &C::ShowLeaderboard);
    info.target("SwapLeaderboards", &C::SwapLeaderboards);
    info.target("UpdateNameAfterEntry", &C::UpdateNameAfterEntry);
    info.target("GetGameData", &C::GetGameData);
    info.target("CheckAndForceScoreUpdate", &C::CheckAndForceScoreUpdate);
    info.target("ProcessProfileImages", &C::ProcessProfileImages);
    info.target("SaveFacebookId", &C::SaveFacebookId);
    info.target("DeletePlayerFromPlayerData", &C::DeletePlayerFromPlayerData);
    info.target("CopyUserPictureToTexture", &C::CopyUserPictureToTexture);
    info.target("UnlockAchievement", &C::UnlockAchievement);
    info.target("ClearAchievements", &C::ClearAchievements);
    // DisplayNotification is overloaded; StepState calls it with a time, a title and a text. The
    // cast picks the overload that takes a single string.
    info.target("DisplayNotification", static_cast<void (C::*)(std::string)>(&C::DisplayNotification));
    info.target("DisplayNotificationFromInspector", &C::DisplayNotificationFromInspector);
}

// ---- engine steps ---------------------------------------------------------------------------------

std::string CGameServices::MaskedId(const std::string& id) {
    // The length is kept and the first four characters stay readable: "abcd1234" becomes
    // "abcd****". An id of four characters or fewer is hidden whole, since otherwise all of it
    // would show.
    if (id.size() <= 4) return std::string(id.size(), '*');
    return id.substr(0, 4) + std::string(id.size() - 4, '*');
}

// Sets up what the first fixed step relies on: the start-up state, the identifiers and the version
// number. No board is touched here; that work waits in StepState until the stored data has loaded.
void CGameServices::Start() {
    CSingleton<CGameServices>::Start();
    m_CurrentState = _State::CheckAndModifyPlayerPrefs;
    // The identifiers come first, so a version text that does not read cannot leave them empty.
    m_DeviceId = engine::Device::uniqueIdentifier();
    m_GamerId = m_DeviceId;
    const std::string version = engine::Device::appVersion();
    double parsed = 0;
    if (engine::parseDouble(version, parsed)) {
        m_ApplicationVersion = static_cast<float>(parsed);
    } else {
        // A three-part version such as "1.0.3" reads up to its second point.
        const std::size_t second = version.find('.', version.find('.') + 1);
        if (second != std::string::npos && engine::parseDouble(version.substr(0, second), parsed))
            m_ApplicationVersion = static_cast<float>(parsed);
        Util::Log(this, "[ Application version '" + version + "' is not a decimal number ]", &object(),
                  Logging::_LogType::GameServices);
    }
    if (engine::SceneObject* label = m_UI.m_ScoreDisabledLabel.get()) label->setActive(false);
    // A list row's edit-name button reaches the name entry through the game services.
    CScrollViewItem::s_UpdateUserName = [](CScrollViewItem& row) {
        if (CGameServices* services = Instance()) services->UpdateUserName(&row);
    };
}

void CGameServices::Update() {
    // The back key closes an open panel only: during start-up it would leave the boards unbuilt.
    if (m_NextState == _State::None && IsDialogVisible() && engine::Input::current().keyDown(engine::Key::Escape))
        Close(nullptr);
}

void CGameServices::OnApplicationFocus(bool) { Util::ProcessMessages(m_OnAppFocusMessages, this); }

// The order matters: the probe runs before StepState, so the state machine sees a fresh result in
// the same step, and the network icon is set last, from the final values.
void CGameServices::FixedUpdate() {
    // m_CheckConnection is a request that is taken once and switched off. What it starts is a
    // repeating probe, whose first check comes a full m_TimeOutCheck later because the timer
    // begins at 0.
    if (m_InternetSettings.m_CheckConnection && storeLoaded()) {
        m_ProbeRunning = true;
        m_ProbeTimer = 0;
        m_InternetSettings.m_CheckConnection = false;
    }
    if (m_ProbeRunning) {
        m_ProbeTimer += stepTime();
        if (m_ProbeTimer >= m_InternetSettings.m_TimeOutCheck) {
            m_ProbeTimer = 0;
            CheckInternetConnection();
        }
    }

    StepState();
    if (m_Achievements.m_Enabled) m_Achievements.Step(*this, stepTime());
    m_Notifications.Step(stepTime());

    if (engine::SceneObject* icon = m_UI.m_NetworkIcon.get()) {
        // The icon means offline, so it stays hidden when the boards are local only. It is
        // switched only when its state differs, not on every step.
        const bool show = !m_InternetSettings.m_LocalLeaderboardOnly && !m_InternetSettings.m_DoWeHaveInternet;
        if (icon->activeSelf() != show) icon->setActive(show);
    }
}

// Updates m_DoWeHaveInternet from the platform's reachability. It decides nothing about start-up
// itself; StepState reads the flags set here.
void CGameServices::CheckInternetConnection() {
    bool online = false;
    try {
        online = engine::isOnline(engine::Platform::reachability().current());
    } catch (const std::exception&) {
        online = false;  // a probe that fails counts as offline
    }
    if (online) {
        m_InternetSettings.m_DoWeHaveInternet = true;
        // The go-ahead for the first start-up state, which clears it again after use. Each
        // successful probe renews it.
        m_AllowGameservicesCheck = true;
    } else {
        m_InternetSettings.m_DoWeHaveInternet = false;
        // Going online again does not reset this flag, so a second loss of the connection sends no
        // further messages.
        if (!m_ProcessedFailedMessages) {
            m_ProcessedFailedMessages = true;
            Util::ProcessMessages(m_OnNetworkFailedMessages, this);
        }
    }
}

// Setting the current state again does nothing, which keeps repeated calls from filling the log.
void CGameServices::SetState(_State state) {
    if (state == m_CurrentState) return;
    m_CurrentState = state;
    Util::Log(this, std::string("[ GameServices State: ") + engine::enumName(state) + " ]", &object(),
              Logging::_LogType::GameServices);
}

namespace {
// Where start-up goes on after a step that failed.
CGameServices::_State successor(CGameServices::_State state) {
    using S = CGameServices::_State;
    // The chain has no loop: each start-up state leads to a later one, and the states not named,
    // such as BuildLeaderboardItems and Fail, end in Idle. A start-up whose every step fails
    // therefore still comes to rest.
    switch (state) {
        case S::CheckAndModifyPlayerPrefs: return S::ProcessInitialiseMessages;
        case S::ProcessInitialiseMessages: return S::GetPlayerData;
        case S::GetPlayerData: return S::WaitingForPlayerData;
        case S::WaitingForPlayerData: return S::GetAppScores;
        case S::GetAppScores: return S::ProcessProfileImages;
        case S::ProcessProfileImages: return S::BuildDummyData;
        case S::BuildDummyData: return S::BuildLeaderboardItems;
        case S::BuildLeaderboardFromSocialToggle: return S::DisplayingLeaderboard;
        default: return S::Idle;
    }
}
}  // namespace

// Handles one state per call. A return inside a case leaves the state as it is, so the same case
// is tried again on the next fixed step; that is how start-up waits for data.
void CGameServices::StepState() {
    // Copied because the cases change m_CurrentState, while the catch block needs the state that
    // was being handled.
    const _State state = m_CurrentState;
    try {
        switch (state) {
            case _State::CheckAndModifyPlayerPrefs: {
                if (!storeLoaded()) return;
                // Waits for a successful probe or for ForceInitialise. Local-only boards need
                // neither.
                if (!m_AllowGameservicesCheck && !m_InternetSettings.m_LocalLeaderboardOnly) return;
                _State next = _State::Idle;
                if (m_InternetSettings.m_DoWeHaveInternet || m_ForceInitialise ||
                    m_InternetSettings.m_LocalLeaderboardOnly) {
                    CheckAndModifyPlayerPrefs();
                    next = _State::ProcessInitialiseMessages;
                } else {
                    // Reached when the go-ahead came from an earlier successful probe and a later
                    // one has since found the device offline.
                    DisplayNotification(5.0f, "ERROR ID-01", "Failed to Login to Online Services");
                }
                Util::Log(this, "[ GamerId: " + MaskedId(m_GamerId) + " ]", &object(), Logging::_LogType::GameServices);
                // Both flags are spent here, so a later StartGameServicesLogin waits for a new
                // probe or a new ForceInitialise, unless the boards are local only.
                m_ForceInitialise = false;
                m_AllowGameservicesCheck = false;
                SetState(next);
                break;
            }
            // With m_Enable on, this case does nothing and the state stays until another call
            // changes it.
            case _State::Initialising:
                if (!m_Enable) {
                    if (engine::SceneObject* icon = m_UI.m_NetworkIcon.get()) icon->setActive(false);
                    SetState(_State::Idle);
                }
                break;
            case _State::ProcessInitialiseMessages: SetState(_State::GetPlayerData); break;
            case _State::GetPlayerData: SetState(_State::WaitingForPlayerData); break;
            case _State::WaitingForPlayerData:
                // Local-only boards count as a successful login. A start that was forced while the
                // device is offline goes from here to Idle.
                if (m_InternetSettings.m_DoWeHaveInternet || m_InternetSettings.m_LocalLeaderboardOnly) {
                    Util::ProcessMessages(m_OnSucessfulLoginMessages, this);
                    SetState(_State::GetAppScores);
                } else {
                    SetState(_State::Idle);
                }
                break;
            case _State::GetAppScores: {
                // The refill reads the local high-score table, so it waits until that has loaded.
                CLocalScores* local = LocalScores();
                if (local && !local->DataLoaded()) return;
                auto& boards = m_LeaderboardSettings.m_Leaderboards;
                if (!boards.empty()) {
                    // A negative id is raised to 0 before the cast; as an unsigned number it would
                    // turn into a huge index. An id past the end selects no board.
                    const std::size_t selected = static_cast<std::size_t>(std::max(0, m_SelectedLeaderboardId));
                    const CLeaderboardData* named =
                        selected < boards.size() ? FindLeaderboard(boards[selected].m_Name) : nullptr;
                    if (named && named->m_Enabled) UpdateLeaderboardUsingLocalScores();
                }
                SetState(_State::ProcessProfileImages);
                break;
            }
            case _State::ProcessProfileImages:
                // Has to follow the refill. The refill empties the board "best", the device's row
                // included, and this call puts that row back from the stored key.
                ReconcileLeaderboards();
                if (CLeaderboardComp* panel = m_LeaderboardSettings.m_LeaderboardComp.get())
                    if (engine::SceneObject* note = panel->m_LoggedInNote.get()) note->setActive(false);
                SetState(_State::BuildDummyData);
                break;
            case _State::BuildDummyData: {
                auto& boards = m_LeaderboardSettings.m_Leaderboards;
                const std::size_t selected = static_cast<std::size_t>(std::max(0, m_SelectedLeaderboardId));
                // Applies to the selected board only. The new rows have no ranking yet; the sort
                // in the next state gives them one.
                if (selected < boards.size() && boards[selected].m_DummyDataAmount > 0)
                    AddDummyData(boards[selected].m_Name);
                SetState(_State::BuildLeaderboardItems);
                break;
            }
            case _State::BuildLeaderboardItems:
                // Sorted first, so that the message listeners and the rows built afterwards see
                // the final order and rankings.
                SortLeaderboardData();
                Util::ProcessMessages(m_LeaderboardSettings.m_OnLeaderboardLoadedMessages, this);
                BuildLeaderboardItems();
                if (m_NextState != _State::None) {
                    // m_NextState holds the state that was asked for while the boards were not yet
                    // built. It is cleared before the change so that it is used once, and None
                    // means that start-up ends in Idle.
                    const _State next = m_NextState;
                    m_NextState = _State::None;
                    SetState(next);
                } else {
                    SetState(_State::Idle);
                }
                break;
            case _State::BuildLeaderboardFromSocialToggle:
                BuildLeaderboardItems();
                SetState(_State::DisplayingLeaderboard);
                break;
            case _State::Idle:
                // The work of Idle is done once, after m_TempTimer has run down; from then on the
                // state costs nothing per step.
                if (m_TempTimerDone) break;
                if (m_TempTimer > 0) m_TempTimer -= stepTime();
                if (m_TempTimer <= 0) {
                    m_TempTimer = 0;
                    // Set before the work starts, so an exception in BuildAchievementItems cannot
                    // make every later step try it again.
                    m_TempTimerDone = true;
                    BuildAchievementItems();
                    SwitchViewers(false, false);
                    if (!m_OnDataLoadedMessagesProcessed) {
                        // This has a flag of its own, so the messages are not sent twice even if
                        // the timer is started again.
                        m_OnDataLoadedMessagesProcessed = true;
                        Util::ProcessMessages(m_OnDataLoadedMessages, this);
                    }
                    engine::Preferences* store = prefs();
                    if (store && !store->hasKey(kVersionKey)) {
                        // The mark "-" is written only where the key is missing.
                        // FirebaseCheckAppVersionSettings later turns it into "1".
                        store->setString(kVersionKey, "-");
                        store->save();
                    }
                }
                break;
            case _State::Fail:
                Util::ProcessMessages(m_OnFailedInitialiseMessages, this);
                SetState(_State::Idle);
                break;
            case _State::PopulateTurnbasedData: SetState(_State::Idle); break;
            default: break;
        }
    } catch (const std::exception& e) {
        // Logged once; start-up goes on with the next state rather than failing every step.
        if (m_FailedState != state) {
            // Just the latest failed state is remembered, so two states that fail by turns are
            // logged each time.
            m_FailedState = state;
            Util::Log(this, std::string("[ GameServices: ") + engine::enumName(state) + " failed: " + e.what() + " ]",
                      &object(), Logging::_LogType::GameServices);
        }
        SetState(successor(state));
    }
}

// ---- message targets ------------------------------------------------------------------------------

void CGameServices::StartGameServicesLogin(std::string) { SetState(_State::CheckAndModifyPlayerPrefs); }

// Sets flags and does no work. They are read in the state CheckAndModifyPlayerPrefs; in any other
// state they wait until that one is entered.
void CGameServices::ForceInitialise() {
    m_AllowGameservicesCheck = true;
    m_ForceInitialise = true;
}

// Enters start-up behind its first state, so neither the seeding of the keys nor the wait for a
// probe is repeated. The emptied boards are filled again by the states that follow.
void CGameServices::ConnectWithoutFacebook(std::string) {
    if (!m_Enable) return;
    ClearLeaderboardData();
    SetState(_State::ProcessInitialiseMessages);
}

void CGameServices::ConnectViaFacebook(std::string) {
    if (!m_Enable) return;
    ClearLeaderboardData();
    SetState(_State::SigningIn);
}

bool CGameServices::IsLatestVersion() {
    if (m_MostRecentAppVersion <= 0) return false;
    // Both versions are compared as float. A 1.1 kept in higher precision is not equal to 1.1 as a
    // float, so the equality test below could miss the same version without this cast.
    const float recent = static_cast<float>(m_MostRecentAppVersion);
    if (m_ApplicationVersion == recent) {
        Util::Log(this, "[ You are running the most upto date version ]", &object(), Logging::_LogType::GameServices);
        return true;
    }
    if (m_ApplicationVersion > recent) {
        Util::Log(this, "[ Version Mismatch, you are running a newer version than is uploaded ]", &object(),
                  Logging::_LogType::GameServices);
        return true;
    }
    return false;
}

// One check per request: the flag is cleared even when the device is offline, so a later call does
// nothing until the flag is set again.
void CGameServices::CheckApplicationVersion() {
    if (m_UpdateVersionDialogCheck && m_InternetSettings.m_DoWeHaveInternet && Instance()) {
        if (!IsLatestVersion()) Util::ProcessMessages(m_OnOutdatedVersionMessages, this);
    }
    m_UpdateVersionDialogCheck = false;
}

void CGameServices::FirebaseCheckAppVersionSettings() {
    Util::Log(this, "[ FirebaseCheckAppVersionSettings ]", &object(), Logging::_LogType::General);
    engine::Preferences* store = prefs();
    // Only the mark "-" is replaced; a missing key or any other value is left alone.
    if (store && store->hasKey(kVersionKey) && store->getString(kVersionKey) == "-") {
        store->setString(kVersionKey, "1");
        store->save();
    }
}

void CGameServices::InitializeFirebase() {
    Util::Log(this, "[ Firebase Startup ]", &object(), Logging::_LogType::General);
}

void CGameServices::Import() {
    const std::optional<std::string> text = engine::Resources::readText(m_XmlDataFile, {".xml"});
    // Thrown before anything is imported, so a file that cannot be read leaves the present data as
    // it was.
    if (!text) throw std::runtime_error("the game-services data file " + m_XmlDataFile + " cannot be read");
    // The qualification is needed: inside the class the plain name Import means this method, which
    // takes no arguments.
    GameServices::Import(*text, *this);
}

bool CGameServices::IsDialogVisible() const {
    return m_CurrentState == _State::DisplayingLeaderboard || m_CurrentState == _State::DisplayingAchievements ||
           m_CurrentState == _State::DisplayingStats;
}

void CGameServices::DeletePlayerFromPlayerData() {
    m_PlayerData = CScoreItem{};
    ClearLeaderboardData();
    // The tables have to be emptied before the refill further down, since the refill copies
    // whatever they still hold.
    if (CLocalScores* local = LocalScores()) local->ResetTables();
    // The boards come back as a first start builds them: the keys seeded, "best" refilled from
    // the (now empty) high-score table, the device rows reconciled with the keys.
    engine::Preferences* store = prefs();
    for (const CLeaderboardData& board : m_LeaderboardSettings.m_Leaderboards) {
        const std::string key = LeaderboardKey(board.m_Name);
        if (store && !store->hasKey(key)) store->setString(key, std::to_string(board.m_InitialScore));
    }
    // One save covers all the keys seeded in the loop.
    if (store) store->save();
    UpdateLeaderboardUsingLocalScores();
    ReconcileLeaderboards();
    SortLeaderboardData();
}

CLocalScores* CGameServices::LocalScores() const {
    if (CLocalScores* local = m_Components.m_LocalScoresComp.get()) return local;
    return nullptr;
}

// ---- player name ----------------------------------------------------------------------------------

void CGameServices::UpdateUserName(CScrollViewItem* scrollViewItem) {
    // The row is remembered before the entry opens, because the name comes back later, through
    // UpdateNameAfterEntry, with nothing to tell which row was pressed.
    m_ScrollViewItemToUpdate = scrollViewItem;
    m_UpdateNameFromLeaderboard = true;
    CMobileNameEntry* entry = m_UI.m_NameEntryComp.get();
    if (!entry) throw std::runtime_error("the game services have no name entry (m_UI.m_NameEntryComp)");
    entry->EnterText("");
}

void CGameServices::UpdateNameAfterEntry(std::string name) {
    // Names reach here as message arguments too, so they are cleaned here as well as where typed.
    const std::string cleaned = CleanPlayerName(name);
    // A refused name changes nothing: the stored name, the boards and the remembered row all stay.
    if (cleaned.empty()) {
        Util::Log(this, "[ PlayerName refused: empty once cleaned ]", &object(), Logging::_LogType::General);
        return;
    }
    Util::Log(this, "PlayerName: " + cleaned, &object(), Logging::_LogType::General);
    // New device rows take their name from this key, so it is stored as well as written into the
    // rows that exist now.
    if (CMetaData* data = CMetaData::Instance()) data->SetUserDataKeyValue(kPlayerNameKey, cleaned, true);
    for (CLeaderboardData& board : m_LeaderboardSettings.m_Leaderboards)
        if (CScoreItem* row = DeviceRow(board)) row->m_Name = cleaned;
    // The visible row may be gone by the time the name arrives. The reference is dropped after
    // use, so that a name entered from elsewhere later does not change this row.
    if (CScrollViewItem* row = m_ScrollViewItemToUpdate.get()) {
        row->ModifyItemText("title", cleaned);
        m_ScrollViewItemToUpdate = nullptr;
    }
}

CScrollViewItem* CGameServices::ScrollViewItemToUpdate() const { return m_ScrollViewItemToUpdate.get(); }
void CGameServices::ScrollViewItemToUpdate(CScrollViewItem* row) { m_ScrollViewItemToUpdate = row; }

// ---- leaderboards ---------------------------------------------------------------------------------

std::string CGameServices::LeaderboardKey(const std::string& name) { return Util::ToLower("gameservices.lb_" + name); }

// The week begins by local time and by the culture's first day: on a Wednesday, in a week that
// starts on Monday, it is that Monday. The result is converted to UTC so that it compares with
// m_UpdateOn.
std::int64_t CGameServices::WeekStartFileTime() {
    engine::Clock& clock = engine::Clock::current();
    const engine::CivilTime start = engine::Culture::current().weekStart(clock.localNow());
    return engine::fileTimeUtc(clock.localToUtc(start));
}

// The comparison heeds upper and lower case, although LeaderboardKey does not: "Best" and "best"
// are two boards with one key. Of boards with the same name the first is returned.
CLeaderboardData* CGameServices::FindLeaderboard(const std::string& name) {
    for (CLeaderboardData& board : m_LeaderboardSettings.m_Leaderboards)
        if (board.m_Name == name) return &board;
    return nullptr;
}

// The index is 0 both for the first board and for an unknown name, so callers have to test the
// pointer.
CLeaderboardData* CGameServices::FindLeaderboard(const std::string& name, int& index) {
    auto& boards = m_LeaderboardSettings.m_Leaderboards;
    for (std::size_t i = 0; i < boards.size(); ++i) {
        if (boards[i].m_Name == name) {
            index = static_cast<int>(i);
            return &boards[i];
        }
    }
    index = 0;
    return nullptr;
}

// With several boards of the same duration, the first in the list is returned.
CLeaderboardData* CGameServices::FindLeaderboardViaType(_LeaderboardDuration duration) {
    for (CLeaderboardData& board : m_LeaderboardSettings.m_Leaderboards)
        if (board.m_Duration == duration) return &board;
    return nullptr;
}

// The search goes on past a board of the right name that lacks the player, so a later board of the
// same name can still supply the row.
CScoreItem* CGameServices::FindScoreItem(const std::string& leaderboardName, const std::string& playerId) {
    for (CLeaderboardData& board : m_LeaderboardSettings.m_Leaderboards) {
        if (board.m_Name != leaderboardName) continue;
        for (CScoreItem& row : board.m_Data)
            if (row.m_PlayerId == playerId) return &row;
    }
    return nullptr;
}

// Returns the row that belongs to this device, or null. Rows refilled from the local table carry
// ids such as "0x0" instead. The pointer names a place in the vector, so adding rows or sorting
// can make it stale or leave it on another player's row.
CScoreItem* CGameServices::DeviceRow(CLeaderboardData& board) {
    for (CScoreItem& row : board.m_Data)
        if (row.m_PlayerId == m_DeviceId) return &row;
    return nullptr;
}

// Removes the rows but keeps the boards and their settings. Pointers from DeviceRow or
// FindScoreItem are invalid afterwards.
void CGameServices::ClearLeaderboardData() {
    for (CLeaderboardData& board : m_LeaderboardSettings.m_Leaderboards) board.m_Data.clear();
}

// The first argument is not used. Clearing empties all the boards, while the refill restores only
// "best".
void CGameServices::GetAppScores(const std::string&, bool clear) {
    if (clear) ClearLeaderboardData();
    if (LocalScores()) UpdateLeaderboardUsingLocalScores();
}

// Rebuilds the board "best" from the high-score table rather than merging, so rows from elsewhere,
// the device's own included, are lost until they are added again. The other boards are just
// sorted.
void CGameServices::UpdateLeaderboardUsingLocalScores() {
    CLeaderboardData* best = FindLeaderboard("best");
    CLocalScores* local = LocalScores();
    if (best && local) {
        best->m_Data.clear();
        // The smaller of the limit and the number of stored scores, so the index below stays
        // inside the table; a limit of 0 or less gives no rows.
        const int rows = std::min<int>(local->m_MaxScoresStored, static_cast<int>(local->m_HighScoreScores.size()));
        for (int i = 0; i < rows; ++i) {
            CScoreItem row;
            row.m_Name = "player";
            // The counter is written in decimal after the "0x": the eleventh row is "0x10".
            row.m_PlayerId = "0x" + std::to_string(i);
            // Both fields get the score, so the row ranks the same whether the board is weekly or
            // not.
            row.m_WeeklyScore = row.m_HighestScore = local->m_HighScoreScores[static_cast<std::size_t>(i)].m_Score;
            best->m_Data.push_back(row);
        }
    }
    SortLeaderboardData();
}

void CGameServices::AddDummyData(const std::string& name) {
    // The rows go to the board named, which is the board that was checked.
    CLeaderboardData* board = FindLeaderboard(name);
    if (!board) return;
    // An amount of 3 on the board "best" gives the ids "0x0" to "0x2" and the names
    // "player_best_1" to "player_best_3". An amount of 0 or less adds nothing.
    for (int i = 0; i < board->m_DummyDataAmount; ++i) {
        CScoreItem row;
        row.m_WeeklyScore = Util::GetNextRandom(300, 2500);
        row.m_HighestScore = Util::GetNextRandom(750, 5000);
        row.m_PlayerId = "0x" + std::to_string(i);
        row.m_Name = "player_" + name + "_" + std::to_string(i + 1);
        board->m_Data.push_back(row);
    }
}

void CGameServices::SortLeaderboardData() {
    for (CLeaderboardData& board : m_LeaderboardSettings.m_Leaderboards) board.Sort(board.m_Ordering, board.m_Duration);
}

// Records a score for this device on one board: it raises the device's row or adds one, keeps the
// best value under the board's key, and sorts. A name without a board throws before anything is
// changed.
void CGameServices::UpdateLeaderboardData(const std::string& leaderboardName, std::int64_t score) {
    CLeaderboardData* board = FindLeaderboard(leaderboardName);
    if (!board) throw std::runtime_error("no leaderboard named " + leaderboardName);
    Util::Log(this, "[ UpdateLeaderboardData ( " + leaderboardName + " ) ]", &object(), Logging::_LogType::GameServices);
    const bool infinite = board->m_Duration == _LeaderboardDuration::Infinite;
    const bool weekly = board->m_Duration == _LeaderboardDuration::Weekly;
    bool raised = false;
    // Only a higher score counts, and only in the field that the board's duration uses. On an
    // Infinite board holding 800, a score of 750 changes nothing and 900 replaces it.
    if (CScoreItem* row = DeviceRow(*board)) {
        if (infinite && score > row->m_HighestScore) {
            row->m_HighestScore = score;
            raised = true;
        } else if (weekly && score > row->m_WeeklyScore) {
            row->m_WeeklyScore = score;
            raised = true;
        }
    } else if (!(weekly && !m_PlayerData.m_UpdateOn.empty() && fileTimeOf(m_PlayerData.m_UpdateOn) != 0 &&
                 fileTimeOf(m_PlayerData.m_UpdateOn) < WeekStartFileTime())) {
        // Reached unless the board is weekly and m_UpdateOn holds a readable time from before this
        // week began. An empty or unreadable time does not hold the row back.
        CScoreItem row;
        engine::Preferences* store = prefs();
        row.m_Name = store ? store->getString(kPlayerNameKey, "") : std::string();
        if (infinite) row.m_HighestScore = score;
        if (weekly) row.m_WeeklyScore = score;
        row.m_PlayerId = m_DeviceId;
        board->m_Data.push_back(row);
        // A row on a board of another duration holds no score, so nothing is stored for it.
        raised = infinite || weekly;
    }
    // The device's own value is kept under the board's key whenever it rises, so the next start
    // rebuilds the board with it.
    if (raised && board->m_Ordering != _LeaderboardOrdering::LowestToHighest) {
        // Boards ordered LowestToHighest are left out because the test below keeps the greater
        // value, which is not the better one there.
        const std::string key = LeaderboardKey(leaderboardName);
        std::optional<std::int64_t> stored;
        try {
            stored = readKey(key);
        } catch (const std::exception&) {
            stored.reset();  // a key of another form is replaced
        }
        // The key can hold more than the new row. With 1200 stored and a score of 900 for a board
        // without a device row, the row gets 900 and the key stays at 1200.
        if (!stored || score > *stored) writeKey(key, score);
    }
    // The sort covers all boards and moves rows, so callers must not go on using row pointers they
    // took before this method.
    SortLeaderboardData();
}

// Takes a finished game's score into m_PlayerData and the stored keys. The two unnamed flags are
// not used, and a score of 0 or less changes neither. The weekly part and the all-time part are
// judged separately.
void CGameServices::PostScore(std::int64_t score, bool, bool, const std::string& leaderboardName) {
    // Worked out before the blocks below, since the first of them sets m_UpdateOn to now and would
    // make the old week look current. An empty m_UpdateOn reads as 0 and so counts as stale.
    const bool staleWeek = fileTimeOf(m_PlayerData.m_UpdateOn) < WeekStartFileTime();
    // With a weekly score of 500 from last week, 300 is accepted as the first score of the new
    // week; within the same week it is refused.
    if (score > 0 && (score > m_PlayerData.m_WeeklyScore || staleWeek)) {
        writeKey("gameservices.lb_weekly", score);
        m_PlayerData.m_UpdateOn = nowFileTime();
        m_PlayerData.m_WeeklyScore = score;
    }
    if (score > 0 && score > m_PlayerData.m_HighestScore) {
        // The same key that LeaderboardKey makes from "best". When that is also the board passed
        // on below, UpdateLeaderboardData finds the score stored already and does not write it
        // again.
        writeKey("gameservices.lb_best", score);
        m_PlayerData.m_UpdateOn = nowFileTime();
        m_PlayerData.m_HighestScore = score;
        // A name without a board throws here, after the keys and m_PlayerData have been updated.
        UpdateLeaderboardData(leaderboardName, score);
    }
    // Ends the request that UpdateUserName began.
    m_UpdateNameFromLeaderboard = false;
}

// Sets the device's weekly score on every board rather than raising it, so a lower score replaces
// a higher one. The duration, m_HighestScore and the stored keys are left out of it.
void CGameServices::UpdateAllLeaderboards(std::int64_t score) {
    for (CLeaderboardData& board : m_LeaderboardSettings.m_Leaderboards) {
        if (CScoreItem* row = DeviceRow(board)) {
            row->m_WeeklyScore = score;
        } else {
            CScoreItem added;
            engine::Preferences* store = prefs();
            added.m_Name = store ? store->getString(kPlayerNameKey, "") : std::string();
            added.m_WeeklyScore = score;
            added.m_PlayerId = m_DeviceId;
            board.m_Data.push_back(added);
        }
    }
    SortLeaderboardData();
}

// Gives each board that has no key its initial score, so that the later reconciling finds a number
// to compare with. Keys that exist are not touched. The messages go out after the seeding, so
// listeners can already read the keys.
void CGameServices::CheckAndModifyPlayerPrefs() {
    engine::Preferences* store = prefs();
    for (const CLeaderboardData& board : m_LeaderboardSettings.m_Leaderboards) {
        const std::string key = LeaderboardKey(board.m_Name);
        if (store && !store->hasKey(key)) {
            store->setString(key, std::to_string(board.m_InitialScore));
            store->save();
        }
    }
    Util::ProcessMessages(m_OnInitialisedMessages, this);
}

void CGameServices::ReconcileLeaderboards() {
    // Boards are reconciled one by one: a key of another form is logged and its board skipped, so
    // one damaged value cannot hold the others back.
    for (std::size_t i = 0; i < m_LeaderboardSettings.m_Leaderboards.size(); ++i) {
        CLeaderboardData& board = m_LeaderboardSettings.m_Leaderboards[i];
        // Disabled boards and boards that are not Global keep their rows and keys untouched.
        if (!board.m_Enabled || board.m_Type != _LeaderboardType::Global) continue;
        const std::string name = board.m_Name;
        try {
            const std::optional<std::int64_t> key = readKey(LeaderboardKey(name));
            CScoreItem* row = DeviceRow(board);
            if (!row) {
                Util::Log(this, "[ No Player Score Data Found Within Leaderboard '" + name + "' ]", &object(),
                          Logging::_LogType::GameServices);
                // Brings the device's row back on an Infinite board: a stored "1200" gives a row
                // with 1200, and a missing key gives one with 0. Weekly boards get no row here,
                // nor does the board named "facebook".
                if (board.m_Duration == _LeaderboardDuration::Infinite && name != "facebook")
                    UpdateLeaderboardData(name, key.value_or(0));
                continue;
            }
            // Without a stored value there is nothing to compare the row with, and the row stays
            // as it is.
            if (!key) continue;
            const bool weekly = board.m_Duration == _LeaderboardDuration::Weekly;
            const bool infinite = board.m_Duration == _LeaderboardDuration::Infinite;
            if (board.m_Ordering == _LeaderboardOrdering::HighestToLowest && (weekly || infinite)) {
                // Refers to the field this board is ranked by, so both directions below work on
                // the same value.
                std::int64_t& value = weekly ? row->m_WeeklyScore : row->m_HighestScore;
                // The greater of the two wins and is copied to the other side. Key 1200 and row
                // 900 give a row of 1200; key 1200 and row 1500 give a key of 1500; equal values
                // change nothing.
                if (*key > value) {
                    // Written before PostScore is called, since that call can add and sort rows,
                    // after which this reference may belong to another row.
                    value = *key;
                    PostScore(*key, false, true, "best");
                } else if (value > *key) {
                    writeKey(LeaderboardKey(name), value);
                }
            } else if (board.m_Ordering == _LeaderboardOrdering::LowestToHighest && weekly) {
                // Here the smaller value wins: key 40 and row 55 give a row of 40, while key 40
                // and row 30 give a key of 30.
                if (*key < row->m_WeeklyScore) {
                    row->m_WeeklyScore = *key;
                    PostScore(row->m_WeeklyScore, false, true, "best");
                } else if (row->m_WeeklyScore < *key) {
                    writeKey(LeaderboardKey(name), row->m_WeeklyScore);
                }
            }
        } catch (const std::exception& e) {
            Util::Log(this, "[ Leaderboard '" + name + "' skipped: " + e.what() + " ]", &object(),
                      Logging::_LogType::GameServices);
        }
    }
}

// ---- ranking texts and queries --------------------------------------------------------------------

std::string CGameServices::GetSuffixViaRanking(std::int64_t ranking) {
    if (ranking <= 0) return "th";
    // The last two digits are looked at first because 11, 12 and 13 break the rule of the last
    // digit: 111 gives "th", while 121 goes on to the switch and gives "st".
    const std::int64_t lastTwo = ranking % 100;
    if (lastTwo >= 11 && lastTwo <= 13) return "th";
    switch (ranking % 10) {
        case 1: return "st";
        case 2: return "nd";
        case 3: return "rd";
        default: return "th";
    }
}

// A positive override wins over the row's own ranking: a row ranked 22 gives "22nd", and with an
// override of 3 the result is "3rd".
std::string CGameServices::GetRankingWithSuffix(const std::string& leaderboardName, std::int64_t rankingOverride) {
    std::int64_t rank = 0;
    if (CLeaderboardData* board = FindLeaderboard(leaderboardName)) {
        // The dash means that the board exists but the device is not on it and no override was
        // given. An unknown board goes on with rank 0 instead.
        if (CScoreItem* row = DeviceRow(*board)) rank = row->m_Ranking;
        else if (rankingOverride <= 0) return "-";
    }
    if (rankingOverride > 0) rank = rankingOverride;
    // Covers an unknown board without an override and a row that has not been ranked yet.
    if (rank <= 0) return "9999th";
    return std::to_string(rank) + GetSuffixViaRanking(rank);
}

// The result 0 has several meanings: no such board, no row for this device, a duration that is
// neither Infinite nor Weekly, or a real score of 0.
std::int64_t CGameServices::FindPlayerBestScore(const std::string& name) {
    CLeaderboardData* board = FindLeaderboard(name);
    if (!board) return 0;
    CScoreItem* row = DeviceRow(*board);
    if (!row) return 0;
    if (board->m_Duration == _LeaderboardDuration::Infinite) return row->m_HighestScore;
    if (board->m_Duration == _LeaderboardDuration::Weekly) return row->m_WeeklyScore;
    return 0;
}

// Returns the ranking written by the last sort, so it lags behind if rows were changed since. The
// value 999 stands for an unknown board or a missing row.
std::int64_t CGameServices::FindBestRanking(const std::string& name) {
    CLeaderboardData* board = FindLeaderboard(name);
    CScoreItem* row = board ? DeviceRow(*board) : nullptr;
    return row ? row->m_Ranking : 999;
}

// Returns a position counted from 0, unlike the overload that takes a name. The rows have to be
// sorted from high to low: with 900, 700, 500 a score of 700 gives 1. A score below all the rows
// gives 999.
int CGameServices::FindCurrentRanking(CLeaderboardData* leaderboard, std::int64_t score) {
    if (!leaderboard) return 999;
    const auto d = leaderboard->m_Duration;
    if (d != _LeaderboardDuration::Infinite && d != _LeaderboardDuration::Weekly) return 999;
    for (std::size_t i = 0; i < leaderboard->m_Data.size(); ++i)
        if (score >= leaderboard->RankedValue(leaderboard->m_Data[i])) return static_cast<int>(i);
    return 999;
}

int CGameServices::FindCurrentRanking(const std::string& name, std::int64_t score, bool rebuild) {
    CLeaderboardData* board = FindLeaderboard(name);
    if (!board) {
        Util::Log(this, "[ (Ranking) Error Finding Leaderboard ]", &object(), Logging::_LogType::General);
        return 9999;
    }
    if (rebuild) {
        // Counts the rows with a greater weekly score, so it needs no sorted board: 900, 700, 500
        // with a score of 700 gives 1 + 1 = 2.
        return 1 + static_cast<int>(std::count_if(board->m_Data.begin(), board->m_Data.end(),
                                                  [&](const CScoreItem& r) { return r.m_WeeklyScore > score; }));
    }
    // Relies on rows sorted from high to low and counts from 1. With 900, 700, 500 a score of 700
    // gives 2, and a score of 100 passes every row and gives 4, the place behind the last.
    const auto d = board->m_Duration;
    if (d == _LeaderboardDuration::Infinite || d == _LeaderboardDuration::Weekly)
        for (std::size_t i = 0; i < board->m_Data.size(); ++i)
            if (score >= board->RankedValue(board->m_Data[i])) return static_cast<int>(i) + 1;
    return static_cast<int>(board->m_Data.size()) + 1;
}

// The ranking is used as an index from 0 and pulled into range: with three rows, 10 reads the last
// row and -5 the first. The m_HighestScore is returned on weekly boards too, and -1 tells that
// there is no board or no row.
std::int64_t CGameServices::GetScoreFromRanking(const std::string& name, int ranking) {
    CLeaderboardData* board = FindLeaderboard(name);
    if (!board || board->m_Data.empty()) return -1;
    const int last = static_cast<int>(board->m_Data.size()) - 1;
    return board->m_Data[static_cast<std::size_t>(std::clamp(ranking, 0, last))].m_HighestScore;
}

bool CGameServices::IsPlayerInLeaderboard(const std::string& name) {
    CLeaderboardData* board = FindLeaderboard(name);
    return board && DeviceRow(*board);
}

// The front row is the best one only after a sort. An empty board throws, because front() on an
// empty vector is undefined.
bool CGameServices::AreWeBestInLeaderboard(CLeaderboardData& leaderboard) {
    if (leaderboard.m_Data.empty()) throw std::runtime_error("leaderboard " + leaderboard.m_Name + " has no rows");
    return leaderboard.m_Data.front().m_PlayerId == m_DeviceId;
}

// Goes through all the rows instead of taking the first, so it also works for boards sorted from
// low to high. It starts from 0, so a board with only negative values reports 0.
std::int64_t CGameServices::GetHighestValueFromLeaderboard(const std::string& name) {
    CLeaderboardData* board = FindLeaderboard(name);
    if (!board) return 0;
    const auto d = board->m_Duration;
    if (d != _LeaderboardDuration::Infinite && d != _LeaderboardDuration::Weekly) return 0;
    std::int64_t best = 0;
    for (const CScoreItem& row : board->m_Data) best = std::max(best, board->RankedValue(row));
    return best;
}

// Boards of a duration other than Infinite or Weekly add 0, so the result is never below 0.
std::int64_t CGameServices::GetTotalHighestScore() {
    std::int64_t best = 0;
    for (const CLeaderboardData& board : m_LeaderboardSettings.m_Leaderboards)
        best = std::max(best, GetHighestValueFromLeaderboard(board.m_Name));
    return best;
}

// Compares with m_WeeklyScore whatever the board's duration. An equal score is not allowed, and a
// device without a row may post any score.
bool CGameServices::IsScoreAllowed(CLeaderboardData& leaderboard, std::int64_t score) {
    CScoreItem* row = DeviceRow(leaderboard);
    return !row || row->m_WeeklyScore < score;
}

// An unknown board allows nothing, in contrast to a known board on which the device has no row.
bool CGameServices::IsHighscoreAllowed(const std::string& name, std::int64_t value) {
    CLeaderboardData* board = FindLeaderboard(name);
    return board && IsScoreAllowed(*board, value);
}

}  // namespace GameServices

// The registered names do not follow the C++ nesting: CScoreItem lies directly in the namespace
// GameServices but is registered under "CGameServices.". Code that looks a type up by name needs
// the string given here.
ENGINE_RECORD_NAMED(GameServices::CNotification, "CGameServices.CNotification")
ENGINE_RECORD_NAMED(GameServices::CAchievementData, "CGameServices.CAchievementData")
ENGINE_RECORD_NAMED(GameServices::CScoreItem, "CGameServices.CScoreItem")
ENGINE_RECORD_NAMED(GameServices::CLeaderboardData, "CGameServices.CLeaderboardData")
ENGINE_RECORD_NAMED(GameServices::CGameServices::CUI, "CGameServices.CUI")
ENGINE_RECORD_NAMED(GameServices::CGameServices::CComponents, "CGameServices.CComponents")
ENGINE_RECORD_NAMED(GameServices::CGameServices::CInternetSettings, "CGameServices.CInternetSettings")
ENGINE_RECORD_NAMED(GameServices::CGameServices::CDatabaseSettings::CDataTable,
                    "CGameServices.CDatabaseSettings.CDataTable")
ENGINE_RECORD_NAMED(GameServices::CGameServices::CDatabaseSettings, "CGameServices.CDatabaseSettings")
ENGINE_RECORD_NAMED(GameServices::CGameServices::CNotifications, "CGameServices.CNotifications")
ENGINE_RECORD_NAMED(GameServices::CGameServices::CAchievements, "CGameServices.CAchievements")
ENGINE_RECORD_NAMED(GameServices::CGameServices::CLeaderboardSettings, "CGameServices.CLeaderboardSettings")
ENGINE_COMPONENT_NAMED(GameServices::CGameServices, void, "GameServices.CGameServices")
