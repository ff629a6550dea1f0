#include "core/game.h"

#include "core/game_controller.h"
#include "core/meta_data.h"
#include "core/util.h"
#include "engine/message.h"
#include "engine/preferences.h"
#include "engine/render/texture.h"
#include "engine/render_system.h"
#include "engine/runtime.h"
#include "engine/screen.h"

#include <charconv>
#include <cmath>

namespace {

constexpr const char* kFocusKey = "focusAppTimer";
constexpr const char* kGamesPlayedKey = "gameplayedcounter";

// An unsigned decimal number and nothing else.
bool parseUnsigned(const std::string& text, std::uint64_t& out) {
    if (text.empty()) return false;
    std::uint64_t value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return false;
    out = value;
    return true;
}

// Fixed decimals, independent of the locale.
std::string fixed(double value, int decimals) {
    if (!std::isfinite(value)) return std::isnan(value) ? "nan" : (value > 0 ? "inf" : "-inf");
    char buffer[64];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    if (ec != std::errc()) return "?";
    return std::string(buffer, end);
}

void savePreferences(engine::Preferences& prefs, const char* what) {
    try {
        prefs.save();
    } catch (const std::exception& e) {
        Util::Log(nullptr, std::string("[ Game: ") + what + " ] ( could not save the preferences: error " + e.what() +
                               " )",
                  nullptr, Logging::_LogType::Error);
    }
}

}  // namespace

// ---- records ---------------------------------------------------------------------------------------

void CCameraScale::describe(engine::ClassInfo& info) {
    info.field("m_Camera", &CCameraScale::m_Camera);
    info.field("m_Scale", &CCameraScale::m_Scale);
    info.field("m_ScaleCameraUI", &CCameraScale::m_ScaleCameraUI);
}

void Game::CUIData::describe(engine::ClassInfo& info) {
    using D = CUIData;
    info.field("m_TestDevice", &D::m_TestDevice);
    info.field("m_ScaleType", &D::m_ScaleType);
    info.field("m_FitWholeDesign", &D::m_FitWholeDesign);
    info.field("m_DesignedScreenWidth", &D::m_DesignedScreenWidth);
    info.field("m_DesignedScreenHeight", &D::m_DesignedScreenHeight);
    info.field("m_CalculatedApect", &D::m_CalculatedApect);
    info.field("m_AspectModifier", &D::m_AspectModifier);
    info.field("m_PixelWidth", &D::m_PixelWidth);
    info.field("m_PixelHeight", &D::m_PixelHeight);
    info.field("m_CalcPixelWidth", &D::m_CalcPixelWidth);
    info.field("m_CalcPixelHeight", &D::m_CalcPixelHeight);
    info.field("m_OrthographicSize", &D::m_OrthographicSize);
    info.field("m_OrthoSizeScale", &D::m_OrthoSizeScale);
    info.field("m_3DDesiredFOV", &D::m_3DDesiredFOV);
    info.field("m_Set60FPS", &D::m_Set60FPS);
    info.field("m_Set30FPS", &D::m_Set30FPS);
    info.field("m_ShowFPS", &D::m_ShowFPS);
    info.field("m_RunInBackground", &D::m_RunInBackground);
    info.field("m_WindowScreenSize", &D::m_WindowScreenSize);
    info.field("m_ScreenShotManager", &D::m_ScreenShotManager);
    info.field("m_UIBlockers", &D::m_UIBlockers);
}

void Game::CClickSetings::describe(engine::ClassInfo& info) {
    using C = CClickSetings;
    info.field("m_3DClickLayer", &C::m_3DClickLayer);
    info.field("m_SameClickObject", &C::m_SameClickObject);
    info.field("m_EnableLayerPickingCollision", &C::m_EnableLayerPickingCollision);
    info.field("m_OnClickedSprite", &C::m_OnClickedSprite);
    info.field("m_OnReleasedSprite", &C::m_OnReleasedSprite);
    info.field("m_ObjectBeingDragged", &C::m_ObjectBeingDragged);
    info.field("m_MinDistanceDragged", &C::m_MinDistanceDragged);
    info.field("m_CalculatedDragDistance", &C::m_CalculatedDragDistance);
    info.field("m_TimeBeforeDrag", &C::m_TimeBeforeDrag);
    info.field("m_InternalDragTimer", &C::m_InternalDragTimer);
    info.field("m_DoubleClickTimer", &C::m_DoubleClickTimer);
    info.field("m_InternalDoubleClickTimer", &C::m_InternalDoubleClickTimer);
    info.field("m_DisableClickTimer", &C::m_DisableClickTimer);
    info.field("m_StartDragPoint", &C::m_StartDragPoint);
    info.field("m_OriginalDragSpritePosition", &C::m_OriginalDragSpritePosition);
    info.field("m_OnClickedSpriteMessages", &C::m_OnClickedSpriteMessages);
    info.field("m_OnDragStartMessages", &C::m_OnDragStartMessages);
    info.field("m_OnDragReleaseMessages", &C::m_OnDragReleaseMessages);
}

