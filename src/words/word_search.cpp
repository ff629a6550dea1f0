/*
 * Parses dictionary text into 26 word lists, one per first letter, and searches those lists for
 * words that a set of letters can spell. The lists are passed in by the caller, and most searches
 * leave their results in a SearchState. searchForSourceWord joins the steps: it gathers the words
 * of a length range in m_CompleteList, draws one at random and looks for all words its letters can
 * form. When enough are found, they end up in m_PossibleWordLists and m_CompleteList is emptied.
 * The long-running parts take a stop token and return false when asked to stop.
 */
#include "words/word_search.h"

#include "core/util.h"
#include "engine/numbers.h"
#include "engine/random.h"
#include "engine/worker.h"

#include <algorithm>
#include <array>

void CWordAndMeaning::describe(engine::ClassInfo& info) {
    info.field("m_Word", &CWordAndMeaning::m_Word);
    info.field("m_Type", &CWordAndMeaning::m_Type);
    info.field("m_Meaning", &CWordAndMeaning::m_Meaning);
}
ENGINE_RECORD(CWordAndMeaning)

void CWordList::describe(engine::ClassInfo& info) { info.field("m_Words", &CWordList::m_Words); }
ENGINE_RECORD(CWordList)

void CWordSizeCount::describe(engine::ClassInfo& info) {
    info.field("m_Length", &CWordSizeCount::m_Length);
    info.field("m_Amount", &CWordSizeCount::m_Amount);
}
ENGINE_RECORD(CWordSizeCount)

void CMostCommonLetterBias::describe(engine::ClassInfo& info) {
    info.field("m_Letter", &CMostCommonLetterBias::m_Letter);
    info.field("m_Bias", &CMostCommonLetterBias::m_Bias);
}
ENGINE_RECORD(CMostCommonLetterBias)

