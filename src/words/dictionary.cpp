/*
 * Loads a word text into one list per first letter and serves look-ups, random picks and searches
 * for words that can be made from given letters. Loading and the long source-word search use the
 * same worker, one at a time; each works on its own data and hands over the result in a publish
 * step. m_State carries the outcome back: the physics step answers StartThread with the loaded
 * messages, while FinishedProcessing stays until a caller collects it. Searches work in m_Search,
 * and two sync methods copy the public fields in and out around them.
 */
#include "words/dictionary.h"

#include "core/util.h"
#include "engine/log.h"
#include "engine/resources.h"
#include "modifiers/curve_timer.h"
#include "words/categories.h"
#include "words/common_words.h"
#include "words/player_words.h"
#include "words/scrabble_data.h"

#include <algorithm>

namespace {
constexpr float kLoadDelay = 1.0f;

void logGeneral(const std::string& text) { Util::Log(nullptr, text, nullptr, Logging::_LogType::General); }

// From a worker: the line reaches the log on the main loop.
void postGeneral(const std::string& text) {
    engine::Worker::post([text] { logGeneral(text); });
}
}  // namespace

void CDictionary::describe(engine::ClassInfo& info) {
    info.field("m_Asset", &CDictionary::m_Asset);
    info.field("m_MinimumWordSize", &CDictionary::m_MinimumWordSize);
    info.field("m_MaximumWordSize", &CDictionary::m_MaximumWordSize);
    info.field("m_ExportDictionary", &CDictionary::m_ExportDictionary);
    info.field("m_AddWordsFromCustomDictionary", &CDictionary::m_AddWordsFromCustomDictionary);
    info.field("m_LetterBias", &CDictionary::m_LetterBias);
    info.field("m_CustomDictionaryComp", &CDictionary::m_CustomDictionaryComp);
    info.field("m_ScrabbleDataComp", &CDictionary::m_ScrabbleDataComp);
    info.field("m_CommonWordsComp", &CDictionary::m_CommonWordsComp);
    info.field("m_CategoriesComp", &CDictionary::m_CategoriesComp);
    info.field("m_TotalWords", &CDictionary::m_TotalWords);
    info.field("m_TotalPossibleWords", &CDictionary::m_TotalPossibleWords);
    info.field("m_SearchString", &CDictionary::m_SearchString);
    info.field("m_LettersUsedInCompleteWordList", &CDictionary::m_LettersUsedInCompleteWordList);
    info.field("m_OnDataLoadedMessages", &CDictionary::m_OnDataLoadedMessages);
}
ENGINE_COMPONENT(CDictionary, void)

words::LogSink CDictionary::mainLoopLog() const {
    // The sink captures this component, so it must not outlive it. The cast is there because this
    // method is const while the log call is given a non-const object.
    return [this](const std::string& text) {
        Util::Log(this, text, const_cast<engine::SceneObject*>(&object()), Logging::_LogType::General);
    };
}

// ---- lifecycle ---------------------------------------------------------------------------------------

void CDictionary::OnEnable() {
    // Comes first because it may itself mark a load as interrupted, which the test below then
    // picks up.
    cancelWorker();
    // A load stopped by a disable is started again, or the dictionary would stay unloaded all run.
    if (m_LoadInterrupted && m_State.load() == _State::Waiting) {
        m_LoadInterrupted = false;
        startLoad();
    }
}

void CDictionary::OnDisable() { cancelWorker(); }

void CDictionary::OnDestroy() { cancelWorker(); }

void CDictionary::cancelWorker() {
    // Has to be asked before the cancel, while the worker can still be busy. A stopped search is
    // not marked, since m_LoadIsRunning is cleared before a search starts.
    if (m_LoadIsRunning && m_SearchThread.busy()) m_LoadInterrupted = true;
    m_LoadIsRunning = false;
    m_SearchThread.cancel();
}

