/*
 * Exercises CDictionary from the delayed load on a worker, through both text layouts and the
 * look-ups, to letter searches and what remains when work is cut short. Tests that need a filled
 * dictionary call load, which configures the component, steps the delay, joins the worker and runs
 * one more frame, because a physics step reports the result. Tests that look at a half-done job
 * install a Worker::Pause before the worker starts, wait until it is reached, and then release it,
 * disable the component or start another search. The parsers are also called directly, without a
 * component.
 */
#include "words/dictionary.h"
#include "words_fixture.h"

#include <memory>
#include <set>

ENGINE_COMPONENT(WordsProbe, void)

namespace {
using State = CDictionary::_State;

// An entry is a word with a count, followed by that many meaning lines; a line without a count has
// no meanings. With sizes 3 to 9 this stores three words: cat with two meanings, near and dog with
// none.
constexpr const char* kLoadText = "Cat,2\nA small feline\nTo vomit\nat,1\nnear\ndog\n";
}  // namespace

class DictionaryTest : public WordsTest {
protected:
    // A dictionary on an inactive object, configured, then switched on.
    CDictionary* makeDictionary(const std::string& text, int minSize = 3, int maxSize = 9, bool withAsset = true) {
        engine::SceneObject* obj = runtime->createObject("Dictionary");
        // The fields, the asset path above all, must be in place before setActive(true) lets the
        // load begin.
        obj->setActive(false);
        dictionary = obj->addComponent<CDictionary>();
        probe = obj->addComponent<WordsProbe>();
        if (withAsset) dictionary->m_Asset = asset("dictionary", text);
        else dictionary->m_Asset = "words/none";
        dictionary->m_MinimumWordSize = minSize;
        dictionary->m_MaximumWordSize = maxSize;
        dictionary->m_OnDataLoadedMessages.push_back(loadedMessage(probe));
        obj->setActive(true);
        return dictionary;
    }
    // Runs the load to its end: the delay, the worker, the physics step that reports it.
    void load(const std::string& text, int minSize = 3, int maxSize = 9) {
        makeDictionary(text, minSize, maxSize);
        oneSecond();
        dictionary->WaitForWorker();
        frame();
        // A fatal assertion in a helper leaves only the helper, so the calling test still runs on
        // after a failure here.
        ASSERT_TRUE(dictionary->Loaded());
    }
    std::vector<std::string> wordsOf(char letter) const {
        std::vector<std::string> out;
        // The lists run from a to z, so the letter must be lower-case: 'n' gives 110 - 97 = 13.
        // Call this only after a load, since the lists can be empty before it.
        for (const auto& e : dictionary->WordLists()[static_cast<std::size_t>(letter - 'a')].m_Words)
            out.push_back(e.m_Word);
        return out;
    }

    CDictionary* dictionary = nullptr;
    WordsProbe* probe = nullptr;
};

TEST_F(DictionaryTest, LoadsOnAWorkerAndReportsOnceFromThePhysicsStep) {
    auto pause = std::make_shared<engine::Worker::Pause>();  // holds the worker while we look
    engine::Worker::setPause(pause);
    makeDictionary(kLoadText);
    // The delay is 64 steps of 1/64 s: after 63 the state is still Loading, and the 64th starts
    // the worker.
    frame(63, kStep);
    EXPECT_EQ(dictionary->m_State.load(), State::Loading);
    frame(1, kStep);
    pause->reached.wait();
    EXPECT_EQ(dictionary->m_State.load(), State::Waiting);
    pause->release();
    // Joining the worker sends nothing. It leaves StartThread behind, which the next physics step
    // turns into the message and Idle; the five further frames show that the message is not
    // repeated.
    dictionary->WaitForWorker();
    EXPECT_EQ(dictionary->m_State.load(), State::StartThread);
    EXPECT_EQ(probe->loaded, 0);
    frame();
    EXPECT_EQ(dictionary->m_State.load(), State::Idle);
    frames(5);
    EXPECT_EQ(probe->loaded, 1);

    const auto& c = dictionary->WordLists()[2];
    ASSERT_EQ(c.m_Words.size(), 1u);
    EXPECT_EQ(c.m_Letter, 'c');
    EXPECT_EQ(c.m_Words[0].m_Word, "cat");
    EXPECT_EQ(c.m_Words[0].m_Meaning, (std::vector<std::string>{"A small feline", "To vomit"}));
    // "at" is skipped alone, so its meaning line "near" is read as a word without meanings.
    EXPECT_EQ(wordsOf('n'), std::vector<std::string>{"near"});
    EXPECT_TRUE(dictionary->FindWordData("near")->m_Meaning.empty());
    EXPECT_TRUE(dictionary->FindWordData("DOG")->m_Meaning.empty());
    EXPECT_EQ(dictionary->m_TotalWords, 3);
}

