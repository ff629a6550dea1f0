/*
 * Opens and closes the dialogs in m_DialogData on request, by switching their scene objects and
 * running their message lists. ShowDialog only stores the request and moves the state on.
 * FixedUpdate later calls RunShowDialogState, which picks an entry, and OpenEntry, which opens it
 * and stores the counts. HideDialog closes the newest dialog at once and can schedule the next
 * one, which FixedUpdate opens when its countdown ends in the idle state. Open dialogs are kept as
 * indices into the registry, so reordering m_DialogData while any are open would make them point
 * at other entries.
 */
#include "shell/dialog_manager.h"

#include "core/game.h"
#include "core/meta_data.h"
#include "core/util.h"
#include "engine/numbers.h"
#include "engine/preferences.h"
#include "engine/runtime.h"

#include <algorithm>

namespace {

// Without a runtime the step is 0, so every countdown stands still.
float stepTime() {
    engine::Runtime* runtime = engine::Runtime::current();
    return runtime ? runtime->fixedDeltaTime() : 0.0f;
}

// An empty text is found in every name, so callers that pass one match the first entry they look
// at.
bool nameContains(const std::string& name, const std::string& text) {
    return Util::ToLower(name).find(Util::ToLower(text)) != std::string::npos;
}

void setObjectsActive(CDialogMessages& entry, bool active) {
    for (auto& ref : entry.m_DialogObjects)
        if (engine::SceneObject* obj = ref.get()) obj->setActive(active);
}

void log(const std::string& text, engine::SceneObject* context) {
    Util::Log(nullptr, text, context, Logging::_LogType::General);
}

}  // namespace

// The close guard m_InternalTimer is not registered, because it is run-time state that OpenEntry
// sets from m_MinTimeBeforeCloseAllowed.
void CDialogMessages::describe(engine::ClassInfo& info) {
    info.field("m_Name", &CDialogMessages::m_Name);
    info.field("m_Allowed", &CDialogMessages::m_Allowed);
    info.field("m_AddToDialogList", &CDialogMessages::m_AddToDialogList);
    info.field("m_AllowClickThrough", &CDialogMessages::m_AllowClickThrough);
    info.field("m_MinTimeBeforeCloseAllowed", &CDialogMessages::m_MinTimeBeforeCloseAllowed);
    info.field("m_MaxTimesOpened", &CDialogMessages::m_MaxTimesOpened);
    info.field("m_DialogObjects", &CDialogMessages::m_DialogObjects);
    info.field("m_ShowRules", &CDialogMessages::m_ShowRules);
    info.field("m_Show", &CDialogMessages::m_Show);
    info.field("m_Hide", &CDialogMessages::m_Hide);
}

void CDialogManager::describe(engine::ClassInfo& info) {
    info.field("m_State", &CDialogManager::m_State);
    info.field("m_AllowMultipleDialogs", &CDialogManager::m_AllowMultipleDialogs);
    info.field("m_DisplayDialogTimer", &CDialogManager::m_DisplayDialogTimer);
    info.field("m_PlayerPrefsName", &CDialogManager::m_PlayerPrefsName);
    info.field("m_DialogData", &CDialogManager::m_DialogData);
    info.field("m_DialogOpenRules", &CDialogManager::m_DialogOpenRules);
    info.field("m_OnOpenDialogMessages", &CDialogManager::m_OnOpenDialogMessages);
    info.field("m_OnCloseDialogMessages", &CDialogManager::m_OnCloseDialogMessages);
    // The names given here are what message lists use to call these methods, so renaming one
    // breaks the lists that mention it.
    info.target("ShowDialog", &CDialogManager::ShowDialog);
    info.target("HideDialog", &CDialogManager::HideDialog);
    info.target("HideDialogViaName", &CDialogManager::HideDialogViaName);
    info.target("ForceRemoveDialogFromList", &CDialogManager::ForceRemoveDialogFromList);
    info.target("FireAndForget", &CDialogManager::FireAndForget);
    info.target("DisableDialogObjects", &CDialogManager::DisableDialogObjects);
    info.target("DisableAndShow", &CDialogManager::DisableAndShow);
    info.target("ClearOpenDialogList", &CDialogManager::ClearOpenDialogList);
}

