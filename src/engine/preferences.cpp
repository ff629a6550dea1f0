#include "engine/preferences.h"

#include "engine/log.h"
#include "engine/numbers.h"

#include <sqlite3.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <cmath>
#include <ctime>
#include <limits>
#include <system_error>

namespace engine {
namespace {

namespace fs = std::filesystem;

// Schema 1: prefs(key TEXT PRIMARY KEY, type INTEGER, value), the version in PRAGMA user_version.
constexpr int schemaVersion = 1;
enum StoredType { storedText = 1, storedInt = 2, storedFloat = 3 };

Preferences* currentStore = nullptr;
std::function<void(const std::string&)> problemHandler;

// A save waits this long for another program's lock before it leaves the changes for later: a
// frame is never held up by a busy file.
constexpr int kSaveWaitMs = 4;
// Opening may wait a little longer: it happens once, before the first frame.
constexpr int kOpenWaitMs = 250;
constexpr auto kRetryPause = std::chrono::seconds(1);

std::string named(const fs::path& file) { return "preferences file \"" + file.string() + "\""; }

// The file is there and readable but is not a preference store we can use: it gets moved aside.
struct Damaged {
    std::string reason;
};

bool isDamage(int code) {
    const int primary = code & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

bool isBusy(int code) {
    const int primary = code & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

// Failures that the next try will meet again: the file or its folder no longer takes writes.
bool stopsWrites(int code) {
    switch (code & 0xff) {
    case SQLITE_FULL:
    case SQLITE_READONLY:
    case SQLITE_IOERR:
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB: return true;
    default: return false;
    }
}

bool refusesWrites(const std::error_code& ec) {
    return ec == std::errc::permission_denied || ec == std::errc::read_only_file_system ||
           ec == std::errc::operation_not_permitted || ec == std::errc::no_space_on_device;
}

// A rename is only durable once the folder that holds the name is on disk too.
void syncFolder(const fs::path& folder) {
    const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

class Statement {
public:
    Statement(sqlite3* db, const char* sql) : db_(db) { code_ = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr); }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool prepared() const { return code_ == SQLITE_OK; }
    int code() const { return code_; }
    sqlite3_stmt* get() const { return stmt_; }
    // SQLITE_ROW, SQLITE_DONE or an error code.
    int step() { return code_ = sqlite3_step(stmt_); }
    void reset() {
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
    }
    std::string error() const { return sqlite3_errmsg(db_); }

private:
    sqlite3* db_;
    sqlite3_stmt* stmt_ = nullptr;
    int code_;
};

// While opening, damage means "move the file aside"; any other failure means "leave it alone".
// Another program holds the file locked for longer than opening waits.
struct Busy {};

[[noreturn]] void openFailure(const fs::path& file, int code, const std::string& message) {
    if (isDamage(code)) throw Damaged{message};
    if (isBusy(code)) throw Busy{};
    throw PreferencesError(named(file) + ": cannot read: " + message);
}

void execute(sqlite3* db, const fs::path& file, const char* sql) {
    char* message = nullptr;
    const int code = sqlite3_exec(db, sql, nullptr, nullptr, &message);
    if (code != SQLITE_OK) {
        std::string text = message ? message : sqlite3_errstr(code);
        sqlite3_free(message);
        openFailure(file, code, text);
    }
}

// The first column of the first row of a query, as text.
std::string singleValue(sqlite3* db, const fs::path& file, const char* sql) {
    Statement st(db, sql);
    if (!st.prepared()) openFailure(file, st.code(), st.error());
    const int code = st.step();
    if (code == SQLITE_DONE) return {};
    if (code != SQLITE_ROW) openFailure(file, code, st.error());
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st.get(), 0));
    return text ? text : "";
}

sqlite3* connect(const fs::path& file) {
    sqlite3* db = nullptr;
    // An absolute path can never be taken for an SQLite URI.
    std::error_code ec;
    const fs::path absolute = fs::absolute(file, ec);
    const int code = sqlite3_open_v2((ec ? file : absolute).c_str(), &db,
                                     SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (code != SQLITE_OK) {
        std::string message = db ? sqlite3_errmsg(db) : sqlite3_errstr(code);
        sqlite3_close(db);
        throw PreferencesError(named(file) + ": cannot open: " + message);
    }
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, kOpenWaitMs);
    return db;
}

constexpr const char* kSchema =
    "BEGIN IMMEDIATE;"
    "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value);"
    "PRAGMA user_version = 1;"
    "COMMIT;";

// Builds an empty store beside `file` and links it into place, so that a crash while creating it
// never leaves a half-made or empty file under the store's name. Returns why it failed, if it did.
std::optional<std::string> createFresh(const fs::path& file) {
    std::string pattern = file.string() + ".new-XXXXXX";
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) return std::string(std::strerror(errno));
    ::close(fd);
    const fs::path temp = pattern;
    std::optional<std::string> error;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(temp.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        error = db ? sqlite3_errmsg(db) : "cannot open";
    } else {
        char* message = nullptr;
        if (sqlite3_exec(db, kSchema, nullptr, nullptr, &message) != SQLITE_OK) error = message ? message : "cannot write";
        sqlite3_free(message);
    }
    sqlite3_close(db);
    // link() never replaces: a store another run created meanwhile is kept. A file system without
    // hard links gets a rename instead.
    if (!error && ::link(temp.c_str(), file.c_str()) != 0 && errno != EEXIST) {
        const bool noLinks = errno == EPERM || errno == ENOTSUP || errno == EOPNOTSUPP || errno == EMLINK;
        if (!noLinks || ::rename(temp.c_str(), file.c_str()) != 0) error = std::strerror(errno);
    }
    ::unlink(temp.c_str());
    std::error_code ec;
    fs::remove(temp.string() + "-journal", ec);
    if (!error) syncFolder(file.parent_path());
    return error;
}

template <class Values>
void load(sqlite3* db, const fs::path& file, Values& values) {
    const std::string check = singleValue(db, file, "PRAGMA quick_check");
    if (check != "ok") throw Damaged{"integrity check: " + check};
    const int version = std::stoi("0" + singleValue(db, file, "PRAGMA user_version"));
    const int tables = std::stoi("0" + singleValue(db, file, "SELECT count(*) FROM sqlite_master"));

    if (version == 0 && tables == 0) {
        execute(db, file, kSchema);
        return;
    }
    if (version > schemaVersion)
        throw PreferencesError(named(file) + ": written by a newer version (schema " + std::to_string(version) + ")");
    if (version != schemaVersion) throw Damaged{"not a preference store"};

    Statement st(db, "SELECT key, type, value FROM prefs");
    if (!st.prepared()) {
        if ((st.code() & 0xff) == SQLITE_ERROR) throw Damaged{"the prefs table is missing or malformed"};
        openFailure(file, st.code(), st.error());
    }
    int code;
    while ((code = st.step()) == SQLITE_ROW) {
        sqlite3_stmt* row = st.get();
        if (sqlite3_column_type(row, 0) != SQLITE_TEXT) throw Damaged{"a key that is not text"};
        std::string key(reinterpret_cast<const char*>(sqlite3_column_text(row, 0)),
                        static_cast<std::size_t>(sqlite3_column_bytes(row, 0)));
        const int valueType = sqlite3_column_type(row, 2);
        const std::string bad = "the value of \"" + key + "\" does not match its type";
        switch (sqlite3_column_int(row, 1)) {
            case storedText: {
                if (valueType != SQLITE_TEXT) throw Damaged{bad};
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(row, 2));
                values.insert_or_assign(std::move(key), std::string(text, static_cast<std::size_t>(
                                                                              sqlite3_column_bytes(row, 2))));
                break;
            }
            case storedInt: {
                const sqlite3_int64 v = sqlite3_column_int64(row, 2);
                if (valueType != SQLITE_INTEGER || v < INT_MIN || v > INT_MAX) throw Damaged{bad};
                values.insert_or_assign(std::move(key), static_cast<int>(v));
                break;
            }
            case storedFloat: {
                // SQLite stores NaN as NULL.
                if (valueType == SQLITE_NULL) {
                    values.insert_or_assign(std::move(key), std::numeric_limits<float>::quiet_NaN());
                    break;
                }
                const double v = sqlite3_column_double(row, 2);
                if (valueType != SQLITE_FLOAT || (std::isfinite(v) && std::fabs(v) > std::numeric_limits<float>::max()))
                    throw Damaged{bad};
                values.insert_or_assign(std::move(key), static_cast<float>(v));
                break;
            }
            default: throw Damaged{"an unknown value type for \"" + key + "\""};
        }
    }
    if (code != SQLITE_DONE) openFailure(file, code, st.error());
}

