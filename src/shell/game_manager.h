#pragma once
// CGameManager: the hub of the card-game screens. The screens find each other through it: the HUD,
// the title, the in-game shell, the card dispatcher, the settings dialogs, the sound check, the
// redeal pacing and the seven click lists that gate input. It keeps a coarse application state
// (informative: only the hub branches on it), makes the tables and settings screens load their
// stored values on its first physics step, and offers the message targets scene wiring calls.
#include "core/bases.h"
#include "core/messages.h"
#include "engine/object.h"
#include "engine/registry.h"

#include <string>

class CMetaData;
class CHUD;
class CTitle;
class CMain;
class CCardManager;
class CGenericClickList;

class CGameManager : public CSingleton<CGameManager> {
public:
    enum class _State {
        Initialising = 0,
        Title = 1,
        InGame = 2,
        Paused = 3,
        GameOver = 4,
        Settings = 5,
        PreCount = 6,
        CompleteGameOver = 7,
        WatchedVideo = 8,
        RemovingTilesAfterVideo = 9,
        SwapTilesAfterVideo = 10,
        SwapValuesAfterVideo = 11,
        LevelSelect = 12,
        None = 99,
    };
    enum class _Difficulty { Easy = 0, Medium = 1, Hard = 2 };
    enum class _GameMode { Default = 0, Infinite = 1 };

    // ---- configuration (scene data). Components of screens that are not part of this build yet
    //      are held as plain component references and reached by name.
    engine::Ref<CMetaData> m_MetaData;
    engine::Ref<CHUD> m_HudComp;
    engine::Ref<CTitle> m_TitleComp;
    engine::Ref<CMain> m_MainComp;
    engine::Ref<engine::Component> m_HelpManagerComp;
    engine::Ref<engine::Component> m_ColourArraySelectionComp;
    engine::Ref<engine::Component> m_AudioCheckComp;
    engine::Ref<CCardManager> m_CardManagerComp;
    engine::Ref<engine::Component> m_TitleSettingsComp;
    engine::Ref<engine::Component> m_SettingDialogComp;
    engine::Ref<engine::Component> m_ThemeManagerComp;
    engine::Ref<engine::Component> m_RedealComp;
    engine::Ref<CGenericClickList> m_TitleClickList;
    engine::Ref<CGenericClickList> m_MainClickList;
    engine::Ref<CGenericClickList> m_HudClickList;
    engine::Ref<CGenericClickList> m_DialogClickList;
    engine::Ref<CGenericClickList> m_CardManagerClickList;
    engine::Ref<CGenericClickList> m_GameTypeClickList;
    engine::Ref<CGenericClickList> m_HelpManagerClickList;
    float m_FadeToInGameAudioVolume = 0.028f;
    float m_FadeToTitleAudioVolume = 0.5f;
    _State m_State = _State::Initialising;
    _State m_GameOverState = _State::None;
    _Difficulty m_Difficulty = _Difficulty::Easy;
    _GameMode m_GameMode = _GameMode::Default;
    int m_WatchedVideoCounter = 3;
    MessageList m_OnGameOverMessages;
    int VideosWatched = 0;

    static void describe(engine::ClassInfo& info);

    // ---- message targets
    void SetState(std::string name);
    void CheckAndResetStateOnDialogClose();
    void GameOver();
    void EnableClickLists();
    void DisableClickLists();
    void SetGameMode(std::string name);
    void ResetWatchedVideoCounter();
    void IncrementConcurrentGames();
    void ClearGameSettings();
    void EnterNameCompleted(std::string ignored);
    void AreButtonsAllowed();

    _State PrevState() const { return m_PrevState; }
    float GameOverTimer() const { return m_GameOverTimer; }

    // ---- lifecycle
    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void OnDestroy() override;

private:
    void loadStoredSettings();

    _State m_PrevState = _State::None;
    float m_GameOverTimer = 1;
    bool m_StartupLoaded = false;
};

ENGINE_ENUM(CGameManager::_State, {"Initialising", 0}, {"Title", 1}, {"InGame", 2}, {"Paused", 3}, {"GameOver", 4},
            {"Settings", 5}, {"PreCount", 6}, {"CompleteGameOver", 7}, {"WatchedVideo", 8},
            {"RemovingTilesAfterVideo", 9}, {"SwapTilesAfterVideo", 10}, {"SwapValuesAfterVideo", 11},
            {"LevelSelect", 12}, {"None", 99})
ENGINE_ENUM(CGameManager::_Difficulty, {"Easy", 0}, {"Medium", 1}, {"Hard", 2})
ENGINE_ENUM(CGameManager::_GameMode, {"Default", 0}, {"Infinite", 1})

namespace shell {
// The next value of the concurrent-games counter: n + 1, back to 0 when it reaches 5.
int nextConcurrentGames(int n);
// Enable("text") on a click list when there is one.
void enableList(const engine::Ref<CGenericClickList>& list, const std::string& text);
}  // namespace shell
