// The start-up chain of a real run, one scenario per platform file: the remote-configuration gate,
// the consent step, Game's hand-off to the advert front door, then the title with its buttons
// drawn. Each run's log shows the chain's lines in order and what its scenario should.
#include "run_game.h"
#include "support/help_seen.h"

#include "engine/image.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Folder {
    fs::path path;
    explicit Folder(const std::string& name) {
        path = fs::temp_directory_path() / ("cardgames-remote-" + std::to_string(::getpid()) + "-" + name);
        fs::remove_all(path);
        fs::create_directories(path);
        markHelpPagesSeen(path / "data");
    }
    ~Folder() { fs::remove_all(path); }
    std::string write(const std::string& name, const std::string& text) const {
        fs::create_directories((path / name).parent_path());
        std::ofstream(path / name) << text;
        return (path / name).string();
    }
};

// The boot scene with the consent component's remote configuration switched off, in an asset
// folder searched before the built-in ones.
void writeBootWithoutRemoteConfig(const Folder& folder) {
    std::ifstream in(fs::path(CARDGAMES_SOURCE_ASSETS) / "scenes" / "boot.json");
    nlohmann::json scene = nlohmann::json::parse(in);
    for (auto& root : scene["objects"])
        if (root["name"] == "Managers")
            for (auto& child : root["children"])
                if (child["name"] == "Consent")
                    for (auto& component : child["components"])
                        if (component["type"] == "GDPRConsent") component["m_RemoteConfigEnabled"] = false;
    folder.write("assets/scenes/boot.json", scene.dump());
}

// The index of each line in the output, in order; npos from the first one missing or out of order.
std::string firstOutOfOrder(const std::string& out, const std::vector<std::string>& lines) {
    std::size_t at = 0;
    for (const std::string& line : lines) {
        const std::size_t found = out.find(line, at);
        if (found == std::string::npos) return line;
        at = found + line.size();
    }
    return {};
}

bool has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The title's Klondike button, 160 design units above the middle (80 pixels at 540 x 960), is drawn.
bool titleShows(const fs::path& shot) {
    auto img = engine::Image::load(shot.string());
    if (!img) return false;
    const auto* px = &img->rgba[static_cast<std::size_t>(((480 - 80) * img->width + 270) * 4)];
    return px[1] > 150 && px[0] < 150;
}

const char* kGate = "[ Check and Process Unit's ]";
const char* kFetch = "[ RemoteConfig: Start ]";
const char* kApplied = "[ RemoteConfig: Process Remove Config Settings ]";
const char* kTimeOut = "[ CConsentFormSelection: TimeOut so just move on and go into the app ]";
const char* kConsentOn = "[ GDPRConsent: Enabled ]";
const char* kConsentRuns = "[ GDPRConsent: Timer Expired ]";
const char* kHandOff = "[ ShowAdvertisingObjectUsingMainThread ]";
const char* kAdvertsStart = "[ Initialise Advertising Components ]";

}  // namespace

