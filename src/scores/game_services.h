#pragma once
// GameServices::CGameServices: the game-services manager. It owns the leaderboards (rebuilt on the
// device at every start from the local high-score table and a few player preferences), the
// achievement and banner lists the data file fills, and a per-physics-step state machine that
// prepares them after start-up: one state per step, from CheckAndModifyPlayerPrefs to Idle. It
// tracks whether the device counts as online through the platform's reachability, polled every
// m_TimeOutCheck seconds of step time.
//
// The empty placeholder of the same name in the global namespace is another class; this one is
// registered as "GameServices.CGameServices".
#include "core/bases.h"
#include "core/messages.h"
#include "engine/culture.h"
#include "engine/object.h"
#include "engine/registry.h"
#include "scores/game_services_data.h"

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

class CFadeGraphicsArray;
class CGenericClickList;
class CScrollViewer;
class CScrollViewItem;

namespace GameServices {

class CLocalScores;
class CAchievementBannerComp;
class CAchievementComp;
class CNotificationBannerComp;
class CLeaderboardComp;
class CMobileNameEntry;

class CGameServices : public CSingleton<CGameServices> {
public:
    enum class _State {
        SigningIn = 0, Initialising = 1, ProcessInitialiseMessages = 2, GetPlayerData = 3, WaitingForPlayerData = 4,
        GetAppScores = 5, WaitingForAppScores = 6, Idle = 7, DisplayingLeaderboard = 8, DisplayingAchievements = 9,
        DisplayingStats = 10, DisplayingInvite = 11, DisplayingGifts = 12, BuildLeaderboardItems = 13,
        BuildDummyData = 14, BuildLeaderboardFromSocialToggle = 15, ProcessProfileImages = 16,
        FadeToSocialLeaderboard = 17, FadeToWorldLeaderbooard = 18, CheckAndModifyPlayerPrefs = 19,
        EnteringName = 20, Fail = 21, CheckForMatchData = 22, WaitForFriendData = 23, PopulateTurnbasedData = 24,
        LoadSecondaryLeaderboard = 25, None = 99
    };

    struct CUI {
        engine::Ref<CFadeGraphicsArray> m_CommonUIFadeComp;
        engine::Ref<engine::SceneObject> m_ScoreDisabledLabel;
        engine::Ref<engine::SceneObject> m_NetworkIcon;
        engine::Ref<CMobileNameEntry> m_NameEntryComp;
        static void describe(engine::ClassInfo& info);
    };
    struct CComponents {
        engine::Ref<CMobileNameEntry> m_NameEntry;  // held for the scene; m_UI's is the one used
        engine::Ref<CLocalScores> m_LocalScoresComp;
        static void describe(engine::ClassInfo& info);
    };
    struct CInternetSettings {
        bool m_LocalLeaderboardOnly = false;
        bool m_CheckConnection = true;
        bool m_DoWeHaveInternet = false;
        float m_TimeOutCheck = 5.0f;
        static void describe(engine::ClassInfo& info);
    };
    struct CDatabaseSettings {
        struct CDataTable {
            std::string m_Column;
            std::string m_InitialValue;
            static void describe(engine::ClassInfo& info);
        };
        std::vector<CDataTable> m_ExtraDatabaseColumns;
        static void describe(engine::ClassInfo& info);
    };
    // The banner notifications the data file lists, and the queue of those raised. The queue is
    // drained one banner at a time: slide in for a second, stay the entry's display time, slide
    // out for a second.
    struct CNotifications {
        enum class _State { Off = 0, Show = 1, AnimatingOn = 2, Visible = 3, AnimatingOff = 4 };
        float m_DisplayTime = 3.0f;
        engine::Ref<CNotificationBannerComp> m_BannerComp;
        std::vector<CNotification> m_Data;
        std::deque<CNotification> m_Buffer;
        _State m_State = _State::Off;
        float m_InternalTimer = 0;
        static void describe(engine::ClassInfo& info);