void CDictionary::FixedUpdate() {
    switch (m_State.load(std::memory_order_acquire)) {
    case _State::Loading:
        m_InternalTimer += CurveTimer::StepTime();
        // The timer adds up step times, so with steps of 0.02 s the load starts after about 50 of
        // them.
        if (m_InternalTimer >= kLoadDelay) startLoad();
        break;
    case _State::StartThread:
        // The finished thread is joined by the next start or stop, not here: it may not have
        // quite left its last line yet, and the main loop never waits on a worker's schedule.
        m_LoadIsRunning = false;
        // Idle is stored before the messages go out; stored afterwards, it would overwrite the
        // state of any work a message handler starts.
        m_State.store(_State::Idle, std::memory_order_release);
        Util::ProcessMessages(m_OnDataLoadedMessages, this);
        break;
    default:
        break;
    }
}

void CDictionary::startLoad() {
    // A new empty object replaces the old lists instead of clearing them, so whoever still shares
    // the old ones keeps them intact.
    m_WordLists = std::make_shared<const words::WordLists>();
    std::optional<std::string> text;
    if (!m_Asset.empty()) text = engine::Resources::readText(m_Asset, {".txt"});
    m_DictionaryTextData = text.value_or("");
    // Waiting is set before the worker exists, so its StartThread can never be overwritten.
    m_State.store(_State::Waiting, std::memory_order_release);
    m_LoadIsRunning = true;
    const bool missing = !text.has_value();
    // The text and the size limits are captured by value, so changes made on the main loop during
    // a load do not reach the worker.
    m_SearchThread.start([this, missing, data = m_DictionaryTextData, min = m_MinimumWordSize,
                          max = m_MaximumWordSize](std::stop_token stop) {
        if (missing) {
            engine::Worker::post([] { engine::Console::write("[ Missing Dictionary File ]"); });
            return;
        }
        auto lists = std::make_shared<words::WordLists>(words::emptyLists());
        // A stopped parse returns without publishing, and its partly filled lists are dropped with
        // the local pointer.
        if (!words::parseDictionary(data, min, max, *lists, stop)) return;
        const int total = words::countWords(*lists);
        m_SearchThread.publish(stop, [&] {
            m_WordLists = std::move(lists);
            m_TotalWords = total;
            m_DictionaryTextData.clear();
            // Stored last and with release order, so the physics step that reads StartThread also
            // sees the new lists and their total.
            m_State.store(_State::StartThread, std::memory_order_release);
        });
    });
}

// Parses on the calling thread and blocks until done. Storing StartThread lets the next physics
// step send the loaded messages just as after a worker's load. When the text is missing, the lists
// and the state are left as they were.
void CDictionary::LoadDictionaryWithoutThread() {
    cancelWorker();
    std::optional<std::string> text;
    if (!m_Asset.empty()) text = engine::Resources::readText(m_Asset, {".txt"});
    if (!text) {
        engine::Console::write("[ Missing Dictionary File ]");
        return;
    }
    auto lists = std::make_shared<words::WordLists>(words::emptyLists());
    words::parseDictionary(*text, m_MinimumWordSize, m_MaximumWordSize, *lists);
    m_TotalWords = words::countWords(*lists);
    m_WordLists = std::move(lists);
    m_State.store(_State::StartThread, std::memory_order_release);
}

// Gives up one frame between reading and parsing, then parses in one go on the main loop. A text
// that cannot be read still replaces the lists, with empty ones.
engine::Routine CDictionary::LoadCompleteDictionary() {
    cancelWorker();
    std::optional<std::string> text;
    if (!m_Asset.empty()) text = engine::Resources::readText(m_Asset, {".txt"});
    co_await engine::nextFrame();
    auto lists = std::make_shared<words::WordLists>(words::emptyLists());
    if (text) words::parseCompleteDictionary(*text, m_MinimumWordSize, m_MaximumWordSize, *lists);
    m_TotalWords = words::countWords(*lists);
    m_WordLists = std::move(lists);
    Util::ProcessMessages(m_OnDataLoadedMessages, this);
    m_State.store(_State::StartThread, std::memory_order_release);
}

void CDictionary::Clear() {
    cancelWorker();
    // Keeps the shape of what was there: a loaded set of 26 is replaced by emptyLists, anything
    // else by no lists at all. The swap of objects leaves lists shared elsewhere untouched.
    auto lists = std::make_shared<words::WordLists>(published().size() == 26 ? words::emptyLists() : words::WordLists{});
    m_WordLists = std::move(lists);
}

// ---- look-ups ----------------------------------------------------------------------------------------

