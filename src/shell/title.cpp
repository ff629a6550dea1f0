#include "shell/title.h"

#include "audio/audio_library.h"
#include "core/click_lists.h"
#include "core/game.h"
#include "core/meta_data.h"
#include "core/scene_loading.h"
#include "core/util.h"
#include "engine/input.h"
#include "engine/message.h"
#include "engine/numbers.h"
#include "engine/preferences.h"
#include "engine/runtime.h"
#include "graphics/bitmap_font.h"
#include "shell/dialog_manager.h"
#include "shell/game_manager.h"
#include "shell/shell.h"

void CTitle::describe(engine::ClassInfo& info) {
    info.field("m_InitialOverlay", &CTitle::m_InitialOverlay);
    info.field("m_BuildVersionLabel", &CTitle::m_BuildVersionLabel);
    info.field("m_HighestScoreLabel", &CTitle::m_HighestScoreLabel);
    info.field("m_MainObject", &CTitle::m_MainObject);
    info.field("m_ClickListComp", &CTitle::m_ClickListComp);
    info.target("AreButtonsAllowed", &CTitle::AreButtonsAllowed);
    info.target("EnableClickLists", &CTitle::EnableClickLists);
    info.target("CheckForAdvert", &CTitle::CheckForAdvert);
}

ENGINE_COMPONENT(CTitle, void)

void CTitle::AreButtonsAllowed() {
    Game* game = Game::Instance();
    if (!game) return;
    game->m_PassedRules = false;
    CDialogManager* dialogs = CDialogManager::Instance();
    if (!dialogs || !dialogs->IsDialogOpen()) game->m_PassedRules = true;
}

void CTitle::EnableClickLists() {
    CGameManager* hub = CGameManager::Instance();
    if (!hub) return;
    if (CTitle* title = hub->m_TitleComp.get()) shell::enableList(title->m_ClickListComp, "1,0.25");
    if (hub->m_HudComp) shell::enableList(hub->m_HudClickList, "1,0.25");
}

void CTitle::CheckForAdvert() {
    if (!CGameManager::Instance()) return;
    ++m_EnableCounter;
    if (m_EnableCounter >= 2) {
        m_EnableCounter = 2;
        Game* game = Game::Instance();
        if (engine::Component* frontDoor = game ? game->m_AdvertMediationServerComp.get() : nullptr)
            engine::sendMessage(frontDoor->object(), "ForceShowFullscreen");
    }
}

void CTitle::OnEnable() {
    m_Initialised = false;
    if (engine::SceneObject* main = m_MainObject.get()) main->setActive(false);
    CGameManager* hub = CGameManager::Instance();
    if (hub) {
        if (CHUD* hud = hub->m_HudComp.get(); hud && hud->m_PauseButton) {
            hub->m_State = CGameManager::_State::Title;
            hud->m_PauseButton->setActive(false);
        }
    }
    EnableClickLists();
    CheckForAdvert();
    if (hub) hub->m_WatchedVideoCounter = 3;
    if (CAudioLibrary* audio = CAudioLibrary::Instance())
        audio->Fade("music", kMusicFade, hub ? hub->m_FadeToTitleAudioVolume : 0.5f);
}

void CTitle::OnDisable() {
    CGameManager* hub = CGameManager::Instance();
    if (CAudioLibrary* audio = CAudioLibrary::Instance())
        audio->Fade("music", kMusicFade, hub ? hub->m_FadeToInGameAudioVolume : 0.028f);
}

void CTitle::Update() {
    if (engine::Input::current().keyDown(engine::Key::Escape))
        if (engine::Runtime* runtime = engine::Runtime::current()) runtime->requestQuit();
}

void CTitle::refreshHighestScore() {
    const std::string key = "highestScore" + std::to_string(m_ColumnCount);
    engine::Preferences* prefs = engine::Preferences::current();
    if (prefs && prefs->hasKey(key)) {
        int value = 0;
        if (!engine::parseInt(prefs->getString(key, ""), value)) return;  // the label keeps its text
        m_HighestScore = value;
    }
    if (CBaseBitmapFont* label = m_HighestScoreLabel.get()) label->SetText(std::to_string(m_HighestScore), true);
}

void CTitle::FixedUpdate() {
    CMetaData* data = CMetaData::Instance();
    if (!m_Initialised && data && data->IsDataLoaded()) {
        if (CBaseBitmapFont* label = m_BuildVersionLabel.get()) label->SetText(BuildDate::ToString(), true);
        refreshHighestScore();
        m_Initialised = true;
    } else {
        Game* game = Game::Instance();
        m_UpdateTimer -= game ? game->m_FrameTime : 0.0f;
        if (m_UpdateTimer <= 0) {
            refreshHighestScore();
            m_UpdateTimer = kScoreRefresh;
        }
    }
    if (!m_AdvertsInitialised) {
        Game* game = Game::Instance();
        engine::Component* frontDoor = game ? game->m_AdvertMediationServerComp.get() : nullptr;
        // The front door exists once Game has switched it on: a message to it before then is lost.
        if (frontDoor && frontDoor->object().activeInHierarchy()) {
            // The back-end's loading gates: banner after 0.25 s, full screen after 3 s, rewarded after 5 s.
            try {
                engine::sendMessage(frontDoor->object(), "AllowBannerLoad", 0.25f);
                engine::sendMessage(frontDoor->object(), "AllowFullscreenLoad", 3.0f);
                engine::sendMessage(frontDoor->object(), "AllowRewardedLoad", 5.0f);
            } catch (const std::exception& e) {
                Util::Log(this, std::string("[ Advert loading gates refused: ") + e.what() + " ]", &object(),
                          Logging::_LogType::Warning);
            }
            m_AdvertsInitialised = true;
        }
    }
}
