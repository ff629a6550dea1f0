#include "shell/help_manager.h"

#include "core/click_lists.h"
#include "core/util.h"
#include "engine/preferences.h"
#include "modifiers/fades.h"

#include <exception>

void CHelpManager::CDialog::describe(engine::ClassInfo& info) {
    info.field("m_Name", &CDialog::m_Name);
    info.field("m_PlayerPrefs", &CDialog::m_PlayerPrefs);
    info.field("m_SingleUse", &CDialog::m_SingleUse);
    info.field("m_FadeComp", &CDialog::m_FadeComp);
    info.field("m_OnOpenMessages", &CDialog::m_OnOpenMessages);
    info.field("m_OnCloseMessages", &CDialog::m_OnCloseMessages);
}

void CHelpManager::describe(engine::ClassInfo& info) {
    info.field("m_Dialogs", &CHelpManager::m_Dialogs);
    info.field("m_OnOpenMessages", &CHelpManager::m_OnOpenMessages);
    info.field("m_OnCloseMessages", &CHelpManager::m_OnCloseMessages);
    info.target("ShowDialog", &CHelpManager::ShowDialogTarget);
    info.target("HideDialog", &CHelpManager::HideDialog);
    info.target("ClearPlayerPrefs", &CHelpManager::ClearPlayerPrefs);
}

namespace {

engine::SceneObject* pageObject(const CHelpManager::CDialog& page) {
    CFadeGraphicsArray* fade = page.m_FadeComp.get();
    return fade ? &fade->object() : nullptr;
}

}  // namespace

CHelpManager::CDialog* CHelpManager::FindDialog(const std::string& name, bool autoShow) {
    const std::string wanted = Util::ToLower(name);
    for (auto& page : m_Dialogs) {
        if (Util::ToLower(page.m_Name) != wanted) continue;
        if (autoShow)
            if (engine::SceneObject* obj = pageObject(page)) obj->setActive(true);
        return &page;
    }
    return nullptr;
}

bool CHelpManager::ShowDialog(const std::string& arguments) {
    if (m_OpenDialog && m_OpenDialog->m_FadeComp) return false;
    try {
        const std::vector<std::string> fields = Util::Split(arguments, ',');
        CDialog* page = FindDialog(fields[0], false);
        if (!page) return false;
        if (fields.size() == 1 && page->m_SingleUse && page->m_PlayerPrefs.size() > 1) {
            engine::Preferences* prefs = engine::Preferences::current();
            if (prefs && prefs->hasKey(page->m_PlayerPrefs)) {
                // Seen before: the page passes through on and off at once, so that the work of
                // showing and hiding it (the click lists beneath) runs, and it ends as if closed.
                if (engine::SceneObject* obj = pageObject(*page)) {
                    obj->setActive(true);
                    obj->setActive(false);
                }
                Util::ProcessMessages(page->m_OnCloseMessages, this);
                if (CFadeGraphicsArray* fade = page->m_FadeComp.get()) Util::ProcessMessages(fade->m_OnFadeOut, this);
                return false;
            }
            if (prefs) {
                prefs->setString(page->m_PlayerPrefs, "1");
                prefs->save();
            }
        }
        m_OpenDialog = page;
        Util::ProcessMessages(m_OnOpenMessages, this);
        Util::ProcessMessages(page->m_OnOpenMessages, this);
        if (engine::SceneObject* obj = pageObject(*page)) obj->setActive(true);
        return true;
    } catch (const std::exception& e) {
        Util::Log(this, std::string("Help page failed: ") + e.what(), &object(), Logging::_LogType::Error);
        return false;
    }
}

void CHelpManager::HideDialog() {
    if (!m_OpenDialog) return;
    try {
        CDialog* page = m_OpenDialog;
        Util::ProcessMessages(m_OnCloseMessages, this);
        Util::ProcessMessages(page->m_OnCloseMessages, this);
        if (CFadeGraphicsArray* fade = page->m_FadeComp.get()) fade->Fade("off");
        m_OpenDialog = nullptr;
    } catch (const std::exception& e) {
        Util::Log(this, std::string("Help page failed to hide: ") + e.what(), &object(), Logging::_LogType::Error);
    }
}

bool CHelpManager::IsDialogOpen() const { return m_OpenDialog && m_OpenDialog->m_FadeComp; }

void CHelpManager::ClearPlayerPrefs() {
    engine::Preferences* prefs = engine::Preferences::current();
    if (!prefs) return;
    for (const auto& page : m_Dialogs) {
        if (page.m_PlayerPrefs.empty() || !prefs->hasKey(page.m_PlayerPrefs)) continue;
        prefs->deleteKey(page.m_PlayerPrefs);
        prefs->save();
    }
}

bool CHelpManager::AnyPageUp(const engine::SceneObject* except) const {
    for (const auto& page : m_Dialogs)
        if (engine::SceneObject* o = pageObject(page); o && o != except && o->activeInHierarchy()) return true;
    return false;
}

bool CHelpManager::CloseTopPage() {
    CFadeGraphicsArray* front = nullptr;
    bool anyUp = false;
    for (const auto& page : m_Dialogs) {
        engine::SceneObject* o = pageObject(page);
        if (!o || !o->activeInHierarchy()) continue;
        anyUp = true;
        CFadeGraphicsArray* fade = page.m_FadeComp.get();
        if (fade->m_State == CFadeGraphicsArray::_State::FadeOff) continue;
        // More negative z is nearer the player.
        if (!front || o->transform().position().z < front->object().transform().position().z) front = fade;
    }
    if (front) front->Fade("off");
    return anyUp;
}

// ---- page components ----------------------------------------------------------------------------

void CHelpPage::describe(engine::ClassInfo& info) {
    info.field("m_FadeComp", &CHelpPage::m_FadeComp);
    info.field("m_ClickLists", &CHelpPage::m_ClickLists);
    info.target("Clicked", &CHelpPage::Clicked);
}

void CHelpPage::Clicked() {
    if (CFadeGraphicsArray* fade = m_FadeComp.get()) fade->Fade("off");
}

void CHelpPage::OnEnable() {
    for (auto& ref : m_ClickLists)
        if (CGenericClickList* list = ref.get()) list->Enable("0");
    if (ClearsOpenPageOnEnable())
        if (CHelpManager* help = CHelpManager::Instance()) help->DisableDialog();
}

void CHelpPage::OnDisable() {
    // With two pages up (the general page over a table's), the lists stay off until the last goes.
    CHelpManager* manager = CHelpManager::Instance();
    if (!manager || !manager->AnyPageUp(&object()))
        for (auto& ref : m_ClickLists)
            if (CGenericClickList* list = ref.get()) list->Enable("1,0.25");
    if (!ClearsOpenPageOnEnable())
        if (CHelpManager* help = CHelpManager::Instance()) help->DisableDialog();
}

ENGINE_COMPONENT(CHelpManager, void)
ENGINE_RECORD_NAMED(CHelpManager::CDialog, "CHelpManager.CDialog")
ENGINE_COMPONENT(CHelpPage, void)
ENGINE_COMPONENT(CHelpSolitaire, CHelpPage)
ENGINE_COMPONENT(CHelpPyramidSolitaire, CHelpPage)
ENGINE_COMPONENT(CHelpClockSolitaire, CHelpPage)
ENGINE_COMPONENT(CHelpHowToPlay, CHelpPage)
ENGINE_COMPONENT(CHelpMemory, CHelpPage)
ENGINE_COMPONENT(CHelpPairs, CHelpPage)
ENGINE_COMPONENT(CHelpHighLow, CHelpPage)
