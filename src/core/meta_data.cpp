#include "core/meta_data.h"

#include "core/util.h"

#include "engine/device.h"
#include "engine/numbers.h"
#include "engine/preferences.h"

#include <cctype>
#include <limits>

namespace {

engine::Preferences* prefs() { return engine::Preferences::current(); }

bool sameKey(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// "key,value": both fields are required.
bool splitPair(const std::string& arguments, std::string& key, std::string& value) {
    const auto comma = arguments.find(',');
    if (comma == std::string::npos) return false;
    key = arguments.substr(0, comma);
    value = arguments.substr(comma + 1);
    const auto next = value.find(',');
    if (next != std::string::npos) value.erase(next);
    return true;
}

// The first ","-field.
std::string firstField(const std::string& arguments) { return arguments.substr(0, arguments.find(',')); }

}  // namespace

void CMetaData::CUserData::describe(engine::ClassInfo& info) {
    info.field("m_Type", &CUserData::m_Type);
    info.field("m_ValueLabel", &CUserData::m_ValueLabel);
    info.field("m_Value", &CUserData::m_Value);
    info.field("m_ResetOnLoad", &CUserData::m_ResetOnLoad);
    info.field("m_IsPlayerPref", &CUserData::m_IsPlayerPref);
}

void CMetaData::CGroup::describe(engine::ClassInfo& info) {
    info.field("m_Name", &CGroup::m_Name);
    info.field("m_Data", &CGroup::m_Data);
}

void CMetaData::describe(engine::ClassInfo& info) {
    info.field("m_LogDataOnLoad", &CMetaData::m_LogDataOnLoad);
    info.field("m_Groups", &CMetaData::m_Groups);
    info.field("m_OnDataLoadedMessages", &CMetaData::m_OnDataLoadedMessages);
    info.field("m_IsDataLoaded", &CMetaData::m_IsDataLoaded);
    info.field("m_GUID", &CMetaData::m_GUID);
    info.target("CreateKey", &CMetaData::CreateKey);
    info.target("SetKeyValueViaInspector", &CMetaData::SetKeyValueViaInspector);
    info.target("IncrementKey", &CMetaData::IncrementKeyTarget);
    info.target("ClearKey", &CMetaData::ClearKey);
}

ENGINE_RECORD_NAMED(CMetaData::CUserData, "CMetaData.CUserData")
ENGINE_RECORD_NAMED(CMetaData::CGroup, "CMetaData.CGroup")
ENGINE_COMPONENT(CMetaData, void)

std::string CMetaData::DefaultPlayerName() { return "Player_" + engine::Device::uniqueIdentifier().substr(0, 6); }

void CMetaData::logLine(const std::string& text, bool error) const {
    Util::Log(this, text, &object(), error ? Logging::_LogType::Error : Logging::_LogType::General);
}

void CMetaData::save() const {
    auto* p = prefs();
    if (!p) return;
    try {
        p->save();
    } catch (const std::exception& e) {
        logLine(std::string("[ User data could not be saved: ") + e.what() + " ]", true);
    }
}

void CMetaData::Start() { m_Instance = this; }

void CMetaData::FixedUpdate() {
    if (!m_IsDataLoaded) Load();
}

void CMetaData::Load() {
    m_GUID = "0x0";
    if (!m_PlayerNameAdded && !m_Groups.empty()) {
        CUserData name;
        name.m_Type = _Type::_String;
        name.m_ValueLabel = kPlayerNameKey;
        name.m_Value = DefaultPlayerName();
        m_Groups.front().m_Data.push_back(name);
    }
    m_PlayerNameAdded = true;

    auto* p = prefs();
    for (auto& group : m_Groups) {
        for (auto& entry : group.m_Data) {
            if (!entry.m_IsPlayerPref || !p) continue;
            const std::string& key = entry.m_ValueLabel;
            std::string prefix;
            // A whole-number entry stored in another form reads as its default and is rewritten.
            const bool storedAsInt = p->getInt(key, 0) == p->getInt(key, 1);
            if (p->hasKey(key) && (entry.m_Type != _Type::_Int || storedAsInt)) {
                if (entry.m_Type == _Type::_Int) entry.m_Value = engine::formatNumber(p->getInt(key));
                else if (entry.m_Type == _Type::_String) entry.m_Value = p->getString(key);
                prefix = "[ User data read: ";
            } else {
                if (entry.m_Type == _Type::_String) {
                    p->setString(key, entry.m_Value);
                } else if (entry.m_Type == _Type::_Int) {
                    int value = 0;
                    if (!engine::parseInt(entry.m_Value, value)) {
                        // A default that is no whole number is a scene-data mistake. Skipping the
                        // entry lets the load complete: everything waiting on the flag goes on.
                        logLine("[ User data default is not a whole number: " + key + " - " + entry.m_Value + " ]",
                                true);
                        continue;
                    }
                    p->setInt(key, value);
                }
                prefix = "[ User data created: ";
            }
            if (m_LogDataOnLoad) logLine(prefix + key + " - " + entry.m_Value + " ]", false);
            if (entry.m_ResetOnLoad) {
                // The value read stays in memory; the next run starts from 0.
                if (entry.m_Type == _Type::_String) p->setString(key, "0");
                else if (entry.m_Type == _Type::_Int) p->setInt(key, 0);
            }
        }
    }
    save();
    m_IsDataLoaded = true;
    Util::ProcessMessages(m_OnDataLoadedMessages, nullptr);
}

std::string CMetaData::GetUserDataKeyValue(const std::string& key) const {
    for (const auto& group : m_Groups)
        for (const auto& entry : group.m_Data)
            if (sameKey(entry.m_ValueLabel, key)) return entry.m_Value;
    return "";
}

void CMetaData::SetUserDataKeyValue(const std::string& key, const std::string& value, bool /*save*/) {
    std::vector<CUserData*> matches;
    for (auto& group : m_Groups)
        for (auto& entry : group.m_Data)
            if (sameKey(entry.m_ValueLabel, key)) {
                matches.push_back(&entry);
                break;
            }
    if (matches.empty()) return;

    // An integer entry that cannot take the text would leave memory and the store disagreeing,
    // so nothing changes at all.
    int number = 0;
    const bool isNumber = engine::parseInt(value, number);
    for (const CUserData* entry : matches)
        if (entry->m_Type == _Type::_Int && entry->m_IsPlayerPref && !isNumber) {
            logLine("[ User data " + entry->m_ValueLabel + " takes whole numbers only, not: " + value + " ]", true);
            return;
        }

    auto* p = prefs();
    for (CUserData* entry : matches) {
        entry->m_Value = value;
        if (!entry->m_IsPlayerPref || !p) continue;
        if (entry->m_Type == _Type::_String) p->setString(entry->m_ValueLabel, value);
        else if (entry->m_Type == _Type::_Int) p->setInt(entry->m_ValueLabel, number);
    }
    save();
}

void CMetaData::AddData(const std::string& group, const std::string& key, const std::string& defaultValue) {
    CGroup* target = nullptr;
    for (auto& g : m_Groups)
        if (g.m_Name == group) {
            target = &g;
            break;
        }
    if (!target) return;
    if (KeyExists(key)) {
        GetData(group, key);
        return;
    }
    CUserData entry;
    entry.m_ValueLabel = key;
    entry.m_Value = defaultValue;
    target->m_Data.push_back(entry);
    if (auto* p = prefs()) p->setString(key, defaultValue);
    save();
}

void CMetaData::GetData(const std::string& group, const std::string& key) {
    for (auto& g : m_Groups)
        if (g.m_Name == group) {
            CUserData entry;
            entry.m_ValueLabel = key;
            entry.m_Value = GetKeyValue(key);
            g.m_Data.push_back(entry);
            return;
        }
}

void CMetaData::Reload() {
    for (auto& group : m_Groups)
        for (auto& entry : group.m_Data) entry.m_Value = GetKeyValue(entry.m_ValueLabel);
}

void CMetaData::UpdateData() {
    for (auto& group : m_Groups)
        for (auto& entry : group.m_Data)
            if (KeyExists(entry.m_ValueLabel)) entry.m_Value = engine::formatNumber(GetKeyValueInt(entry.m_ValueLabel));
}

bool CMetaData::KeyExists(const std::string& key) const {
    auto* p = prefs();
    return p && p->hasKey(key);
}

std::string CMetaData::GetKeyValue(const std::string& key) const {
    auto* p = prefs();
    return p ? p->getString(key, "") : std::string();
}

int CMetaData::GetKeyValueInt(const std::string& key) const {
    auto* p = prefs();
    return p ? p->getInt(key, 0) : 0;
}

void CMetaData::SetKeyValue(const std::string& key, const std::string& value, bool saveNow) {
    if (auto* p = prefs()) p->setString(key, value);
    if (saveNow) save();
}

void CMetaData::SetKeyValueInt(const std::string& key, int value, bool saveNow) {
    if (auto* p = prefs()) p->setInt(key, value);
    if (saveNow) save();
}

void CMetaData::Delete(const std::string& key) {
    auto* p = prefs();
    if (p && p->hasKey(key)) p->deleteKey(key);
}

void CMetaData::SaveOverride() { save(); }

void CMetaData::Destroy() { save(); }

void CMetaData::Delete() {
    save();
    if (auto* p = prefs()) p->deleteAll();
}

void CMetaData::ClearAllPlayerPrefs() {
    if (auto* p = prefs()) p->deleteAll();
    save();
}

void CMetaData::CreateKey(std::string arguments) {
    std::string key, value;
    if (!splitPair(arguments, key, value)) {
        logLine("[ CreateKey needs \"key,value\": " + arguments + " ]", true);
        return;
    }
    if (!KeyExists(key)) SetKeyValue(key, value, false);
    save();
}

void CMetaData::SetKeyValueViaInspector(std::string arguments) {
    std::string key, value;
    if (!splitPair(arguments, key, value)) {
        logLine("[ SetKeyValueViaInspector needs \"key,value\": " + arguments + " ]", true);
        return;
    }
    if (KeyExists(key)) SetKeyValue(key, value, false);
    save();
}

std::optional<int> CMetaData::IncrementKey(const std::string& arguments) {
    const std::string key = firstField(arguments);
    if (!KeyExists(key)) {
        SetKeyValue(key, "1", true);
        return 0;
    }
    int value = 0;
    const std::string stored = GetKeyValue(key);
    if (!engine::parseInt(stored, value) || value == std::numeric_limits<int>::max()) {
        logLine("[ IncrementKey: " + key + " does not hold a whole number: " + stored + " ]", true);
        return std::nullopt;
    }
    ++value;
    SetKeyValue(key, engine::formatNumber(value), true);
    return value;
}

void CMetaData::ClearKey(std::string arguments) {
    const std::string key = firstField(arguments);
    if (KeyExists(key)) SetKeyValue(key, "0", false);
    save();
}
