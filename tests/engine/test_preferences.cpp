#include "engine/preferences.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <optional>
#include <random>
#include <cmath>
#include <fstream>
#include <iterator>
#include <limits>
#include <regex>
#include <string>

namespace {

using engine::Preferences;
using engine::PreferencesError;
using ::testing::HasSubstr;
namespace fs = std::filesystem;

class PreferencesTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() / ("prefs-test-" + std::to_string(::getpid()));
        fs::remove_all(folder_);
        file_ = folder_ / "data" / "prefs.db";
    }
    void TearDown() override { fs::remove_all(folder_); }

    static std::string bytesOf(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    static void writeBytes(const fs::path& file, const std::string& bytes) {
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << bytes;
    }
    // Changes the file behind the store's back, as another program or damage would.
    static void runSql(const fs::path& file, const char* sql) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
        char* error = nullptr;
        EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
        sqlite3_free(error);
        sqlite3_close(db);
    }
    std::vector<fs::path> asideFiles() const {
        std::vector<fs::path> found;
        for (const auto& entry : fs::directory_iterator(file_.parent_path()))
            if (entry.path().filename().string().starts_with("prefs.db.corrupt-")) found.push_back(entry.path());
        return found;
    }

    fs::path folder_, file_;
};

TEST_F(PreferencesTest, ValuesSurviveCloseAndReopen) {
    const std::string awkwardKey = "it's; DROP TABLE prefs; --";
    const std::string text = std::string("caf\xc3\xa9 \"quoted\"\n") + '\0' + "tail";
    {
        auto prefs = Preferences::open(file_);
        EXPECT_FALSE(prefs->movedAside());
        prefs->setString("name", text);
        prefs->setString(awkwardKey, "");
        prefs->setInt("low", INT_MIN);
        prefs->setInt("high", INT_MAX);
        prefs->setFloat("third", 0.3f);
        prefs->setFloat("cold", -std::numeric_limits<float>::infinity());
        prefs->setFloat("unknown", std::numeric_limits<float>::quiet_NaN());
        prefs->setInt("retyped", 5);
        prefs->setString("retyped", "five");
        prefs->save();
    }
    auto prefs = Preferences::open(file_);
    EXPECT_EQ(prefs->file(), file_);
    EXPECT_EQ(prefs->getString("name"), text);
    EXPECT_TRUE(prefs->hasKey(awkwardKey));
    EXPECT_EQ(prefs->getInt("low"), INT_MIN);
    EXPECT_EQ(prefs->getInt("high"), INT_MAX);
    EXPECT_EQ(prefs->getFloat("third"), 0.3f);
    EXPECT_EQ(prefs->getFloat("cold"), -std::numeric_limits<float>::infinity());
    EXPECT_TRUE(std::isnan(prefs->getFloat("unknown", 1)));
    EXPECT_EQ(prefs->getString("retyped"), "five");
    EXPECT_EQ(prefs->getInt("retyped", -1), -1);
    EXPECT_EQ(prefs->dump().size(), 8u);
}

TEST_F(PreferencesTest, ReadsOfAnotherTypeReturnTheDefault) {
    auto check = [](const Preferences& p, const char* when) {
        EXPECT_EQ(p.getInt("s", -1), -1) << when;
        EXPECT_EQ(p.getFloat("s", -1), -1) << when;
        EXPECT_EQ(p.getString("i", "d"), "d") << when;
        EXPECT_EQ(p.getFloat("i", -1), -1) << when;
        EXPECT_EQ(p.getString("f", "d"), "d") << when;
        EXPECT_EQ(p.getInt("f", -1), -1) << when;
        EXPECT_EQ(p.getString("s"), "12") << when;
        EXPECT_EQ(p.getInt("i"), 12) << when;
        EXPECT_EQ(p.getFloat("f"), 12.5f) << when;
        EXPECT_EQ(p.getInt("missing", 3), 3) << when;
        EXPECT_EQ(p.getString("missing"), "") << when;
        EXPECT_TRUE(p.hasKey("s") && p.hasKey("i") && p.hasKey("f")) << when;
        EXPECT_FALSE(p.hasKey("missing")) << when;
    };
    {
        auto prefs = Preferences::open(file_);
        prefs->setString("s", "12");
        prefs->setInt("i", 12);
        prefs->setFloat("f", 12.5f);
        check(*prefs, "before saving");
        prefs->save();
    }
    check(*Preferences::open(file_), "after reopening");
}

