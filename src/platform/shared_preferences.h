#pragma once
// The phone's shared preferences: named files of typed values (int, float, text) that the
// platform's own services (the consent and advertising SDKs) write and the game reads. A read of a
// missing key or of another type than the stored one returns the caller's default. Changes go
// through an editor and take effect on commit.
//
// File names are constants of the code, never built from outside input; a name with anything but
// letters, digits, '.', '_' and '-' is refused. A persistent store keeps each file as JSON under
// the data folder's shared_prefs/ (written whole through a temporary file on every commit).
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {

class SharedPreferences {
public:
    using Value = std::variant<int, float, std::string>;

    class Editor {
    public:
        Editor& putInt(std::string_view key, int value);
        Editor& putFloat(std::string_view key, float value);
        Editor& putString(std::string_view key, std::string_view value);
        Editor& remove(std::string_view key);
        Editor& clear();
        // Applies the changes in order and writes the file; false when the file could not be written
        // (the values stay changed in memory).
        bool commit();

    private:
        friend class SharedPreferences;
        explicit Editor(SharedPreferences& owner) : owner_(owner) {}
        SharedPreferences& owner_;
        bool clear_ = false;
        std::vector<std::pair<std::string, std::optional<Value>>> changes_;
    };

    const std::string& name() const { return name_; }
    bool contains(std::string_view key) const;
    int getInt(std::string_view key, int def) const;
    float getFloat(std::string_view key, float def) const;
    std::string getString(std::string_view key, std::string_view def) const;
    Editor edit() { return Editor(*this); }
    const std::map<std::string, Value, std::less<>>& all() const { return values_; }

    // The file's JSON text and its reader: {"key": {"int": 1}, "other": {"string": "x"}, ...}.
    // Entries of any other shape are skipped; text that is not a JSON object reads as empty.
    std::string toJson() const;
    static std::map<std::string, Value, std::less<>> parseJson(std::string_view text, bool* damaged = nullptr);

private:
    friend class SharedPreferencesStore;
    SharedPreferences(std::string name, bool persistent) : name_(std::move(name)), persistent_(persistent) {}
    bool write() const;

    std::string name_;
    bool persistent_;
    std::map<std::string, Value, std::less<>> values_;
};

class SharedPreferencesStore {
public:
    // Persistent: files under the data folder's shared_prefs/; otherwise in memory (tests).
    explicit SharedPreferencesStore(bool persistent) : persistent_(persistent) {}

    // Opens (on first use: reads) the named file; mode 0 (private) is the only mode there is.
    // Throws std::invalid_argument for a refused name.
    SharedPreferences& open(std::string_view name, int mode = 0);

    // The app's default file is named after the package: "<package>_preferences".
    void setPackageName(std::string package);
    const std::string& packageName() const { return package_; }
    std::string defaultFileName() const { return package_ + "_preferences"; }
    SharedPreferences& defaultFile() { return open(defaultFileName()); }

    // Every file opened so far, for --dump-prefs: "<file>:<key>" and the value as text, sorted.
    std::vector<std::pair<std::string, std::string>> dump() const;

    static bool validName(std::string_view name);

private:
    bool persistent_;
    std::string package_ = "app";
    std::map<std::string, std::unique_ptr<SharedPreferences>, std::less<>> files_;
};

// The name of the advertising SDK's own file, where its cookie-consent entry lives.
inline constexpr const char* kMediationPreferencesFile = "com.google.android.gms.ads.mediation";

}  // namespace engine
