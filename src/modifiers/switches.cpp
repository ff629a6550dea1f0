#include "modifiers/switches.h"

#include "core/util.h"

#include "engine/preferences.h"

#include <exception>

namespace {

void setAll(std::vector<engine::Ref<engine::SceneObject>>& objects, bool active) {
    for (std::size_t i = 0; i < objects.size(); ++i)
        if (engine::SceneObject* obj = objects[i].get()) obj->setActive(active);
}

void sendList(MessageList& list) { Util::ProcessMessages(list, static_cast<engine::Component*>(nullptr)); }

std::string asciiLower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

}  // namespace

bool AppliesToBuildStore(enums::_DeviceType device) {
    using D = enums::_DeviceType;
    return device == D::Android || device == D::AndroidAndApple || device == D::FacebookNotInstalled;
}

bool IsBuildDevice(enums::_DeviceType device) { return device == enums::_DeviceType::Android; }

// ---- CEnableDisableFromMessage ------------------------------------------------------------------

void CEnableDisableFromMessage::describe(engine::ClassInfo& info) {
    info.field("m_Objects", &CEnableDisableFromMessage::m_Objects);
    info.target("ProcessMessages", &CEnableDisableFromMessage::ProcessMessages);
}

ENGINE_COMPONENT(CEnableDisableFromMessage, void)

void CEnableDisableFromMessage::ProcessMessages(std::string arguments) {
    if (arguments == "enable") setAll(m_Objects, true);
    else if (arguments == "disable") setAll(m_Objects, false);
}

// ---- CEnableDisableToggle -----------------------------------------------------------------------

void CEnableDisableToggle::CObjects::describe(engine::ClassInfo& info) {
    info.field("m_Enable", &CObjects::m_Enable);
    info.field("m_Disable", &CObjects::m_Disable);
}

void CEnableDisableToggle::describe(engine::ClassInfo& info) {
    info.field("m_OnMessage", &CEnableDisableToggle::m_OnMessage);
    info.field("m_OffMessage", &CEnableDisableToggle::m_OffMessage);
    info.target("ProcessMessages", &CEnableDisableToggle::ProcessMessages);
}

ENGINE_RECORD_NAMED(CEnableDisableToggle::CObjects, "CEnableDisableToggle.CObjects")
ENGINE_COMPONENT(CEnableDisableToggle, void)

void CEnableDisableToggle::ProcessMessages(std::string arguments) {
    const std::string text = asciiLower(arguments);
    CObjects* pair = nullptr;
    bool invert = false;
    if (text == "on") pair = &m_OnMessage;
    else if (text == "off") pair = &m_OffMessage;
    else if (text == "on invert") pair = &m_OnMessage, invert = true;
    else if (text == "off invert") pair = &m_OffMessage, invert = true;
    if (!pair) return;
    setAll(pair->m_Enable, !invert);
    setAll(pair->m_Disable, invert);
}

// ---- CEnableDisableViaAppStore ------------------------------------------------------------------

void CEnableDisableViaAppStore::CDeviceObject::describe(engine::ClassInfo& info) {
    info.field("m_Type", &CDeviceObject::m_Type);
    info.field("m_Device", &CDeviceObject::m_Device);
    info.field("m_Objects", &CDeviceObject::m_Objects);
}

void CEnableDisableViaAppStore::describe(engine::ClassInfo& info) {
    info.field("m_HideAllOnInitialise", &CEnableDisableViaAppStore::m_HideAllOnInitialise);
    info.field("m_EnableDisableViaAppStore", &CEnableDisableViaAppStore::m_EnableDisableViaAppStore);
}

ENGINE_RECORD_NAMED(CEnableDisableViaAppStore::CDeviceObject, "CEnableDisableViaAppStore.CDeviceObject")
ENGINE_COMPONENT(CEnableDisableViaAppStore, void)

void CEnableDisableViaAppStore::OnEnable() {
    if (m_HideAllOnInitialise)
        for (CDeviceObject& entry : m_EnableDisableViaAppStore) setAll(entry.m_Objects, false);
    for (std::size_t i = 0; i < m_EnableDisableViaAppStore.size(); ++i) {
        CDeviceObject& entry = m_EnableDisableViaAppStore[i];
        if (AppliesToBuildStore(entry.m_Device)) setAll(entry.m_Objects, entry.m_Type == _EnableDisable::Enable);
    }
}

// ---- CEnableOnDevice ----------------------------------------------------------------------------

