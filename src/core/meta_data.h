#pragma once
// The user-data store: named groups of values (player name, counters, show counts) mirrored into
// the player preferences. Scene data declares the entries with their defaults; the first physics
// step reads each one or creates it, saves once and announces that the data is loaded. Other
// components poll IsDataLoaded() before they read.
#include "core/messages.h"

#include "engine/object.h"
#include "engine/registry.h"

#include <optional>
#include <string>
#include <vector>

class CMetaData : public engine::Behaviour {
public:
    // How an entry is kept in the preferences: text, integer, or (dates) not at all.
    enum class _Type { _String = 0, _Int = 1, _Date = 2 };

    struct CUserData {
        _Type m_Type = _Type::_String;
        std::string m_ValueLabel;  // the preference key
        std::string m_Value;       // in memory; integers as decimal text
        bool m_ResetOnLoad = false;
        bool m_IsPlayerPref = true;

        static void describe(engine::ClassInfo& info);
    };

    struct CGroup {
        std::string m_Name;
        std::vector<CUserData> m_Data;

        static void describe(engine::ClassInfo& info);
    };

    bool m_LogDataOnLoad = false;
    std::vector<CGroup> m_Groups;
    MessageList m_OnDataLoadedMessages;
    bool m_IsDataLoaded = false;
    std::string m_GUID;

    static void describe(engine::ClassInfo& info);

    // The store that started last; null before any has started and once it is destroyed.
    static CMetaData* Instance() { return m_Instance.get(); }
    bool IsDataLoaded() const { return m_IsDataLoaded; }
    const std::string& GUID() const { return m_GUID; }

    // ---- entries (in memory, mirrored)
    // The value of the first entry over all groups whose key matches ignoring case; "" when none.
    std::string GetUserDataKeyValue(const std::string& key) const;
    // In every group the first matching entry takes the value (and, when mirrored, so does its
    // preference, in the entry's type); then the preferences are saved. A value that an integer
    // entry cannot hold changes nothing. `save` is accepted for callers; the store always saves.
    void SetUserDataKeyValue(const std::string& key, const std::string& value, bool save = true);
    // Appends an entry to the group (exact name): the stored text when the key exists, else the
    // default, which is then stored as text and saved.
    void AddData(const std::string& group, const std::string& key, const std::string& defaultValue);
    // Appends an entry holding the key's stored text ("" when absent).
    void GetData(const std::string& group, const std::string& key);
    // Every entry takes its key's stored text ("" when absent).
    void Reload();
    // Every entry whose key is stored takes the stored integer as decimal text.
    void UpdateData();

    // ---- preference keys (direct)
    bool KeyExists(const std::string& key) const;
    std::string GetKeyValue(const std::string& key) const;  // "" when absent or not text
    int GetKeyValueInt(const std::string& key) const;        // 0 when absent or not an integer
    void SetKeyValue(const std::string& key, const std::string& value, bool save);
    void SetKeyValueInt(const std::string& key, int value, bool save);
    void Delete(const std::string& key);  // not saved
    void SaveOverride();
    void Destroy();
    void Delete();  // saves, then deletes every key
    void ClearAllPlayerPrefs();  // deletes every key, then saves

    // ---- message targets ("key,value" or "key")
    void CreateKey(std::string arguments);
    void SetKeyValueViaInspector(std::string arguments);
    // The new value (0 when the key was created with "1"); empty when the call failed.
    std::optional<int> IncrementKey(const std::string& arguments);
    void ClearKey(std::string arguments);

    void Start() override;
    void FixedUpdate() override;

    // The entry every store adds to its first group when it loads.
    static constexpr const char* kPlayerNameKey = "playernameValue";
    // "Player_" + the first 6 characters of the device identifier.
    static std::string DefaultPlayerName();

private:
    void Load();
    void IncrementKeyTarget(std::string arguments) { IncrementKey(arguments); }
    void save() const;
    void logLine(const std::string& text, bool error) const;

    bool m_PlayerNameAdded = false;  // the built-in entry joins the first group once

    static inline engine::Ref<CMetaData> m_Instance;
};

ENGINE_ENUM(CMetaData::_Type, {"_String", 0}, {"_Int", 1}, {"_Date", 2})
