// The executable under faults: a store that cannot be written, signals, values out of range and
// broken scene data. Each ends with a clear message or runs on as the player would want.
#include "run_game.h"

#include <gtest/gtest.h>

#include <iostream>

#include <sqlite3.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>

namespace fs = std::filesystem;

namespace {

// Starts the built executable as a child process under some fault and judges it by its exit code,
// its output and what it leaves on disk. Game forks, lets a `prepare` function change the child
// alone, executes the program and collects both output streams; run() wraps start and finish in
// one call. Folder gives a case its own directory, open to all users because some runs give up
// root. Tests that need an existing store call firstRun() before they spoil or lock anything.
struct Folder {
    fs::path path;
    explicit Folder(const std::string& name) {
        path = fs::temp_directory_path() / ("cardgames-faults-" + std::to_string(::getpid()) + "-" + name);
        fs::remove_all(path);
        fs::create_directories(path);
        fs::permissions(path, fs::perms::all);
    }
    ~Folder() {
        // The overloads taking an error code do not throw, which a destructor must not do. Full
        // rights come back first, since entries of a read-only folder could not be removed.
        std::error_code ec;
        fs::permissions(path, fs::perms::all, ec);
        fs::remove_all(path, ec);
    }
    void write(const std::string& name, const std::string& text) const {
        // The name may contain folders, as in "scenes/layer.json", so the parent is made first.
        fs::create_directories((path / name).parent_path());
        std::ofstream(path / name, std::ios::binary) << text;
    }
};

// A file that cannot be opened gives an empty string, the same as an empty file.
std::string bytesOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Existence is asked first because is_empty throws for a missing path.
bool emptyOrMissing(const fs::path& p) { return !fs::exists(p) || fs::is_empty(p); }

// The search resumes one character on, so overlapping hits count too: "aa" is found twice in
// "aaa".
int count(const std::string& text, const std::string& fragment) {
    int n = 0;
    for (auto at = text.find(fragment); at != std::string::npos; at = text.find(fragment, at + 1)) ++n;
    return n;
}

// A running game: started with `prepare` applied in the child just before exec.
class Game {
public:
    Game(const std::vector<std::string>& args, const std::function<void()>& prepare = {}) {
        int out[2], err[2];
        if (pipe(out) != 0 || pipe(err) != 0) return;
        std::vector<std::string> all{CARDGAMES_EXECUTABLE};
        all.insert(all.end(), args.begin(), args.end());
        // These pointers lead into the strings of `all`, which must not change from here until the
        // exec. execv needs the closing null.
        std::vector<char*> argv;
        for (auto& a : all) argv.push_back(a.data());
        argv.push_back(nullptr);
        pid_ = fork();
        if (pid_ == 0) {
            dup2(out[1], 1);
            dup2(err[1], 2);
            close(out[0]);
            close(err[0]);
            // Runs after the fork, so limits and lost rights hold for the game and never for the
            // test program.
            if (prepare) prepare();
            execv(CARDGAMES_EXECUTABLE, argv.data());
            // Reached only if the exec failed. _exit skips the exit handlers and buffered output
            // copied from the test program.
            _exit(127);
        }
        // The parent must give up its write ends, or its reads would never see the end of the
        // streams and finish() would wait for its limit.
        close(out[1]);
        close(err[1]);
        out_ = out[0];
        err_ = err[0];
    }
    // Blocks until the game has printed its first line of output: it is running.
    void waitUntilRunning() {
        // Each byte read goes into the result, so finish() still returns the complete output. The
        // wait also ends if the stream closes without a newline.
        char c = 0;
        while (::read(out_, &c, 1) == 1) {
            result_.out += c;
            if (c == '\n') return;
        }
    }
    void signal(int sig) const { ::kill(pid_, sig); }
    // A game that has not ended within the limit is killed, and the run counts as failed.
    RunResult finish(std::chrono::seconds limit = std::chrono::seconds(120)) {
        // Both pipes are watched together: draining one to its end first could leave the game
        // blocked on the other once that was full.
        pollfd fds[2] = {{out_, POLLIN, 0}, {err_, POLLIN, 0}};
        int open = 2;
        char buffer[4096];
        const auto deadline = std::chrono::steady_clock::now() + limit;
        bool killed = false;
        while (open > 0) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            // A negative timeout means wait for ever, so an overdue deadline is raised to 0. After
            // the kill, -1 is used on purpose, to collect what is left until both pipes close.
            const int ready = ::poll(fds, 2, killed ? -1 : static_cast<int>(std::max<long long>(left.count(), 0)));
            if (ready < 0) break;
            if (ready == 0) {
                ::kill(pid_, SIGKILL);
                killed = true;
                continue;
            }
            for (int i = 0; i < 2; ++i) {
                // A hang-up is read as well, because the read returning 0 is what closes the
                // stream and lowers `open`.
                if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP))) continue;
                const ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
                if (n <= 0) {
                    close(fds[i].fd);
                    // poll skips negative descriptors, so a closed stream can stay in the array.
                    fds[i].fd = -1;
                    --open;
                } else {
                    (i == 0 ? result_.out : result_.err).append(buffer, static_cast<std::size_t>(n));
                }
            }
        }
        int status = 0;
        waitpid(pid_, &status, 0);
        // A normal end gives the program's own code, a signal 128 plus its number (SIGTERM, 15,
        // gives 143), and a run past the limit -1.
        result_.exitCode = killed ? -1 : WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return result_;
    }

