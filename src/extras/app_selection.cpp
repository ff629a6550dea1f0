/*
 * Fills the panel's rows from a shuffled copy of the enabled entries and steps their screenshots
 * on a timer. OnEnable() builds m_CurrentSelections, and FillRows() then pairs row i with entry i;
 * FixedUpdate() and Clicked() depend on that pairing, so a reshuffle must be followed by a refill,
 * as in Refresh(). OnEnable() and OnDisable() also switch the hub's click lists off and on.
 */
#include "extras/app_selection.h"

#include "core/click_lists.h"
#include "core/logging.h"
#include "core/util.h"
#include "engine/numbers.h"
#include "extras/extras_log.h"
#include "graphics/atlas_manager.h"
#include "graphics/bitmap_font.h"
#include "graphics/sprite.h"
#include "modifiers/links.h"
#include "shell/game_manager.h"
#include "widgets/widget_helpers.h"

namespace {

// The sprite shows the image exactly as named, so it is looked up exactly as named: a name that
// matches only in another letter case would pass a loose test and then show nothing.
bool imageExists(const std::string& name) {
    Pellux::CAtlasManager* atlases = Pellux::CAtlasManager::Instance();
    // With no atlas manager every image counts as missing, so icons hide and screenshots fall
    // back.
    return atlases && atlases->Get(name) != nullptr;
}

// A five-character name such as "a.png" does not count as present; "ab.png" does.
bool present(const std::string& name) { return name.size() > 5; }

}  // namespace

void CAppSelectionPrefab::describe(engine::ClassInfo& info) {
    info.field("m_Label", &CAppSelectionPrefab::m_Label);
    info.field("m_Icon", &CAppSelectionPrefab::m_Icon);
    info.field("m_ScreenShot", &CAppSelectionPrefab::m_ScreenShot);
}

void CAppSelectionPrefab::SetData(const std::string& screenshot, const std::string& icon, const std::string& gameName,
                                  const std::string& missingScreenshot) {
    if (CBaseBitmapFont* label = m_Label.get()) label->SetText(gameName, true);
    if (CSprite* sprite = m_Icon.get()) {
        const bool shown = imageExists(icon);
        if (shown) sprite->UpdateResource(icon);
        // Set both ways, because a refill may give a row whose icon was hidden an entry whose icon
        // exists.
        sprite->object().setActive(shown);
    }
    SetScreenShot(screenshot, missingScreenshot);
}

void CAppSelectionPrefab::SetScreenShot(const std::string& screenshot, const std::string& missingScreenshot) {
    if (CSprite* sprite = m_ScreenShot.get()) sprite->UpdateResource(imageExists(screenshot) ? screenshot : missingScreenshot);
}

void CAppSelectionManager::CDataItem::describe(engine::ClassInfo& info) {
    info.field("m_Name", &CDataItem::m_Name);
    info.field("m_IconResourceName", &CDataItem::m_IconResourceName);
    info.field("m_ScreenshotResourceName", &CDataItem::m_ScreenshotResourceName);
    info.field("m_ScreenshotResourceName2", &CDataItem::m_ScreenshotResourceName2);
    info.field("m_ScreenshotResourceName3", &CDataItem::m_ScreenshotResourceName3);
    info.field("m_AndroidLink", &CDataItem::m_AndroidLink);
    info.field("m_iOSLink", &CDataItem::m_iOSLink);
    info.field("m_Type", &CDataItem::m_Type);
    info.field("m_Enabled", &CDataItem::m_Enabled);
    info.field("m_ScreenShotId", &CDataItem::m_ScreenShotId);
}

const std::string& CAppSelectionManager::CDataItem::ScreenShot() const {
    // The function returns a reference, so the empty string has to outlive the call.
    static const std::string none;
    switch (m_ScreenShotId) {
    case 0: return m_ScreenshotResourceName;
    case 1: return m_ScreenshotResourceName2;
    case 2: return m_ScreenshotResourceName3;
    default: return none;
    }
}

void CAppSelectionManager::describe(engine::ClassInfo& info) {
    info.field("m_DisplayCount", &CAppSelectionManager::m_DisplayCount);
    info.field("m_UpdateTimer", &CAppSelectionManager::m_UpdateTimer);
    info.field("m_Prefab", &CAppSelectionManager::m_Prefab);
    info.field("m_OpenUrlComp", &CAppSelectionManager::m_OpenUrlComp);
    info.field("m_MissingScreenshotResource", &CAppSelectionManager::m_MissingScreenshotResource);
    info.field("m_Prefabs", &CAppSelectionManager::m_Prefabs);
    info.field("m_DataItems", &CAppSelectionManager::m_DataItems);
    info.target("Clicked", &CAppSelectionManager::Clicked);
    info.target("Refresh", &CAppSelectionManager::Refresh);
}

// With all three names present the ids go 0, 1, 2 and back to 0. Without the third name, 1 goes
// straight back to 0. Returning the current id tells FixedUpdate() to leave the row alone.
int CAppSelectionManager::NextScreenShotId(const CDataItem& item) {
    switch (item.m_ScreenShotId) {
    case 0: return present(item.m_ScreenshotResourceName2) ? 1 : 0;
    case 1:
        if (present(item.m_ScreenshotResourceName3)) return 2;
        return present(item.m_ScreenshotResourceName) ? 0 : 1;
    case 2: return present(item.m_ScreenshotResourceName) ? 0 : 2;
    default: return item.m_ScreenShotId;
    }
}

