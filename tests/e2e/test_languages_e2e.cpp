// The language the executable starts in: the first run stores the device's language when the
// string table has it, else English; a stored choice wins over the device's language later.
#include "run_game.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class LanguagesE2eTest : public ::testing::Test {
protected:
    void SetUp() override {
        data = fs::temp_directory_path() / ("cardgames-languages-" + std::to_string(::getpid()));
        fs::remove_all(data);
        for (int i = 0; i < 3; ++i)
            if (const char* value = std::getenv(kNames[i])) saved[i] = value;
        unsetenv("LC_ALL");
        unsetenv("LC_MESSAGES");
    }
    void TearDown() override {
        for (int i = 0; i < 3; ++i) {
            if (saved[i]) setenv(kNames[i], saved[i]->c_str(), 1);
            else unsetenv(kNames[i]);
        }
        fs::remove_all(data);
    }
    // The stored language after a run with LANG set so; "" when none was stored.
    std::string runWith(const char* lang) {
        setenv("LANG", lang, 1);
        const RunResult r = runGame({"--headless", "--seconds", "1", "--data-dir", data.string(), "--dump-prefs"});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        const std::string key = "\nlocalizationId=";
        const std::string out = "\n" + r.out;
        const auto at = out.find(key);
        if (at == std::string::npos) return "";
        const auto start = at + key.size();
        return out.substr(start, out.find('\n', start) - start);
    }

    static constexpr const char* kNames[3] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    std::optional<std::string> saved[3];
    fs::path data;
};

TEST_F(LanguagesE2eTest, FirstRunInTheCLocaleStoresEnglish) { EXPECT_EQ(runWith("C.UTF-8"), "en_UK"); }

TEST_F(LanguagesE2eTest, FirstRunOnAFrenchDeviceStoresFrenchAndTheChoiceStaysWhenTheDeviceChanges) {
    EXPECT_EQ(runWith("fr_FR.UTF-8"), "fr_FR");
    EXPECT_EQ(runWith("es_MX.UTF-8"), "fr_FR");
}

}  // namespace
