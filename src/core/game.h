#pragma once
// Game: the root component, one per run, reachable through Game::Instance() from its start step
// on. It owns the screen metrics of the 2D interface and sizes the 2D cameras from them, routes
// clicks from the touch slots to its click roots each frame, runs the shared click, drag and
// disable timers each physics step, publishes the step time, counts whole seconds in focus across
// runs ("focusAppTimer"), performs the main-loop hand-offs other parts raise, and draws the
// on-screen log and the frame-time label.
#include "core/logging.h"
#include "core/messages.h"
#include "engine/components.h"
#include "engine/curve.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/render/label.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CGame_Controller;
class CMetaData;

// Implemented by a UI-blocker component that tests the touch itself; others are tested by the
// renderer bounds of their scene object. A hit sets Game::m_UIBlockerPressed.
class IUIBlocker {
public:
    virtual bool UIBlockCheck() = 0;

protected:
    ~IUIBlocker() = default;
};

// Implemented by the advert front door: the root allows the app-open advert when it switches the
// front door's scene object on.
class IAdvertFrontDoor {
public:
    virtual void AllowOpenAtStart() = 0;

protected:
    ~IAdvertFrontDoor() = default;
};

// One 2D camera of the interface and how it follows the interface's orthographic size.
struct CCameraScale {
    engine::Ref<engine::Camera> m_Camera;
    float m_Scale = 1;
    bool m_ScaleCameraUI = true;

    static void describe(engine::ClassInfo& info);
};

class Game : public engine::Behaviour {
public:
    enum class _Device { Android = 0, Apple = 1 };

    // Screen metrics of the 2D interface.
    struct CUIData {
        enum class _ScaleType { ScaleToFitWidth = 0, ScaleToFitHeight = 1, ManualOverride = 2 };

        _Device m_TestDevice = _Device::Android;
        _ScaleType m_ScaleType = _ScaleType::ScaleToFitWidth;
        // A desktop window can take any shape: when set, each check picks ScaleToFitWidth for a
        // window at least as tall for its width as the design and ScaleToFitHeight for a wider
        // one, so the whole designed screen is always in view.
        bool m_FitWholeDesign = false;
        int m_DesignedScreenWidth = 0;
        int m_DesignedScreenHeight = 0;
        float m_CalculatedApect = 0;  // world units per screen pixel
        engine::AnimationCurve m_AspectModifier;
        float m_PixelWidth = 0;
        float m_PixelHeight = 0;
        float m_CalcPixelWidth = 0;   // visible width in world units
        float m_CalcPixelHeight = 0;  // visible height in world units
        float m_OrthographicSize = 0;
        float m_OrthoSizeScale = 1;
        float m_3DDesiredFOV = 45;
        bool m_Set60FPS = true;
        bool m_Set30FPS = true;
        bool m_ShowFPS = true;
        bool m_RunInBackground = true;
        engine::Vec2 m_WindowScreenSize{-1, -1};
        engine::Ref<engine::Component> m_ScreenShotManager;
        // Sprites that block clicks to everything behind them.
        std::vector<engine::Ref<engine::Component>> m_UIBlockers;

        static void describe(engine::ClassInfo& info);
    };

    // The click state sprite buttons share, and the drag lists.
    struct CClickSetings {
        int m_3DClickLayer = 0;
        bool m_SameClickObject = false;
        bool m_EnableLayerPickingCollision = true;
        engine::Ref<engine::Component> m_OnClickedSprite;
        engine::Ref<engine::Component> m_OnReleasedSprite;
        engine::Ref<engine::SceneObject> m_ObjectBeingDragged;
        float m_MinDistanceDragged = 10;  // screen pixels
        float m_CalculatedDragDistance = 0;
        float m_TimeBeforeDrag = 0.1f;
        float m_InternalDragTimer = 0;
        float m_DoubleClickTimer = 0.2f;  // the double-click window
        float m_InternalDoubleClickTimer = 0;
        float m_DisableClickTimer = 0;  // sprite clicks are refused while above 0
        engine::Vec2 m_StartDragPoint;
        engine::Vec3 m_OriginalDragSpritePosition;
        MessageList m_OnClickedSpriteMessages;
        MessageList m_OnDragStartMessages;
        MessageList m_OnDragReleaseMessages;

        static void describe(engine::ClassInfo& info);

        engine::Component* OnClickedSprite() const { return m_OnClickedSprite.get(); }
        void OnClickedSprite(engine::Component* sprite) { m_OnClickedSprite = sprite; }
        engine::Component* OnReleasedSprite() const { return m_OnReleasedSprite.get(); }
        void OnReleasedSprite(engine::Component* sprite) { m_OnReleasedSprite = sprite; }
        engine::SceneObject* ObjectBeingDragged() const { return m_ObjectBeingDragged.get(); }
        void ObjectBeingDragged(engine::SceneObject* object) { m_ObjectBeingDragged = object; }
        float CalculatedDragDistance() const { return m_CalculatedDragDistance; }
        float InternalDragTimer() const { return m_InternalDragTimer; }
        float InternalDoubleClickTimer() const { return m_InternalDoubleClickTimer; }
        float InternalDisableClickTimer() const { return m_DisableClickTimer; }
        engine::Vec2 StartDragPoint() const { return m_StartDragPoint; }
        void StartDragPoint(engine::Vec2 point) { m_StartDragPoint = point; }
        void OriginalDragSpritePosition(engine::Vec3 position) { m_OriginalDragSpritePosition = position; }
    };

