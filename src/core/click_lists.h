#pragma once
// Click routing below the root: a CGenericClickList passes the click message "ProcessGenericClicks"
// on to the objects it holds, so switching the list off silences everything beneath it; in
// hit-testing mode it tests its objects itself and fires a message list. CGenericClickMessages
// fires a message list repeatedly while any finger is down.
#include "core/messages.h"
#include "engine/object.h"
#include "engine/registry.h"

#include <string>
#include <vector>

class CGenericClickList : public engine::Behaviour {
public:
    enum class _ClickType { SingleClick = 0, DoubleClick = 1, OnRelease = 2 };

    bool m_Enable = true;
    bool m_AddToClickList = false;  // false: forwarding mode; true: hit-testing mode
    float m_DoubleClickTimer = 0.05f;
    _ClickType m_ClickType = _ClickType::SingleClick;
    std::vector<engine::Ref<engine::SceneObject>> m_ProcessGenericClicks;
    std::vector<engine::Ref<engine::SceneObject>> m_ObjectsClicked;
    MessageList m_OnClickedObjectsListCreateMessages;
    float m_InternalTimer = 0;
    float m_EnableTimer = 0;
    bool m_StoredEnable = true;
    bool m_HasClicked = false;

    static void describe(engine::ClassInfo& info);

    // The click message.
    void ProcessGenericClicks(bool doubleClicked);
    // "0"/"false" off, "1"/"true" on (remembered); a second field of seconds switches the list off
    // now and brings the remembered value back after that delay ("1,0.25").
    void Enable(std::string text);
    void DisableTime(std::string seconds);
    void Add(engine::SceneObject* object);
    void Remove(engine::SceneObject* object);
    void Clear();
    void ClearNullObjects();

    void Update() override;
    void FixedUpdate() override;
};

class CGenericClickMessages : public engine::Behaviour {
public:
    bool m_AllowClick = true;
    float m_ClickTimer = 0.5f;  // seconds between sends
    MessageList m_Rules;
    MessageList m_OnClickMessages;
    MessageList m_OnReleaseMessages;
    float m_InternalClickTimer = 0;

    static void describe(engine::ClassInfo& info);

    // "0" forbids sending, "1" allows it.
    void AllowClick(std::string text);

    void OnEnable() override;
    void FixedUpdate() override;
};

ENGINE_ENUM(CGenericClickList::_ClickType, {"SingleClick", 0}, {"DoubleClick", 1}, {"OnRelease", 2})
