// The consent step of a real start: a platform file says consent is required and how the player
// answers; the log shows the flow and --dump-prefs the keys the consent SDK left. A bad platform
// file ends the run before the data folder is touched.
#include "run_game.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// Runs the real executable against a platform file written for each case, then judges it by its
// exit code, its log, its preference dump and the data folder it leaves. Folder gives each case a
// directory named after the process and the case, emptied on creation and removed at the end. The
// game's own folder is the "data" path inside it, which the tests never create, so its presence
// shows that the game got that far. A second start on the same platform file and data path shows
// what the first one stored.
struct Folder {
    fs::path path;
    explicit Folder(const std::string& name) {
        path = fs::temp_directory_path() / ("cardgames-consent-" + std::to_string(::getpid()) + "-" + name);
        fs::remove_all(path);
        fs::create_directories(path);
    }
    ~Folder() { fs::remove_all(path); }
    // Returns the full path, ready to follow --platform. The stream is a temporary, so the file is
    // closed before the game starts.
    std::string write(const std::string& name, const std::string& text) const {
        std::ofstream(path / name) << text;
        return (path / name).string();
    }
};

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Dumped lines read file:key=value, so this prefix plus "IABTCF_gdprApplies=1" also pins the
// preferences file that holds the key.
const char* kDefaultFile = "org.cardtable.solitairecollection_preferences:";

}  // namespace

TEST(ConsentE2E, RequiredConsentRefusedThenAccepted) {
    struct Case {
        const char* answer;
        const char* outcome;
        const char* obtainedLine;
        const char* tcString;
        const char* purposes;
    };
    const Case cases[] = {
        {"refuse", "[ SetConsent: False ]", "( Obtained: False )", "STANDIN-TCF2-REFUSED", "0000000000"},
        {"accept", "[ SetConsent: True ]", "( Obtained: True )", "STANDIN-TCF2-ACCEPTED", "1111111111"},
    };
    for (const auto& c : cases) {
        Folder folder(c.answer);
        // The raw string stops just after the answer's opening quote; for "refuse" the file ends
        // in "answer":"refuse"}}.
        const std::string platform = folder.write(
            "platform.json", std::string(R"({"network":"offline","consent":{"region":"eea","answer":")") + c.answer + "\"}}");
        RunResult r = runGame({"--headless", "--seconds", "1.5", "--platform", platform, "--data-dir",
                               (folder.path / "data").string(), "--dump-prefs"});
        // A failed start leaves the whole test here, as the log checks below would mean nothing.
        ASSERT_EQ(r.exitCode, 0) << r.err;
        for (const char* line : {"[ GDPRConsent: Timer Expired ]", "[ AdMob: ConsentInformation.Update ]",
                                 "[ AdMob: Consent Status: Required ]", "Consent Form Loaded. Showing...",
                                 "Consent Form Shown Successfully.", c.obtainedLine, c.outcome,
                                 "[ ShowAdvertisingObjectUsingMainThread ]"})
            EXPECT_TRUE(has(r.out, line)) << c.answer << ": " << line;
        EXPECT_TRUE(has(r.out, std::string(kDefaultFile) + "IABTCF_TCString=" + c.tcString)) << r.out;
        EXPECT_TRUE(has(r.out, std::string(kDefaultFile) + "IABTCF_PurposeConsents=" + c.purposes));
        EXPECT_TRUE(has(r.out, std::string(kDefaultFile) + "IABTCF_gdprApplies=1"));
        EXPECT_TRUE(fs::exists(folder.path / "data" / "shared_prefs" / "org.cardtable.solitairecollection_preferences.json"));

        // The next start: the answer stands, no form.
        RunResult again = runGame({"--headless", "--seconds", "1", "--platform", platform, "--data-dir",
                                   (folder.path / "data").string()});
        // The platform file is unchanged, so only what the first run left in the data folder can
        // turn Required into Obtained.
        EXPECT_TRUE(has(again.out, "[ AdMob: Consent Status: Obtained ]")) << c.answer;
        EXPECT_FALSE(has(again.out, "Loading Consent Form...")) << c.answer;
        EXPECT_TRUE(has(again.out, c.outcome)) << c.answer;
    }
}

TEST(ConsentE2E, NotRequiredRegionMovesOnWithoutAForm) {
    Folder folder("other");
    const std::string platform = folder.write("platform.json", R"({"consent":{"region":"other"}})");
    RunResult r = runGame({"--headless", "--seconds", "1", "--platform", platform, "--data-dir",
                           (folder.path / "data").string(), "--dump-prefs"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(has(r.out, "[ Consent: Not Required, so move on ]"));
    EXPECT_TRUE(has(r.out, "[ SetConsent: True ]"));
    // Searched without the file prefix, so the key would be noticed under whatever file the dump
    // listed it.
    EXPECT_FALSE(has(r.out, "IABTCF_TCString="));
}

TEST(ConsentE2E, BadPlatformFileEndsTheRunBeforeTheDataFolder) {
    struct Case {
        const char* text;  // null: the file does not exist
        const char* message;
    };
    const Case cases[] = {
        {R"({"consent":{"answer":"perhaps"}})", "consent.answer: \"perhaps\" is not one of"},
        {R"({"network": 3})", "network: wants one of"},
        {"{", "(file): not valid JSON"},
        {nullptr, "cannot be read"},
    };
    for (const auto& c : cases) {
        // Every case uses the name "bad", but the folder is emptied each time, so no case sees the
        // data of the one before.
        Folder folder("bad");
        // With null text nothing is written, and missing.json names a file that cannot exist in
        // the fresh folder.
        const std::string platform = c.text ? folder.write("platform.json", c.text) : (folder.path / "missing.json").string();
        RunResult r = runGame({"--headless", "--platform", platform, "--data-dir", (folder.path / "data").string()});
        EXPECT_NE(r.exitCode, 0) << c.message;
        EXPECT_TRUE(has(r.err, platform + ": ")) << r.err;
        EXPECT_TRUE(has(r.err, c.message)) << r.err;
        EXPECT_FALSE(fs::exists(folder.path / "data")) << c.message;
    }
}
