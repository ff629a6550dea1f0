#include "shell/tutorial_manager.h"

#include "core/util.h"
#include "engine/numbers.h"
#include "engine/runtime.h"
#include "modifiers/switches.h"
#include "shell/dialog_manager.h"

void CTutorialManager::describe(engine::ClassInfo& info) {
    info.field("m_TutorialPages", &CTutorialManager::m_TutorialPages);
    info.target("ShowPage", &CTutorialManager::ShowPage);
    info.target("ClearAllPlayerPrefs", &CTutorialManager::ClearAllPlayerPrefs);
}

void CTutorialManager::ShowPage(std::string arguments) {
    const std::vector<std::string> fields = Util::Split(arguments, '|');
    m_NextPage = fields[0];
    if (fields.size() < 2) {
        Util::Log(this, "ShowPage needs a delay after \"|\": " + arguments, &object(), Logging::_LogType::General);
        return;
    }
    float seconds = 0;
    if (!engine::parseFloat(fields[1], seconds)) {
        Util::Log(this, "ShowPage cannot read the delay " + fields[1], &object(), Logging::_LogType::General);
        return;
    }
    m_InternalTimer = seconds;
}

void CTutorialManager::ClearAllPlayerPrefs() {
    for (auto& ref : m_TutorialPages)
        if (CObjectEnableCounter* page = ref.get()) page->ResetPlayerPrefs();
}

void CTutorialManager::FixedUpdate() {
    if (m_InternalTimer <= 0) return;
    engine::Runtime* runtime = engine::Runtime::current();
    m_InternalTimer -= runtime ? runtime->fixedDeltaTime() : 0.0f;
    if (m_InternalTimer <= 0)
        if (CDialogManager* service = CDialogManager::Instance()) service->ShowDialog(m_NextPage);
}

ENGINE_COMPONENT(CTutorialManager, void)