void Game::CLoggingData::describe(engine::ClassInfo& info) {
    using L = CLoggingData;
    info.field("m_Enabled", &L::m_Enabled);
    info.field("m_OnScreen", &L::m_OnScreen);
    info.field("m_Colour", &L::m_Colour);
    info.field("m_EditorFontSize", &L::m_EditorFontSize);
    info.field("m_GenericFontSize", &L::m_GenericFontSize);
    info.field("m_VerticalPadding", &L::m_VerticalPadding);
    info.field("m_LogTypes", &L::m_LogTypes);
}

void Game::CTextureSettings::describe(engine::ClassInfo& info) {
    info.field("m_DefaultShader", &CTextureSettings::m_DefaultShader);
}

void Game::CProductSettings::describe(engine::ClassInfo& info) {
    using P = CProductSettings;
    info.field("m_CompanyName", &P::m_CompanyName);
    info.field("m_ProductName", &P::m_ProductName);
    info.field("m_PackageName", &P::m_PackageName);
    info.field("m_VersionNumber", &P::m_VersionNumber);
    info.field("m_DeviceBundleVersion", &P::m_DeviceBundleVersion);
    info.field("m_DefineSymbols", &P::m_DefineSymbols);
    info.field("m_AppleAppStoreId", &P::m_AppleAppStoreId);
    info.field("m_GameNameLabel", &P::m_GameNameLabel);
}

// ---- the component ---------------------------------------------------------------------------------

Game::Game() {
    m_pStyle.fontSize = 32;
    m_pStyle.align = engine::Label::Align::Right;
}

Game::~Game() = default;

void Game::describe(engine::ClassInfo& info) {
    info.field("m_ProductSettings", &Game::m_ProductSettings);
    info.field("m_2DCameraArray", &Game::m_2DCameraArray);
    info.field("m_3DCameraArray", &Game::m_3DCameraArray);
    info.field("m_ProcessGenericClicks", &Game::m_ProcessGenericClicks);
    info.field("m_UIData", &Game::m_UIData);
    info.field("m_LogSettings", &Game::m_LogSettings);
    info.field("m_ClickSettings", &Game::m_ClickSettings);
    info.field("m_MetaDataComp", &Game::m_MetaDataComp);
    info.field("m_AdvertMediationServerComp", &Game::m_AdvertMediationServerComp);
    info.field("m_ShowAdvertOnMainThread", &Game::m_ShowAdvertOnMainThread);
    info.field("m_UpdateNPAPLayerPrefs", &Game::m_UpdateNPAPLayerPrefs);
    info.field("m_NPAPlayerPrefsString", &Game::m_NPAPlayerPrefsString);
    info.field("m_TextureSettings", &Game::m_TextureSettings);
    info.field("m_UIBlockerPressed", &Game::m_UIBlockerPressed);
    info.field("m_PreviousPosition", &Game::m_PreviousPosition);
    info.field("m_PreviousPositionConverted", &Game::m_PreviousPositionConverted);
    info.field("m_FocusTimer", &Game::m_FocusTimer);
    info.field("m_FrameTime", &Game::m_FrameTime);
    info.field("m_AreWeInFocus", &Game::m_AreWeInFocus);
    info.field("m_FPSRect", &Game::m_FPSRect);
    info.field("m_FPSTimer", &Game::m_FPSTimer);
    info.field("m_Controller", &Game::m_Controller);
    info.field("m_PassedRules", &Game::m_PassedRules);
    info.field("m_OnLostFocusMessages", &Game::m_OnLostFocusMessages);
    info.field("m_OnGainedFocusMessages", &Game::m_OnGainedFocusMessages);
    info.field("m_OrientationCheck", &Game::m_OrientationCheck);
    info.field("m_2DCameraCount", &Game::m_2DCameraCount);
    info.field("m_3DCameraCount", &Game::m_3DCameraCount);

    info.target("DisableClickTimer", &Game::DisableClickTimer);
    info.target("DebugMessage", &Game::DebugMessage);
    info.target("CheckAndUpdateGamePlayerCounter", &Game::CheckAndUpdateGamePlayerCounter);
    info.target("ClearAllPlayerPrefs", &Game::ClearAllPlayerPrefs);
    info.target("DestroyAssets", &Game::DestroyAssets);
    info.target("CheckAndUpdateTimeAchievements", &Game::CheckAndUpdateTimeAchievements);
}