void CDialogManager::Start() { s_Instance = this; }

// Clears the shared instance only while it is still this object; a manager that started later has
// replaced it and must stay reachable.
void CDialogManager::OnDestroy() {
    if (s_Instance.get() == this) s_Instance = nullptr;
}

// ---- persisted counts ---------------------------------------------------------------------------

std::string CDialogManager::CountsText() const {
    std::string text;
    // Unlimited entries leave no gap in the text: counts of 3, -1 and 0 give "3,0,". An item
    // therefore belongs to an entry only by its place among the limited ones, and the reader has
    // to skip the same entries.
    for (const auto& entry : m_DialogData)
        if (entry.m_MaxTimesOpened >= 0) text += engine::formatNumber(entry.m_MaxTimesOpened) + ",";
    return text;
}

void CDialogManager::CheckAndAddPlayerPrefData() {
    // Runs its body once, but as long as there is no store it returns with the flag unset, so the
    // next call tries again.
    if (m_CheckAndAddedPlayerPrefData) return;
    CMetaData* store = CMetaData::Instance();
    if (!store) return;
    // The text passed here is built from the configured counts, so this has to come before the
    // loop below overwrites them.
    store->AddData("default", m_PlayerPrefsName, CountsText());
    m_CheckAndAddedPlayerPrefData = true;
    const std::vector<std::string> items = Util::Split(store->GetUserDataKeyValue(m_PlayerPrefsName), ',');
    std::size_t next = 0;
    // With configured counts 3, -1, 5 and a stored "2,4," the first entry becomes 2, the unlimited
    // one is skipped without using up an item, and the third becomes 4.
    for (auto& entry : m_DialogData) {
        if (entry.m_MaxTimesOpened < 0) continue;
        // The stored text has fewer items than there are limited entries; the remaining ones keep
        // their configured counts.
        if (next >= items.size()) {
            log("Array to small, we will add afterwards", objectOrNull());
            continue;
        }
        // The item is used up even when it is empty, so the entries after it still meet their own
        // items.
        const std::string& item = items[next++];
        if (item.empty()) {
            log("Missing ID within the list", objectOrNull());
            continue;
        }
        int count = 0;
        if (!engine::parseInt(item, count)) {
            // A damaged item ends the reading; the rest keep their configured counts.
            log("Cannot read dialog count " + item, objectOrNull());
            return;
        }
        entry.m_MaxTimesOpened = count;
    }
}

// ---- requests -----------------------------------------------------------------------------------

void CDialogManager::ShowDialog(std::string arguments) {
    // In single-dialog mode a request is dropped, not queued, while any dialog is listed. Entries
    // with m_AddToDialogList off are never listed and so do not block.
    if (!m_AllowMultipleDialogs && !m_OpenDialogList.empty()) return;
    for (int index : m_OpenDialogList)
        if (nameContains(m_DialogData[static_cast<std::size_t>(index)].m_Name, arguments)) return;
    // There is room for one request only; another one accepted before this is served replaces it.
    m_InternalShowDialogArguments = arguments;
    m_State = _State::OpenDialogMessages;
}