TEST_F(DictionaryTest, LooksWordsUpByTheirFirstLetter) {
    load(kLoadText);
    struct Case {
        const char* text;
        bool inDictionary;
        bool exists;
    };
    // The first character picks the list, so '1', below 'a', and '{', the code right after 'z',
    // must be turned away before indexing, and so must an empty text. "at" is absent because the
    // load skipped it as too short.
    const Case cases[] = {{"CAT", true, true}, {"cat", true, true}, {"at", false, false}, {"1cat", false, false},
                          {"", false, false},  {"near", true, true}, {"{ab", false, false}, {"cats", false, false}};
    for (const auto& c : cases) {
        EXPECT_EQ(dictionary->IsWordInDictionary(c.text), c.inDictionary) << c.text;
        EXPECT_EQ(dictionary->DoesWordExist(c.text), c.exists) << c.text;
    }
    EXPECT_EQ(dictionary->GetRandomDefinitionViaWord("zzz"), " ");
    EXPECT_EQ(dictionary->GetRandomDefinitionViaWord("dog"), " ");  // an entry without meanings
    std::set<std::string> seen;
    // With an even draw, 64 tries would miss one of the two meanings about once in 2 to the power
    // 63 runs, so the set can be compared exactly.
    for (int i = 0; i < 64; ++i) seen.insert(dictionary->GetRandomDefinitionViaWord("CaT"));
    EXPECT_EQ(seen, (std::set<std::string>{"A small feline", "To vomit"}));
}

TEST_F(DictionaryTest, EntriesThatCannotBeReadAreSkipped) {
    struct Case {
        const char* text;
        std::vector<std::string> words;  // every stored word, a to z
    };
    // The cases differ in how many lines a bad entry uses up. After "cat,x" the next line is read
    // as a new word, while "cat,3" claims the one line left, so "one" is not stored as a word
    // either.
    const Case cases[] = {
        {"cat,x\nmeaning\n", {"meaning"}},                     // a bad count fails that entry alone
        {"cat,-1\ndog\n", {"cat", "dog"}},                      // a negative count is no meaning
        {"cat,3\none\n", {}},                                   // meanings past the end: dropped
        {"{ab,1\ndog,0\n", {"dog"}},                            // above "z"
        {"`ab\r\nowl,1\r\nbird\r\n", {"owl"}},                  // CRLF lines, below "a"
        {"abcdefghij,0\nabcdefghi,0\n", {"abcdefghi"}},        // over the maximum
    };
    for (const auto& c : cases) {
        words::WordLists lists;
        ASSERT_TRUE(words::parseDictionary(c.text, 3, 9, lists)) << c.text;
        std::vector<std::string> all;
        for (const auto& l : lists)
            for (const auto& e : l.m_Words) all.push_back(e.m_Word);
        EXPECT_EQ(all, c.words) << c.text;
    }
}

TEST_F(DictionaryTest, TheSecondLayoutReadsOneEntryALine) {
    struct Case {
        const char* line;
        const char* word;                   // "" when skipped
        std::vector<std::string> meanings;
    };
    // The word is what stands before "(", without quotes and the blank; the meanings follow ")"
    // and are split at semicolons. Unlike the first layout, this one keeps the capitals of the
    // word, and the blank after a semicolon stays too.
    const Case cases[] = {
        {"\"Cat\" (n.) A small feline; To vomit\"", "Cat", {"A small feline", " To vomit"}},
        {"dog (n.) A hound", "dog", {"A hound"}},
        {"ox (n.) Cattle", "", {}},           // too short once the blank before "(" is taken off
        {"1dog (n.) Digits", "", {}},          // not a letter first
        {"cat no brackets", "", {}},           // nothing to read: skipped, not cut out of range
        {"(x) abcdef", "", {}},                // "(" first: no word
        {"cat (n.)", "", {}},                  // ")" at the end: no meanings
        {"cat", "", {}},                       // under 6 characters
    };
    for (const auto& c : cases) {
        words::WordLists lists;
        words::parseCompleteDictionary(c.line, 3, 9, lists);
        std::vector<const CWordAndMeaning*> all;
        for (const auto& l : lists)
            for (const auto& e : l.m_Words) all.push_back(&e);
        if (std::string(c.word).empty()) {
            EXPECT_TRUE(all.empty()) << c.line;
            continue;
        }
        ASSERT_EQ(all.size(), 1u) << c.line;
        EXPECT_EQ(all[0]->m_Word, c.word) << c.line;
        EXPECT_EQ(all[0]->m_Meaning, c.meanings) << c.line;
    }

    makeDictionary("dog (n.) A hound\n");
    // Started by hand instead of through the one-second delay, the routine has its word stored and
    // its own message sent after one frame.
    runtime->startRoutine(*dictionary, dictionary->LoadCompleteDictionary());
    frame();
    EXPECT_EQ(dictionary->m_TotalWords, 1);
    EXPECT_EQ(probe->loaded, 1);
    frame();
    EXPECT_TRUE(dictionary->Loaded());
    EXPECT_EQ(probe->loaded, 2);  // it reports, and the physics step that sees it loaded again
}