std::string utcStamp() {
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    gmtime_r(&now, &parts);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y%m%dT%H%M%SZ", &parts);
    return buffer;
}

// Renames a damaged file (and any journal beside it) to "<name>.corrupt-<UTC time>", never
// replacing an earlier one.
fs::path moveAside(const fs::path& file) {
    const std::string base = file.string() + ".corrupt-" + utcStamp();
    fs::path target = base;
    std::error_code ec;
    for (int n = 2; fs::exists(target, ec) || ec; ++n) {
        if (ec) throw PreferencesError(named(file) + ": damaged, and cannot check " + target.string() + ": " + ec.message());
        target = base + "-" + std::to_string(n);
    }
    fs::rename(file, target, ec);
    if (ec) throw PreferencesError(named(file) + ": damaged, and cannot be moved aside: " + ec.message());
    for (const char* companion : {"-journal", "-wal", "-shm"}) {
        const fs::path from = file.string() + companion;
        if (fs::exists(from, ec)) fs::rename(from, target.string() + companion, ec);
    }
    syncFolder(file.parent_path());
    return target;
}

// Whether a write transaction can be started and journalled; rolled back either way.
std::optional<std::string> probeWrite(sqlite3* db) {
    char* message = nullptr;
    const int code = sqlite3_exec(db, "BEGIN IMMEDIATE; CREATE TABLE write_probe(x);", nullptr, nullptr, &message);
    std::optional<std::string> error;
    if (code != SQLITE_OK) error = message ? message : sqlite3_errstr(code);
    sqlite3_free(message);
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    return error;
}