private:
    pid_t pid_ = -1;
    int out_ = -1, err_ = -1;
    RunResult result_;
};

RunResult run(const std::vector<std::string>& args, const std::function<void()>& prepare = {}) {
    return Game(args, prepare).finish();
}

// Root may write anywhere: run as an ordinary user so that file modes count.
void asOrdinaryUser() {
    // The group goes first: once the user id is dropped, the process may no longer change its
    // group.
    if (::geteuid() == 0 && ::setgid(65534) == 0) (void)::setuid(65534);
}

// Whether the ordinary user can start the executable at all: a checkout inside a folder only its
// owner may enter (mktemp -d makes one) shuts that user out, and those runs would prove nothing.
bool ordinaryUserCanRun() {
    if (::geteuid() != 0) return true;
    // Tried in a child because giving up root cannot be undone, and the test program still needs
    // it.
    const pid_t pid = ::fork();
    if (pid == 0) {
        asOrdinaryUser();
        ::_exit(::access(CARDGAMES_EXECUTABLE, X_OK) == 0 ? 0 : 1);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Any write that would make a file grow fails under a size limit of 0, while pipes still work. The
// signal for it would end the process by default; ignoring it carries over the exec, so the game
// sees a failed write instead.
void noRoomToWrite() {
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{0, 0};
    setrlimit(RLIMIT_FSIZE, &limit);
}

// Another program holding the store's write lock.
struct OtherProgram {
    sqlite3* db = nullptr;
    // BEGIN IMMEDIATE takes the write lock at once, without changing a row. It is held until the
    // destructor rolls back, so the file's content stays as it was.
    explicit OtherProgram(const fs::path& file) {
        sqlite3_open(file.c_str(), &db);
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    }
    ~OtherProgram() {
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
};

// Puts a raw text under a key, replacing any value there. The prefs table must already exist, so
// firstRun() comes before it.
void storeText(const fs::path& file, const std::string& key, const std::string& value) {
    sqlite3* db = nullptr;
    sqlite3_open(file.c_str(), &db);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO prefs(key, type, value) VALUES(?1, 1, ?2)", -1, &st, nullptr);
    sqlite3_bind_text(st, 1, key.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(st, 2, value.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_step(st);
    sqlite3_finalize(st);
    sqlite3_close(db);
}

// A data folder with the store a first short run leaves, readable by anyone.
void firstRun(const fs::path& data) {
    // ASSERT_EQ needs a function returning void, hence no result here.
    ASSERT_EQ(run({"--headless", "--seconds", "0.1", "--data-dir", data.string()}).exitCode, 0);
    // When the tests run as root the store belongs to root, and the ordinary user of a later run
    // must still be able to read it.
    for (const auto& entry : fs::directory_iterator(data))
        fs::permissions(entry.path(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                          fs::perms::others_read);
}

}  // namespace

TEST(Faults, ValuesOutOfRangeAreRefusedBeforeTheDataFolderIsTouched) {
    Folder assets("flags"), data("flags-data");
    // A width of 9000 lies above the 8192 that the refusal has to name.
    assets.write("resize.txt", "0.1 resize 9000 100\n");
    fs::create_directories(assets.path / "locked");
    // No one has write permission here, but root would pass all the same, so the case using this
    // folder runs as the ordinary user.
    fs::permissions(assets.path / "locked", fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read |
                                                fs::perms::others_exec);
    // Only named, not created, so anything found there afterwards came from the game.
    const fs::path prefs = data.path / "prefs";
    struct Case {
        std::vector<std::string> args;
        std::string mentions;
        bool asOrdinaryUser = false;
    };
    // 18446744073709551616 is 2 to the power 64, one more than an unsigned 64-bit seed can hold.
    // The late.png@2 case gives no --seconds and still expects "ends at 1 s", the length of a
    // headless run by default.
    const Case cases[] = {
        {{"--seconds", "inf"}, "--seconds wants"},
        {{"--seconds", "nan"}, "--seconds wants"},
        {{"--seconds", "1.8e17"}, "--seconds wants"},
        {{"--fixed-step", "nan"}, "--fixed-step wants"},
        {{"--seed", "-1"}, "--seed wants"},
        {{"--seed", "18446744073709551616"}, "--seed wants"},
        {{"--seed", "12abc"}, "--seed wants"},
        {{"--input", assets.path.string()}, "not a regular file"},
        {{"--input", "/dev/zero"}, "not a regular file"},
        {{"--input", (assets.path / "resize.txt").string()}, "from 1 to 8192"},
        {{"--screenshot", ""}, "--screenshot wants a file name"},
        {{"--screenshot", "@1"}, "--screenshot wants a file name"},
        {{"--screenshot", "/dev/full"}, "not a regular file"},
        {{"--screenshot", (assets.path / "out.png@inf").string()}, "--screenshot FILE@S"},
        {{"--screenshot", (assets.path / "locked" / "out.png").string()}, "not writable", true},
        {{"--seconds", "1", "--screenshot", (assets.path / "late.png@1.5").string()}, "after the run ends at 1 s"},
        {{"--screenshot", (assets.path / "late.png@2").string()}, "after the run ends at 1 s"},
        {{"--screenshot", (assets.path / "a.png").string(), (assets.path / "b.png").string()}, "b.png"},
    };
    const bool ordinary = ordinaryUserCanRun();
    for (const auto& c : cases) {
        if (c.asOrdinaryUser && !ordinary) {
            std::cout << "skipped as the ordinary user, who cannot reach the executable: " << c.args.back() << "\n";
            continue;
        }
        std::vector<std::string> args{"--headless", "--data-dir", prefs.string()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        auto r = run(args, c.asOrdinaryUser ? std::function<void()>(asOrdinaryUser) : nullptr);
        // Refused arguments end with 2, while broken scene data, tested further down, ends with 1.
        EXPECT_EQ(r.exitCode, 2) << c.args.back() << ": " << r.err;
        EXPECT_NE(r.err.find(c.mentions), std::string::npos) << c.args.back() << ": " << r.err;
        EXPECT_TRUE(emptyOrMissing(prefs)) << c.args.back();
    }
    EXPECT_FALSE(fs::exists(assets.path / "late.png")) << "a shot after the end is not faked";
}

TEST(Faults, StoreThatCannotBeWrittenRunsOnWithOneMessage) {
    struct Case {
        const char* what;
        std::function<void()> prepare;
        bool locked = false;
        bool readOnlyFolder = false;
    };
    const Case cases[] = {
        {"a full disk", noRoomToWrite},
        {"another program holding the lock", nullptr, true},
        {"a read-only folder", asOrdinaryUser, false, true},
    };
    const bool ordinary = ordinaryUserCanRun();
    for (const auto& c : cases) {
        if (c.readOnlyFolder && !ordinary) {
            std::cout << "skipped, the ordinary user cannot reach the executable: " << c.what << "\n";
            continue;
        }
        // The third character tells the cases apart: "a full disk" gives store-f, "another
        // program" store-o and "a read-only folder" store-r.
        Folder data(std::string("store-") + c.what[2]);
        firstRun(data.path);
        const fs::path store = data.path / "preferences.db";
        // Taken after the first run and before the fault, as the state the store must still have
        // at the end.
        const std::string before = bytesOf(store);
        if (c.readOnlyFolder)
            fs::permissions(data.path, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read |
                                           fs::perms::others_exec);
        // Optional, so that the lock is taken in one case only and can be released before the
        // store is read again.
        std::optional<OtherProgram> other;
        if (c.locked) other.emplace(store);
        const auto start = std::chrono::steady_clock::now();
        auto r = run({"--headless", "--seconds", "5", "--data-dir", data.path.string(), "--dump-prefs"}, c.prepare);
        const auto spent = std::chrono::steady_clock::now() - start;
        other.reset();
        EXPECT_EQ(r.exitCode, 0) << c.what << ": " << r.err;
        // Exactly one message for the whole five seconds: neither silence nor a line for each
        // failed attempt passes.
        EXPECT_EQ(count(r.err + r.out, "cannot be written"), 1) << c.what << ": " << r.err;
        EXPECT_EQ(count(r.err + r.out, "could not be saved"), 0) << c.what;
        EXPECT_NE(r.out.find("solitaireColumns=7"), std::string::npos) << c.what;  // the run went on
        EXPECT_LT(spent, std::chrono::seconds(60)) << c.what;  // no step waits out a lock
        EXPECT_EQ(bytesOf(store), before) << c.what;
    }
}

TEST(Faults, StoredValuesOfTheWrongFormReadAsTheDefaultAndAreRewritten) {
    Folder data("wrong-form");
    firstRun(data.path);
    struct Case {
        const char* key;
        const char* stored;
        const char* after;
    };
    const Case cases[] = {
        {"ratePromptCount", "abc", "ratePromptCount=1"},
        {"cardBackId", "4.5", "cardBackId=0"},
        {"solitaireColumns", "nan", "solitaireColumns=7"},
    };
    // All three bad values go in before a single run, so one of them must not keep the others from
    // being handled.
    for (const auto& c : cases) storeText(data.path / "preferences.db", c.key, c.stored);
    auto r = run({"--headless", "--seconds", "1", "--data-dir", data.path.string(), "--dump-prefs"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    for (const auto& c : cases) {
        // The newlines on both sides force a whole line; otherwise ratePromptCount=10 would pass
        // for ratePromptCount=1.
        EXPECT_NE(r.out.find(std::string("\n") + c.after + "\n"), std::string::npos) << c.key << "\n" << r.out;
        EXPECT_EQ(r.out.find(c.stored), std::string::npos) << c.key;
    }
    EXPECT_EQ(count(r.out + r.err, "is not a"), 0) << r.out;
}

TEST(Faults, StopSignalsEndAHeadlessRunWithPreferencesSaved) {
    for (int sig : {SIGTERM, SIGINT}) {
        Folder data("signal-" + std::to_string(sig));
        // A day is far beyond what the test waits for, so it is the signal that has to end the
        // run.
        Game game({"--headless", "--seconds", "86400", "--data-dir", data.path.string(), "--dump-prefs"});
        // A signal sent before the game has set up its handling would simply kill it, and the exit
        // code would be 143 for SIGTERM instead of 0.
        game.waitUntilRunning();
        game.signal(sig);
        auto r = game.finish();
        EXPECT_EQ(r.exitCode, 0) << strsignal(sig) << ": " << r.err;
        EXPECT_NE(r.out.find("solitaireColumns=7"), std::string::npos) << strsignal(sig);
        // What the dump showed is what the store holds.
        auto again = run({"--headless", "--seconds", "0", "--data-dir", data.path.string(), "--dump-prefs"});
        // This run lasts 0 seconds on the same folder, to show what the stopped run stored.
        EXPECT_NE(again.out.find("solitaireColumns=7"), std::string::npos) << strsignal(sig);
    }
}

TEST(Faults, BrokenSceneDataFailsTheLoadNamingFileObjectAndField) {
    Folder assets("scenes"), data("scenes-data");
    std::string deepChildren;
    // Each round opens an object and an array, and the loop below closes both, so the text is well
    // formed and only its depth of some 40000 levels is at fault.
    for (int i = 0; i < 20000; ++i) deepChildren += R"({"name": "N", "children": [)";
    deepChildren += R"({"name": "Leaf"})";
    for (int i = 0; i < 20000; ++i) deepChildren += "]}";
    const std::string deepArray = std::string(100000, '[') + std::string(100000, ']');
    struct Case {
        const char* name;
        std::string objects;
        std::vector<std::string> mentions;
    };
    // 4294967296 is 2 to the power 32, one past the unsigned 32-bit range, and 1e39 is above the
    // largest float, about 3.4e38. In "itself" the parent lies inside the card prefab, so both
    // fields must be named.
    const Case cases[] = {
        {"layer", R"({"name": "Root", "layer": 4294967296})", {"object Root", "field layer"}},
        {"whole", R"({"name": "Root", "components": [{"type": "StaticMesh", "triangles": [4294967296, 0, 0]}]})",
         {"object Root", "StaticMesh", "field triangles[0]", "4294967296"}},
        {"large", R"({"name": "Root", "components": [{"type": "Camera", "orthographicSize": 1e39}]})",
         {"object Root", "Camera", "field orthographicSize", "too large"}},
        {"twice", R"({"name": "Root", "active": true, "active": false})", {"\"active\" appears twice"}},
        {"slash", R"({"name": "Root", "components": [{"type": "CDeckOfCards", "m_Parent": "Root/"}]})",
         {"object Root", "CDeckOfCards", "field m_Parent", "\"Root/\" is not an object path"}},
        {"keep", R"({"name": "Root", "keep": "yes"})", {"object Root", "field keep"}},
        {"kind", R"({"name": "Root", "components": [{"type": "CDeckOfCards", "m_Parent": {"object": "Root", "component": 5}}]})",
         {"object Root", "CDeckOfCards", "field m_Parent"}},
        {"itself", R"({"name": "Root", "components": [{"type": "CDeckOfCards", "m_CardPrefab": "Root/Card",
            "m_Parent": "Root/Card/Pile"}], "children": [{"name": "Card", "active": false, "children": [{"name": "Pile"}]}]})",
         {"object Root", "CDeckOfCards", "field m_Parent", "m_CardPrefab"}},
        {"deep", deepChildren, {"nested deeper"}},
        {"array", R"({"name": "Root", "components": [{"type": "StaticMesh", "triangles": )" + deepArray + "}]}",
         {"nested deeper"}},
    };
    for (const auto& c : cases) {
        // The name serves as both file name and --scene argument, and the case supplies just the
        // content of the objects array.
        assets.write(std::string("scenes/") + c.name + ".json", R"({"objects": [)" + c.objects + "]}");
        auto r = run({"--headless", "--assets", assets.path.string(), "--scene", c.name, "--data-dir",
                      (data.path / "prefs").string()});
        EXPECT_EQ(r.exitCode, 1) << c.name << ": " << r.err;
        EXPECT_NE(r.err.find(std::string("scenes/") + c.name + ".json"), std::string::npos) << r.err;
        for (const auto& m : c.mentions) EXPECT_NE(r.err.find(m), std::string::npos) << c.name << ": " << r.err;
        // That prefix opens the JSON library's own exception texts; the player should get the
        // game's wording instead.
        EXPECT_EQ(r.err.find("[json.exception"), std::string::npos) << c.name << ": " << r.err;
        EXPECT_TRUE(emptyOrMissing(data.path / "prefs")) << c.name;
    }
}

TEST(Faults, AssetsThatCannotBeUsedAreNamedOnceInTheLog) {
    const fs::path built = fs::path(CARDGAMES_EXECUTABLE).parent_path() / "assets";
    const std::string png = bytesOf(built / "textures/backgrounds_1.png");
    std::string atlas = bytesOf(built / "atlases/backgrounds.xml");
    const std::string sheet = "textures/backgrounds_2.png";
    // Must hold before the replace below, which would throw if the sheet's name were not found.
    ASSERT_NE(atlas.find(sheet), std::string::npos);
    // The description stays valid XML; just this one path now climbs out of the asset folder.
    atlas.replace(atlas.find(sheet), sheet.size(), "../../outside.png");
    struct Case {
        const char* file;
        std::string bytes;
        std::string line;  // with "@" for the asset folder
    };
    const Case cases[] = {
        {"textures/backgrounds_0.png", "", "Texture is empty or not a PNG image: @/textures/backgrounds_0.png"},
        // The background shown, cut short.
        {"textures/backgrounds_1.png", png.substr(0, 300), "Texture cannot be decoded (corrupt image data): textures/backgrounds_1"},
        {"atlases/backgrounds.xml", atlas, "Texture path refused, it leaves the asset folders: ../../outside"},
        {"atlases/ui.xml", "", "atlas description \"ui\" (@/atlases/ui.xml): No document element found"},
        {"atlases/ui.xml", "<Settings/>", "Atlas description lists no sheets ] atlas description \"ui\" (@/atlases/ui.xml)"},
    };
    for (const auto& c : cases) {
        Folder assets("assets"), data("assets-data");
        // The folder passed as --assets holds this one bad file and nothing else.
        assets.write(c.file, c.bytes);
        auto r = run({"--headless", "--seconds", "0.5", "--assets", assets.path.string(), "--data-dir",
                      data.path.string(), "--screenshot", (assets.path / "shot.png").string()});
        EXPECT_EQ(r.exitCode, 0) << c.file << ": " << r.err;
        std::string line = c.line;
        // The folder's name is known only now, so it replaces the "@" here; lines without one are
        // searched as they stand.
        if (const auto at = line.find('@'); at != std::string::npos) line.replace(at, 1, assets.path.string());
        // The atlas loader is asked more than once; a texture is reported the first time only.
        const int seen = count(r.out + r.err, line);
        // The altered atlas is an XML file, but its message is about a texture path, so it is held
        // to the once-only rule too.
        if (std::string(c.file).starts_with("textures") || c.bytes == atlas) EXPECT_EQ(seen, 1) << line << "\n" << r.out + r.err;
        else EXPECT_GE(seen, 1) << line << "\n" << r.out + r.err;
    }
}