void CDialogManager::HideDialog(std::string arguments) {
    arguments = Util::ToLower(arguments);
    if (!m_OpenDialogList.empty()) {
        const int newest = m_OpenDialogList.back();
        CDialogMessages& entry = m_DialogData[static_cast<std::size_t>(newest)];
        // A guard that is still running keeps the dialog open, yet the rest of the method still
        // schedules the next one.
        if (entry.m_InternalTimer <= 0) {
            // Mirrors OpenEntry, which runs the open messages only for listed entries. The entry
            // leaves the list after both message lists, so their handlers still see it as open.
            if (entry.m_AddToDialogList) Util::ProcessMessages(m_OnCloseDialogMessages, this);
            Util::ProcessMessages(entry.m_Hide, this);
            RemoveFromOpenList(newest);
        }
    }
    const std::vector<std::string> fields = Util::Split(arguments, ',');
    CDialogMessages* next = Find(fields[0]);
    // A name that is empty or unknown gives -1, which also cancels a dialog scheduled earlier.
    m_DialogToOpenNext = IndexOf(next);
    if (!next) return;
    if (fields.size() < 2) {
        log("HideDialog needs the seconds before " + fields[0] + " opens", objectOrNull());
        return;
    }
    float seconds = 0;
    if (!engine::parseFloat(fields[1], seconds)) {
        log("HideDialog cannot read the seconds " + fields[1], objectOrNull());
        return;
    }
    // FixedUpdate counts this down in the idle state only: "menu,1.5" asks for the entry named
    // menu after 1.5 seconds of idle time.
    m_ShowDialogTimer = seconds;
    if (Game* game = Game::Instance()) game->DisableClickTimer(fields[1]);
}

// Closes by exact name whatever the guard says, and runs both message lists even if the entry was
// not listed. Unlike in HideDialog the entry leaves the list first, so handlers already see it as
// closed.
void CDialogManager::HideDialogViaName(std::string arguments) {
    const std::string name = Util::Split(Util::ToLower(arguments), ',')[0];
    CDialogMessages* entry = Find(name);
    if (!entry) {
        log("Cannot Find Dialog " + name, objectOrNull());
        return;
    }
    RemoveFromOpenList(IndexOf(entry));
    Util::ProcessMessages(entry->m_Hide, this);
    Util::ProcessMessages(m_OnCloseDialogMessages, this);
}

// Touches the list only: the objects stay as they are and no messages run.
void CDialogManager::ForceRemoveDialogFromList(std::string arguments) {
    const std::string name = Util::Split(Util::ToLower(arguments), ',')[0];
    if (CDialogMessages* entry = Find(name)) RemoveFromOpenList(IndexOf(entry));
}

// Switches the objects on and nothing else: the entry is not listed, gets no guard, uses up no
// opening and runs no messages.
void CDialogManager::FireAndForget(std::string name) {
    if (CDialogMessages* entry = Find(Util::ToLower(name))) setObjectsActive(*entry, true);
}

void CDialogManager::DisableDialogObjects(std::string) {
    if (!m_OpenDialogList.empty()) setObjectsActive(m_DialogData[static_cast<std::size_t>(m_OpenDialogList.front())], false);
    m_OpenDialogList.clear();
}

// The list has to be emptied first, because ShowDialog refuses a request in single-dialog mode
// while it holds anything.
void CDialogManager::DisableAndShow(std::string arguments) {
    DisableDialogObjects("");
    ShowDialog(arguments);
}

void CDialogManager::ClearOpenDialogList() { m_OpenDialogList.clear(); }

// ---- queries ------------------------------------------------------------------------------------

bool CDialogManager::IsDialogOpen() const { return !m_OpenDialogList.empty() || m_State != _State::Idle; }

// The pointer leads into the registry vector and is good only until that vector is resized.
CDialogMessages* CDialogManager::GetLastOpenDialog() {
    return m_OpenDialogList.empty() ? nullptr : &m_DialogData[static_cast<std::size_t>(m_OpenDialogList.back())];
}

CDialogMessages* CDialogManager::Find(const std::string& name) {
    if (name.empty()) return nullptr;
    const std::string wanted = Util::ToLower(name);
    // Of several entries with the same name the first in registry order wins.
    for (auto& entry : m_DialogData)
        if (Util::ToLower(entry.m_Name) == wanted) return &entry;
    return nullptr;
}

bool CDialogManager::isOpen(const std::string& name) const {
    for (int index : m_OpenDialogList)
        if (nameContains(m_DialogData[static_cast<std::size_t>(index)].m_Name, name)) return true;
    return false;
}

