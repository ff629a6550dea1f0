/*
 * Builds 26 lists of lower-case words, one per first letter, from a text resource, optionally
 * joined by a dictionary's words and the player's own. The physics step waits for the dictionary
 * or a short delay, then starts a worker that fills lists of its own and moves them into the
 * component when it publishes. If the player's words are wanted, a later physics step merges them
 * on the main loop before the lists count as loaded. m_State tells which step is due, and the
 * atomic flags tell readers when the lists are in place.
 */
#include "words/common_words.h"

#include "core/util.h"
#include "engine/log.h"
#include "engine/resources.h"
#include "modifiers/curve_timer.h"
#include "words/dictionary.h"
#include "words/player_words.h"

#include <algorithm>
#include <unordered_set>

namespace {
constexpr float kLoadDelay = 1.0f;

// Adds a lower-case word to the list of its first letter unless it is held already.
class ListAdder {
public:
    // The sets start from the words already held, so a merge into filled lists adds no repeats.
    // They go stale if the lists change by another way, hence a new adder for each merge.
    explicit ListAdder(std::vector<CCommonWords::CWordList>& lists) : lists_(lists), seen_(lists.size()) {
        for (std::size_t i = 0; i < lists.size(); ++i) seen_[i].insert(lists[i].m_Words.begin(), lists[i].m_Words.end());
    }
    void add(std::string word) {
        const int list = words::letterIndex(word);
        if (list < 0 || static_cast<std::size_t>(list) >= lists_.size()) return;
        // The set takes a copy, which leaves the word whole for the move into the list.
        if (seen_[static_cast<std::size_t>(list)].insert(word).second)
            lists_[static_cast<std::size_t>(list)].m_Words.push_back(std::move(word));
    }
    // Takes the list position from the caller, not from the first letter, so a dictionary word
    // stays in the list it came from.
    void addToList(std::size_t list, std::string word) {
        if (list >= lists_.size()) return;
        if (seen_[list].insert(word).second) lists_[list].m_Words.push_back(std::move(word));
    }

private:
    std::vector<CCommonWords::CWordList>& lists_;
    std::vector<std::unordered_set<std::string>> seen_;
};

// The per-list counts are not kept up while words are added, so this has to follow each merge.
int refreshCounts(std::vector<CCommonWords::CWordList>& lists) {
    int total = 0;
    for (auto& list : lists) {
        list.m_TotalWords = static_cast<int>(list.m_Words.size());
        total += list.m_TotalWords;
    }
    return total;
}
}  // namespace

namespace words {
std::vector<CCommonWords::CWordList> emptyCommonLists() {
    std::vector<CCommonWords::CWordList> lists(26);
    for (int i = 0; i < 26; ++i) lists[static_cast<std::size_t>(i)].m_Letter = static_cast<char>('a' + i);
    return lists;
}

// Lists that are not 26 in number are replaced by empty ones; otherwise the words join what is
// there. A stop leaves the lists partly filled, so the caller should drop them on false.
bool parseCommonWords(std::string_view text, std::vector<CCommonWords::CWordList>& lists, const std::stop_token& stop) {
    if (lists.size() != 26) lists = emptyCommonLists();
    ListAdder adder(lists);
    for (std::string& line : splitLines(text)) {
        if (engine::Worker::stopping(stop)) return false;
        // Blanks inside the line go too: "Ice cream" ends up as "icecream".
        std::erase(line, ' ');
        adder.add(toLower(std::move(line)));
    }
    return true;
}
}  // namespace words

void CCommonWords::CWordList::describe(engine::ClassInfo& info) {
    info.field("m_TotalWords", &CWordList::m_TotalWords);
    info.field("m_Words", &CWordList::m_Words);
}
ENGINE_RECORD_NAMED(CCommonWords::CWordList, "CCommonWords.CWordList")

void CCommonWords::describe(engine::ClassInfo& info) {
    info.field("m_Asset", &CCommonWords::m_Asset);
    info.field("m_DictionaryComp", &CCommonWords::m_DictionaryComp);
    info.field("m_CustomDictionaryComp", &CCommonWords::m_CustomDictionaryComp);
    info.field("m_AddDictionaryWords", &CCommonWords::m_AddDictionaryWords);
    info.field("m_AddWordsFromCustomDictionary", &CCommonWords::m_AddWordsFromCustomDictionary);
    info.field("m_TotalWords", &CCommonWords::m_TotalWords);
    info.field("m_CommonTextData", &CCommonWords::m_CommonTextData);
    info.field("m_InternalTimer", &CCommonWords::m_InternalTimer);
}
ENGINE_COMPONENT(CCommonWords, void)

const std::vector<CCommonWords::CWordList>& CCommonWords::Words() const {
    static const std::vector<CWordList> none;
    // The acquire load pairs with the release store made after the lists were moved in, so a
    // reader that sees true also sees complete lists.
    return m_Published.load(std::memory_order_acquire) ? m_Words : none;
}