void Game::Awake() {
    engine::Runtime* runtime = engine::Runtime::current();
    if (!runtime) return;
    runtime->setTargetFrameRate(m_UIData.m_Set60FPS ? 60 : (m_UIData.m_Set30FPS ? 30 : 9999));
    runtime->setRunInBackground(m_UIData.m_RunInBackground);
}

void Game::OnEnable() {
    m_OrientationCheck = 10;
    m_ScreenChanges = engine::Screen::changes();
}

void Game::Start() {
    m_Instance = this;
    m_pLogging = std::make_unique<Logging>();

    if (engine::Preferences* prefs = engine::Preferences::current()) {
        if (!prefs->hasKey(kFocusKey)) {
            prefs->setString(kFocusKey, "0");
            savePreferences(*prefs, "focusAppTimer");
        }
    }
    // A root that starts after the start-up focus notice would otherwise store this session's
    // seconds over the kept total at its first focus loss.
    readFocusTime();

    if (m_2DCameraArray.empty() || !m_2DCameraArray[0].m_Camera) return;
    engine::Camera* camera = m_2DCameraArray[0].m_Camera.get();
    m_FPSRect = {static_cast<float>(camera->pixelWidth()) - 190.0f, 52.0f, 128.0f, 16.0f};
    m_pStyle.color = m_LogSettings.m_Colour;
    m_pStyle.align = engine::Label::Align::Right;
    m_pStyle.fontSize = 32;

    m_2DCameraCount = static_cast<int>(m_2DCameraArray.size());
    m_3DCameraCount = static_cast<int>(m_3DCameraArray.size());

    Util::BuildRandomSeed();
}

// ---- screen metrics --------------------------------------------------------------------------------

bool Game::CheckOrientation() {
    // A new window size re-arms the checks, so the cameras follow a resize.
    const unsigned changes = engine::Screen::changes();
    if (changes != m_ScreenChanges) {
        m_ScreenChanges = changes;
        m_OrientationCheck = 10;
    }
    if (m_OrientationCheck > 0) runOrientationCheck();
    return true;
}

void Game::ResetCameraOrientation(int frameCount) { m_OrientationCheck = frameCount; }