namespace words {

namespace {
// Searches check for a stop every this many words walked.
constexpr int kStopCheckEvery = 256;

// Only A to Z change, whatever the locale; other bytes, such as those of accented UTF-8 letters,
// pass through untouched.
char lowerChar(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
char upperChar(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
}  // namespace

std::string toLower(std::string text) {
    for (char& c : text) c = lowerChar(c);
    return text;
}

std::string toUpper(std::string text) {
    for (char& c : text) c = upperChar(c);
    return text;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lowerChar(a[i]) != lowerChar(b[i])) return false;
    return true;
}

// Tries each start position in turn: "ART" is found in "carton" at position 1. An empty part is
// contained in any text, even an empty one.
bool containsIgnoringCase(std::string_view text, std::string_view part) {
    if (part.size() > text.size()) return false;
    for (std::size_t i = 0; i + part.size() <= text.size(); ++i)
        if (equalsIgnoringCase(text.substr(i, part.size()), part)) return true;
    return false;
}

// Empty lines are kept, since a line's position matters to parseDictionary. A break at the very
// end adds no extra line: "a", break, break, "b" gives three lines, while "a", break gives one.
std::vector<std::string> splitLines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        // Carriage returns before the break belong to it: a line never ends in one, so a file
        // written back from what was read reads the same again.
        while (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.emplace_back(line);
        start = end + 1;
    }
    return lines;
}

// Accepts lower case only, so callers lower the word first: "cat" gives 2, "Cat" gives -1. Any
// result other than -1 is a valid index into the 26 lists.
int letterIndex(std::string_view word) {
    if (word.empty() || word[0] < 'a' || word[0] > 'z') return -1;
    return word[0] - 'a';
}

WordLists emptyLists() {
    WordLists lists(26);
    for (int i = 0; i < 26; ++i) lists[static_cast<std::size_t>(i)].m_Letter = static_cast<char>('a' + i);
    return lists;
}

// Reads entries of the form "cat,2", a word and its meaning count, followed by that many lines of
// meanings; a line without a comma is a word with none. False means only that a stop was asked
// for, and the lists then hold the entries read so far. Sizes are in bytes.
bool parseDictionary(std::string_view text, int minSize, int maxSize, WordLists& lists, const std::stop_token& stop) {
    // Lists that already number 26 are added to, not cleared, so parsing the same text twice
    // stores every accepted word twice.
    if (lists.size() != 26) lists = emptyLists();
    const std::vector<std::string> lines = splitLines(text);
    std::size_t i = 0;
    while (i < lines.size()) {
        if (engine::Worker::stopping(stop)) return false;
        const std::string& line = lines[i++];
        const std::size_t comma = line.find(',');
        std::string word = toLower(comma == std::string::npos ? line : line.substr(0, comma));
        const int size = static_cast<int>(word.size());
        // A skipped word leaves its meaning lines to be read as entries, as stored files expect.
        if (size < minSize || size > maxSize) continue;
        const int list = letterIndex(word);
        if (list < 0) continue;
        int count = 0;
        if (comma != std::string::npos) {
            int parsed = 0;
            if (!engine::parseInt(std::string_view(line).substr(comma + 1), parsed)) continue;  // a bad count fails that entry alone
            // A negative count is treated as no meanings, which keeps the unsigned comparison and
            // the copy below in range.
            count = std::max(parsed, 0);
        }
        // An entry whose meanings run past the end of the text is incomplete: it is dropped.
        if (static_cast<std::size_t>(count) > lines.size() - i) break;
        CWordAndMeaning entry;
        entry.m_Word = std::move(word);
        entry.m_Meaning.assign(lines.begin() + static_cast<std::ptrdiff_t>(i),
                               lines.begin() + static_cast<std::ptrdiff_t>(i) + count);
        i += static_cast<std::size_t>(count);
        lists[static_cast<std::size_t>(list)].m_Words.push_back(std::move(entry));
    }
    return true;
}

// Reads one entry per line. From a quoted line "Cat (n.) A pet;A whip" it takes the word Cat and
// the meanings "A pet" and "A whip"; the part in brackets is not stored. The word keeps its case
// here, whereas parseDictionary stores lower case.
void parseCompleteDictionary(std::string_view text, int minSize, int maxSize, WordLists& lists) {
    if (lists.size() != 26) lists = emptyLists();
    for (const std::string& line : splitLines(text)) {
        if (line.size() < 6) continue;
        const std::size_t open = line.find('(');
        const std::size_t close = line.find(')');
        // Without a "(" after the first character, or a ")" with text after it, the line has no word
        // or no meanings: it is skipped rather than cut out of range.
        if (open == std::string::npos || open < 1 || close == std::string::npos || close + 2 > line.size()) continue;
        // Drops the character before the bracket as well, normally a space. The opening quote is
        // still there and is erased next, before the size is measured.
        std::string word = line.substr(0, open - 1);
        std::erase(word, '"');
        const int size = static_cast<int>(word.size());
        if (size < minSize || size > maxSize) continue;
        const int list = letterIndex(toLower(word.substr(0, 1)));
        if (list < 0) continue;
        CWordAndMeaning entry;
        entry.m_Word = std::move(word);
        std::string_view meanings = std::string_view(line).substr(close + 2);
        while (true) {
            const std::size_t semicolon = meanings.find(';');
            // For the last meaning semicolon is npos, and substr then takes all that is left. The
            // quote closing the line is cut from its end.
            std::string meaning(meanings.substr(0, semicolon));
            if (!meaning.empty() && meaning.back() == '"') meaning.pop_back();
            entry.m_Meaning.push_back(std::move(meaning));
            if (semicolon == std::string_view::npos) break;
            meanings.remove_prefix(semicolon + 1);
        }
        lists[static_cast<std::size_t>(list)].m_Words.push_back(std::move(entry));
    }
}

int countWords(const WordLists& lists) {
    std::size_t total = 0;
    for (const auto& list : lists) total += list.m_Words.size();
    return static_cast<int>(total);
}

// Both bounds are inclusive. The lists are taken in order, but the words within each go from last
// to first, and they are copied in their stored case.
void findWordsUsingMinMaxSize(SearchState& s, const WordLists& lists, int minSize, int maxSize) {
    s.m_MinWordSize = minSize;
    s.m_MaxWordSize = maxSize;
    s.m_CompleteList.clear();
    for (const auto& list : lists)
        for (auto it = list.m_Words.rbegin(); it != list.m_Words.rend(); ++it) {
            const int size = static_cast<int>(it->m_Word.size());
            if (size >= minSize && size <= maxSize) s.m_CompleteList.push_back(it->m_Word);
        }
}

std::string randomWordFromCompleteList(const SearchState& s) {
    // Without this check an empty list would ask for a number between 0 and -1 and index into
    // nothing.
    if (s.m_CompleteList.empty()) return "";
    const int count = static_cast<int>(s.m_CompleteList.size());
    return s.m_CompleteList[static_cast<std::size_t>(Util::RandomRange(0, count - 1, -1))];
}

// Tests presence, not how often a letter occurs: "TEN" accepts "TENET". Case matters, and an empty
// text passes.
bool allLettersInSearchString(std::string_view searchString, std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [&](char c) { return searchString.find(c) != std::string_view::npos; });
}

