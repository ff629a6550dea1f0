#pragma once
// The player-preference store: typed text, int and float values by key, kept in memory and written
// to an SQLite file only by save(), in one transaction, so a crash leaves the last saved state.
// A read of another type than the stored one returns the caller's default. Unsaved changes are
// dropped when the store is destroyed; the runtime saves at quit.
//
// A store that cannot be written (read-only file or folder, full disk, another program holding a
// lock at start) is found out when it is opened: the game runs on with the values read, changes
// stay in memory, and problem() says why. A save never waits more than a few milliseconds for a
// lock: a busy file keeps the changes pending and the save is tried again on a later call.
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

struct sqlite3;

namespace engine {

class PreferencesError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Preferences {
public:
    // Creates the folder and the file when missing. Throws PreferencesError naming the file when it
    // cannot be opened or read, or was written by a newer schema. A file that is not a valid
    // preference database (an empty file included) is moved aside (see movedAside) and a fresh
    // store takes its place. A store that can be read but not written opens memory-only.
    static std::unique_ptr<Preferences> open(const std::filesystem::path& file);
    // No file; save() succeeds and writes nothing.
    static std::unique_ptr<Preferences> inMemory();

    ~Preferences();
    Preferences(const Preferences&) = delete;
    Preferences& operator=(const Preferences&) = delete;

    bool hasKey(std::string_view key) const;
    std::string getString(std::string_view key, std::string_view def = "") const;
    int getInt(std::string_view key, int def = 0) const;
    float getFloat(std::string_view key, float def = 0) const;
    void setString(std::string_view key, std::string_view value);
    void setInt(std::string_view key, int value);
    void setFloat(std::string_view key, float value);
    void deleteKey(std::string_view key);
    void deleteAll();

    // Writes every change since the last save in one transaction. On failure nothing is written.
    // A busy file keeps the changes pending; the next save after a short pause tries again. A file
    // that has stopped taking writes (disk full, made read-only) turns the store memory-only and
    // calls the problem handler once. Any other failure keeps the changes pending and throws
    // PreferencesError.
    void save();
    // The last save at exit: waits up to `wait` for a lock, and throws PreferencesError when
    // pending changes could not be written.
    void flush(std::chrono::milliseconds wait = std::chrono::milliseconds(1000));

    // False when changes can no longer reach the file; problem() says why, naming the file.
    bool writable() const { return problem_.empty(); }
    const std::string& problem() const { return problem_; }
    bool pending() const { return cleared_ || !changed_.empty(); }
    // Called once when an open store stops taking writes (not for a problem found by open()).
    static void setProblemHandler(std::function<void(const std::string&)> handler);

    // Every key and its value as text (floats in shortest form), sorted by key.
    std::vector<std::pair<std::string, std::string>> dump() const;

    // Empty for an in-memory store.
    const std::filesystem::path& file() const { return file_; }
    // Where a damaged file was moved when open() replaced it ("<name>.corrupt-<UTC time>").
    const std::optional<std::filesystem::path>& movedAside() const { return movedAside_; }

    // The store the running game uses; set by the runtime, may be null (unit tests).
    static Preferences* current();
    static void setCurrent(Preferences* preferences);

private:
    using Value = std::variant<std::string, int, float>;

    Preferences() = default;
    void set(std::string_view key, Value value);
    int write(std::string& message);
    void becomeMemoryOnly(std::string problem, bool notify);

    std::filesystem::path file_;
    sqlite3* db_ = nullptr;
    std::map<std::string, Value, std::less<>> values_;
    std::set<std::string, std::less<>> changed_;  // set or deleted since the last save
    bool cleared_ = false;                        // deleteAll since the last save
    std::optional<std::filesystem::path> movedAside_;
    std::string problem_;
    std::chrono::steady_clock::time_point retryAfter_{};
    bool busyReported_ = false;
};

}  // namespace engine
