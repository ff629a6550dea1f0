#pragma once
// CDialogManager: the app-wide service that opens and closes named dialogs. Its registry entries
// (CDialogMessages) come from scene data: the objects that make a dialog up, show and hide lists,
// rules that force an entry open, a guard time before it may close and a limit on how often it
// may ever open. Requests pass a small state machine advanced in the physics step, so a request is
// served on the second physics step after it arrives. The remaining open counts persist in one
// user-data entry: every limited entry's count followed by ",", in registry order.
#include "core/messages.h"
#include "engine/object.h"
#include "engine/registry.h"

#include <string>
#include <vector>

// One registry entry.
struct CDialogMessages {
    std::string m_Name;
    bool m_Allowed = true;
    bool m_AddToDialogList = true;
    bool m_AllowClickThrough = false;
    float m_MinTimeBeforeCloseAllowed = 1;
    int m_MaxTimesOpened = -1;  // openings left: -1 unlimited, 0 used up
    bool m_CountStored = false;  // run time: the entry has an item in the stored counts text
    std::vector<engine::Ref<engine::SceneObject>> m_DialogObjects;
    MessageList m_ShowRules;
    MessageList m_Show;
    MessageList m_Hide;

    static void describe(engine::ClassInfo& info);

    float InternalTimer() const { return m_InternalTimer; }
    void InternalTimer(float seconds) { m_InternalTimer = seconds; }

private:
    friend class CDialogManager;
    float m_InternalTimer = 0;  // close guard
};

class CDialogManager : public engine::Behaviour {
public:
    enum class _State { Idle = 0, OpenDialogMessages = 1, ShowDialog = 2, ProcessOpenMessages = 3 };

    _State m_State = _State::Idle;
    bool m_AllowMultipleDialogs = false;
    float m_DisplayDialogTimer = 0.25f;
    std::string m_PlayerPrefsName = "dialogmanager";
    std::vector<CDialogMessages> m_DialogData;  // the registry
    MessageList m_DialogOpenRules;
    MessageList m_OnOpenDialogMessages;
    MessageList m_OnCloseDialogMessages;

    static void describe(engine::ClassInfo& info);

    // The service that started last; null before.
    static CDialogManager* Instance() { return s_Instance.get(); }

    // ---- requests (message targets); names match when the entry's name contains the text,
    //      ignoring case, except where Find is used
    // "name" or "name,seconds" (how long the service stays busy after the opening).
    void ShowDialog(std::string arguments);
    // Closes the newest open dialog once its guard has run out, then schedules "next,seconds".
    void HideDialog(std::string arguments);
    void HideDialogViaName(std::string arguments);
    void ForceRemoveDialogFromList(std::string arguments);
    void FireAndForget(std::string name);
    void DisableDialogObjects(std::string ignored);
    void DisableAndShow(std::string arguments);
    void ClearOpenDialogList();

    // ---- queries
    bool IsDialogOpen() const;
    bool IsDialogManagerEmpty() const { return m_OpenDialogList.empty(); }
    CDialogMessages* GetLastOpenDialog();
    // Exact name, ignoring case; null for an empty name or none.
    CDialogMessages* Find(const std::string& name);
    bool isOpen(const std::string& name) const;
    bool isVisible(const std::string& name) const;
    bool IsDialogAllowed();
    bool IsDialogAllowedToOpen(const std::string& name);
    bool DialogCloseAllowed() const;
    CDialogMessages* FindDialogUsingObjet(const engine::SceneObject* object);
    int ShownCount(const std::string& name) const;

    // The open dialogs, oldest first.
    std::vector<CDialogMessages*> OpenDialogs();
    // The counts text as it would be written now.
    std::string CountsText() const;

    void Start() override;
    void FixedUpdate() override;
    void OnDestroy() override;

private:
    void CheckAndAddPlayerPrefData();
    void OpenEntry(std::size_t index);
    void RunShowDialogState();
    int IndexOf(const CDialogMessages* entry) const;
    void RemoveFromOpenList(int index);
    engine::SceneObject* objectOrNull() { return &object(); }

    bool m_CheckAndAddedPlayerPrefData = false;
    std::string m_InternalShowDialogArguments;
    float m_OpenDialogMessageTimer = 0;
    int m_InternalDialogCount = 0;
    std::vector<int> m_OpenDialogList;  // registry indices, oldest first
    int m_DialogToOpenNext = -1;        // registry index scheduled by HideDialog
    float m_ShowDialogTimer = 0;

    static inline engine::Ref<CDialogManager> s_Instance;
};

ENGINE_ENUM(CDialogManager::_State, {"Idle", 0}, {"OpenDialogMessages", 1}, {"ShowDialog", 2},
            {"ProcessOpenMessages", 3})
