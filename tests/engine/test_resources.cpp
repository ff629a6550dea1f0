#include "engine/data_folder.h"
#include "engine/http.h"
#include "engine/resources.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace {

using engine::DataFolder;
using engine::Http;
using engine::Resources;
namespace fs = std::filesystem;

fs::path freshFolder(const std::string& tag) {
    auto folder = fs::temp_directory_path() /
                  (tag + "-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder);
    return folder;
}

void put(const fs::path& file, const std::string& content) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << content;
}

// Two roots as the build lays them out: generated assets first, hand-written ones second.
class ResourcesTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = freshFolder("resources-test");
        generated_ = folder_ / "generated";
        source_ = folder_ / "source";
        put(source_ / "localization/strings.xml", "<strings/>");
        put(source_ / "localization/strings.txt", "plain");
        put(generated_ / "localization/strings.txt", "generated plain");
        put(source_ / "scenes/title.json", "{}");
        put(generated_ / "cards/hearts_1.png", std::string("\x89PNG\0\1", 6));
        put(source_ / "streaming/words/en.txt", "ace\nking\n");
        put(folder_ / "outside.txt", "secret");
        fs::create_directories(source_ / "folder.xml");
        Resources::setRoots({generated_, source_});
    }
    void TearDown() override {
        Resources::setRoots(Resources::defaultRoots());
        Http::shared().cancelAll();
        fs::remove_all(folder_);
    }

    fs::path folder_, generated_, source_;
};

TEST_F(ResourcesTest, FindsByPathExtensionsAndRootOrder) {
    struct Case {
        std::string_view path;
        std::initializer_list<std::string_view> extensions;
        std::optional<std::string> text;
    };
    const Case cases[] = {
        // Root by root: the generated ".txt" beats the source ".xml" listed first.
        {"localization/strings", {".xml", ".txt"}, "generated plain"},
        {"localization/strings", {".json", ".xml"}, "<strings/>"},
        {"localization/strings.xml", {".txt"}, "<strings/>"},  // an extension is taken as is
        {"localization/strings.txt", {}, "generated plain"},
        {"scenes/title", {".json"}, "{}"},
        {"scenes/title", {}, std::nullopt},  // no extension, none to try
        {"scenes/missing", {".json"}, std::nullopt},
        {"folder", {".xml"}, std::nullopt},  // folders are not assets
    };
    for (const auto& c : cases) EXPECT_EQ(Resources::readText(c.path, c.extensions), c.text) << c.path;

    auto bytes = Resources::readBytes("cards/hearts_1.png");
    ASSERT_TRUE(bytes.has_value());
    EXPECT_EQ(*bytes, (std::vector<std::uint8_t>{0x89, 'P', 'N', 'G', 0, 1}));
    EXPECT_EQ(Resources::find("cards/hearts_1.png"), generated_ / "cards/hearts_1.png");
}

TEST_F(ResourcesTest, RefusesPathsThatCouldLeaveTheirRoot) {
    const std::string_view refused[] = {
        "",
        "../outside.txt",
        "localization/../../outside.txt",
        "/etc/passwd",
        "localization\\strings.xml",
        std::string_view("localization/strings.xml\0.png", 29),
    };
    for (auto path : refused) {
        EXPECT_FALSE(Resources::isSafePath(path)) << path;
        EXPECT_FALSE(Resources::find(path, {".txt"}).has_value()) << path;
        EXPECT_FALSE(Resources::readBytes(path).has_value()) << path;
    }
}

TEST_F(ResourcesTest, StreamingAssetsArriveOnTheNextPoll) {
    auto words = Resources::requestStreaming("words/en.txt");
    auto missing = Resources::requestStreaming("words/xx.txt");
    auto escaping = Resources::requestStreaming("../outside.txt");
    EXPECT_FALSE(words->isDone());
    EXPECT_FALSE(missing->isDone());

    Http::shared().poll();
    ASSERT_TRUE(words->succeeded()) << words->error();
    EXPECT_EQ(words->text(), "ace\nking\n");
    EXPECT_TRUE(missing->isDone());
    EXPECT_NE(missing->error().find("not found"), std::string::npos) << missing->error();
    EXPECT_TRUE(escaping->isDone());
    EXPECT_NE(escaping->error().find("refused"), std::string::npos) << escaping->error();
    EXPECT_TRUE(escaping->bytes().empty());
}

class DataFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        previous_ = DataFolder::root();
        folder_ = freshFolder("data-folder-test");
        DataFolder::setRoot(folder_ / "data");
    }
    void TearDown() override {
        DataFolder::setRoot(previous_);
        fs::remove_all(folder_);
    }
    fs::path previous_, folder_;
};

TEST_F(DataFolderTest, WritesReadsAppendsAndRemoves) {
    EXPECT_FALSE(fs::exists(folder_ / "data")) << "nothing is created before a write";
    EXPECT_FALSE(DataFolder::exists("/wordpot.dat"));
    EXPECT_FALSE(DataFolder::read("/wordpot.dat").has_value());
    EXPECT_FALSE(fs::exists(folder_ / "data"));

    ASSERT_TRUE(DataFolder::write("/wordpot.dat", "12"));
    EXPECT_EQ(DataFolder::pathOf("/wordpot.dat"), folder_ / "data" / "wordpot.dat");
    EXPECT_TRUE(DataFolder::exists("wordpot.dat")) << "the leading slash is optional";
    EXPECT_EQ(DataFolder::read("wordpot.dat"), "12");

    ASSERT_TRUE(DataFolder::write("/wordpot.dat", "7"));
    ASSERT_TRUE(DataFolder::append("/wordpot.dat", "|8"));
    ASSERT_TRUE(DataFolder::append("/scores/log.txt", "first\n"));  // append creates the file and folder
    EXPECT_EQ(DataFolder::read("/wordpot.dat"), "7|8");
    EXPECT_EQ(DataFolder::read("scores/log.txt"), "first\n");

    // Binary content survives, and no temporary file is left beside the result.
    ASSERT_TRUE(DataFolder::write("blob", std::string_view("a\0b", 3)));
    EXPECT_EQ(DataFolder::read("blob"), std::string("a\0b", 3));
    for (const auto& entry : fs::recursive_directory_iterator(folder_ / "data"))
        EXPECT_NE(entry.path().filename().string().front(), '.') << entry.path();

    EXPECT_FALSE(DataFolder::remove("scores")) << "folders are never deleted";
    EXPECT_TRUE(DataFolder::remove("/wordpot.dat"));
    EXPECT_FALSE(DataFolder::exists("/wordpot.dat"));
    EXPECT_FALSE(DataFolder::remove("/wordpot.dat"));
    EXPECT_FALSE(DataFolder::write("scores", "x")) << "a folder is not replaced by a file";
}

TEST_F(DataFolderTest, RefusesNamesOutsideTheRoot) {
    put(folder_ / "outside.txt", "keep");
    const std::string_view refused[] = {
        "", "/", "../outside.txt", "/../outside.txt", "sub/../../outside.txt", "sub/", std::string_view("a\0b", 3),
    };
    for (auto name : refused) {
        EXPECT_TRUE(DataFolder::pathOf(name).empty()) << name;
        EXPECT_FALSE(DataFolder::write(name, "x")) << name;
        EXPECT_FALSE(DataFolder::append(name, "x")) << name;
        EXPECT_FALSE(DataFolder::read(name).has_value()) << name;
        EXPECT_FALSE(DataFolder::exists(name)) << name;
        EXPECT_FALSE(DataFolder::remove(name)) << name;
    }
    std::ifstream in(folder_ / "outside.txt");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), "keep");
    EXPECT_FALSE(fs::exists(folder_ / "data"));
    // "//x" is still inside: every leading slash goes.
    EXPECT_EQ(DataFolder::pathOf("//x"), folder_ / "data" / "x");
}

TEST(DataFolderDefault, FollowsXdgDataHome) {
    const char* saved = std::getenv("XDG_DATA_HOME");
    const std::string savedValue = saved ? saved : "";
    ::setenv("XDG_DATA_HOME", "/tmp/xdg-here", 1);
    EXPECT_EQ(DataFolder::defaultRoot(), fs::path("/tmp/xdg-here/cardgames"));
    ::setenv("XDG_DATA_HOME", "relative/ignored", 1);
    EXPECT_EQ(DataFolder::defaultRoot().filename(), "cardgames");
    EXPECT_TRUE(DataFolder::defaultRoot().string().find("relative") == std::string::npos);
    if (saved)
        ::setenv("XDG_DATA_HOME", savedValue.c_str(), 1);
    else
        ::unsetenv("XDG_DATA_HOME");
}

}  // namespace