        std::deque<CNotification>& Buffer() { return m_Buffer; }
        _State State() const { return m_State; }
        void State(_State state) { m_State = state; }
        // One physics step of the banner queue.
        void Step(float dt);
    };
    // Unlocks count progress towards each achievement; the counts live in one preference string
    // (one digit per achievement, in list order) under the device's key.
    struct CAchievements {
        enum class _State { CheckPlayerPrefs = 0, Off = 1, AnimatingOn = 2, Visible = 3, AnimatingOff = 4, CompletedDialog = 5 };
        bool m_Enabled = true;
        bool m_ShowBannerIcon = true;
        bool m_AllowLocalAchievements = false;
        float m_DisplayTime = 3.0f;
        engine::Ref<CAchievementComp> m_AchievementComp;
        engine::Ref<CScrollViewer> m_ScrollViewer;
        engine::Ref<CAchievementBannerComp> m_BannerComp;
        std::vector<CAchievementData> m_Data;
        MessageList m_OnAchievementCompletedMessages;
        float m_InternalTimer = 0;
        _State m_State = _State::CheckPlayerPrefs;
        int m_TotalVisibleAchievements = 0;
        int m_TotalVisibleScore = 0;
        std::deque<std::string> m_Buffer;  // ids waiting to be unlocked
        static void describe(engine::ClassInfo& info);

        int TotalVisibleAchievements() const { return m_TotalVisibleAchievements; }
        int TotalVisibleScore() const { return m_TotalVisibleScore; }
        // The first enabled achievement with the id, or null.
        CAchievementData* GetDataFromId(const std::string& id);
        void AddToBuffer(const std::string& id) { m_Buffer.push_back(id); }
        void Unlock(CGameServices& owner, const std::string& id);
        // Writes every count into the progress string and saves.
        void UpdatePlayerPrefs(CGameServices& owner);
        // Reads the progress string (creating it when missing); a damaged string is rewritten.
        void CheckAndCreatePlayerPrefs(CGameServices& owner);
        std::string ProgressKey(const CGameServices& owner) const;
        std::string ProgressText() const;
        // The counts of a progress string into the list, one digit per place; false when a place
        // held something else than a digit (that count reads as 0).
        static bool ReadProgress(const std::string& text, std::vector<CAchievementData>& data);
        // Whether every prerequisite that names an enabled achievement is completed.
        bool PrerequisitesHold(const CAchievementData& data);
        // One physics step of the unlock queue.
        void Step(CGameServices& owner, float dt);
    };
    struct CLeaderboardSettings {
        bool m_AllowZeroScores = false;
        bool m_CheckAndModifyRanking = false;
        bool m_ShowPlayerIcon = false;
        bool m_DebugAlwaysSave = false;
        std::string m_RequiredLeaderboard = "weekly";
        std::string m_JsonImportFile;
        engine::Ref<engine::SceneObject> m_FadeOverlay;
        std::string m_ProfileImageTexture;  // held for the scene
        engine::Ref<CLeaderboardComp> m_LeaderboardComp;
        engine::Ref<CScrollViewer> m_ScrollViewer;
        engine::Ref<CGenericClickList> m_ClickList;
        MessageList m_OnLeaderboardLoadedMessages;
        MessageList m_OnPostedScoreSuccessfulMessages;
        MessageList m_OnResetScoreMessages;
        std::vector<CLeaderboardData> m_Leaderboards;
        static void describe(engine::ClassInfo& info);
    };

    bool m_InitBackendOnStart = false;
    bool m_Enable = true;
    bool m_LogOutOnFail = true;
    bool m_EncodeDatabase = true;
    bool m_EnterNameEnabled = true;
    std::string m_XmlDataFile;  // resource path of the data file
    std::string m_DebugAchievementUnlock;
    _State m_CurrentState = _State::CheckAndModifyPlayerPrefs;
    CUI m_UI;
    CComponents m_Components;
    CInternetSettings m_InternetSettings;
    CDatabaseSettings m_Database;
    CNotifications m_Notifications;
    CLeaderboardSettings m_LeaderboardSettings;
    CAchievements m_Achievements;
    MessageList m_OnInitialisedMessages;
    MessageList m_OnFailedInitialiseMessages;
    MessageList m_OnNetworkFailedMessages;
    MessageList m_OnSucessfulLoginMessages;
    MessageList m_OnDataLoadedMessages;
    MessageList m_OnOpenMessages;
    MessageList m_OnCloseMessages;
    MessageList m_OnAppFocusMessages;
    MessageList m_OnOutdatedVersionMessages;