// Collects pointers to the matches, so only the drawn word is copied.
std::string CCommonWords::GetWord(int length) const {
    std::vector<const std::string*> matches;
    for (const auto& list : Words())
        for (const auto& word : list.m_Words)
            if (static_cast<int>(word.size()) == length) matches.push_back(&word);
    if (matches.empty()) return "-";
    return *matches[static_cast<std::size_t>(Util::RandomRange(0, static_cast<int>(matches.size()), -1))];
}

void CCommonWords::OnEnable() {
    // Waiting makes sense only when a dictionary is both set and wanted; otherwise the fixed delay
    // in FixedUpdate applies.
    const bool waitForDictionary = m_DictionaryComp && m_AddDictionaryWords;
    m_State.store(waitForDictionary ? _State::Waiting : _State::Loading, std::memory_order_release);
}

void CCommonWords::FixedUpdate() {
    CDictionary* dictionary = m_DictionaryComp.get();
    switch (m_State.load(std::memory_order_acquire)) {
    case _State::Waiting:
        if (dictionary && dictionary->Loaded()) m_State.store(_State::Loading, std::memory_order_release);
        break;
    case _State::Loading:
        if (!dictionary || !m_AddDictionaryWords) {
            // Step times add up to the delay: with steps of 0.02 s the load begins after about 50
            // of them.
            m_InternalTimer += CurveTimer::StepTime();
            if (m_InternalTimer >= kLoadDelay) startLoad();
        } else if (dictionary->Loaded()) {
            startLoad();
        }
        break;
    case _State::LoadCustomDictionary:
        if (m_CustomDictionaryComp && m_CustomDictionaryComp->HasLoaded()) mergeCustomWords();
        break;
    default:
        break;
    }
}

void CCommonWords::startLoad() {
    std::optional<std::string> text;
    if (!m_Asset.empty()) text = engine::Resources::readText(m_Asset, {".txt"});
    m_CommonTextData = text.value_or("");
    // The dictionary's words join only when asked for, and only once it has loaded.
    std::shared_ptr<const words::WordLists> dictionary;
    if (m_AddDictionaryWords && m_DictionaryComp && m_DictionaryComp->Loaded())
        dictionary = m_DictionaryComp->WordListsSnapshot();
    // The player's words are merged on the main loop afterwards, only while that is asked for;
    // otherwise the worker's lists are the whole result and it reports them loaded itself.
    const bool mergeCustom = m_CustomDictionaryComp && m_AddWordsFromCustomDictionary;
    // Set before the worker starts, so it cannot overwrite the state the worker stores on
    // publishing; it also keeps the next physics step from starting a second load.
    m_State.store(_State::Idle, std::memory_order_release);
    const bool missing = !text.has_value();
    // The worker gets its own copy of the text and a shared hold on the dictionary's lists, which
    // therefore stay alive even if the dictionary replaces them meanwhile.
    m_SearchThread.start([this, missing, data = m_CommonTextData, dictionary, mergeCustom](std::stop_token stop) {
        if (missing) {
            engine::Worker::post([] { engine::Console::write("[ Missing Dictionary File ]"); });
            return;
        }
        auto lists = words::emptyCommonLists();
        if (!words::parseCommonWords(data, lists, stop)) return;
        if (dictionary) {
            ListAdder adder(lists);
            for (std::size_t i = 0; i < dictionary->size() && i < lists.size(); ++i) {
                if (engine::Worker::stopping(stop)) return;
                for (const auto& entry : (*dictionary)[i].m_Words) adder.addToList(i, words::toLower(entry.m_Word));
            }
        }
        const int total = refreshCounts(lists);
        m_SearchThread.publish(stop, [&] {
            m_Words = std::move(lists);
            m_TotalWords = total;
            m_CommonTextData.clear();
            // Stored after the lists and the total, as readers take it for the sign that both are
            // complete.
            m_Published.store(true, std::memory_order_release);
            if (mergeCustom) m_State.store(_State::LoadCustomDictionary, std::memory_order_release);
            else m_HasLoaded.store(true, std::memory_order_release);
        });
    });
    // With no player's words to merge, no later physics step is needed; the worker finishes on its
    // own.
    if (!m_AddWordsFromCustomDictionary) setEnabled(false);
}

void CCommonWords::mergeCustomWords() {
    ListAdder adder(m_Words);
    for (const auto& word : m_CustomDictionaryComp->Words()) adder.add(words::toLower(word));
    m_TotalWords = refreshCounts(m_Words);
    // Comes after the merge and the recount, so a caller waiting on HasLoaded gets the full lists
    // and the right totals.
    m_HasLoaded.store(true, std::memory_order_release);
    m_State.store(_State::Idle, std::memory_order_release);
    setEnabled(false);
}