void Game::runOrientationCheck() {
    --m_OrientationCheck;
    try {
        if (!m_Controller && CGame_Controller::Instance()) m_Controller = CGame_Controller::Instance();
        if (m_2DCameraArray.empty() || !m_2DCameraArray[0].m_Camera) return;
        engine::Camera& main = *m_2DCameraArray[0].m_Camera;
        CUIData& ui = m_UIData;
        ui.m_PixelWidth = static_cast<float>(main.pixelWidth());
        ui.m_PixelHeight = static_cast<float>(main.pixelHeight());
        if (ui.m_FitWholeDesign && ui.m_ScaleType != CUIData::_ScaleType::ManualOverride &&
            ui.m_DesignedScreenWidth > 0 && ui.m_DesignedScreenHeight > 0 && ui.m_PixelHeight > 0) {
            const bool wider = ui.m_PixelWidth * static_cast<float>(ui.m_DesignedScreenHeight) >
                               ui.m_PixelHeight * static_cast<float>(ui.m_DesignedScreenWidth);
            ui.m_ScaleType = wider ? CUIData::_ScaleType::ScaleToFitHeight : CUIData::_ScaleType::ScaleToFitWidth;
        }
        switch (ui.m_ScaleType) {
        case CUIData::_ScaleType::ScaleToFitWidth: {
            const float r = static_cast<float>(ui.m_DesignedScreenWidth) / ui.m_PixelWidth;
            ui.m_CalculatedApect = r * ui.m_AspectModifier.evaluate(r);
            break;
        }
        case CUIData::_ScaleType::ScaleToFitHeight: {
            const float r = static_cast<float>(ui.m_DesignedScreenHeight) / ui.m_PixelHeight;
            ui.m_CalculatedApect = r * ui.m_AspectModifier.evaluate(r);
            break;
        }
        case CUIData::_ScaleType::ManualOverride:
            ui.m_PixelWidth = static_cast<float>(ui.m_DesignedScreenWidth);
            ui.m_PixelHeight = static_cast<float>(ui.m_DesignedScreenHeight);
            break;
        }
        ui.m_CalcPixelWidth = ui.m_PixelWidth * ui.m_CalculatedApect;
        ui.m_CalcPixelHeight = ui.m_PixelHeight * ui.m_CalculatedApect;
        main.orthographicSize = ui.m_CalculatedApect * ui.m_PixelHeight * 0.5f;

        if (ui.m_ScaleType != CUIData::_ScaleType::ManualOverride) {
            for (std::size_t i = 1; i < m_2DCameraArray.size(); ++i) {
                CCameraScale& entry = m_2DCameraArray[i];
                if (entry.m_ScaleCameraUI && entry.m_Camera)
                    entry.m_Camera->orthographicSize = main.orthographicSize * entry.m_Scale;
            }
            ui.m_OrthographicSize = main.orthographicSize * m_2DCameraArray[0].m_Scale;
        } else {
            for (CCameraScale& entry : m_2DCameraArray)
                if (entry.m_Camera) entry.m_Camera->orthographicSize = ui.m_OrthographicSize * entry.m_Scale;
        }
        // The zoom of the 2D cameras (a camera animation writes it); the screen metrics above stay
        // those of the design, so what is anchored to the screen edges keeps its place in the world.
        if (ui.m_OrthoSizeScale != 1 && ui.m_OrthoSizeScale > 0)
            for (CCameraScale& entry : m_2DCameraArray)
                if (entry.m_Camera && (entry.m_ScaleCameraUI || &entry == &m_2DCameraArray[0]))
                    entry.m_Camera->orthographicSize *= ui.m_OrthoSizeScale;
    } catch (...) {
        // A failed check is tried again by the next one.
        engine::Runtime::reportSwallowed(this, "CheckOrientation");
    }
}

// ---- frame update: click routing -------------------------------------------------------------------

void Game::Update() {
    CheckOrientation();
    routeClicks();
    if (engine::Runtime* runtime = engine::Runtime::current())
        m_FPSTimer += (runtime->deltaTime() - m_FPSTimer) * 0.1f;
}

namespace {

void sendClick(engine::SceneObject& root) {
    try {
        engine::sendMessage(root, "ProcessGenericClicks", false);
    } catch (const std::exception& e) {
        Util::Log(nullptr, "[ Game: ProcessGenericClicks ] ( " + root.path() + ": error " + e.what() + " )", &root,
                  Logging::_LogType::Error);
    }
}

}  // namespace

void Game::routeClicks() {
    CGame_Controller* controller = m_Controller.get();
    if (!controller) return;

    if (controller->Touch()) {
        controller->m_Released = false;
        m_PreviousPosition = engine::Vec3(controller->m_ClickedPosition[0], 0);
        m_PreviousPositionConverted = controller->m_ConvertedPos[0];
        m_ClickSettings.m_InternalDoubleClickTimer = m_ClickSettings.m_DoubleClickTimer;

        engine::Camera* camera = m_2DCameraArray.empty() ? nullptr : m_2DCameraArray[0].m_Camera.get();
        std::size_t next = 0;
        bool firstTouchJustPressed = false;
        for (CGame_Controller::CTouch& slot : controller->m_BaseTouch) {
            if (slot.m_PrevState != CGame_Controller::_STATE::Pressing &&
                slot.m_PrevState != CGame_Controller::_STATE::Swiping)
                continue;
            if (next >= controller->m_ClickedPosition.size()) break;
            if (next == 0) firstTouchJustPressed = slot.m_PrevState == CGame_Controller::_STATE::Pressing;
            controller->m_ClickedPosition[next] = slot.m_vPosition;
            if (camera) controller->m_ConvertedPos[next] = camera->screenToWorldPoint(engine::Vec3(slot.m_vPosition, 0));
            ++next;
        }
        // The copy into m_PreviousPositionConverted above predates this touch on its first frame.
        m_PressFramePoint.reset();
        if (firstTouchJustPressed && camera) m_PressFramePoint = controller->m_ConvertedPos[0];

        m_UIBlockerPressed = false;
        for (const auto& blocker : m_UIData.m_UIBlockers) {
            engine::Component* component = blocker.get();
            if (!component || !component->object().activeInHierarchy()) continue;
            try {
                if (auto* own = dynamic_cast<IUIBlocker*>(component)) {
                    own->UIBlockCheck();
                } else if (Util::IsClickWithinArea(controller->m_ConvertedPos[0], &component->object())) {
                    m_UIBlockerPressed = true;
                }
            } catch (const std::exception&) {
                // Logged by the bounds test; the other blockers are still asked.
            }
        }

        for (const auto& root : m_ProcessGenericClicks)
            if (engine::SceneObject* object = root.get()) sendClick(*object);
        return;
    }

    // No finger down: a release reaches the click roots once per released slot.
    for (CGame_Controller::CTouch& slot : controller->m_BaseTouch) {
        if (slot.m_PrevState != CGame_Controller::_STATE::Released) continue;
        // A finger lifted on the frame after its press: no held frame copied its point, so the
        // sprites would test the release against a point from before the press (or none) and the
        // tap would lose its release. Its press frame's point stands in.
        if (m_PressFramePoint) m_PreviousPositionConverted = *m_PressFramePoint;
        for (const auto& root : m_ProcessGenericClicks) {
            engine::SceneObject* object = root.get();
            if (object && object->activeInHierarchy()) sendClick(*object);
        }
        controller->m_Released = false;
    }
    m_PressFramePoint.reset();
}

