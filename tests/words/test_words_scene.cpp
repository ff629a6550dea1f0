/*
 * Runs the real words scene through its two background jobs, the dictionary load and then the
 * letter search, and checks the texts on screen. Each job is joined and followed by frames,
 * because its result reaches the screen only from the main loop.
 */
#include "core/root_fixture.h"
#include "engine/data_folder.h"
#include "engine/resources.h"
#include "graphics/bitmap_font.h"
#include "words/categories.h"
#include "words/dictionary.h"

#include <filesystem>

class WordsSceneTest : public RootTest {
protected:
    void SetUp() override {
        RootTest::SetUp();
        data = std::filesystem::temp_directory_path() / ("words-scene-" + std::to_string(::getpid()));
        std::filesystem::create_directories(data);
        savedData = engine::DataFolder::root();
        engine::DataFolder::setRoot(data);
    }
    void TearDown() override {
        // The base teardown runs while the data root still points at the temporary folder, so
        // anything written during it is removed as well.
        RootTest::TearDown();
        engine::DataFolder::setRoot(savedData);
        std::filesystem::remove_all(data);
    }
    std::string textOf(const char* path) {
        // The path must exist in the scene; only a missing font component is answered with an
        // empty text.
        auto* t = runtime->find(path)->getComponent<CBaseBitmapFont>();
        return t ? t->m_Settings.m_UnmodifiedText : "";
    }
    std::filesystem::path data, savedData;
};

TEST_F(WordsSceneTest, LettersDrawnAtTheStartAreListedWithTheirWords) {
    runtime->loadScene("words");
    auto* dictionary = runtime->find("Words")->getComponent<CDictionary>();
    frames(70);  // past the one-second delay: the load worker runs
    dictionary->WaitForWorker();
    frames(2);  // reported loaded; the letters are drawn on the search worker
    // Depending on timing, the search may be running or already over, and either is accepted.
    ASSERT_TRUE(dictionary->Loaded() || dictionary->HasWorker());
    dictionary->WaitForWorker();
    frames(2);
    EXPECT_GT(dictionary->m_TotalWords, 40000);
    EXPECT_NE(textOf("Screen/Status").find(" words in "), std::string::npos) << textOf("Screen/Status");
    EXPECT_NE(textOf("Screen/Letters"), "");
    EXPECT_NE(textOf("Screen/Rows/Row0"), "");
    // Searching backwards from position 0 can match only at the start, so this tests the prefix.
    EXPECT_EQ(textOf("Screen/Category").rfind("Category ", 0), 0u) << textOf("Screen/Category");
}