    static void describe(engine::ClassInfo& info);
    static constexpr const char* kVersionKey = "versionupdate";
    static constexpr const char* kPlayerNameKey = "playernameValue";

    // ---- engine steps
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnApplicationFocus(bool focused) override;

    // ---- start-up control and placeholders (message targets)
    void StartGameServicesLogin(std::string);
    void ForceInitialise();
    void ConnectWithoutFacebook(std::string);
    void ConnectViaFacebook(std::string);
    void StorePushId(std::string id) { m_PushId = std::move(id); }
    void CheckApplicationVersion();
    void FirebaseCheckAppVersionSettings();
    void InitializeFirebase();
    // Reads the data file (m_XmlDataFile) into the lists; an error leaves them as they were.
    void Import();
    // Fades off what is open and returns to Idle (the object is not read).
    void Close(engine::SceneObject*);
    void CloseTarget() { Close(nullptr); }
    bool IsDialogVisible() const;
    bool IsInviteAllowed() const { return false; }
    bool isFirebaseInitialised() const { return false; }
    void GetGameData() {}
    void CheckAndForceScoreUpdate() {}
    void WriteUserData(const std::string&, const std::string&) {}
    void CheckAndForceScores(std::int64_t, std::int64_t, bool) {}
    void ProcessProfileImages() {}
    void SaveFacebookId() {}
    void SaveAchievementData(const std::string&) {}
    void FirebaseUpdateDatabaseColumns(std::int64_t, bool) {}
    void CopyUserPictureToTexture() {}

    // ---- developer player-data export (scores/player_data_export.cpp)
    // One block of the database export text: the text between two "}", cut into its "," items.
    struct CImportBlockData {
        std::string m_IncomingBlock;
        std::string m_OutgoingBlock;
        std::vector<std::string> m_Items;
    };
    // Converts the export text m_LeaderboardSettings.m_JsonImportFile (a resource path, else a file
    // path) into "exported_playerdata" in the data folder; logs what it wrote or why it wrote nothing.
    void ImportBack4App();
    // The value of the first item whose key is exactly `key`, quotes removed and trimmed; false
    // (and the default) when no item has it.
    static bool RetrieveKeyData(const CImportBlockData& block, const std::string& key, std::string& value,
                                const std::string& defaultValue);
    // The first item with the key, from character `offset` on, with ",", quotes and line feeds
    // removed. Throws std::out_of_range when that item is shorter than the offset.
    static bool RetrieveKeyData(const CImportBlockData& block, const std::string& key, std::string& value,
                                const std::string& defaultValue, std::size_t offset);
    // The player's own data goes: the device's rows, its best and weekly values, and the boards are
    // rebuilt as at start-up from the (cleared) local tables and freshly seeded keys.
    void DeletePlayerFromPlayerData();

    // ---- achievements and banners (message targets first)
    void UnlockAchievement(std::string id);
    // "1" as the first field also resets the stored counts; the second field may be left out.
    void ClearAchievements(std::string arguments);
    void DisplayNotification(std::string notificationId);
    // "seconds,title,text"; the seconds in the player's number format.
    void DisplayNotificationFromInspector(std::string arguments);
    void DisplayNotification(float displaytime, const std::string& title, const std::string& notification);
    bool AchievementCompleted(const std::string& id) const;
    bool AllAchievementsUnlocked() const;
    int HowManyAchievementsUnlocked() const;
    // The achievements list: one row per enabled, listed achievement whose prerequisites hold.
    void BuildAchievementItems();

