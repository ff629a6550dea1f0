// The common-word text: one word per line, cleaned of blanks and lower-cased.
#include "words/common_words.h"
#include "words/word_search.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string_view>

// Parsing must accept every input, as a false result aborts; the lists it fills are then checked
// word by word.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto lists = words::emptyCommonLists();
    if (!words::parseCommonWords(text, lists)) std::abort();
    for (std::size_t i = 0; i < lists.size(); ++i) {
        // A fresh set per list is enough: the letter check below ties a word to one list, so no
        // repeat can hide in another.
        std::set<std::string> seen;
        for (const auto& word : lists[i].m_Words) {
            if (words::letterIndex(word) != static_cast<int>(i)) std::abort();
            if (word.find(' ') != std::string::npos) std::abort();
            if (!seen.insert(word).second) std::abort();  // each word once
        }
    }
    return 0;
}