TEST_F(PreferencesTest, DeletionsPersistAfterSave) {
    {
        auto prefs = Preferences::open(file_);
        prefs->setInt("a", 1);
        prefs->setInt("b", 2);
        prefs->setInt("c", 3);
        prefs->save();
        prefs->deleteKey("b");
        prefs->setInt("new", 4);
        prefs->deleteKey("new");  // never saved, never written
        prefs->deleteKey("absent");
        prefs->save();
    }
    {
        auto prefs = Preferences::open(file_);
        EXPECT_EQ(prefs->dump(), (decltype(prefs->dump()){{"a", "1"}, {"c", "3"}}));
        prefs->deleteAll();
        EXPECT_FALSE(prefs->hasKey("a"));
        prefs->setString("d", "after");
        prefs->save();
    }
    {
        auto prefs = Preferences::open(file_);
        EXPECT_EQ(prefs->dump(), (decltype(prefs->dump()){{"d", "after"}}));
        prefs->deleteAll();
        prefs->save();
    }
    EXPECT_TRUE(Preferences::open(file_)->dump().empty());
}

TEST_F(PreferencesTest, ProcessKilledBeforeSaveLeavesTheLastSavedState) {
    {
        auto prefs = Preferences::open(file_);
        prefs->setInt("level", 1);
        prefs->setString("name", "first");
        prefs->save();
    }
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        try {
            auto prefs = Preferences::open(file_);
            prefs->setInt("level", 2);
            prefs->deleteKey("name");
            prefs->save();
            prefs->setInt("level", 3);
            prefs->setString("late", "never saved");
            prefs->deleteAll();
            prefs->setFloat("later", 1);
        } catch (...) {
            _exit(2);
        }
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;

    auto prefs = Preferences::open(file_);
    EXPECT_EQ(prefs->dump(), (decltype(prefs->dump()){{"level", "2"}}));
    prefs->setInt("level", 4);
    prefs->save();  // the child left no lock behind
}

// A failure part-way through a save writes none of it; the changes stay pending for a retry.
TEST_F(PreferencesTest, FailedSaveWritesNothing) {
    Preferences::open(file_)->save();
    runSql(file_, "CREATE TRIGGER refuse BEFORE INSERT ON prefs WHEN NEW.key = 'poison' "
                  "BEGIN SELECT RAISE(ABORT, 'refused'); END;");
    {
        auto prefs = Preferences::open(file_);
        prefs->setInt("a", 1);
        prefs->setInt("poison", 2);
        prefs->setInt("z", 3);
        try {
            prefs->save();
            ADD_FAILURE() << "save succeeded";
        } catch (const PreferencesError& e) {
            EXPECT_THAT(e.what(), HasSubstr(file_.string()));
            EXPECT_THAT(e.what(), HasSubstr("refused"));
        }
        EXPECT_TRUE(Preferences::open(file_)->dump().empty());
        prefs->deleteKey("poison");
        prefs->save();
    }
    EXPECT_EQ(Preferences::open(file_)->dump(), (decltype(Preferences::open(file_)->dump()){{"a", "1"}, {"z", "3"}}));
}

