#include "engine/data_folder.h"
#include "engine/device.h"

#include "build_version.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <optional>
#include <regex>

namespace {

using engine::DataFolder;
using engine::Device;
namespace fs = std::filesystem;

class DeviceIdentifierTest : public ::testing::Test {
protected:
    void SetUp() override {
        previous_ = DataFolder::root();
        folder_ = fs::temp_directory_path() / ("device-test-" + std::to_string(::getpid()));
        fs::remove_all(folder_);
    }
    void TearDown() override {
        DataFolder::setRoot(previous_);
        fs::remove_all(folder_);
    }
    fs::path previous_, folder_;
};

TEST_F(DeviceIdentifierTest, MadeOnceAndReadBackFromTheDataFolder) {
    const std::regex shape("[0-9a-f]{32}");
    DataFolder::setRoot(folder_ / "first");
    const std::string first = Device::uniqueIdentifier();
    EXPECT_TRUE(std::regex_match(first, shape)) << first;
    EXPECT_EQ(Device::uniqueIdentifier(), first);
    EXPECT_EQ(DataFolder::read("device-id"), first + "\n");

    // Another data folder is another installation.
    DataFolder::setRoot(folder_ / "second");
    const std::string second = Device::uniqueIdentifier();
    EXPECT_TRUE(std::regex_match(second, shape)) << second;
    EXPECT_NE(second, first);

    // A later run reads the stored value, whoever wrote it.
    DataFolder::setRoot(folder_ / "first");
    EXPECT_EQ(Device::uniqueIdentifier(), first);
    DataFolder::setRoot(folder_ / "kept");
    ASSERT_TRUE(DataFolder::write("device-id", "0123456789abcdef0123456789abcdef\n"));
    EXPECT_EQ(Device::uniqueIdentifier(), "0123456789abcdef0123456789abcdef");

    // A damaged file is replaced by a fresh identifier.
    DataFolder::setRoot(folder_ / "damaged");
    ASSERT_TRUE(DataFolder::write("device-id", "not an id"));
    const std::string repaired = Device::uniqueIdentifier();
    EXPECT_TRUE(std::regex_match(repaired, shape)) << repaired;
    EXPECT_EQ(DataFolder::read("device-id"), repaired + "\n");
}

TEST(DeviceLanguage, NamesLocalesByLanguage) {
    struct Case {
        const char* locale;
        const char* language;
    };
    const Case cases[] = {
        {"en_GB.UTF-8", "English"},         {"en_US", "English"},
        {"fr_FR", "French"},                {"de", "German"},
        {"de_AT.ISO-8859-1@euro", "German"}, {"zh_CN.UTF-8", "ChineseSimplified"},
        {"zh_SG", "ChineseSimplified"},     {"zh", "ChineseSimplified"},
        {"zh_TW.Big5", "ChineseTraditional"}, {"zh_HK", "ChineseTraditional"},
        {"zh-Hant-TW", "ChineseTraditional"}, {"pt", "Portuguese"},
        {"pt_BR.UTF-8", "Portuguese"},      {"es_MX", "Spanish"},
        {"it_IT", "Italian"},               {"ja_JP.eucJP", "Japanese"},
        {"ko_KR", "Korean"},                {"ru_RU", "Russian"},
        {"nl_BE", "Dutch"},                 {"sv_SE", "Swedish"},
        {"nb_NO", "Norwegian"},             {"hu_HU", "Hungarian"},
        {"he_IL", "Hebrew"},                {"sr_RS@latin", "SerboCroatian"},
        {"C", "Unknown"},                   {"C.UTF-8", "Unknown"},
        {"POSIX", "Unknown"},               {"", "Unknown"},
        {"tlh", "Unknown"},                 {"EN_gb", "English"},
    };
    for (const auto& c : cases) EXPECT_EQ(Device::languageFromLocale(c.locale), c.language) << c.locale;
}

TEST(DeviceLanguage, ReadsLcAllThenLcMessagesThenLang) {
    const char* names[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    std::optional<std::string> saved[3];
    for (int i = 0; i < 3; ++i)
        if (const char* value = std::getenv(names[i])) saved[i] = value;

    struct Case {
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        const char* language;
    };
    const Case cases[] = {
        {"fr_FR.UTF-8", "de_DE", "it_IT", "French"},
        {"", "de_DE", "it_IT", "German"},  // set but empty counts as unset
        {nullptr, nullptr, "it_IT", "Italian"},
        {nullptr, nullptr, nullptr, "Unknown"},
        {nullptr, "C", "it_IT", "Unknown"},
    };
    for (const auto& c : cases) {
        const char* values[] = {c.lcAll, c.lcMessages, c.lang};
        for (int i = 0; i < 3; ++i) {
            if (values[i])
                ::setenv(names[i], values[i], 1);
            else
                ::unsetenv(names[i]);
        }
        EXPECT_EQ(Device::systemLanguage(), c.language) << c.language;
    }

    for (int i = 0; i < 3; ++i) {
        if (saved[i])
            ::setenv(names[i], saved[i]->c_str(), 1);
        else
            ::unsetenv(names[i]);
    }
}

TEST(DeviceFacts, VersionAndPlatform) {
    EXPECT_EQ(Device::appVersion(), CARDGAMES_APP_VERSION);
    EXPECT_TRUE(std::regex_match(Device::appVersion(), std::regex(R"(\d+\.\d+)"))) << Device::appVersion();
    EXPECT_EQ(Device::platform(), "Linux");
}

}  // namespace