TEST(RemoteConfigE2E, EveryStartReachesTheTitleThroughTheWholeChain) {
    struct Case {
        const char* name;
        std::string platform;               // the platform file; "@CONFIG" is the configuration file
        const char* config;                 // the configuration file's text, or null
        double seconds;
        std::vector<std::string> chain;     // in this order
        std::vector<std::string> absent;
        bool remoteOff = false;
    };
    const Case cases[] = {
        {"offline", R"({"network":"offline","consent":{"region":"other"}})", nullptr, 2,
         // Offline the front door first lets start-up go on, then still starts the back-end a step later.
         {kGate, "[ Missing Android Unit ID ]", kConsentOn, kConsentRuns, "[ SetConsent: True ]", kHandOff, kAdvertsStart},
         {kFetch, kApplied, kTimeOut}},
        {"remote configuration off", R"({"network":"online","consent":{"region":"other"}})", nullptr, 2,
         {kGate, kConsentOn, kConsentRuns, "[ SetConsent: True ]", kHandOff, kAdvertsStart},
         {kFetch, kApplied, kTimeOut}, true},
        {"bundled configuration", R"({"network":"online","consent":{"region":"other"}})", nullptr, 2,
         {kGate, kFetch, "[ RemoteConfig: no address is set, so the bundled remote_config.json is used ]", kApplied,
          "Config: CheckForTCFString ( TRUE )", "[ ADMOB: TCF: We don't have a TCF string, either first install or not needed ]",
          kConsentOn, kConsentRuns, "[ SetConsent: True ]", kHandOff, kAdvertsStart},
         {kTimeOut}},
        {"time-out", R"({"network":"online","consent":{"region":"other"},
                        "remote_config":{"source":"file:@CONFIG","latency_seconds":60}})",
         R"({"AdvertTypesDisabled":"Android,b"})", 7.5,
         {kGate, kFetch, kTimeOut, kConsentOn, kConsentRuns, "[ SetConsent: True ]", kHandOff, kAdvertsStart},
         {kApplied, "Config: m_AdvertsDisabled"}},
        {"consent required and refused", R"({"network":"online","consent":{"region":"eea","answer":"refuse"}})", nullptr,
         3,
         {kGate, kFetch, kApplied, kConsentOn, kConsentRuns, "[ AdMob: Consent Status: Required ]",
          "( Obtained: False )", "[ SetConsent: False ]", kHandOff,
          "[ Adverts are refused, so the advertising components are not started ]"},
         {kTimeOut, kAdvertsStart}},
        {"late configuration", R"({"network":"online","consent":{"region":"other"},
                                  "remote_config":{"source":"file:@CONFIG","latency_seconds":8}})",
         R"({"AdvertTypesDisabled":"Android,b","DisplayNotes":"05-03-25,Hello"})", 9,
         {kGate, kFetch, kTimeOut, kConsentOn, kConsentRuns, "[ SetConsent: True ]", kHandOff, kAdvertsStart, kApplied,
          "Config: m_AdvertsDisabled: Android,b", "[ Notes To Show: Hello ]"},
         {}},
        {"full-screen adverts disabled", R"({"network":"online","consent":{"region":"other"},
                                            "remote_config":{"source":"file:@CONFIG"}})",
         R"({"AdvertTypesDisabled":"Android,f,useFullscreenRefocusAds"})", 2,
         {kGate, kFetch, kApplied, "Config: m_AdvertsDisabled: Android,f,useFullscreenRefocusAds",
          "Config: m_AdvertsDisabled: Use Fullscreen Ads instead of OpenAtStart", kConsentOn, kConsentRuns,
          "[ SetConsent: True ]", kHandOff, kAdvertsStart},
         {kTimeOut}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Folder folder(std::to_string(&c - cases));
        std::string platform = c.platform;
        if (c.config) {
            const std::string config = folder.write("config.json", c.config);
            platform.replace(platform.find("@CONFIG"), 7, config);
        }
        const fs::path shot = folder.path / "title.png";
        std::vector<std::string> args{"--headless", "--seconds", std::to_string(c.seconds), "--size", "540x960",
                                      "--platform", folder.write("platform.json", platform), "--data-dir",
                                      (folder.path / "data").string(), "--screenshot", shot.string()};
        if (c.remoteOff) {
            writeBootWithoutRemoteConfig(folder);
            args.insert(args.end(), {"--assets", (folder.path / "assets").string()});
        }
        RunResult r = runGame(args);
        ASSERT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(firstOutOfOrder(r.out, c.chain), "") << r.out.substr(0, 6000);
        for (const std::string& line : c.absent) EXPECT_FALSE(has(r.out, line)) << line;
        EXPECT_FALSE(has(r.err, "ERROR")) << r.err;
        EXPECT_TRUE(titleShows(shot));
    }
}

TEST(RemoteConfigE2E, ABrokenConfigurationIsIgnoredAndTheNotesAreShownOnce) {
    Folder folder("broken");
    const std::string config = folder.write("config.json", "{\"AdvertTypesDisabled\": \"Android,f\",");
    const std::string platform = folder.write(
        "platform.json", R"({"network":"online","consent":{"region":"other"},"remote_config":{"source":"file:)" + config +
                             "\"}}");
    RunResult r = runGame({"--headless", "--seconds", "1", "--platform", platform, "--data-dir",
                           (folder.path / "data").string()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(has(r.err, "[ RemoteConfig: ERROR: " + config + " is not valid JSON; it is ignored ]")) << r.err;
    EXPECT_EQ(firstOutOfOrder(r.out, {kFetch, kApplied, kConsentOn, "[ SetConsent: True ]", kHandOff}), "");
    EXPECT_FALSE(has(r.out, "Config: m_AdvertsDisabled"));
    EXPECT_FALSE(has(r.out, kTimeOut));

    // Notes: the date is kept in one form; the second start has nothing new to show.
    folder.write("config.json", R"({"DisplayNotes": "05-03-25,Hello"})");
    for (const char* expected : {"[ Notes To Show: Hello ]", "[ Notes Have Already Been Shown ]"}) {
        RunResult run = runGame({"--headless", "--seconds", "1", "--platform", platform, "--data-dir",
                                 (folder.path / "data").string(), "--dump-prefs"});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        EXPECT_TRUE(has(run.out, expected)) << expected;
        EXPECT_TRUE(has(run.out, "displayedNotesDate=03/05/2025")) << run.out;
    }
}