TEST_F(PreferencesTest, DamagedFileIsMovedAsideAndReplaced) {
    std::string garbage;
    for (int i = 0; i < 3000; ++i) garbage += static_cast<char>((i * 37 + 11) % 256);
    const std::string header = std::string("SQLite format 3", 16) + garbage;
    struct Case { const char* what; std::string bytes; bool foreign; };
    const Case cases[] = {{"garbage", garbage, false},
                          {"SQLite header over garbage", header, false},
                          {"another program's database", "", true}};
    const std::regex asideName(R"(prefs\.db\.corrupt-\d{8}T\d{6}Z(-\d+)?)");

    for (const auto& c : cases) {
        fs::remove_all(folder_);
        if (c.foreign) {
            fs::create_directories(file_.parent_path());
            runSql(file_, "CREATE TABLE scores(name TEXT, points INTEGER); INSERT INTO scores VALUES('x', 1);");
        } else {
            writeBytes(file_, c.bytes);
        }
        const std::string original = bytesOf(file_);
        {
            auto prefs = Preferences::open(file_);
            ASSERT_TRUE(prefs->movedAside()) << c.what;
            const fs::path aside = *prefs->movedAside();
            EXPECT_EQ(aside.parent_path(), file_.parent_path()) << c.what;
            EXPECT_TRUE(std::regex_match(aside.filename().string(), asideName)) << aside;
            EXPECT_EQ(bytesOf(aside), original) << c.what;
            EXPECT_TRUE(prefs->dump().empty()) << c.what;
            prefs->setInt("fresh", 1);
            prefs->save();
        }
        auto reopened = Preferences::open(file_);
        EXPECT_FALSE(reopened->movedAside()) << c.what;
        EXPECT_EQ(reopened->getInt("fresh"), 1) << c.what;
    }

    // A second damaged file in the same second keeps the first one's copy.
    writeBytes(file_, garbage);
    const fs::path first = *Preferences::open(file_)->movedAside();
    writeBytes(file_, garbage + "again");
    const fs::path second = *Preferences::open(file_)->movedAside();
    EXPECT_NE(first, second);
    EXPECT_EQ(bytesOf(first), garbage);
    EXPECT_EQ(bytesOf(second), garbage + "again");
}

TEST_F(PreferencesTest, NewerSchemaIsRefusedAndLeftAlone) {
    {
        auto prefs = Preferences::open(file_);
        prefs->setInt("keep", 1);
        prefs->save();
    }
    runSql(file_, "PRAGMA user_version = 7");
    const std::string before = bytesOf(file_);
    try {
        Preferences::open(file_);
        ADD_FAILURE() << "opened a newer store";
    } catch (const PreferencesError& e) {
        EXPECT_THAT(e.what(), HasSubstr(file_.string()));
        EXPECT_THAT(e.what(), HasSubstr("newer"));
    }
    EXPECT_EQ(bytesOf(file_), before);
    EXPECT_TRUE(asideFiles().empty());
}

TEST_F(PreferencesTest, UnusablePathsThrowNamingTheFile) {
    writeBytes(folder_ / "plain-file", "not a folder");
    fs::create_directories(folder_ / "a-folder");
    const fs::path paths[] = {folder_ / "plain-file" / "prefs.db", folder_ / "a-folder"};
    for (const auto& path : paths) {
        try {
            Preferences::open(path);
            ADD_FAILURE() << "opened " << path;
        } catch (const PreferencesError& e) {
            EXPECT_THAT(e.what(), HasSubstr(path.string()));
        }
    }
    EXPECT_EQ(bytesOf(folder_ / "plain-file"), "not a folder");
    EXPECT_TRUE(fs::is_directory(folder_ / "a-folder"));
}

TEST_F(PreferencesTest, DumpIsSortedByKeyWithValuesAsText) {
    auto prefs = Preferences::inMemory();
    prefs->setFloat("b", 0.3f);
    prefs->setInt("a", -5);
    prefs->setString("B", "text");
    prefs->setFloat("a2", 2.0f);
    prefs->setString("\xc3\xa9t\xc3\xa9", "summer");
    prefs->setFloat("z", 1e-7f);
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"B", "text"}, {"a", "-5"}, {"a2", "2"}, {"b", "0.3"}, {"z", "1e-7"}, {"\xc3\xa9t\xc3\xa9", "summer"}};
    EXPECT_EQ(prefs->dump(), expected);
}

TEST_F(PreferencesTest, InMemoryStoreAndTheCurrentStore) {
    auto prefs = Preferences::inMemory();
    EXPECT_TRUE(prefs->file().empty());
    prefs->setInt("n", 1);
    EXPECT_NO_THROW(prefs->save());
    EXPECT_EQ(prefs->getInt("n"), 1);

    EXPECT_EQ(Preferences::current(), nullptr);
    Preferences::setCurrent(prefs.get());
    EXPECT_EQ(Preferences::current(), prefs.get());
    prefs.reset();
    EXPECT_EQ(Preferences::current(), nullptr);  // never left pointing at a destroyed store
}

}  // namespace