std::string cannotWrite(const fs::path& file, const std::string& why) {
    return named(file) + " cannot be written (" + why + "): settings changed in this run will not be kept";
}

}  // namespace

std::unique_ptr<Preferences> Preferences::inMemory() { return std::unique_ptr<Preferences>(new Preferences()); }

std::unique_ptr<Preferences> Preferences::open(const fs::path& file) {
    std::unique_ptr<Preferences> prefs(new Preferences());
    prefs->file_ = file;

    std::error_code ec;
    if (file.has_parent_path()) {
        fs::create_directories(file.parent_path(), ec);
        if (ec && refusesWrites(ec)) {
            prefs->becomeMemoryOnly(cannotWrite(file, "its folder cannot be created: " + ec.message()), false);
            return prefs;
        }
        if (ec) throw PreferencesError(named(file) + ": cannot create its folder: " + ec.message());
    }
    const auto status = fs::status(file, ec);
    if (fs::exists(status) && !fs::is_regular_file(status))
        throw PreferencesError(named(file) + ": not a regular file");

    auto startFresh = [&]() -> bool {
        if (auto error = createFresh(file)) {
            prefs->becomeMemoryOnly(cannotWrite(file, *error), false);
            return false;
        }
        return true;
    };
    // No store of ours is ever empty (see createFresh): an empty file is damage, not a new store.
    if (!fs::exists(status)) {
        if (!startFresh()) return prefs;
    } else if (fs::file_size(file, ec) == 0 && !ec) {
        prefs->movedAside_ = moveAside(file);
        if (!startFresh()) return prefs;
    }

    prefs->db_ = connect(file);
    try {
        try {
            load(prefs->db_, file, prefs->values_);
        } catch (const Damaged&) {
            sqlite3_close(prefs->db_);
            prefs->db_ = nullptr;
            prefs->values_.clear();
            prefs->movedAside_ = moveAside(file);
            if (!startFresh()) return prefs;
            prefs->db_ = connect(file);
            try {
                load(prefs->db_, file, prefs->values_);
            } catch (const Damaged& again) {
                throw PreferencesError(named(file) + ": cannot create a fresh store: " + again.reason);
            }
        }
    } catch (const Busy&) {
        // Run on the defaults rather than not at all.
        prefs->values_.clear();
        prefs->becomeMemoryOnly(cannotWrite(file, "another program holds it locked"), false);
        return prefs;
    }
    if (auto error = probeWrite(prefs->db_)) {
        prefs->becomeMemoryOnly(cannotWrite(file, *error), false);
        return prefs;
    }
    sqlite3_busy_timeout(prefs->db_, kSaveWaitMs);
    return prefs;
}

void Preferences::becomeMemoryOnly(std::string problem, bool notify) {
    sqlite3_close(db_);
    db_ = nullptr;
    problem_ = std::move(problem);
    changed_.clear();
    cleared_ = false;
    if (notify && problemHandler) problemHandler(problem_);
}

void Preferences::setProblemHandler(std::function<void(const std::string&)> handler) {
    problemHandler = std::move(handler);
}

Preferences::~Preferences() {
    if (currentStore == this) currentStore = nullptr;
    sqlite3_close(db_);
}

bool Preferences::hasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

std::string Preferences::getString(std::string_view key, std::string_view def) const {
    auto it = values_.find(key);
    if (it != values_.end())
        if (const auto* v = std::get_if<std::string>(&it->second)) return *v;
    return std::string(def);
}

int Preferences::getInt(std::string_view key, int def) const {
    auto it = values_.find(key);
    if (it != values_.end())
        if (const auto* v = std::get_if<int>(&it->second)) return *v;
    return def;
}

float Preferences::getFloat(std::string_view key, float def) const {
    auto it = values_.find(key);
    if (it != values_.end())
        if (const auto* v = std::get_if<float>(&it->second)) return *v;
    return def;
}