// Judges an entry by its first object alone and ignores the open list, so it also sees dialogs
// shown through FireAndForget.
bool CDialogManager::isVisible(const std::string& name) const {
    for (const auto& entry : m_DialogData) {
        if (!nameContains(entry.m_Name, name)) continue;
        const engine::SceneObject* first = entry.m_DialogObjects.empty() ? nullptr : entry.m_DialogObjects.front().get();
        if (first && first->activeSelf()) return true;
    }
    return false;
}

bool CDialogManager::IsDialogAllowed() {
    if (!m_OpenDialogList.empty()) return false;
    return Util::CheckRuleList(m_DialogOpenRules);
}

// The stored counts are loaded first, otherwise the configured limits would decide. One used-up
// entry among several matches is enough to refuse, while a name that matches nothing is allowed.
bool CDialogManager::IsDialogAllowedToOpen(const std::string& name) {
    CheckAndAddPlayerPrefData();
    for (const auto& entry : m_DialogData)
        if (nameContains(entry.m_Name, name) && entry.m_MaxTimesOpened == 0) return false;
    return true;
}

bool CDialogManager::DialogCloseAllowed() const {
    if (m_OpenDialogList.empty()) return false;
    return m_DialogData[static_cast<std::size_t>(m_OpenDialogList.front())].m_InternalTimer <= 0;
}

CDialogMessages* CDialogManager::FindDialogUsingObjet(const engine::SceneObject* object) {
    // An unset reference in m_DialogObjects yields null and would match a null argument, so null
    // is turned away here.
    if (!object) return nullptr;
    for (auto& entry : m_DialogData)
        for (const auto& ref : entry.m_DialogObjects)
            if (ref.get() == object) return &entry;
    return nullptr;
}

// Returns the openings left, not the openings made. A result of -1 means either an unlimited entry
// or no match.
int CDialogManager::ShownCount(const std::string& name) const {
    for (const auto& entry : m_DialogData)
        if (nameContains(entry.m_Name, name)) return entry.m_MaxTimesOpened;
    return -1;
}

std::vector<CDialogMessages*> CDialogManager::OpenDialogs() {
    std::vector<CDialogMessages*> out;
    for (int index : m_OpenDialogList) out.push_back(&m_DialogData[static_cast<std::size_t>(index)]);
    return out;
}

// Compares addresses, so only a pointer into m_DialogData is found; an equal copy gives -1.
int CDialogManager::IndexOf(const CDialogMessages* entry) const {
    if (!entry) return -1;
    for (std::size_t i = 0; i < m_DialogData.size(); ++i)
        if (&m_DialogData[i] == entry) return static_cast<int>(i);
    return -1;
}

// An index that is not listed, -1 included, changes nothing.
void CDialogManager::RemoveFromOpenList(int index) {
    auto it = std::find(m_OpenDialogList.begin(), m_OpenDialogList.end(), index);
    if (it != m_OpenDialogList.end()) m_OpenDialogList.erase(it);
}

// ---- the state machine --------------------------------------------------------------------------

void CDialogManager::FixedUpdate() {
    const float dt = stepTime();
    m_InternalDialogCount = static_cast<int>(m_DialogData.size());
    // Open-list indices that no longer name an entry (the registry shrank) are dropped.
    std::erase_if(m_OpenDialogList, [this](int i) { return i < 0 || i >= m_InternalDialogCount; });
    if (m_DialogToOpenNext >= m_InternalDialogCount) m_DialogToOpenNext = -1;

    // Guards run down in every state and may end slightly below 0, which is why the close tests
    // use <= 0.
    for (auto& entry : m_DialogData)
        if (entry.m_InternalTimer > 0) entry.m_InternalTimer -= dt;

    switch (m_State) {
        case _State::Idle:
            if (m_ShowDialogTimer > 0) {
                m_ShowDialogTimer -= dt;
                if (m_ShowDialogTimer <= 0) {
                    // ShowDialog moves the state on, so the request is taken up from the next
                    // step; it can still be refused there if a dialog is listed.
                    if (m_DialogToOpenNext >= 0) ShowDialog(m_DialogData[static_cast<std::size_t>(m_DialogToOpenNext)].m_Name);
                    m_ShowDialogTimer = 0;
                    m_DialogToOpenNext = -1;
                }
            }
            CheckAndAddPlayerPrefData();
            break;
        case _State::OpenDialogMessages:
            m_State = _State::ShowDialog;
            break;
        case _State::ShowDialog:
            RunShowDialogState();
            break;
        case _State::ProcessOpenMessages:
            // A wait of 0 still takes one step here. Until it ends IsDialogOpen reports true, even
            // for a dialog that is not listed.
            m_OpenDialogMessageTimer -= dt;
            if (m_OpenDialogMessageTimer <= 0) m_State = _State::Idle;
            break;
    }
}

