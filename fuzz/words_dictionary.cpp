// The dictionary text in both layouts: "word,N" entry lines followed by N meaning lines, and one
// "word (...) meaning; meaning" entry a line.
#include "words/word_search.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    words::WordLists lists;
    if (!words::parseDictionary(text, 3, 9, lists)) std::abort();
    std::size_t total = 0;
    for (std::size_t i = 0; i < lists.size(); ++i)
        for (const auto& entry : lists[i].m_Words) {
            ++total;
            // Every word is in range and sits in the list of its first letter.
            if (entry.m_Word.size() < 3 || entry.m_Word.size() > 9) std::abort();
            if (words::letterIndex(entry.m_Word) != static_cast<int>(i)) std::abort();
        }
    if (static_cast<int>(total) != words::countWords(lists)) std::abort();
    words::WordLists second;
    words::parseCompleteDictionary(text, 3, 9, second);
    for (const auto& list : second)
        for (const auto& entry : list.m_Words)
            if (entry.m_Word.size() < 3 || entry.m_Word.size() > 9 || entry.m_Meaning.empty()) std::abort();
    // The searches over whatever was read stay in bounds.
    words::SearchState search;
    words::findWordsUsingLetters(search, lists, "ETAOINSHR", 0, 40, 1, true, nullptr, 0, false,
                                 [](const std::string&) {});
    int id = 0;
    words::findWordWithinLetterString(lists, std::string(text.substr(0, 200)), 0, 5, {}, id);
    return 0;
}