// An index below this is valid in both lists: five rows and three entries give 3, and so do three
// rows and five entries.
std::size_t CAppSelectionManager::ShownRows() const { return std::min(m_Prefabs.size(), m_CurrentSelections.size()); }

void CAppSelectionManager::OnEnable() {
    m_CurrentSelections.clear();
    // Every row is hidden first, so rows left without an entry stay hidden after the shown ones
    // are switched on below.
    for (auto& row : m_Prefabs)
        if (CAppSelectionPrefab* p = row.get()) p->object().setActive(false);
    // The entries are copied, so shuffling and stepping screenshots leave m_DataItems as it was,
    // and each enabling starts again from the ids stored there.
    for (const CDataItem& item : m_DataItems)
        if (item.m_Enabled) m_CurrentSelections.push_back(item);
    Util::ShuffleList(m_CurrentSelections, kShuffleSwaps, -1);
    for (std::size_t i = 0; i < ShownRows(); ++i)
        if (CAppSelectionPrefab* p = m_Prefabs[i].get()) p->object().setActive(true);
    FillRows();
    HoldHub(true);
}

void CAppSelectionManager::OnDisable() { HoldHub(false); }

void CAppSelectionManager::HoldHub(bool hold) {
    // Without the hub (a scene of the panel alone) there is nothing to hold off.
    CGameManager* hub = CGameManager::Instance();
    if (!hub) return;
    // Either list may be unset and is then skipped. Enable() gets its flag as text: "0" while the
    // panel is up, "1" when it closes.
    for (CGenericClickList* list : {hub->m_HudClickList.get(), hub->m_TitleClickList.get()})
        if (list) list->Enable(hold ? "0" : "1");
}

void CAppSelectionManager::FillRows() {
    for (std::size_t i = 0; i < ShownRows(); ++i) {
        const CDataItem& item = m_CurrentSelections[i];
        // An unset row is skipped but still uses up its entry, which keeps row and entry indexes
        // equal.
        if (CAppSelectionPrefab* p = m_Prefabs[i].get())
            p->SetData(item.ScreenShot(), item.m_IconResourceName, item.m_Name, m_MissingScreenshotResource);
    }
}

void CAppSelectionManager::Refresh() {
    // The whole selection is shuffled, not just the visible part, so entries beyond the last row
    // can come into view. Each keeps its current screenshot id.
    Util::ShuffleList(m_CurrentSelections, kShuffleSwaps, -1);
    FillRows();
}

void CAppSelectionManager::FixedUpdate() {
    m_Timer += widgets::stepTime();
    if (m_Timer < m_UpdateTimer) return;
    // The overshoot is dropped: with the default of 3, a timer that reaches 3.01 restarts at 0,
    // not 0.01.
    m_Timer = 0;
    for (std::size_t i = 0; i < ShownRows(); ++i) {
        // The try block sits inside the loop, so a standard exception from one row is logged with
        // its index and the remaining rows still change.
        try {
            CDataItem& item = m_CurrentSelections[i];
            const int next = NextScreenShotId(item);
            // An unchanged id skips the sprite update.
            if (next == item.m_ScreenShotId) continue;
            item.m_ScreenShotId = next;
            if (CAppSelectionPrefab* p = m_Prefabs[i].get()) p->SetScreenShot(item.ScreenShot(), m_MissingScreenshotResource);
        } catch (const std::exception&) {
            Util::Log(this, "[ Error: " + std::to_string(i) + " ]", &object(), Logging::_LogType::General);
        }
    }
}

void CAppSelectionManager::Clicked(std::string arguments) {
    int index = -1;
    // Text that is not a number, a negative index and an index past the shown rows are refused
    // alike: with three rows shown, 0 to 2 pass and 3 does not.
    if (!engine::parseInt(arguments, index) || index < 0 || static_cast<std::size_t>(index) >= ShownRows()) {
        extras::refuse("CAppSelectionManager", "Clicked: no row \"" + arguments + "\" is shown");
        return;
    }
    COpenURL* links = m_OpenUrlComp.get();
    if (!links) {
        extras::refuse("CAppSelectionManager", "Clicked: no link component to open the store page with");
        return;
    }
    // FillRows() put entry i in row i, so the row index picks the entry directly.
    const CDataItem& item = m_CurrentSelections[static_cast<std::size_t>(index)];
    links->SetStoreURL(COpenURL::_StoreId::Google, item.m_AndroidLink);
    links->SetStoreURL(COpenURL::_StoreId::Apple, item.m_iOSLink);
    // Both links are set whatever their length, but the page is opened just when the Android link
    // has ten characters or more.
    if (item.m_AndroidLink.size() > 9) links->OpenURL();
}

ENGINE_RECORD_NAMED(CAppSelectionManager::CDataItem, "CAppSelectionManager.CDataItem")
ENGINE_COMPONENT(CAppSelectionPrefab, void)
ENGINE_COMPONENT(CAppSelectionManager, void)
