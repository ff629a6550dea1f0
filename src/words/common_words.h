#pragma once
// CCommonWords: the common words a word game draws from, read from a text asset on a worker and
// merged with the dictionary's words (from a snapshot of its letter lists) and then, on the main
// loop, with the player's own words. The worker publishes the lists in one piece; the main loop
// reads them only once they are published.
#include "engine/object.h"
#include "engine/registry.h"
#include "engine/worker.h"

#include <atomic>
#include <string>
#include <vector>

class CDictionary;
class CCustomDictionary;

class CCommonWords : public engine::Behaviour {
public:
    enum class _State {
        Loading = 0,
        StartThread = 1,
        ProcessingWords = 2,
        FinishedProcessing = 3,
        Waiting = 4,
        Idle = 5,
        LoadCustomDictionary = 6
    };

    struct CWordList {
        char m_Letter = 'x';
        int m_TotalWords = 0;
        std::vector<std::string> m_Words;

        static void describe(engine::ClassInfo& info);
    };

    std::string m_Asset;  // resource path of the common-word text
    engine::Ref<CDictionary> m_DictionaryComp;
    engine::Ref<CCustomDictionary> m_CustomDictionaryComp;
    bool m_AddDictionaryWords = true;
    bool m_AddWordsFromCustomDictionary = true;
    std::atomic<_State> m_State{_State::Loading};
    int m_TotalWords = 0;
    std::atomic<bool> m_HasLoaded{false};
    std::string m_CommonTextData;
    float m_InternalTimer = 0;

    static void describe(engine::ClassInfo& info);

    bool HasLoaded() const { return m_HasLoaded.load(std::memory_order_acquire); }
    // A word of exactly that length, drawn uniformly; "-" when there is none.
    std::string GetWord(int length) const;
    // Empty until the worker has published its lists.
    const std::vector<CWordList>& Words() const;
    bool HasWorker() const { return m_SearchThread.holding(); }
    // Blocks until the held worker has ended by itself (benchmarks and tests).
    void WaitForWorker() { m_SearchThread.wait(); }

    void OnEnable() override;
    void FixedUpdate() override;
    void OnDestroy() override { m_SearchThread.cancel(); }

private:
    void startLoad();
    void mergeCustomWords();

    std::vector<CWordList> m_Words;
    std::atomic<bool> m_Published{false};
    engine::Worker m_SearchThread;
};

ENGINE_ENUM(CCommonWords::_State, {"Loading", 0}, {"StartThread", 1}, {"ProcessingWords", 2},
            {"FinishedProcessing", 3}, {"Waiting", 4}, {"Idle", 5}, {"LoadCustomDictionary", 6})

namespace words {
// Adds the words of a common-word text (lower-cased, blanks removed, first character a to z) to
// 26 lists, each word once; `seen` holds one set per list. False when told to stop part-way.
bool parseCommonWords(std::string_view text, std::vector<CCommonWords::CWordList>& lists, const std::stop_token& stop = {});
std::vector<CCommonWords::CWordList> emptyCommonLists();
}  // namespace words