const words::WordLists& CDictionary::published() const {
    // While the load worker runs it may replace the lists at any moment: until then there are none.
    static const words::WordLists none;
    if (m_State.load(std::memory_order_acquire) == _State::Waiting) return none;
    // The reference is good only while m_WordLists holds this object; a reload or Clear replaces
    // it.
    return *m_WordLists;
}

// Scans just the list of the word's first letter. Entries are compared ignoring case, so one
// stored as "Cat" is found for "cat" here, though not by DoesWordExist.
bool CDictionary::IsWordInDictionary(const std::string& text) const {
    const std::string lower = words::toLower(text);
    const int list = words::letterIndex(lower);
    if (list < 0 || static_cast<std::size_t>(list) >= published().size()) return false;
    const auto& entries = (published())[static_cast<std::size_t>(list)].m_Words;
    return std::any_of(entries.begin(), entries.end(),
                       [&](const CWordAndMeaning& e) { return words::equalsIgnoringCase(e.m_Word, lower); });
}

// Only the query is lower-cased, so an entry has to be stored in lower case to match.
bool CDictionary::DoesWordExist(const std::string& text) const {
    const std::string lower = words::toLower(text);
    const int list = words::letterIndex(lower);
    if (list < 0 || static_cast<std::size_t>(list) >= published().size()) return false;
    const auto& entries = (published())[static_cast<std::size_t>(list)].m_Words;
    return std::any_of(entries.begin(), entries.end(), [&](const CWordAndMeaning& e) { return e.m_Word == lower; });
}

// Looks in the list left by a word search, not in the dictionary, and matches entries held in
// lower case.
bool CDictionary::IsWordInCompleteList(const std::string& word) const {
    const std::string lower = words::toLower(word);
    const auto& list = m_Search.m_CompleteList;
    return std::find(list.begin(), list.end(), lower) != list.end();
}

// Walks through the lists of all letters until a match, so an unknown word costs a pass over the
// whole dictionary. The returned pointer leads into the current lists and must not be kept across
// a reload or Clear.
const CWordAndMeaning* CDictionary::FindWordData(const std::string& word) const {
    const std::string upper = words::toUpper(word);
    for (const auto& list : published())
        for (const auto& entry : list.m_Words)
            if (words::toUpper(entry.m_Word) == upper) return &entry;
    return nullptr;
}

std::string CDictionary::GetRandomDefinitionViaWord(const std::string& word) const {
    const CWordAndMeaning* entry = FindWordData(word);
    // A single space stands both for an unknown word and for a word without a meaning.
    if (!entry || entry->m_Meaning.empty()) return " ";
    const int count = static_cast<int>(entry->m_Meaning.size());
    return entry->m_Meaning[static_cast<std::size_t>(Util::RandomRange(0, count, -1))];
}

std::string CDictionary::GetRandomLetterUsingBias(float bias) const {
    if (m_LetterBias.empty()) {
        logGeneral("[ Dictionary: GetRandomLetterUsingBias ] ( no letter table: error )");
        return "";
    }
    for (const auto& row : m_LetterBias)
        if (row.m_Bias >= bias) return row.m_Letter;
    return m_LetterBias.front().m_Letter;
}

// True once per finished search: the exchange tests the state and sets it to Idle in a single
// step, so a second call gets false. Other states are left alone.
bool CDictionary::FinishedProcessing() {
    _State expected = _State::FinishedProcessing;
    return m_State.compare_exchange_strong(expected, _State::Idle, std::memory_order_acq_rel);
}

// ---- word lists --------------------------------------------------------------------------------------

void CDictionary::syncToSearch() {
    // These fields can be changed from outside between searches, so they overwrite the copies in
    // m_Search. A search must therefore end with syncFromSearch, or the next one would put the old
    // values back over its results.
    m_Search.m_TotalPossibleWords = m_TotalPossibleWords;
    m_Search.m_SearchString = m_SearchString;
    m_Search.m_LettersUsedInCompleteWordList = m_LettersUsedInCompleteWordList;
}

void CDictionary::syncFromSearch() {
    m_TotalPossibleWords = m_Search.m_TotalPossibleWords;
    m_SearchString = m_Search.m_SearchString;
    m_LettersUsedInCompleteWordList = m_Search.m_LettersUsedInCompleteWordList;
}