// ---- physics step ----------------------------------------------------------------------------------

void Game::FixedUpdate() {
    engine::Runtime* runtime = engine::Runtime::current();
    const float step = runtime ? runtime->fixedDeltaTime() : 0.0f;
    try {
        m_FrameTime = step;
        runClickTimers(step);
        if (m_AreWeInFocus) {
            m_FocusTimer += step;
            if (m_FocusTimer >= 1.0) {
                m_FocusTimer = 0;
                ++m_TotalTimeInFocus;
            }
        }
    } catch (...) {
        // The timers go on next step; the hand-offs below run in any case.
        engine::Runtime::reportSwallowed(this, "FixedUpdate");
    }
    if (m_ShowAdvertOnMainThread) ShowAdvertisingObjectUsingMainThread();
    if (m_UpdateNPAPLayerPrefs) UpdateNPAPlayerPrefs();
}

void Game::runClickTimers(float step) {
    CClickSetings& click = m_ClickSettings;
    if (click.m_InternalDoubleClickTimer > 0) {
        click.m_InternalDoubleClickTimer -= step;
        if (click.m_InternalDoubleClickTimer <= 0) {
            if (click.m_ObjectBeingDragged) Util::ProcessMessages(click.m_OnDragReleaseMessages, this);
            click.m_InternalDoubleClickTimer = 0;
            click.m_InternalDragTimer = 0;
            click.m_OnClickedSprite.reset();
            click.m_OnReleasedSprite.reset();
            click.m_ObjectBeingDragged.reset();
        }
    }

    if (click.m_DisableClickTimer > 0) click.m_DisableClickTimer = std::max(0.0f, click.m_DisableClickTimer - step);

    if (click.m_OnClickedSprite) {
        CGame_Controller* controller = m_Controller.get();
        const engine::Vec2 finger = controller ? controller->TouchData(0).m_vPosition : engine::Vec2{};
        click.m_CalculatedDragDistance = (finger - click.m_StartDragPoint).length();
        click.m_InternalDragTimer += step;
        if (click.m_InternalDragTimer >= click.m_TimeBeforeDrag) {
            click.m_InternalDragTimer = click.m_TimeBeforeDrag;
            if (engine::SceneObject* dragged = click.m_ObjectBeingDragged.get()) {
                if (controller) dragged->transform().setPosition(controller->m_ConvertedPos[0]);
            } else if (click.m_CalculatedDragDistance >= click.m_MinDistanceDragged) {
                Util::ProcessMessages(click.m_OnDragStartMessages, this);
            }
        }
    }
}

void Game::ShowAdvertisingObjectUsingMainThread() {
    engine::Component* frontDoor = m_AdvertMediationServerComp.get();
    if (!frontDoor) {
        // Without a front door the request can never be served; keeping it raised would fail every
        // step.
        Util::Log(this, "[ ShowAdvertisingObjectUsingMainThread ] ( no advert front door )", &object(),
                  Logging::_LogType::General);
        m_ShowAdvertOnMainThread = false;
        return;
    }
    engine::SceneObject& door = frontDoor->object();
    if (door.activeInHierarchy()) return;  // the request stays raised
    Util::Log(this, "[ ShowAdvertisingObjectUsingMainThread ]", &object(), Logging::_LogType::General);
    door.setActive(true);
    m_ShowAdvertOnMainThread = false;
    if (auto* openAtStart = dynamic_cast<IAdvertFrontDoor*>(frontDoor)) openAtStart->AllowOpenAtStart();
}