TEST_F(DictionaryTest, LetterSearchSpellsEachLetterOnce) {
    // The minimum of 2 matters: with the default 3 the load would skip "at", and the two-letter
    // bucket would stay empty.
    load("act\nat\ncat\ntact\n", 2, 9);
    std::vector<std::string> none;
    // C, A and T may each be used once, so act, at and cat fit, while tact needs a second T.
    // Results come out in upper case and in dictionary order.
    ASSERT_TRUE(dictionary->FindWordsUsingLetters("CAT", 2, 4, 1, true, &none, 2, false));
    EXPECT_EQ(dictionary->PossibleWordLists(), (std::vector<std::string>{"ACT", "AT", "CAT"}));
    EXPECT_EQ(dictionary->m_TotalPossibleWords, 3);
    // The index is the word length, 0 to 11, which makes 12 buckets.
    EXPECT_EQ(dictionary->WordSizeCounts().size(), 12u);
    EXPECT_EQ(dictionary->WordSizeCounts()[2].m_Amount, 1);
    EXPECT_EQ(dictionary->WordSizeCounts()[3].m_Amount, 2);
    EXPECT_EQ(dictionary->WordSizeCounts()[4].m_Amount, 0);
    EXPECT_EQ(dictionary->m_LettersUsedInCompleteWordList, "ACTACT");
    // A full, successful walk leaves its words in the possible list and the complete list empty;
    // the failed and the early-stopped calls below are read from the complete list.
    EXPECT_TRUE(dictionary->CompleteList().empty());

    // Too few words: logged, the short result stays in the complete list, the last result stays.
    EXPECT_FALSE(dictionary->FindWordsUsingLetters("CAT", 2, 4, 4, true, &none, 2, false));
    EXPECT_TRUE(engine::Console::contains("[ Dictionary: Error not enough words in list ( _minWordList: 4 ) ]"));
    EXPECT_EQ(dictionary->m_TotalPossibleWords, 3);
    EXPECT_EQ(dictionary->CompleteList(), (std::vector<std::string>{"ACT", "AT", "CAT"}));
    EXPECT_EQ(dictionary->PossibleWordLists(), (std::vector<std::string>{"ACT", "AT", "CAT"}));

    // Known words are left out; with returnIfFoundWords the walk stops at the first enough.
    std::vector<std::string> known{"AT"};
    ASSERT_TRUE(dictionary->FindWordsUsingLetters("CAT", 2, 4, 1, true, &known, 2, false));
    EXPECT_EQ(dictionary->PossibleWordLists(), (std::vector<std::string>{"ACT", "CAT"}));
    ASSERT_TRUE(dictionary->FindWordsUsingLetters("CAT", 2, 4, 1, true, nullptr, 2, true));
    EXPECT_EQ(dictionary->CompleteList(), std::vector<std::string>{"ACT"});

    // A size bucket exists only up to 11 letters: a larger maximum is refused, not overrun.
    EXPECT_TRUE(dictionary->FindWordsUsingLetters("CAT", 2, 40, 1, true, nullptr, 2, false));
    EXPECT_TRUE(engine::Console::contains("words over 11 letters are not searched"));
}

TEST_F(DictionaryTest, RandomCompleteListWordNeverTakesTheLast) {
    load("xray\nyak\n");
    // Both words match, but the draw leaves out the last entry, so yak must not come up. An even
    // draw over both would miss it 50 times only once in 2 to the power 50 runs.
    dictionary->FindsWordsUsingMinMaxSize(3, 9);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(dictionary->GetRandomWordFromCompleteList(), "xray");
    // A single match is first and last at once and is still returned; no match gives an empty
    // string.
    dictionary->FindsWordsUsingMinMaxSize(4, 4);
    EXPECT_EQ(dictionary->GetRandomWordFromCompleteList(), "xray");
    dictionary->FindsWordsUsingMinMaxSize(7, 9);
    EXPECT_EQ(dictionary->GetRandomWordFromCompleteList(), "");
}