bool hasRepeatedLetter(std::string_view word) {
    std::array<bool, 256> seen{};
    for (char c : word) {
        // The cast matters: a plain char may be negative for bytes above 127 and would index
        // before the array.
        auto& mark = seen[static_cast<unsigned char>(c)];
        if (mark) return true;
        mark = true;
    }
    return false;
}

// Finds the words that can be spelled with the letters of searchString, each letter used at most
// as often as it occurs there. searchString must be upper case, because the words are upper-cased
// before comparison. When stopped or short of words it returns false and leaves
// m_PossibleWordLists as it was.
bool findWordsUsingLetters(SearchState& s, const WordLists& lists, const std::string& searchString, int minSize,
                           int maxSize, int minWordList, bool useAllLetters, const std::vector<std::string>* curentWords,
                           int minLettersFoundInString, bool returnIfFoundWords, const LogSink& log,
                           const std::stop_token& stop) {
    s.m_MinWordSize = minSize;
    // Records the size asked for; the cap below lowers only the local value.
    s.m_MaxWordSize = maxSize;
    s.m_SearchString = searchString;
    s.m_CompleteList.clear();
    s.m_WordSizeCounts.assign(kSizeBuckets, {});
    for (int i = 0; i < kSizeBuckets; ++i) s.m_WordSizeCounts[static_cast<std::size_t>(i)].m_Length = i;
    if (maxSize >= kSizeBuckets) {
        // Longer words have no size bucket; they are left out rather than counted out of bounds.
        log("[ Dictionary: words over " + std::to_string(kSizeBuckets - 1) + " letters are not searched ( _maxSize: " +
            std::to_string(maxSize) + " ) ]");
        maxSize = kSizeBuckets - 1;
    }

    std::string pool;
    int walked = 0;
    for (const auto& list : lists)
        for (const auto& entry : list.m_Words) {
            if (++walked % kStopCheckEvery == 0 && engine::Worker::stopping(stop)) return false;
            const int size = static_cast<int>(entry.m_Word.size());
            if (size < minSize || size > maxSize) continue;
            const std::string word = toUpper(entry.m_Word);
            // Each word needs a fresh copy, as matching uses the letters up. With "STONE", NOTES
            // finds all 5 letters, but TENT finds only 3 of 4 because the single T is already
            // gone.
            pool = searchString;
            int matched = 0;
            for (char letter : word) {
                const std::size_t at = pool.find(letter);
                if (at == std::string::npos) continue;
                pool.erase(at, 1);
                ++matched;
            }
            // All letters must match, so minLettersFoundInString in effect sets a least word
            // length: with 3, a two-letter word is refused even when it can be spelled.
            if (matched == size && matched >= minLettersFoundInString) {
                // Counted before the check against curentWords, so the amounts can add up to more
                // than the words listed.
                ++s.m_WordSizeCounts[static_cast<std::size_t>(size)].m_Amount;
                const bool known = curentWords && std::find(curentWords->begin(), curentWords->end(), word) !=
                                                      curentWords->end();
                if (!known) s.m_CompleteList.push_back(word);
            }
            // This early way out leaves the words in m_CompleteList; the total and
            // m_PossibleWordLists are not updated.
            if (returnIfFoundWords && static_cast<int>(s.m_CompleteList.size()) >= minWordList) return true;
        }

    const std::string upperSearch = toUpper(searchString);
    std::erase_if(s.m_CompleteList, [&](const std::string& w) { return !allLettersInSearchString(upperSearch, w); });
    s.m_TotalPossibleWords = static_cast<int>(s.m_CompleteList.size());
    if (s.m_TotalPossibleWords < minWordList) {
        log("[ Dictionary: Error not enough words in list ( _minWordList: " + std::to_string(minWordList) + " ) ]");
        return false;
    }
    if (useAllLetters) {
        // Gathers each letter once, in order of first appearance: TEN followed by NOTE gives TENO.
        std::string letters;
        for (const auto& w : s.m_CompleteList)
            for (char c : w)
                if (letters.find(c) == std::string::npos) letters.push_back(c);
        s.m_LettersUsedInCompleteWordList = letters;
    }
    s.m_LettersUsedInCompleteWordList += s.m_LettersUsedInCompleteWordList;
    // A successful full search hands its words over here, so callers must read m_PossibleWordLists
    // and will find m_CompleteList empty.
    s.m_PossibleWordLists = s.m_CompleteList;
    s.m_CompleteList.clear();
    return true;
}