void Preferences::set(std::string_view key, Value value) {
    auto it = values_.find(key);
    if (it == values_.end())
        values_.emplace(std::string(key), std::move(value));
    else
        it->second = std::move(value);
    changed_.emplace(key);
}

void Preferences::setString(std::string_view key, std::string_view value) { set(key, std::string(value)); }
void Preferences::setInt(std::string_view key, int value) { set(key, value); }
void Preferences::setFloat(std::string_view key, float value) { set(key, value); }

void Preferences::deleteKey(std::string_view key) {
    auto it = values_.find(key);
    if (it == values_.end()) return;
    values_.erase(it);
    changed_.emplace(key);
}

void Preferences::deleteAll() {
    values_.clear();
    changed_.clear();
    cleared_ = true;
}

// One transaction with every pending change; SQLITE_OK or the failing code, nothing written then.
int Preferences::write(std::string& message) {
    auto failed = [&](int code) {
        message = sqlite3_errmsg(db_);
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        return code ? code : SQLITE_ERROR;
    };
    if (int code = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr); code != SQLITE_OK)
        return failed(sqlite3_extended_errcode(db_));
    if (cleared_ && sqlite3_exec(db_, "DELETE FROM prefs", nullptr, nullptr, nullptr) != SQLITE_OK)
        return failed(sqlite3_extended_errcode(db_));

    Statement upsert(db_, "INSERT OR REPLACE INTO prefs(key, type, value) VALUES(?1, ?2, ?3)");
    Statement remove(db_, "DELETE FROM prefs WHERE key = ?1");
    if (!upsert.prepared() || !remove.prepared()) return failed(sqlite3_extended_errcode(db_));
    for (const std::string& key : changed_) {
        auto it = values_.find(key);
        Statement& st = it == values_.end() ? remove : upsert;
        sqlite3_bind_text(st.get(), 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        if (it != values_.end()) {
            const Value& value = it->second;
            if (const auto* text = std::get_if<std::string>(&value)) {
                sqlite3_bind_int(st.get(), 2, storedText);
                sqlite3_bind_text(st.get(), 3, text->data(), static_cast<int>(text->size()), SQLITE_STATIC);
            } else if (const auto* number = std::get_if<int>(&value)) {
                sqlite3_bind_int(st.get(), 2, storedInt);
                sqlite3_bind_int(st.get(), 3, *number);
            } else {
                sqlite3_bind_int(st.get(), 2, storedFloat);
                sqlite3_bind_double(st.get(), 3, std::get<float>(value));
            }
        }
        if (st.step() != SQLITE_DONE) return failed(sqlite3_extended_errcode(db_));
        st.reset();
    }
    if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) return failed(sqlite3_extended_errcode(db_));
    changed_.clear();
    cleared_ = false;
    return SQLITE_OK;
}

void Preferences::save() {
    if (!db_) {
        changed_.clear();
        cleared_ = false;
        return;
    }
    if (!pending()) return;
    const auto now = std::chrono::steady_clock::now();
    if (now < retryAfter_) return;
    std::string message;
    const int code = write(message);
    if (code == SQLITE_OK) {
        retryAfter_ = {};
        return;
    }
    if (isBusy(code)) {
        retryAfter_ = now + kRetryPause;
        if (!busyReported_) {
            busyReported_ = true;
            Console::error(named(file_) + " is busy in another program; changes are saved once it is free");
        }
        return;
    }
    if (stopsWrites(code)) {
        becomeMemoryOnly(cannotWrite(file_, message), true);
        return;
    }
    throw PreferencesError(named(file_) + ": cannot save: " + message);
}

void Preferences::flush(std::chrono::milliseconds wait) {
    if (!db_) {
        changed_.clear();
        cleared_ = false;
        return;
    }
    if (!pending()) return;
    sqlite3_busy_timeout(db_, static_cast<int>(wait.count()));
    std::string message;
    const int code = write(message);
    sqlite3_busy_timeout(db_, kSaveWaitMs);
    if (code == SQLITE_OK) return;
    if (stopsWrites(code)) becomeMemoryOnly(cannotWrite(file_, message), false);
    throw PreferencesError(named(file_) + ": cannot save: " + message);
}

std::vector<std::pair<std::string, std::string>> Preferences::dump() const {
    std::vector<std::pair<std::string, std::string>> out;
    out.reserve(values_.size());
    for (const auto& [key, value] : values_) {
        std::string text;
        if (const auto* s = std::get_if<std::string>(&value))
            text = *s;
        else if (const auto* i = std::get_if<int>(&value))
            text = formatNumber(*i);
        else
            text = formatNumber(std::get<float>(value));
        out.emplace_back(key, std::move(text));
    }
    return out;
}

Preferences* Preferences::current() { return currentStore; }
void Preferences::setCurrent(Preferences* preferences) { currentStore = preferences; }

}  // namespace engine
