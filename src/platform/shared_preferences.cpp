/*
 * Keeps named sets of typed values in memory and, for a persistent store, mirrors each set as a
 * JSON file. The store reads a file when its name is first opened and hands out the same object
 * from then on. Getters look in that object's map, while edits wait in an editor until commit
 * applies them to the map and writes the whole file. An editor holds a reference to its owner, so
 * it must not outlive it.
 */
#include "platform/shared_preferences.h"

#include "engine/data_folder.h"
#include "engine/log.h"
#include "engine/numbers.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <stdexcept>

namespace engine {

namespace {

using Json = nlohmann::json;

std::string fileOf(std::string_view name) { return "shared_prefs/" + std::string(name) + ".json"; }

std::string asText(const SharedPreferences::Value& v) {
    if (const int* i = std::get_if<int>(&v)) return std::to_string(*i);
    if (const float* f = std::get_if<float>(&v)) return formatNumber(*f);
    // Text is the one alternative left after int and float, so this get cannot throw for a variant
    // that holds a value.
    return std::get<std::string>(v);
}

}  // namespace

// ---- one file -----------------------------------------------------------------------------------

bool SharedPreferences::contains(std::string_view key) const { return values_.find(key) != values_.end(); }

int SharedPreferences::getInt(std::string_view key, int def) const {
    auto it = values_.find(key);
    // get_if gives null for a value of another type, so a missing key and a mistyped one both end
    // at the default: a stored float 2.0 read as an int gives def, not 2.
    const int* v = it == values_.end() ? nullptr : std::get_if<int>(&it->second);
    return v ? *v : def;
}

float SharedPreferences::getFloat(std::string_view key, float def) const {
    auto it = values_.find(key);
    const float* v = it == values_.end() ? nullptr : std::get_if<float>(&it->second);
    return v ? *v : def;
}

std::string SharedPreferences::getString(std::string_view key, std::string_view def) const {
    auto it = values_.find(key);
    const std::string* v = it == values_.end() ? nullptr : std::get_if<std::string>(&it->second);
    return v ? *v : std::string(def);
}

std::string SharedPreferences::toJson() const {
    Json doc = Json::object();
    // The type is written beside the value because a bare JSON number would not tell an int 1 from
    // a float 1. Key "a" holding the int 1 becomes {"a": {"int": 1}}.
    for (const auto& [key, value] : values_) {
        if (const int* i = std::get_if<int>(&value)) doc[key] = {{"int", *i}};
        else if (const float* f = std::get_if<float>(&value)) doc[key] = {{"float", *f}};
        else doc[key] = {{"string", std::get<std::string>(value)}};
    }
    return doc.dump(1);
}

std::map<std::string, SharedPreferences::Value, std::less<>> SharedPreferences::parseJson(std::string_view text,
                                                                                         bool* damaged) {
    std::map<std::string, Value, std::less<>> out;
    // The last argument turns exceptions off, so malformed text comes back as a discarded value
    // instead of a throw.
    Json doc = Json::parse(text.begin(), text.end(), nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        if (damaged) *damaged = true;
        return out;
    }
    for (const auto& [key, entry] : doc.items()) {
        if (!entry.is_object() || entry.size() != 1) continue;
        const auto only = entry.begin();
        const std::string& type = only.key();
        const Json& value = only.value();
        if (type == "int" && value.is_number_integer()) {
            // Read as a wider integer first, so that 3000000000 fails the range test and is
            // skipped instead of being cut down to an int.
            const auto n = value.get<long long>();
            if (n >= INT32_MIN && n <= INT32_MAX) out[key] = static_cast<int>(n);
        } else if (type == "float" && value.is_number()) {
            // A number beyond float range cannot be stored again: skip it like any odd entry.
            const float f = static_cast<float>(value.get<double>());
            if (std::isfinite(f)) out[key] = f;
        } else if (type == "string" && value.is_string()) {
            out[key] = value.get<std::string>();
        }
    }
    return out;
}

bool SharedPreferences::write() const {
    // A set kept in memory has nothing to write, so its commit reports success.
    if (!persistent_) return true;
    return DataFolder::write(fileOf(name_), toJson() + "\n");
}

// ---- the editor ---------------------------------------------------------------------------------

SharedPreferences::Editor& SharedPreferences::Editor::putInt(std::string_view key, int value) {
    changes_.emplace_back(std::string(key), Value{value});
    return *this;
}
SharedPreferences::Editor& SharedPreferences::Editor::putFloat(std::string_view key, float value) {
    changes_.emplace_back(std::string(key), Value{value});
    return *this;
}
SharedPreferences::Editor& SharedPreferences::Editor::putString(std::string_view key, std::string_view value) {
    changes_.emplace_back(std::string(key), Value{std::string(value)});
    return *this;
}
SharedPreferences::Editor& SharedPreferences::Editor::remove(std::string_view key) {
    // An empty optional marks a removal, which lets removals keep their place among the puts.
    changes_.emplace_back(std::string(key), std::nullopt);
    return *this;
}
SharedPreferences::Editor& SharedPreferences::Editor::clear() {
    clear_ = true;
    return *this;
}

bool SharedPreferences::Editor::commit() {
    // As on the phone: a clear applies first, whatever its place among the edits.
    if (clear_) owner_.values_.clear();
    // The last edit of a key wins: a put followed by a remove leaves no entry, the reverse order
    // leaves the put value.
    for (auto& [key, value] : changes_) {
        if (value) owner_.values_[key] = *value;
        else if (auto it = owner_.values_.find(key); it != owner_.values_.end()) owner_.values_.erase(it);
    }
    // The queue is emptied before the write, so the editor can be used again and a failed write
    // does not bring the old edits back.
    changes_.clear();
    clear_ = false;
    return owner_.write();
}

// ---- the store ----------------------------------------------------------------------------------

bool SharedPreferencesStore::validName(std::string_view name) {
    // With no slash among the accepted characters and no dot in front, a name stays a plain file
    // name inside shared_prefs/ and can never be "..".
    if (name.empty() || name.size() > 128 || name.front() == '.') return false;
    for (char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                        c == '_' || c == '-';
        if (!ok) return false;
    }
    return true;
}

SharedPreferences& SharedPreferencesStore::open(std::string_view name, int) {
    // Only names that passed validName enter the map, so a hit needs neither the check nor another
    // read of the file.
    if (auto it = files_.find(name); it != files_.end()) return *it->second;
    if (!validName(name)) throw std::invalid_argument("refused shared-preferences name \"" + std::string(name) + "\"");
    std::unique_ptr<SharedPreferences> file(new SharedPreferences(std::string(name), persistent_));
    if (persistent_) {
        if (auto text = DataFolder::read(fileOf(name))) {
            bool damaged = false;
            file->values_ = SharedPreferences::parseJson(*text, &damaged);
            // The object starts with no values; the unreadable text stays on disk until a commit
            // writes this file.
            if (damaged) Console::error("[ shared preferences " + std::string(name) + " unreadable; starting empty ]");
        }
    }
    // The map owns the object and nothing here erases an entry, so the returned reference holds
    // for the life of the store.
    auto& slot = files_[std::string(name)];
    slot = std::move(file);
    return *slot;
}

void SharedPreferencesStore::setPackageName(std::string package) {
    // A refused package name is ignored and the earlier one stays in force.
    if (validName(package)) package_ = std::move(package);
}

std::vector<std::pair<std::string, std::string>> SharedPreferencesStore::dump() const {
    std::vector<std::pair<std::string, std::string>> out;
    // Both maps are ordered, which is what sorts the result by file and then by key.
    for (const auto& [name, file] : files_)
        for (const auto& [key, value] : file->all()) out.emplace_back(name + ":" + key, asText(value));
    return out;
}

}  // namespace engine
