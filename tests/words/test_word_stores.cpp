/*
 * Tests the word stores beside the dictionary: the common words, read from an asset on a worker
 * and optionally merged with other stores, and the word pot and custom dictionary, which keep the
 * player's words in data files. Components are built switched off by make, configured, then
 * switched on. The common words need the delay stepped and the worker joined before they can be
 * read, and one more frame when they merge the player's words. The two player stores write their
 * file within Add, so those tests compare file contents straight after a call.
 */
#include "words/common_words.h"
#include "words/dictionary.h"
#include "words/player_words.h"
#include "words_fixture.h"

#include <set>

namespace {
// Pads to three digits, so 7 gives W007 and the words sort in number order. The count may be at
// most 999, because with four digits the unsigned 3 - n.size() would wrap to a huge length.
std::vector<std::string> numberedWords(int count) {
    std::vector<std::string> out;
    for (int i = 1; i <= count; ++i) {
        std::string n = std::to_string(i);
        out.push_back("W" + std::string(3 - n.size(), '0') + n);
    }
    return out;
}
}  // namespace

class WordStoresTest : public WordsTest {
protected:
    template <class T>
    T* make(const std::string& name, const std::function<void(T&)>& configure = {}) {
        // Configure runs while the object is off, so the component sees its final fields when it
        // is switched on. The returned pointer is not the caller's to delete; tests remove the
        // component by destroying its object.
        engine::SceneObject* obj = runtime->createObject(name);
        obj->setActive(false);
        T* c = obj->addComponent<T>();
        if (configure) configure(*c);
        obj->setActive(true);
        return c;
    }
    CDictionary* loadedDictionary(const std::string& text) {
        auto* d = make<CDictionary>("Dictionary", [&](CDictionary& c) { c.m_Asset = asset("dictionary", text); });
        oneSecond();
        d->WaitForWorker();
        frame();
        EXPECT_TRUE(d->Loaded());
        return d;
    }
    std::vector<std::string> commonList(CCommonWords* c, char letter) {
        const auto& lists = c->Words();
        // Nothing is published before the load ends, so the empty case is answered here instead of
        // indexing into no lists. The letter must be lower-case.
        if (lists.empty()) return {};
        return lists[static_cast<std::size_t>(letter - 'a')].m_Words;
    }
};

TEST_F(WordStoresTest, CommonWordsAreCleanedAndHeldOnce) {
    auto* common = make<CCommonWords>("Common", [&](CCommonWords& c) {
        // Lower-casing and taking out the blank turn "Ice Cream" into icecream; 7up does not start
        // with a letter, the second apple is a repeat and the empty line is no word. That leaves
        // two.
        c.m_Asset = asset("common", "Ice Cream\n7up\napple\nApple\n\n");
    });
    EXPECT_EQ(common->GetWord(5), "-");  // nothing published yet
    oneSecond();
    common->WaitForWorker();
    EXPECT_TRUE(common->HasLoaded());
    EXPECT_EQ(commonList(common, 'i'), std::vector<std::string>{"icecream"});
    EXPECT_EQ(commonList(common, 'a'), std::vector<std::string>{"apple"});
    EXPECT_EQ(common->m_TotalWords, 2);
    // GetWord takes a length. Each length here has at most one word, so the draw is certain, and
    // "-" means there is none.
    EXPECT_EQ(common->GetWord(8), "icecream");
    EXPECT_EQ(common->GetWord(5), "apple");
    EXPECT_EQ(common->GetWord(4), "-");
}

TEST_F(WordStoresTest, CommonWordsMergeTheDictionaryOnlyWhenAsked) {
    for (bool merge : {true, false}) {
        CDictionary* dictionary = loadedDictionary("apple,1\na fruit\nzebra\n");
        auto* common = make<CCommonWords>("Common", [&](CCommonWords& c) {
            c.m_Asset = asset("common", "apple\nbread\n");
            c.m_DictionaryComp = dictionary;
            c.m_AddDictionaryWords = merge;
            c.m_AddWordsFromCustomDictionary = false;
        });
        oneSecond();
        common->WaitForWorker();
        ASSERT_TRUE(common->HasLoaded()) << merge;
        EXPECT_EQ(commonList(common, 'a'), std::vector<std::string>{"apple"}) << merge;
        // With the merge, apple is in both sources but counts once, giving apple, bread and zebra;
        // without it only apple and bread remain.
        EXPECT_EQ(commonList(common, 'z'), merge ? std::vector<std::string>{"zebra"} : std::vector<std::string>{});
        EXPECT_EQ(common->m_TotalWords, merge ? 3 : 2);
        runtime->destroy(&dictionary->object());
        runtime->destroy(&common->object());
        frame();
    }
}

TEST_F(WordStoresTest, CommonWordsWaitForThePlayersWords) {
    engine::DataFolder::write("customdictionary.txt", "Hello\nAPPLE\n");
    auto* custom = make<CCustomDictionary>("Custom");
    auto* common = make<CCommonWords>("Common", [&](CCommonWords& c) {
        c.m_Asset = asset("common", "apple\n");
        c.m_CustomDictionaryComp = custom;
    });
    oneSecond();
    common->WaitForWorker();
    // The asset's words are ready after the join, but the player's are merged in the following
    // frame, and HasLoaded must stay false until then. APPLE folds onto apple, so the total is 2.
    EXPECT_FALSE(common->HasLoaded());
    frame();
    EXPECT_TRUE(common->HasLoaded());
    EXPECT_FALSE(common->isEnabled());
    EXPECT_EQ(commonList(common, 'h'), std::vector<std::string>{"hello"});
    EXPECT_EQ(commonList(common, 'a'), std::vector<std::string>{"apple"});
    EXPECT_EQ(common->m_TotalWords, 2);
}