    // The log filter and the look of the on-screen log.
    struct CLoggingData {
        bool m_Enabled = true;
        bool m_OnScreen = true;
        engine::Color m_Colour{1, 1, 1, 1};
        int m_EditorFontSize = 10;
        int m_GenericFontSize = 16;
        int m_VerticalPadding = 5;
        int m_LogTypes = 0;  // bit n lets lines of Logging::_LogType n through

        static void describe(engine::ClassInfo& info);
    };

    struct CTextureSettings {
        std::string m_DefaultShader;  // empty: the built-in alpha-blended shader

        static void describe(engine::ClassInfo& info);
    };

    struct CProductSettings {
        std::string m_CompanyName;
        std::string m_ProductName;
        std::string m_PackageName;
        std::string m_VersionNumber;
        int m_DeviceBundleVersion = 1;
        std::string m_DefineSymbols;
        std::string m_AppleAppStoreId;
        engine::Ref<engine::Component> m_GameNameLabel;

        static void describe(engine::ClassInfo& info);
    };

    Game();
    ~Game() override;

    static void describe(engine::ClassInfo& info);

    // The registered root; null before its start step.
    static Game* Instance() { return m_Instance.get(); }

    // ---- fields (scene data and shared state)
    std::unique_ptr<Logging> m_pLogging;
    CProductSettings m_ProductSettings;
    std::vector<CCameraScale> m_2DCameraArray;
    std::vector<engine::Ref<engine::Camera>> m_3DCameraArray;
    std::vector<engine::Ref<engine::SceneObject>> m_ProcessGenericClicks;  // the click roots
    CUIData m_UIData;
    CLoggingData m_LogSettings;
    CClickSetings m_ClickSettings;
    engine::Ref<CMetaData> m_MetaDataComp;                        // the user-data store
    engine::Ref<engine::Component> m_AdvertMediationServerComp;   // the advert front door
    bool m_ShowAdvertOnMainThread = false;
    bool m_UpdateNPAPLayerPrefs = false;
    std::string m_NPAPlayerPrefsString;
    CTextureSettings m_TextureSettings;
    bool m_UIBlockerPressed = false;
    engine::Vec3 m_PreviousPosition;
    engine::Vec3 m_PreviousPositionConverted;
    std::uint64_t m_TotalTimeInFocus = 0;
    // Seconds towards the next whole second in focus. Kept in double so that sixty steps of
    // 1/60 s make one second exactly when they should.
    double m_FocusTimer = 0;
    float m_FrameTime = 0;
    bool m_AreWeInFocus = true;
    bool m_IsGamePaused = false;
    engine::Rect m_FPSRect;
    engine::Label m_pStyle;
    float m_FPSTimer = 0;
    engine::Ref<CGame_Controller> m_Controller;
    bool m_PassedRules = false;
    MessageList m_OnLostFocusMessages;
    MessageList m_OnGainedFocusMessages;
    int m_OrientationCheck = 10;
    int m_2DCameraCount = 0;
    int m_3DCameraCount = 0;

    // ---- properties
    Logging* Log() const { return m_pLogging.get(); }
    bool PassedRules() const { return m_PassedRules; }
    void PassedRules(bool passed) { m_PassedRules = passed; }
    bool UIBlockerPressed() const { return m_UIBlockerPressed; }
    void UIBlockerPressed(bool pressed) { m_UIBlockerPressed = pressed; }
    engine::Vec3 PreviousPosition() const { return m_PreviousPosition; }
    engine::Vec3 PreviousPositionConverted() const { return m_PreviousPositionConverted; }
    float FrameTime() const { return m_FrameTime; }
    bool IsGamePaused() const { return m_IsGamePaused; }
    // Hand-offs: the work runs in the next physics step.
    void ShowAdvertOnMainThread(bool show) { m_ShowAdvertOnMainThread = show; }
    void UpdateNPAPLayerPrefs(bool update) { m_UpdateNPAPLayerPrefs = update; }
    void NPAPlayerPrefsString(const std::string& value) { m_NPAPlayerPrefsString = value; }

    // ---- operations
    // Runs one screen-metric check while checks remain; always true.
    bool CheckOrientation();
    // Sets how many screen-metric checks are still to run.
    void ResetCameraOrientation(int frameCount);
    // Message targets.
    void DisableClickTimer(std::string seconds);
    void DebugMessage(std::string text);
    void CheckAndUpdateGamePlayerCounter();
    void ClearAllPlayerPrefs();
    void DestroyAssets();
    // Empty hooks.
    void CheckAndUpdateTimeAchievements() {}
    void CheckGamePlayerAchievements(std::uint64_t) {}

    // ---- lifecycle
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;
    void OnGUI() override;
    void OnApplicationFocus(bool focused) override;
    void OnApplicationQuit() override;

private:
    void runOrientationCheck();
    void routeClicks();
    void runClickTimers(float step);
    void ShowAdvertisingObjectUsingMainThread();
    void UpdateNPAPlayerPrefs();
    void storeFocusTime();
    void readFocusTime();

    static inline engine::Ref<Game> m_Instance;
    unsigned m_ScreenChanges = 0;  // the screen size generation the checks were armed for
    // The first touch's world point, kept from a frame that was that touch's first: a finger
    // lifted on the very next frame has no later copy in m_PreviousPositionConverted, so its
    // release is hit-tested here instead. Empty on every other frame.
    std::optional<engine::Vec3> m_PressFramePoint;
};

using CUIData = Game::CUIData;
ENGINE_ENUM(Game::_Device, {"Android", 0}, {"Apple", 1})
ENGINE_ENUM(Game::CUIData::_ScaleType, {"ScaleToFitWidth", 0}, {"ScaleToFitHeight", 1}, {"ManualOverride", 2})