TEST_F(DictionaryTest, WithinLetterStringFindsTheFirstWordOfTheLength) {
    load("act\ncart\ncat\ndog\n");
    struct Case {
        const char* letters;
        std::vector<std::string> current;
        int size;
        const char* word;
        int id;
    };
    // The id counts the words walked from a to z, starting at 1 and including other lengths: cart
    // is 2, so cat is 3. A failed search has walked all four and also leaves 4, the id of dog, so
    // only the empty word tells them apart.
    const Case cases[] = {{"TACx", {}, 3, "act", 1},       {"tac", {"act"}, 3, "cat", 3},
                          {"ratc", {}, 4, "cart", 2},       {"god", {}, 3, "dog", 4},
                          {"ta", {}, 3, "", 4},             {"", {}, 3, "", 4}};
    for (const auto& c : cases) {
        std::vector<std::string> current = c.current;
        int id = -1;
        EXPECT_EQ(dictionary->FindWordWithinLetterString(c.letters, 3, c.size, current, id), c.word) << c.letters;
        EXPECT_EQ(id, c.id) << c.letters;
    }
}

TEST_F(DictionaryTest, TopUpPadsFromTheLettersAndNeverFromNothing) {
    load("cat\n");
    dictionary->m_LettersUsedInCompleteWordList = "AB";
    // 6 is the final length, not the number to add: "AB" gains four letters, each an A or a B.
    dictionary->TopUpLetterUserString(6, true);
    EXPECT_EQ(dictionary->m_LettersUsedInCompleteWordList.size(), 6u);
    EXPECT_EQ(dictionary->m_LettersUsedInCompleteWordList.find_first_not_of("AB"), std::string::npos);
    dictionary->m_LettersUsedInCompleteWordList.clear();
    dictionary->TopUpLetterUserString(4, false);
    EXPECT_EQ(dictionary->m_LettersUsedInCompleteWordList, "");
    EXPECT_TRUE(engine::Console::contains("no letters to pad from"));
}

TEST_F(DictionaryTest, BiasedLettersAndTheCreatedList) {
    load("cat\n");
    EXPECT_EQ(dictionary->GetRandomLetterUsingBias(0.5f), "");  // no table
    // Each value is an upper bound, and the first entry at or above the bias wins: 0.2 still gives
    // E, 0.5 passes E and gives A. A bias over the last bound, such as 3.0, falls back to the
    // first entry.
    dictionary->m_LetterBias = {{"E", 0.2f}, {"A", 0.6f}, {"Q", 1.0f}};
    struct Case {
        float bias;
        const char* letter;
    };
    for (const Case& c : {Case{0.0f, "E"}, Case{0.2f, "E"}, Case{0.5f, "A"}, Case{1.0f, "Q"}, Case{3.0f, "E"}})
        EXPECT_EQ(dictionary->GetRandomLetterUsingBias(c.bias), c.letter) << c.bias;

    EXPECT_TRUE(dictionary->CheckAndAddWordToCreatedList("Cat"));
    EXPECT_FALSE(dictionary->CheckAndAddWordToCreatedList("CAT"));
    dictionary->ClearGameCreatedList();
    EXPECT_TRUE(dictionary->CheckAndAddWordToCreatedList("cat"));
}

TEST_F(DictionaryTest, SearchWorkerFinishesOnceWithTheUpperCasedSource) {
    // The three words share the same letters, so letters that spell one spell them all, and the
    // result can be compared exactly.
    load("act\ncat\ntac\n");
    dictionary->FindWordsUsingCoroutine(3, 3, 3);
    dictionary->WaitForWorker();
    // The end of a search is handed over once: the first call returns true, the second false.
    EXPECT_TRUE(dictionary->FinishedProcessing());
    EXPECT_FALSE(dictionary->FinishedProcessing());
    EXPECT_EQ(dictionary->m_State.load(), State::Idle);
    EXPECT_TRUE(dictionary->SearchSucceeded());
    EXPECT_EQ(dictionary->PossibleWordLists(), (std::vector<std::string>{"ACT", "CAT", "TAC"}));
    EXPECT_EQ(dictionary->m_LettersUsedInCompleteWordList.size(), 6u);
    EXPECT_FALSE(dictionary->HasWorker());

    // Asking for more words than can be found still ends the search, reported as not found.
    dictionary->FindWordsUsingCoroutine(3, 3, 4);
    dictionary->WaitForWorker();
    EXPECT_TRUE(dictionary->FinishedProcessing());
    EXPECT_FALSE(dictionary->SearchSucceeded());
}

