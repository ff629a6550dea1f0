#pragma once
// Holders of build-time settings. The build tools that would read them are not part of the game;
// at run time only CPreBuildProcess's object list is used (shown or hidden on request) and
// CIconResize looks for its source icon.
#include "core/enums.h"
#include "engine/object.h"
#include "engine/registry.h"

#include <array>
#include <string>
#include <vector>

class CPreBuildProcess : public engine::Behaviour {
public:
    std::string m_ActualProductName, m_BundleIdentifier, m_BundleVersion;
    bool m_PreClearFolder = true, m_BuildAsBundle = false, m_AutoRun = true, m_BuildAssetBundles = false;
    bool m_BuildAndroid = true, m_BuildIos = false;
    std::string m_BuildFolder, m_Filename;
    std::vector<engine::Ref<engine::SceneObject>> m_EnableOnPreBuild;

    static void describe(engine::ClassInfo& info);
    void Show();
    void Hide();
};

class CIconResize : public engine::Behaviour {
public:
    static constexpr std::array<int, 4> ICONSIZES{1024, 512, 120, 20};
    std::string m_IconTexture;  // resource path

    static void describe(engine::ClassInfo& info);
    // Whether the source icon is where the build expects it, beside the app's data folder.
    bool Process();
};

class ScreenShotManager : public engine::Behaviour {
public:
    struct DeviceData {
        enums::_DeviceType m_Type = enums::_DeviceType::None;
        std::string m_Directory;
        std::vector<std::string> m_HorizontalCaptureIndex, m_VerticalCaptureIndex;
        static void describe(engine::ClassInfo& info);
    };

    enums::_DIRECTION m_Orientation = enums::_DIRECTION::Vertical;
    std::string m_DefaultFolder = "c:/screenshots";
    std::string m_Filename = "screenshot";
    bool m_SingleImageCapture = false, m_ShowDateTime = true, m_ShowSize = true, m_ShowDeviceName = true;
    bool m_PauseOnScreenGrab = true;
    float m_PauseTimer = 2000;
    std::vector<DeviceData> m_DeviceData;
    int m_TotalScreenshotsNeeded = 0;
    int m_ScreenShotsSaved = 0;
    bool m_AllowNext = true;
    float m_ResetTimer = 0;
    std::vector<std::string> m_ViewSizeList;

    static void describe(engine::ClassInfo& info);
    int TotalScreenshotsNeeded() const { return m_TotalScreenshotsNeeded; }
    int ScreenShotsSaved() const { return m_ScreenShotsSaved; }
    bool AllowNext() const { return m_AllowNext; }
    float ResetTimer() const { return m_ResetTimer; }
    const std::vector<std::string>& ViewSizeList() const { return m_ViewSizeList; }
};
