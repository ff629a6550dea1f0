/*
 * Registers the fields of three settings holders with the engine and gives two of them a little
 * run-time behaviour. CPreBuildProcess switches a list of scene objects on or off, and CIconResize
 * tests whether an image file exists. ScreenShotManager contributes data only. The three share no
 * state and can be used in any order.
 */
#include "extras/build_settings.h"

#include "engine/resources.h"

#include <filesystem>

void CPreBuildProcess::describe(engine::ClassInfo& info) {
    info.field("m_ActualProductName", &CPreBuildProcess::m_ActualProductName);
    info.field("m_BundleIdentifier", &CPreBuildProcess::m_BundleIdentifier);
    info.field("m_BundleVersion", &CPreBuildProcess::m_BundleVersion);
    info.field("m_PreClearFolder", &CPreBuildProcess::m_PreClearFolder);
    info.field("m_BuildAsBundle", &CPreBuildProcess::m_BuildAsBundle);
    info.field("m_AutoRun", &CPreBuildProcess::m_AutoRun);
    info.field("m_BuildAssetBundles", &CPreBuildProcess::m_BuildAssetBundles);
    info.field("m_BuildAndroid", &CPreBuildProcess::m_BuildAndroid);
    info.field("m_BuildIos", &CPreBuildProcess::m_BuildIos);
    info.field("m_BuildFolder", &CPreBuildProcess::m_BuildFolder);
    info.field("m_Filename", &CPreBuildProcess::m_Filename);
    info.field("m_EnableOnPreBuild", &CPreBuildProcess::m_EnableOnPreBuild);
}

// Empty references in the list are skipped, so a slot without an object does no harm.
void CPreBuildProcess::Show() {
    for (auto& o : m_EnableOnPreBuild)
        if (o) o->setActive(true);
}

// Switches everything in the list off, whatever state it had before Show; no earlier state is
// remembered.
void CPreBuildProcess::Hide() {
    for (auto& o : m_EnableOnPreBuild)
        if (o) o->setActive(false);
}

void CIconResize::describe(engine::ClassInfo& info) { info.field("m_IconTexture", &CIconResize::m_IconTexture); }

// Only looks for the file; nothing is loaded or resized, and m_IconTexture plays no part. With a
// last root of "game/assets" the path leads to "game/gfx/icons/1024x1024_original.png".
bool CIconResize::Process() {
    // The app's data folder is the bundled assets folder (the last asset root) here.
    const auto& roots = engine::Resources::roots();
    // back() on an empty list is undefined, so this test has to come first.
    if (roots.empty()) return false;
    // With an error code, exists() answers false for a path it cannot examine instead of throwing.
    std::error_code ec;
    return std::filesystem::exists(roots.back().string() + "/../gfx/icons/1024x1024_original.png", ec);
}

void ScreenShotManager::DeviceData::describe(engine::ClassInfo& info) {
    info.field("m_Type", &DeviceData::m_Type);
    info.field("m_Directory", &DeviceData::m_Directory);
    info.field("m_HorizontalCaptureIndex", &DeviceData::m_HorizontalCaptureIndex);
    info.field("m_VerticalCaptureIndex", &DeviceData::m_VerticalCaptureIndex);
}

// Progress values such as m_ScreenShotsSaved and m_ResetTimer are registered alongside the
// settings, so they are exposed to the engine in the same way.
void ScreenShotManager::describe(engine::ClassInfo& info) {
    info.field("m_Orientation", &ScreenShotManager::m_Orientation);
    info.field("m_DefaultFolder", &ScreenShotManager::m_DefaultFolder);
    info.field("m_Filename", &ScreenShotManager::m_Filename);
    info.field("m_SingleImageCapture", &ScreenShotManager::m_SingleImageCapture);
    info.field("m_ShowDateTime", &ScreenShotManager::m_ShowDateTime);
    info.field("m_ShowSize", &ScreenShotManager::m_ShowSize);
    info.field("m_ShowDeviceName", &ScreenShotManager::m_ShowDeviceName);
    info.field("m_PauseOnScreenGrab", &ScreenShotManager::m_PauseOnScreenGrab);
    info.field("m_PauseTimer", &ScreenShotManager::m_PauseTimer);
    info.field("m_DeviceData", &ScreenShotManager::m_DeviceData);
    info.field("m_TotalScreenshotsNeeded", &ScreenShotManager::m_TotalScreenshotsNeeded);
    info.field("m_ScreenShotsSaved", &ScreenShotManager::m_ScreenShotsSaved);
    info.field("m_AllowNext", &ScreenShotManager::m_AllowNext);
    info.field("m_ResetTimer", &ScreenShotManager::m_ResetTimer);
    info.field("m_ViewSizeList", &ScreenShotManager::m_ViewSizeList);
}

ENGINE_COMPONENT(CPreBuildProcess, void)
ENGINE_COMPONENT(CIconResize, void)
ENGINE_RECORD_NAMED(ScreenShotManager::DeviceData, "ScreenShotManager.DeviceData")
ENGINE_COMPONENT(ScreenShotManager, void)