    // ---- panels (message targets first)
    // Each opener acts from Idle (sending m_OnOpenMessages first) or from another panel (which
    // fades off); from any other state, its own included, it does nothing.
    void DisplayLeaderboard();
    void DisplayAchievements();
    void DisplayStats();
    // Sent when a panel has faded in: switches the list viewers for the panel m_NextState names.
    void DisplayScrollView();
    // "name[,...]": asks for the leaderboard of that name (ignoring case) on the next swap.
    void ShowLeaderboard(std::string arguments);
    void SwapLeaderboards();
    // true: the shared frame's object on and faded on; false: faded off.
    void ShowCommonUI(bool value);
    // The leaderboard list: the selected board's rows up to its m_MaxItems; only the device's row
    // carries the edit-name button, which joins m_ClickList.
    void BuildLeaderboardItems(float duration = 0);

    // ---- player name
    // Remembers the list row and opens the name entry.
    void UpdateUserName(CScrollViewItem* scrollViewItem);
    // The (cleaned) name into the user data, the device's row of every board and the remembered
    // list row; an empty name changes nothing.
    void UpdateNameAfterEntry(std::string name);
    CScrollViewItem* ScrollViewItemToUpdate() const;
    void ScrollViewItemToUpdate(CScrollViewItem* row);
    int HowManyAchivements() const { return static_cast<int>(m_Achievements.m_Data.size()); }

    // ---- leaderboards
    CLeaderboardData* FindLeaderboard(const std::string& name);
    CLeaderboardData* FindLeaderboard(const std::string& name, int& index);
    CLeaderboardData* FindLeaderboardViaType(_LeaderboardDuration duration);
    CScoreItem* FindScoreItem(const std::string& leaderboardName, const std::string& playerId);
    CScoreItem* DeviceRow(CLeaderboardData& board);
    void ClearLeaderboardData();
    void GetAppScores(const std::string& header, bool clear);
    void UpdateLeaderboardUsingLocalScores();
    void AddDummyData(const std::string& name);
    void SortLeaderboardData();
    // Throws std::runtime_error when no leaderboard has the name.
    void UpdateLeaderboardData(const std::string& leaderboardName, std::int64_t score);
    void PostScore(std::int64_t score, bool forceFromLeaderboard, bool initialUpdate, const std::string& leaderboardName);
    void UpdateAllLeaderboards(std::int64_t score);
    // Seeds each leaderboard's key with its initial score when missing, then sends
    // m_OnInitialisedMessages.
    void CheckAndModifyPlayerPrefs();
    // The reconciliation of the device rows with the stored keys (the ProcessProfileImages state).
    void ReconcileLeaderboards();
    std::string GetRankingWithSuffix(const std::string& leaderboardName, std::int64_t rankingOverride);
    static std::string GetSuffixViaRanking(std::int64_t ranking);
    std::int64_t FindPlayerBestScore(const std::string& name);
    std::int64_t FindBestRanking(const std::string& name);
    int FindCurrentRanking(CLeaderboardData* leaderboard, std::int64_t score);
    int FindCurrentRanking(const std::string& name, std::int64_t score, bool rebuild);
    std::int64_t GetScoreFromRanking(const std::string& name, int ranking);
    bool IsPlayerInLeaderboard(const std::string& name);
    bool AreWeBestInLeaderboard(CLeaderboardData& leaderboard);
    std::int64_t GetHighestValueFromLeaderboard(const std::string& name);
    std::int64_t GetTotalHighestScore();
    bool IsHighscoreAllowed(const std::string& name, std::int64_t value);
    bool IsScoreAllowed(CLeaderboardData& leaderboard, std::int64_t score);
    static int GetIso8601WeekOfYear(const engine::CivilTime& date) { return engine::isoWeekOfYear(date); }
    // This week's start (the culture's first day of the week, local midnight) as a UTC file time.
    static std::int64_t WeekStartFileTime();
    static std::string LeaderboardKey(const std::string& name);