TEST_F(WordStoresTest, CommonWordsReportLoadedWhenThePlayersWordsAreNotMerged) {
    auto* custom = make<CCustomDictionary>("Custom");
    auto* common = make<CCommonWords>("Common", [&](CCommonWords& c) {
        c.m_Asset = asset("common", "apple\n");
        c.m_CustomDictionaryComp = custom;
        c.m_AddWordsFromCustomDictionary = false;
    });
    oneSecond();
    common->WaitForWorker();
    // No frame is stepped after the join: with the merge off there is nothing left to wait for,
    // even though a custom dictionary is set.
    EXPECT_TRUE(common->HasLoaded());
}

TEST_F(WordStoresTest, MissingCommonWordsAreToldAndNeverLoad) {
    auto* common = make<CCommonWords>("Common", [&](CCommonWords& c) { c.m_Asset = "words/none"; });
    oneSecond();
    common->WaitForWorker();
    frame();
    EXPECT_TRUE(engine::Console::contains("[ Missing Dictionary File ]"));
    EXPECT_FALSE(common->HasLoaded());
    EXPECT_TRUE(common->Words().empty());
}

TEST_F(WordStoresTest, WordPotKeepsTheNewest249) {
    auto* pot = make<CWordPot>("Pot");
    frame();
    // The existence check is needed because dataFile returns an empty string for a missing file
    // too.
    EXPECT_TRUE(dataExists("wordpot.dat"));
    EXPECT_EQ(dataFile("wordpot.dat"), "");
    pot->Add("Cat");
    EXPECT_EQ(dataFile("wordpot.dat"), "CAT\n");
    EXPECT_TRUE(pot->IsWordInPot("cat"));
    EXPECT_FALSE(pot->IsWordInPot("dog"));
    pot->m_Words.clear();
    // Adding 250 words to a pot of 249 pushes out the oldest, W001, so the file runs from W002 to
    // W250.
    for (const auto& w : numberedWords(250)) pot->Add(w);
    const std::vector<std::string> lines = words::splitLines(dataFile("wordpot.dat"));
    ASSERT_EQ(lines.size(), 249u);
    EXPECT_EQ(lines.front(), "W002");
    EXPECT_EQ(lines.back(), "W250");
}

TEST_F(WordStoresTest, EarlyAddsKeepWhatEarlierRunsStored) {
    engine::DataFolder::write("wordpot.dat", "OLD\n");
    engine::DataFolder::write("customdictionary.txt", "Older\n");
    auto* pot = make<CWordPot>("Pot");
    auto* custom = make<CCustomDictionary>("Custom");
    // Add must read the stored file before it writes, or the words of earlier runs would be
    // overwritten. The later physics step must not read them in a second time.
    pot->Add("new");  // before either has had a physics step
    custom->Add("Newer");
    EXPECT_EQ(dataFile("wordpot.dat"), "OLD\nNEW\n");
    EXPECT_EQ(dataFile("customdictionary.txt"), "Older\nNewer\n");
    frame();
    EXPECT_EQ(pot->m_Words, (std::vector<std::string>{"OLD", "NEW"}));
    EXPECT_EQ(custom->m_Words, (std::vector<std::string>{"Older", "Newer"}));
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::current_path() / "customdictionary.txt"));
}

TEST_F(WordStoresTest, PlayerFilesReadBackAsWritten) {
    const char* stored[] = {"x\r\r\n", "a\n\nb\n", "no final break", "\r\n"};
    for (const char* text : stored) {
        engine::DataFolder::write("customdictionary.txt", text);
        auto* custom = make<CCustomDictionary>("Custom");
        custom->Load();
        // Words are compared, not bytes, so a load may tidy the text once but a save must not
        // change it further. If a load took one carriage return off "x\r\r\n" and saved "x\r\n",
        // the next load would give a different word. Load must also replace the list, or the words
        // would double.
        const auto words = custom->m_Words;
        custom->Save();
        custom->Load();
        EXPECT_EQ(custom->m_Words, words) << text;
        runtime->destroy(&custom->object());
        frame();
    }
}

TEST_F(WordStoresTest, CustomDictionaryStoresThePlayersWords) {
    auto* custom = make<CCustomDictionary>("Custom");
    frame();
    EXPECT_TRUE(custom->HasLoaded());
    EXPECT_FALSE(custom->isEnabled());
    EXPECT_FALSE(dataExists("customdictionary.txt"));
    custom->Add("Hello");
    EXPECT_EQ(dataFile("customdictionary.txt"), "Hello\n");
    custom->Add("HELLO");
    EXPECT_EQ(dataFile("customdictionary.txt"), "Hello\n");
    // The file holds one word a line, so a word with a break in it would come back as two.
    custom->Add("two\nwords");
    EXPECT_EQ(dataFile("customdictionary.txt"), "Hello\n");
    EXPECT_TRUE(engine::Console::contains("a word may not hold a line break"));
    custom->DeleteWord("nope");
    EXPECT_EQ(dataFile("customdictionary.txt"), "Hello\n");
    EXPECT_EQ(custom->m_WordCount, 1);
    EXPECT_TRUE(custom->DoesWordExist("hELLO"));
    custom->DeleteWord("hello");
    EXPECT_EQ(dataFile("customdictionary.txt"), "");
    EXPECT_EQ(custom->m_WordCount, 0);
}