TEST_F(DictionaryTest, SearchIsRefusedBeforeTheLoad) {
    makeDictionary(kLoadText);
    dictionary->FindWordsUsingCoroutine(3, 3, 1);
    EXPECT_FALSE(dictionary->HasWorker());
    EXPECT_TRUE(engine::Console::contains("the dictionary has not loaded"));
}

TEST_F(DictionaryTest, MissingAssetIsToldAndNeverReportsLoaded) {
    makeDictionary("", 3, 9, false);
    oneSecond();
    dictionary->WaitForWorker();
    frames(3);
    EXPECT_TRUE(engine::Console::contains("[ Missing Dictionary File ]"));
    // The state never moves on to StartThread, so no physics step has a load to report.
    EXPECT_EQ(dictionary->m_State.load(), State::Waiting);
    EXPECT_EQ(probe->loaded, 0);
    // Switching it off and on again does not try again: the file is still missing.
    dictionary->setEnabled(false);
    dictionary->setEnabled(true);
    EXPECT_FALSE(dictionary->HasWorker());
}

TEST_F(DictionaryTest, DisablingMidLoadLeavesNothingAndLoadsAgainWhenEnabled) {
    auto pause = std::make_shared<engine::Worker::Pause>();
    engine::Worker::setPause(pause);
    makeDictionary(kLoadText);
    oneSecond();
    pause->reached.wait();
    // The pause is not released, so the disable itself must stop the held worker and join it, and
    // nothing parsed so far may be published.
    dictionary->setEnabled(false);
    EXPECT_FALSE(dictionary->HasWorker());
    EXPECT_EQ(dictionary->m_State.load(), State::Waiting);
    EXPECT_EQ(dictionary->m_TotalWords, 0);
    EXPECT_TRUE(dictionary->WordLists().empty());
    frames(5);
    EXPECT_EQ(probe->loaded, 0);

    // A load stopped part-way starts again, or the dictionary would be lost for the run.
    dictionary->setEnabled(true);
    // The pause is still installed and nobody releases it, so this relies on a pause holding only
    // the first job to reach it. The one-second delay is not stepped again: enabling starts the
    // worker directly.
    dictionary->WaitForWorker();
    frame();
    EXPECT_TRUE(dictionary->Loaded());
    EXPECT_EQ(dictionary->m_TotalWords, 3);
    EXPECT_EQ(probe->loaded, 1);
}

TEST_F(DictionaryTest, DisablingMidSearchLeavesNoPartialResults) {
    load("act\ncat\ntac\n");
    auto pause = std::make_shared<engine::Worker::Pause>();
    engine::Worker::setPause(pause);
    dictionary->FindWordsUsingCoroutine(3, 3, 2);
    pause->reached.wait();
    // The loaded words are still whole, so the state goes back to Idle, not to Waiting as after a
    // stopped load. Counts and letters are cleared along with the lists, so they cannot disagree.
    dictionary->setEnabled(false);
    EXPECT_FALSE(dictionary->HasWorker());
    EXPECT_FALSE(dictionary->FinishedProcessing());
    EXPECT_TRUE(dictionary->PossibleWordLists().empty());
    EXPECT_TRUE(dictionary->CompleteList().empty());
    EXPECT_EQ(dictionary->m_TotalPossibleWords, 0);
    EXPECT_EQ(dictionary->m_LettersUsedInCompleteWordList, "");
    EXPECT_EQ(dictionary->m_State.load(), State::Idle);
}

TEST_F(DictionaryTest, ANewSearchStopsTheOneRunning) {
    load("act\ncat\ntac\n");
    auto pause = std::make_shared<engine::Worker::Pause>();
    engine::Worker::setPause(pause);
    dictionary->FindWordsUsingCoroutine(3, 3, 2);
    pause->reached.wait();
    dictionary->FindWordsUsingCoroutine(3, 3, 2);  // stops and joins the first, then starts
    dictionary->WaitForWorker();
    // Two searches were started but one end is reported. Three words, not more, show that the
    // results of the runs are not added together.
    EXPECT_TRUE(dictionary->FinishedProcessing());
    EXPECT_FALSE(dictionary->FinishedProcessing());
    EXPECT_EQ(dictionary->PossibleWordLists().size(), 3u);
}