void Game::UpdateNPAPlayerPrefs() {
    const std::string value = m_NPAPlayerPrefsString;
    Util::Log(this, "[ Game: UpdateNPAPlayerPrefs ] ( " + value + " )", &object(), Logging::_LogType::General);
    if (engine::Preferences* prefs = engine::Preferences::current()) {
        if (value == "D" || value == "d") prefs->deleteKey("npa");
        else if (value == "0" || value == "1") prefs->setString("npa", value);
        savePreferences(*prefs, "UpdateNPAPlayerPrefs");
    }
    m_UpdateNPAPLayerPrefs = false;
}

// ---- labels ----------------------------------------------------------------------------------------

void Game::OnGUI() {
    if (m_pLogging) m_pLogging->Render();
    if (!m_UIData.m_ShowFPS) return;
    engine::Label label = m_pStyle;
    label.rect = m_FPSRect;
    label.text = fixed(static_cast<double>(m_FPSTimer) * 1000.0, 1) + " ms (" +
                 fixed(1.0 / static_cast<double>(m_FPSTimer), 0) + " fps)";
    engine::RenderSystem::label(label);
}

// ---- focus and quit --------------------------------------------------------------------------------

void Game::readFocusTime() {
    engine::Preferences* prefs = engine::Preferences::current();
    if (!prefs || !prefs->hasKey(kFocusKey)) return;
    std::uint64_t total = 0;
    if (parseUnsigned(prefs->getString(kFocusKey), total)) m_TotalTimeInFocus = total;
}

void Game::storeFocusTime() {
    engine::Preferences* prefs = engine::Preferences::current();
    if (!prefs) return;
    prefs->setString(kFocusKey, std::to_string(m_TotalTimeInFocus));
    savePreferences(*prefs, "focusAppTimer");
}

void Game::OnApplicationFocus(bool focused) {
    m_AreWeInFocus = focused;
    if (focused) {
        Util::ProcessMessages(m_OnGainedFocusMessages, nullptr);
        readFocusTime();
        m_IsGamePaused = false;
    } else {
        Util::ProcessMessages(m_OnLostFocusMessages, nullptr);
        storeFocusTime();
        m_IsGamePaused = true;
    }
}

void Game::OnApplicationQuit() { storeFocusTime(); }

// ---- message targets -------------------------------------------------------------------------------

void Game::DisableClickTimer(std::string seconds) { m_ClickSettings.m_DisableClickTimer = Util::ParseFloat(seconds); }

void Game::DebugMessage(std::string text) { Util::Log(this, text, &object(), Logging::_LogType::General); }

void Game::CheckAndUpdateGamePlayerCounter() {
    engine::Preferences* prefs = engine::Preferences::current();
    if (!prefs) return;
    if (!prefs->hasKey(kGamesPlayedKey)) {
        prefs->setString(kGamesPlayedKey, "1");
    } else {
        std::uint64_t count = 0;
        if (parseUnsigned(prefs->getString(kGamesPlayedKey), count))
            prefs->setString(kGamesPlayedKey, std::to_string(count + 1));
    }
    savePreferences(*prefs, "CheckAndUpdateGamePlayerCounter");
}

void Game::ClearAllPlayerPrefs() {
    if (CMetaData* store = m_MetaDataComp.get()) {
        store->ClearAllPlayerPrefs();
        return;
    }
    Util::Log(this, "[ Game: ClearAllPlayerPrefs ] ( no user-data store: error )", &object(), Logging::_LogType::Error);
}

void Game::DestroyAssets() { engine::TextureCache::shared().releaseUnused(); }

ENGINE_RECORD(CCameraScale)
ENGINE_RECORD_NAMED(Game::CUIData, "CUIData")
ENGINE_RECORD_NAMED(Game::CClickSetings, "Game.CClickSetings")
ENGINE_RECORD_NAMED(Game::CLoggingData, "Game.CLoggingData")
ENGINE_RECORD_NAMED(Game::CTextureSettings, "Game.CTextureSettings")
ENGINE_RECORD_NAMED(Game::CProductSettings, "Game.CProductSettings")
ENGINE_COMPONENT(Game, void)