    // ---- properties
    const std::string& GamerId() const { return m_GamerId; }
    const std::string& DeviceId() const { return m_DeviceId; }
    float ApplicationVersion() const { return m_ApplicationVersion; }
    int MostRecentAppVersion() const { return m_MostRecentAppVersion; }
    int SelectedLeaderboardId() const { return m_SelectedLeaderboardId; }
    bool DataLoaded() const { return m_OnDataLoadedMessagesProcessed; }
    CScoreItem& PlayerData() { return m_PlayerData; }
    bool UpdateNameFromLeaderboard() const { return m_UpdateNameFromLeaderboard; }
    void UpdateNameFromLeaderboard(bool value) { m_UpdateNameFromLeaderboard = value; }
    _State NextState() const { return m_NextState; }
    void NextState(_State state) { m_NextState = state; }
    _State CurrentState() const { return m_CurrentState; }

    // The device identifier as logs show it: its first four characters, the rest masked.
    static std::string MaskedId(const std::string& id);

private:
    void SetState(_State state);
    void StepState();
    void CheckInternetConnection();
    bool IsLatestVersion();
    CLocalScores* LocalScores() const;
    void FadePanel(_State panel, const char* fade);
    void SwitchViewers(bool leaderboard, bool achievements);

    std::string m_GamerId;
    std::string m_DeviceId;
    float m_ApplicationVersion = 0;
    int m_MostRecentAppVersion = 0;
    int m_SelectedLeaderboardId = 0;
    bool m_ForceInitialise = false;
    bool m_OnDataLoadedMessagesProcessed = false;
    bool m_UpdateVersionDialogCheck = false;
    float m_TempTimer = 0.5f;
    bool m_TempTimerDone = false;  // the one-time work of Idle has run
    std::string m_PushId;
    _State m_NextState = _State::None;
    bool m_UpdateNameFromLeaderboard = false;
    bool m_AllowGameservicesCheck = false;
    bool m_ProcessedFailedMessages = false;
    CScoreItem m_PlayerData;
    engine::Ref<CScrollViewItem> m_ScrollViewItemToUpdate;
    bool m_ProbeRunning = false;
    float m_ProbeTimer = 0;
    _State m_FailedState = _State::None;  // the state whose step failed last (logged once)
};

}  // namespace GameServices

ENGINE_ENUM(GameServices::CGameServices::_State, {"SigningIn", 0}, {"Initialising", 1},
            {"ProcessInitialiseMessages", 2}, {"GetPlayerData", 3}, {"WaitingForPlayerData", 4}, {"GetAppScores", 5},
            {"WaitingForAppScores", 6}, {"Idle", 7}, {"DisplayingLeaderboard", 8}, {"DisplayingAchievements", 9},
            {"DisplayingStats", 10}, {"DisplayingInvite", 11}, {"DisplayingGifts", 12}, {"BuildLeaderboardItems", 13},
            {"BuildDummyData", 14}, {"BuildLeaderboardFromSocialToggle", 15}, {"ProcessProfileImages", 16},
            {"FadeToSocialLeaderboard", 17}, {"FadeToWorldLeaderbooard", 18}, {"CheckAndModifyPlayerPrefs", 19},
            {"EnteringName", 20}, {"Fail", 21}, {"CheckForMatchData", 22}, {"WaitForFriendData", 23},
            {"PopulateTurnbasedData", 24}, {"LoadSecondaryLeaderboard", 25}, {"None", 99})
ENGINE_ENUM(GameServices::CGameServices::CAchievements::_State, {"CheckPlayerPrefs", 0}, {"Off", 1},
            {"AnimatingOn", 2}, {"Visible", 3}, {"AnimatingOff", 4}, {"CompletedDialog", 5})
ENGINE_ENUM(GameServices::CGameServices::CNotifications::_State, {"Off", 0}, {"Show", 1}, {"AnimatingOn", 2},
            {"Visible", 3}, {"AnimatingOff", 4})