// Sets the limits of the search state only; m_MinimumWordSize and m_MaximumWordSize, which a load
// hands to the parser, stay as they are.
void CDictionary::SetMinMaxSize(int min, int max) {
    m_Search.m_MinWordSize = min;
    m_Search.m_MaxWordSize = max;
}

void CDictionary::FindsWordsUsingMinMaxSize(int min, int max) {
    words::findWordsUsingMinMaxSize(m_Search, published(), min, max);
}

std::string CDictionary::GetRandomWordFromCompleteList() const { return words::randomWordFromCompleteList(m_Search); }

void CDictionary::RandomiseCompleteWordList(int iterations) { Util::ShuffleList(m_Search.m_CompleteList, iterations, -1); }

// Repeats are judged ignoring case but the word is stored as given: after "Cat", adding "CAT"
// returns false and the list still holds "Cat".
bool CDictionary::CheckAndAddWordToCreatedList(const std::string& word) {
    for (const auto& used : m_CreatedWordList)
        if (words::equalsIgnoringCase(used, word)) return false;
    m_CreatedWordList.push_back(word);
    return true;
}

void CDictionary::TopUpLetterUserString(int length, bool randomize) {
    // Works on the public string, which the next syncToSearch carries into m_Search.
    if (!words::topUpLetters(m_LettersUsedInCompleteWordList, length, randomize))
        logGeneral("[ Dictionary: TopUpLetterUserString ] ( no letters to pad from: error )");
}

std::string CDictionary::FindWordWithinLetterString(const std::string& letters, int minimumWordSize,
                                                    int maximumWordSize, std::vector<std::string>& currentWords,
                                                    int& wordArrayId) const {
    return words::findWordWithinLetterString(published(), letters, minimumWordSize, maximumWordSize, currentWords,
                                             wordArrayId);
}

// Runs the whole search on the calling thread, so the public fields hold its results on return. A
// worker search still under way started from its own copy of m_Search and would replace them when
// it publishes.
bool CDictionary::FindWordsUsingLetters(const std::string& searchString, int minSize, int maxSize, int minWordList,
                                        bool useAllLetters, const std::vector<std::string>* curentWords,
                                        int minLettersFoundInString, bool returnIfFoundWords) {
    syncToSearch();
    const bool found = words::findWordsUsingLetters(m_Search, published(), searchString, minSize, maxSize, minWordList,
                                                    useAllLetters, curentWords, minLettersFoundInString,
                                                    returnIfFoundWords, mainLoopLog());
    syncFromSearch();
    return found;
}

void CDictionary::FindWordsUsingCoroutine(int minLength, int maxLength, int minWordsNeededInList) {
    if (!Loaded()) {
        logGeneral("[ Dictionary: FindWordsUsingCoroutine ] ( the dictionary has not loaded: error )");
        return;
    }
    // The old worker is cancelled before m_Search is copied, so the new search does not start from
    // a state that worker is about to replace.
    cancelWorker();
    syncToSearch();
    // The lambda is mutable because the search changes its captured copy of m_Search. The captured
    // pointer keeps the word lists alive if the main loop swaps them in the meantime.
    m_SearchThread.start([this, lists = m_WordLists, state = m_Search, minLength, maxLength,
                          minWordsNeededInList](std::stop_token stop) mutable {
        bool stopped = false;
        const bool found =
            words::searchForSourceWord(state, *lists, minLength, maxLength, minWordsNeededInList, postGeneral, stop, stopped);
        // A stopped search publishes nothing, so m_Search and the public fields keep their earlier
        // values.
        if (stopped) return;
        m_SearchThread.publish(stop, [&] {
            m_Search = std::move(state);
            syncFromSearch();
            m_SearchSucceeded = found;
            // Stored last, so a caller told of the end finds the results in place. A search
            // without success gets here too; m_SearchSucceeded tells the two apart.
            m_State.store(_State::FinishedProcessing, std::memory_order_release);
        });
    });
}

void CDictionary::StartFindWordsThread(const std::string& text, bool startsWith) {
    m_WordReference = words::toLower(text);
    m_StartsWith = startsWith;
    // Text whose first character has no list falls back to list 0, so the id can serve as an
    // index; "Cat" is lower-cased first and gives list 2.
    m_WordListId = std::max(words::letterIndex(m_WordReference), 0);
}
