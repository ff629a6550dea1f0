#pragma once
// CDictionary: the word engine's dictionary of words with meanings in 26 first-letter lists, loaded
// from a text asset on a worker a second after start, with look-ups and letter searches (which
// words a set of letters spells) that run on a worker while the physics step polls the state.
//
// Workers never write the component's fields while they run: a job works on its own copy and
// publishes it whole, then sets the state; the main loop reads results only after the state says
// they are there. Enabling or disabling the component stops and joins the held worker.
#include "core/bases.h"
#include "core/messages.h"
#include "engine/routine.h"
#include "engine/worker.h"
#include "words/word_search.h"

#include <atomic>
#include <memory>
#include <string>
#include <vector>

class CCustomDictionary;
class CScrabbleData;
class CCommonWords;
class CCategories;

class CDictionary : public CSingleton<CDictionary> {
public:
    enum class _State { Loading = 0, StartThread = 1, ProcessingWords = 2, FinishedProcessing = 3, Waiting = 4, Idle = 5 };

    static inline const std::vector<std::string> MOST_COMMON_LETTERS_ORDER = {
        "E", "A", "R", "I", "O", "T", "N", "S", "L", "C", "U", "D", "P",
        "M", "H", "G", "B", "F", "Y", "W", "K", "V", "X", "Z", "J", "Q"};
    static inline const std::vector<std::string> LETTERS = {"A", "B", "C", "D", "E", "F", "G", "H", "I",
                                                            "J", "K", "L", "M", "N", "O", "P", "Q", "R",
                                                            "S", "T", "U", "V", "W", "X", "Y", "Z"};
    static inline const std::vector<std::string> CONSONANTS = {"B", "C", "D", "F", "G", "H", "J", "K", "L", "M", "N",
                                                               "P", "Q", "R", "S", "T", "V", "W", "X", "Y", "Z"};
    static inline const std::vector<std::string> VOWELS = {"A", "E", "I", "O", "U"};

    std::string m_Asset;  // resource path of the dictionary text ("words/dictionary")
    int m_MinimumWordSize = 3;
    int m_MaximumWordSize = 9;
    bool m_ExportDictionary = false;
    bool m_AddWordsFromCustomDictionary = true;
    std::vector<CMostCommonLetterBias> m_LetterBias;
    engine::Ref<CCustomDictionary> m_CustomDictionaryComp;
    engine::Ref<CScrabbleData> m_ScrabbleDataComp;
    engine::Ref<CCommonWords> m_CommonWordsComp;
    engine::Ref<CCategories> m_CategoriesComp;
    std::atomic<_State> m_State{_State::Loading};
    int m_TotalWords = 0;
    int m_TotalPossibleWords = 0;
    std::string m_SearchString;
    std::string m_LettersUsedInCompleteWordList;
    MessageList m_OnDataLoadedMessages;

    static void describe(engine::ClassInfo& info);

    // ---- look-ups (main loop, once loaded)
    bool IsWordInDictionary(const std::string& text) const;
    bool DoesWordExist(const std::string& text) const;
    bool IsWordInCompleteList(const std::string& word) const;
    const CWordAndMeaning* FindWordData(const std::string& word) const;
    // " " when no entry matches or the entry has no meaning.
    std::string GetRandomDefinitionViaWord(const std::string& word) const;
    // "" (logged) without a letter table.
    std::string GetRandomLetterUsingBias(float bias) const;
    bool Loaded() const { return m_State.load(std::memory_order_acquire) == _State::Idle; }
    // True once per finished search; the state is Idle afterwards.
    bool FinishedProcessing();
    // Whether the last finished search worker found enough words (its end is reported either way).
    bool SearchSucceeded() const { return m_SearchSucceeded; }

    // ---- word lists
    void SetMinMaxSize(int min, int max);
    void FindsWordsUsingMinMaxSize(int min, int max);
    std::string GetRandomWordFromCompleteList() const;
    void RandomiseCompleteWordList(int iterations);
    void ClearGameCreatedList() { m_CreatedWordList.clear(); }
    bool CheckAndAddWordToCreatedList(const std::string& word);
    void TopUpLetterUserString(int length, bool randomize);
    std::string FindWordWithinLetterString(const std::string& letters, int minimumWordSize, int maximumWordSize,
                                           std::vector<std::string>& currentWords, int& wordArrayId) const;
    bool FindWordsUsingLetters(const std::string& searchString, int minSize, int maxSize, int minWordList,
                               bool useAllLetters, const std::vector<std::string>* curentWords,
                               int minLettersFoundInString, bool returnIfFoundWords);
    bool AllLettersInSearchString(const std::string& searchString, const std::string& text) const {
        return words::allLettersInSearchString(searchString, text);
    }

    // ---- workers and the rest
    // Starts the search worker; refused (logged) until the dictionary has loaded.
    void FindWordsUsingCoroutine(int minLength, int maxLength, int minWordsNeededInList);
    void StartFindWordsThread(const std::string& text, bool startsWith);
    void ClearThreadData() { m_WordReference.clear(); }
    void Clear();
    void LoadDictionaryWithoutThread();
    // Reads the asset in the second layout (see words::parseCompleteDictionary) a frame later, on
    // the main loop; nothing starts it unless asked.
    engine::Routine LoadCompleteDictionary();
    void Export() {}

    // ---- properties
    const words::WordLists& WordLists() const { return published(); }
    // The letter lists as they are now; they never change under a holder of this pointer.
    std::shared_ptr<const words::WordLists> WordListsSnapshot() const { return m_WordLists; }
    const std::vector<std::string>& CreatedWordList() const { return m_CreatedWordList; }
    const std::vector<std::string>& CompleteList() const { return m_Search.m_CompleteList; }
    const std::vector<std::string>& PossibleWordLists() const { return m_Search.m_PossibleWordLists; }
    const std::vector<CWordSizeCount>& WordSizeCounts() const { return m_Search.m_WordSizeCounts; }
    // Whether a worker thread is held (running or not yet joined).
    bool HasWorker() const { return m_SearchThread.holding(); }
    // Blocks until the held worker has ended by itself (benchmarks and tests).
    void WaitForWorker() { m_SearchThread.wait(); }

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void FixedUpdate() override;

private:
    const words::WordLists& published() const;
    void startLoad();
    void cancelWorker();
    void syncFromSearch();
    void syncToSearch();
    words::LogSink mainLoopLog() const;

    std::string m_Word;
    std::string m_DictionaryTextData;
    std::shared_ptr<const words::WordLists> m_WordLists = std::make_shared<const words::WordLists>();
    std::vector<std::string> m_CreatedWordList;
    // The search results; m_TotalPossibleWords, m_SearchString and the letter string mirror it.
    words::SearchState m_Search;
    std::string m_WordReference;
    bool m_StartsWith = true;
    int m_WordListId = 0;
    float m_InternalTimer = 0;
    bool m_LoadInterrupted = false;
    bool m_LoadIsRunning = false;
    bool m_SearchSucceeded = false;
    engine::Worker m_SearchThread;
};

ENGINE_ENUM(CDictionary::_State, {"Loading", 0}, {"StartThread", 1}, {"ProcessingWords", 2},
            {"FinishedProcessing", 3}, {"Waiting", 4}, {"Idle", 5})