std::string findWordWithinLetterString(const WordLists& lists, std::string letters, int minimumWordSize,
                                       int maximumWordSize, const std::vector<std::string>& currentWords,
                                       int& wordArrayId) {
    letters = toLower(std::move(letters));
    if (letters.size() > kMaxLetters) letters.resize(kMaxLetters);
    wordArrayId = 0;
    std::string scratch;
    for (const auto& list : lists)
        for (const auto& entry : list.m_Words) {
            // Counts every entry walked, including those skipped, so on a hit it is the word's
            // position across all lists counted from 1, and on a miss the total number of entries.
            ++wordArrayId;
            const std::string& word = entry.m_Word;
            const int size = static_cast<int>(word.size());
            if (size < minimumWordSize || size != maximumWordSize) continue;
            if (std::find(currentWords.begin(), currentWords.end(), word) != currentWords.end()) continue;
            scratch = letters;
            int matched = 0;
            bool givenUp = false;
            for (std::size_t i = 0; i < word.size(); ++i) {
                const std::size_t at = scratch.find(word[i]);
                if (at != std::string::npos) {
                    // Overwriting a used letter stops it from matching twice: with "belt", the
                    // second l of "bell" finds nothing, so 3 of 4 match and the word is refused.
                    scratch[at] = '@';
                    ++matched;
                } else if (i == 0) {
                    givenUp = true;
                    break;
                }
                // A miss on either of the first two letters abandons the word at once. A later
                // miss just leaves matched short of the size, which the final test catches.
                if (i == 1 && matched < 2) {
                    givenUp = true;
                    break;
                }
            }
            if (!givenUp && matched == size) return word;
        }
    return "";
}

// Lengthens the string with copies of its own letters, drawn from the string as it grows, so added
// copies can be drawn again. A string already long enough is not cut. The result is false only
// when there was no letter to copy and a positive length was asked for; the string then stays
// empty.
bool topUpLetters(std::string& letters, int length, bool randomize) {
    bool padded = true;
    while (static_cast<int>(letters.size()) < length) {
        if (letters.empty()) {
            padded = false;
            break;
        }
        const int at = Util::RandomRange(0, static_cast<int>(letters.size()), -1);
        letters.push_back(letters[static_cast<std::size_t>(at)]);
    }
    if (randomize && letters.size() > 1) {
        engine::Random random = engine::Random::fromClock();
        for (int i = static_cast<int>(letters.size()) - 1; i >= 1; --i)
            std::swap(letters[static_cast<std::size_t>(i)], letters[static_cast<std::size_t>(random.range(0, i + 1))]);
    }
    return padded;
}

// Tries up to 500 source words until one yields enough words. The result is false both for a
// failed search and for a stop; stopped tells the two apart.
bool searchForSourceWord(SearchState& s, const WordLists& lists, int minLength, int maxLength, int minWordsNeeded,
                         const LogSink& log, const std::stop_token& stop, bool& stopped) {
    constexpr int kAttempts = 500;
    constexpr int kSourceDraws = 150;
    stopped = false;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        if (engine::Worker::stopping(stop)) {
            stopped = true;
            return false;
        }
        // Every attempt starts from the whole length range: a failed search leaves its short result
        // in the complete list, which would starve every later attempt.
        findWordsUsingMinMaxSize(s, lists, minLength, maxLength);
        // The lists do not change between attempts, so a range with too few words would stay too
        // small and trying again is pointless.
        if (static_cast<int>(s.m_CompleteList.size()) < minWordsNeeded) return false;
        std::string source;
        // Prefers a source without repeated letters, but does not insist: after 150 draws that all
        // repeat a letter, the last one is used.
        for (int draw = 0; draw < kSourceDraws; ++draw) {
            if (engine::Worker::stopping(stop)) {
                stopped = true;
                return false;
            }
            source = randomWordFromCompleteList(s);
            if (!hasRepeatedLetter(source)) break;
            log("[ Duplicate Letters Found ]");
        }
        // Stored words are lower case and the letter pool is compared as given, so the source is
        // upper-cased to meet the upper-cased dictionary words.
        if (findWordsUsingLetters(s, lists, toUpper(source), minLength, maxLength, minWordsNeeded, true, nullptr, 3,
                                  false, log, stop))
            return true;
        // findWordsUsingLetters returns false for a stop as well as for too few words, so the
        // token is asked here before another attempt begins.
        if (stop.stop_requested()) {
            stopped = true;
            return false;
        }
    }
    return false;
}

}  // namespace words
