#pragma once
// The cross-promotion panel: rows of other apps to try, each with its name, icon and a screenshot
// that changes every few seconds, filled from a shuffled copy of the enabled app entries. Tapping
// a row hands the app's store links to the link component, which opens the store page. While the
// panel is up the hub's HUD and title click lists are held off.
#include "engine/object.h"
#include "engine/registry.h"

#include <string>
#include <vector>

class CBaseBitmapFont;
class COpenURL;
class CSprite;

// One row of the panel.
class CAppSelectionPrefab : public engine::Behaviour {
public:
    engine::Ref<CBaseBitmapFont> m_Label;
    engine::Ref<CSprite> m_Icon;
    engine::Ref<CSprite> m_ScreenShot;

    static void describe(engine::ClassInfo& info);

    // The label shows the name; the icon shows when the atlases hold it and hides otherwise; the
    // screenshot falls back to the missing-screenshot image.
    void SetData(const std::string& screenshot, const std::string& icon, const std::string& gameName,
                 const std::string& missingScreenshot);
    void SetScreenShot(const std::string& screenshot, const std::string& missingScreenshot);
};

class CAppSelectionManager : public engine::Behaviour {
public:
    enum class _Type { AllDevices = 0, AndroidOnly = 1, iOSOnly = 2 };

    struct CDataItem {
        std::string m_Name;
        std::string m_IconResourceName;
        std::string m_ScreenshotResourceName;
        std::string m_ScreenshotResourceName2;
        std::string m_ScreenshotResourceName3;
        std::string m_AndroidLink;
        std::string m_iOSLink;
        _Type m_Type = _Type::AllDevices;
        bool m_Enabled = true;
        int m_ScreenShotId = 0;  // which screenshot shows: 0, 1 or 2

        static void describe(engine::ClassInfo& info);
        // The screenshot the id names ("" for another id).
        const std::string& ScreenShot() const;
    };

    static constexpr int kShuffleSwaps = 2500;

    int m_DisplayCount = 15;
    float m_UpdateTimer = 3;
    engine::Ref<engine::SceneObject> m_Prefab;
    engine::Ref<COpenURL> m_OpenUrlComp;
    std::string m_MissingScreenshotResource = "buttons/missing_screenshot.png";
    std::vector<engine::Ref<CAppSelectionPrefab>> m_Prefabs;
    std::vector<CDataItem> m_DataItems;

    static void describe(engine::ClassInfo& info);

    // Message targets. Clicked takes the row index in decimal.
    void Clicked(std::string arguments);
    void Refresh();

    // The screenshot an entry changes to after `showing` (a name counts when longer than five
    // characters); the same id when nothing changes.
    static int NextScreenShotId(const CDataItem& item);
    const std::vector<CDataItem>& CurrentSelections() const { return m_CurrentSelections; }
    float Timer() const { return m_Timer; }

    void OnEnable() override;
    void OnDisable() override;
    void FixedUpdate() override;

private:
    void HoldHub(bool hold);
    std::size_t ShownRows() const;
    void FillRows();

    float m_Timer = 0;
    std::vector<CDataItem> m_CurrentSelections;
};

ENGINE_ENUM(CAppSelectionManager::_Type, {"AllDevices", 0}, {"AndroidOnly", 1}, {"iOSOnly", 2})