void CDialogManager::RunShowDialogState() {
    CheckAndAddPlayerPrefData();
    const std::vector<std::string> fields = Util::Split(m_InternalShowDialogArguments, ',');
    bool notFound = false;
    bool opened = false;
    for (std::size_t i = 0; i < m_DialogData.size(); ++i) {
        CDialogMessages& entry = m_DialogData[i];
        if (!entry.m_Allowed) {
            notFound = false;
            continue;
        }
        if (!nameContains(entry.m_Name, fields[0])) {
            notFound = true;
            continue;
        }
        // A request without readable seconds sets the wait to 0 in place of the configured
        // m_DisplayDialogTimer; "pause,0.5" keeps the service busy for half a second.
        float wait = 0;
        if (fields.size() > 1 && !engine::parseFloat(fields[1], wait)) wait = 0;
        m_DisplayDialogTimer = wait;
        // An empty rule list never forces an entry open; rules that pass do so even when its count
        // is 0.
        const bool force = !entry.m_ShowRules.empty() && Util::CheckRuleList(entry.m_ShowRules);
        // Any count but 0 may open, which covers unlimited entries. A used-up match does not end
        // the search, so a later entry containing the same text can still be opened.
        if (entry.m_MaxTimesOpened != 0 || force) {
            OpenEntry(i);
            opened = true;
            break;
        }
        notFound = false;
    }
    if (opened || m_DialogData.empty() || notFound) {
        m_OpenDialogMessageTimer = m_DisplayDialogTimer;
        m_State = _State::ProcessOpenMessages;
    } else {
        m_State = _State::Idle;
    }
    // Serving a request drops whatever HideDialog had scheduled, so an old countdown cannot open
    // another dialog afterwards.
    m_DialogToOpenNext = -1;
    m_ShowDialogTimer = 0;
}

void CDialogManager::OpenEntry(std::size_t index) {
    CDialogMessages& entry = m_DialogData[index];
    setObjectsActive(entry, true);
    entry.m_InternalTimer = entry.m_MinTimeBeforeCloseAllowed;
    if (entry.m_AddToDialogList) {
        // Listed before the open messages run, so their handlers already find the dialog open.
        m_OpenDialogList.push_back(static_cast<int>(index));
        Util::ProcessMessages(m_OnOpenDialogMessages, this);
    }
    // One opening fewer; below 0 is unlimited, so an unlimited entry stays -1 and a used-up entry
    // that its rules forced open becomes unlimited and leaves the counts text.
    entry.m_MaxTimesOpened = std::max(entry.m_MaxTimesOpened - 1, -1);
    // Written after the decrement, so a limit of 3 is stored as 2 once the dialog has opened for
    // the first time.
    if (CMetaData* store = CMetaData::Instance()) store->SetUserDataKeyValue(m_PlayerPrefsName, CountsText(), true);
    if (engine::Preferences* prefs = engine::Preferences::current()) prefs->save();
    // Comes last, when the objects are active and the new count has been stored.
    Util::ProcessMessages(entry.m_Show, this);
}

ENGINE_RECORD(CDialogMessages)
ENGINE_COMPONENT(CDialogManager, void)