void CDevice::describe(engine::ClassInfo& info) {
    info.field("m_Device", &CDevice::m_Device);
    info.field("m_Objects", &CDevice::m_Objects);
}

void CEnableOnDevice::describe(engine::ClassInfo& info) {
    info.field("m_KeepChecking", &CEnableOnDevice::m_KeepChecking);
    info.field("m_EnableOnDevice", &CEnableOnDevice::m_EnableOnDevice);
}

ENGINE_RECORD(CDevice)
ENGINE_COMPONENT(CEnableOnDevice, void)

void CEnableOnDevice::apply() {
    for (std::size_t i = 0; i < m_EnableOnDevice.size(); ++i)
        if (IsBuildDevice(m_EnableOnDevice[i].m_Device)) setAll(m_EnableOnDevice[i].m_Objects, true);
}

void CEnableOnDevice::Start() { apply(); }
void CEnableOnDevice::OnEnable() { apply(); }
void CEnableOnDevice::FixedUpdate() {
    if (m_KeepChecking) apply();
}

// ---- CObjectEnableCounter -----------------------------------------------------------------------

void CObjectEnableCounter::describe(engine::ClassInfo& info) {
    info.field("m_MaxViewsAllowed", &CObjectEnableCounter::m_MaxViewsAllowed);
    info.field("m_PlayerPrefsRef", &CObjectEnableCounter::m_PlayerPrefsRef);
    info.field("m_OnDisableMessages", &CObjectEnableCounter::m_OnDisableMessages);
    info.field("m_OnEnableAllowedMessages", &CObjectEnableCounter::m_OnEnableAllowedMessages);
    info.field("m_OnEnableDisallowedMessages", &CObjectEnableCounter::m_OnEnableDisallowedMessages);
    info.field("m_InternalCount", &CObjectEnableCounter::m_InternalCount);
    info.target("ResetPlayerPrefs", &CObjectEnableCounter::ResetPlayerPrefs);
}

ENGINE_COMPONENT(CObjectEnableCounter, void)

namespace {

// A failed save keeps the change pending in memory; the next save writes it.
void save(engine::Preferences& prefs, engine::Component& owner) {
    try {
        prefs.save();
    } catch (const std::exception& e) {
        Util::Log(&owner, std::string("[ CObjectEnableCounter ] preferences not saved: ") + e.what(), &owner.object(),
                  Logging::_LogType::Error);
    }
}

}  // namespace

void CObjectEnableCounter::ResetPlayerPrefs() {
    engine::Preferences* prefs = engine::Preferences::current();
    if (!prefs || m_PlayerPrefsRef.empty() || !prefs->hasKey(m_PlayerPrefsRef)) return;
    prefs->setInt(m_PlayerPrefsRef, m_MaxViewsAllowed);
    save(*prefs, *this);
}

void CObjectEnableCounter::OnEnable() {
    if (m_MaxViewsAllowed <= 0) {
        m_InternalCount = m_MaxViewsAllowed;
        sendList(m_OnEnableAllowedMessages);
        return;
    }
    engine::Preferences* prefs = engine::Preferences::current();
    if (!prefs) return;
    if (m_PlayerPrefsRef.empty())
        Util::Log(this, "[ CObjectEnableCounter ] ( " + object().path() + " ) a limited counter has no preference key",
                  &object(), Logging::_LogType::Error);
    if (prefs->hasKey(m_PlayerPrefsRef)) {
        const int left = prefs->getInt(m_PlayerPrefsRef, 0);
        m_InternalCount = left;
        if (left <= 0) {
            sendList(m_OnEnableDisallowedMessages);
            return;
        }
        prefs->setInt(m_PlayerPrefsRef, left - 1);
        save(*prefs, *this);
        m_InternalCount = left - 1;
        sendList(m_OnEnableAllowedMessages);
        return;
    }
    prefs->setInt(m_PlayerPrefsRef, m_MaxViewsAllowed - 1);
    save(*prefs, *this);
    m_InternalCount = m_MaxViewsAllowed - 1;
    sendList(m_OnEnableAllowedMessages);
}

void CObjectEnableCounter::OnDisable() { sendList(m_OnDisableMessages); }

// ---- CHideIfPlaying -----------------------------------------------------------------------------

ENGINE_COMPONENT(CHideIfPlaying, void)

// The program is always running when components start (nothing here edits scenes).
void CHideIfPlaying::Start() { object().setActive(false); }