namespace {

// Runs `body` in a child process and returns its exit code (or 128 + signal): faults such as a
// file-size limit or another user's rights stay in the child.
int inChild(const std::function<int()>& body) {
    const pid_t child = fork();
    if (child < 0) return -1;
    if (child == 0) {
        int code = 99;
        try {
            code = body();
        } catch (...) {
        }
        _exit(code);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Another program's connection holding a lock on the file.
struct OtherProgram {
    sqlite3* db = nullptr;
    OtherProgram(const fs::path& file, const char* begin) {
        sqlite3_open(file.c_str(), &db);
        sqlite3_exec(db, begin, nullptr, nullptr, nullptr);
    }
    ~OtherProgram() {
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
};

// Root may write anywhere: drop to an ordinary user so that file modes count.
void asOrdinaryUser() {
    if (::geteuid() == 0 && ::setgid(65534) == 0) (void)::setuid(65534);
}

void noRoomToWrite() {
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{0, 0};
    setrlimit(RLIMIT_FSIZE, &limit);
}

}  // namespace

TEST_F(PreferencesTest, EmptyFileIsKeptAsideAsDamage) {
    writeBytes(file_, "");
    {
        auto prefs = Preferences::open(file_);
        ASSERT_TRUE(prefs->movedAside());
        EXPECT_EQ(bytesOf(*prefs->movedAside()), "");
        EXPECT_TRUE(prefs->writable());
        prefs->setInt("a", 1);
        prefs->save();
    }
    auto reopened = Preferences::open(file_);
    EXPECT_FALSE(reopened->movedAside());
    EXPECT_EQ(reopened->getInt("a"), 1);
    // A store this program creates is never empty, even before its first save.
    fs::remove_all(folder_);
    Preferences::open(file_);
    EXPECT_GT(fs::file_size(file_), 0u);
}

// Found out when the store opens: the game runs on with what could be read, changes stay in
// memory, saves neither throw nor touch the file.
TEST_F(PreferencesTest, StoreThatCannotBeWrittenOpensMemoryOnly) {
    struct Case {
        const char* what;
        const char* lock;             // held by another program while the store opens
        std::function<void()> fault;  // set up in the child before it opens the store
        bool keepsFile;
        bool readsValues;
    };
    const fs::path folder = file_.parent_path();
    const Case cases[] = {
        {"a read-only file", nullptr, [&] { fs::permissions(file_, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read); asOrdinaryUser(); }, true, true},
        {"a read-only folder", nullptr, [&] { fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read | fs::perms::others_exec); asOrdinaryUser(); }, true, true},
        {"a read-only folder without a store yet", nullptr, [&] { fs::remove(file_); fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read | fs::perms::others_exec); asOrdinaryUser(); }, false, false},
        {"a full disk", nullptr, noRoomToWrite, true, true},
        {"another program writing", "BEGIN IMMEDIATE", [] {}, true, true},
        {"another program holding it", "BEGIN EXCLUSIVE", [] {}, true, false},
    };
    for (const auto& c : cases) {
        fs::remove_all(folder_);
        {
            auto prefs = Preferences::open(file_);
            prefs->setInt("kept", 7);
            prefs->save();
        }
        fs::permissions(file_, fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);
        fs::permissions(folder_, fs::perms::all);
        fs::permissions(folder, fs::perms::all);
        const std::string before = bytesOf(file_);
        std::optional<OtherProgram> other;
        if (c.lock) other.emplace(file_, c.lock);
        const int failures = inChild([&] {
            c.fault();
            auto prefs = Preferences::open(file_);
            int bad = 0;
            if (prefs->writable()) bad |= 1;
            if (prefs->problem().find(file_.string()) == std::string::npos) bad |= 2;
            if (prefs->getInt("kept", -1) != (c.readsValues ? 7 : -1)) bad |= 4;
            prefs->setInt("kept", 8);
            prefs->save();
            prefs->flush();
            if (prefs->getInt("kept") != 8) bad |= 8;
            return bad;
        });
        other.reset();
        fs::permissions(folder, fs::perms::all);
        EXPECT_EQ(failures, 0) << c.what;
        EXPECT_EQ(fs::exists(file_) ? bytesOf(file_) : "", c.keepsFile ? before : "") << c.what;
    }
}

// A save is called on many steps; a busy file must not hold any of them up for long.
TEST_F(PreferencesTest, BusyFileKeepsChangesPendingAndSavesThemLater) {
    auto prefs = Preferences::open(file_);
    prefs->setInt("a", 1);
    prefs->save();
    {
        OtherProgram other(file_, "BEGIN IMMEDIATE");
        prefs->setInt("a", 2);
        const auto start = std::chrono::steady_clock::now();
        for (int step = 0; step < 50; ++step) EXPECT_NO_THROW(prefs->save());
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
        EXPECT_TRUE(prefs->pending());
        EXPECT_TRUE(prefs->writable());
    }
    prefs->flush();
    EXPECT_FALSE(prefs->pending());
    EXPECT_EQ(Preferences::open(file_)->getInt("a"), 2);
}

TEST_F(PreferencesTest, StoreThatStopsTakingWritesTellsOnceAndRunsOnInMemory) {
    Preferences::open(file_)->save();
    const int failures = inChild([&] {
        int told = 0;
        Preferences::setProblemHandler([&](const std::string&) { ++told; });
        auto prefs = Preferences::open(file_);
        noRoomToWrite();
        int bad = prefs->writable() ? 0 : 1;
        for (int step = 0; step < 5; ++step) {
            prefs->setString("big", std::string(100000, 'x'));
            prefs->save();
        }
        if (prefs->writable() || told != 1) bad |= 2;
        if (prefs->getString("big").size() != 100000) bad |= 4;
        Preferences::setProblemHandler(nullptr);
        return bad;
    });
    EXPECT_EQ(failures, 0);
    EXPECT_FALSE(Preferences::open(file_)->hasKey("big"));
}

// A session that saves over and over, killed at random moments: every next start opens a
// consistent earlier state. CARDGAMES_KILL_ROUNDS runs more rounds (tests/kill-store.sh).
TEST_F(PreferencesTest, KilledAtRandomMomentsEveryStartOpensAConsistentState) {
    const char* env = std::getenv("CARDGAMES_KILL_ROUNDS");
    const int rounds = env ? std::max(1, std::atoi(env)) : 6;
    std::mt19937 random(std::random_device{}());
    constexpr int kKeys = 8;
    for (int round = 0; round < rounds; ++round) {
        if (round % 3 == 0) fs::remove_all(folder_);  // sometimes killed while the store is made
        int pipeEnds[2];
        ASSERT_EQ(pipe(pipeEnds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(pipeEnds[0]);
            try {
                auto prefs = Preferences::open(file_);
                int generation = prefs->getInt("generation", 0);
                for (;;) {
                    ++generation;
                    prefs->setInt("generation", generation);
                    for (int k = 0; k < kKeys; ++k) prefs->setInt("key" + std::to_string(k), generation);
                    if (generation % 5 == 0) prefs->deleteKey("key0");
                    prefs->save();
                    if (::write(pipeEnds[1], &generation, sizeof generation) < 0) _exit(3);
                }
            } catch (...) {
                _exit(2);
            }
        }
        close(pipeEnds[1]);
        // Let a random number of saves complete, then kill at once, wherever the next one is.
        const int waitFor = std::uniform_int_distribution<int>(0, 40)(random);
        int reported = 0, value = 0;
        for (int i = 0; i < waitFor && ::read(pipeEnds[0], &value, sizeof value) == sizeof value; ++i) reported = value;
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        close(pipeEnds[0]);
        ASSERT_TRUE(WIFSIGNALED(status)) << "round " << round << ": the session ended by itself: " << status;

        auto prefs = Preferences::open(file_);
        EXPECT_FALSE(prefs->movedAside()) << "round " << round;
        EXPECT_TRUE(prefs->writable()) << "round " << round << ": " << prefs->problem();
        const int generation = prefs->getInt("generation", 0);
        EXPECT_GE(generation, reported) << "round " << round;
        for (int k = 0; k < kKeys; ++k) {
            const std::string key = "key" + std::to_string(k);
            if (k == 0 && generation % 5 == 0) {
                EXPECT_FALSE(prefs->hasKey(key)) << "round " << round;
            } else if (generation > 0) {
                EXPECT_EQ(prefs->getInt(key, -1), generation) << "round " << round << " " << key;
            }
        }
    }
}
