#pragma once
// The dictionary's records and the pure parts of its work: reading the word files and the letter
// searches. Everything here works on plain data, so the same code runs on the main loop and on a
// worker (which hands it a copy and publishes the result in one piece).
#include "engine/registry.h"

#include <functional>
#include <memory>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

// A dictionary word with its meanings.
struct CWordAndMeaning {
    std::string m_Word;
    std::vector<std::string> m_Type;  // never filled
    std::vector<std::string> m_Meaning;

    static void describe(engine::ClassInfo& info);
};

// The words of one first letter, in file order.
struct CWordList {
    char m_Letter = 'x';
    std::vector<CWordAndMeaning> m_Words;

    static void describe(engine::ClassInfo& info);
};

// How many words of one length the last letter search found.
struct CWordSizeCount {
    int m_Length = 0;
    int m_Amount = 0;

    static void describe(engine::ClassInfo& info);
};

// One row of the letter table random letters are drawn from: the letter and its cumulative bias.
struct CMostCommonLetterBias {
    std::string m_Letter;
    float m_Bias = 0;

    static void describe(engine::ClassInfo& info);
};

namespace words {

using WordLists = std::vector<CWordList>;
// Where a search's lines go: straight to the log on the main loop, posted to it from a worker.
using LogSink = std::function<void(const std::string&)>;

// Letter searches only ever meet words of up to this many letters (lengths 0 to 11 are counted).
inline constexpr int kSizeBuckets = 12;
// The letter scratch of a within-string search.
inline constexpr std::size_t kMaxLetters = 100;

std::string toLower(std::string text);
std::string toUpper(std::string text);
bool equalsIgnoringCase(std::string_view a, std::string_view b);
bool containsIgnoringCase(std::string_view text, std::string_view part);
// The text's lines: split at "\n", any "\r" before it dropped, no empty line after a final "\n".
std::vector<std::string> splitLines(std::string_view text);
// The list index of a lower-case first letter; -1 for an empty text or another first character.
int letterIndex(std::string_view word);
// Twenty-six empty lists "a" to "z".
WordLists emptyLists();

// Reads the dictionary text: an entry line "word,N" and N meaning lines. Words outside the length
// range or not starting with a letter are skipped alone (the lines after them read as entries).
// Returns false when told to stop part-way (the lists are then not to be used).
bool parseDictionary(std::string_view text, int minSize, int maxSize, WordLists& lists,
                     const std::stop_token& stop = {});
int countWords(const WordLists& lists);
// The second layout: one entry per line, `word (...) meaning; meaning`. The word is the text before
// the first "(" less one character, double quotes removed, case kept; the meanings are the text
// from two characters after the first ")", split at ";", one trailing double quote each removed.
// Lines under 6 characters and lines that do not fit this layout are skipped.
void parseCompleteDictionary(std::string_view text, int minSize, int maxSize, WordLists& lists);

// The results of letter searches: what a search writes, kept apart so a worker can fill a copy.
struct SearchState {
    int m_MinWordSize = 0;
    int m_MaxWordSize = 0;
    std::string m_SearchString;
    std::string m_LettersUsedInCompleteWordList;
    int m_TotalPossibleWords = 0;
    std::vector<std::string> m_CompleteList;
    std::vector<std::string> m_PossibleWordLists;
    std::vector<CWordSizeCount> m_WordSizeCounts;
};

// Every word whose length is in the range, list "a" to "z", each list from its last word.
void findWordsUsingMinMaxSize(SearchState& s, const WordLists& lists, int minSize, int maxSize);
// "" for an empty list; the last word of two or more is never drawn.
std::string randomWordFromCompleteList(const SearchState& s);
bool allLettersInSearchString(std::string_view searchString, std::string_view text);
bool hasRepeatedLetter(std::string_view word);
// Which words the letters of `searchString` spell (each letter used at most once). See CDictionary.
bool findWordsUsingLetters(SearchState& s, const WordLists& lists, const std::string& searchString, int minSize,
                           int maxSize, int minWordList, bool useAllLetters, const std::vector<std::string>* curentWords,
                           int minLettersFoundInString, bool returnIfFoundWords, const LogSink& log,
                           const std::stop_token& stop = {});
// The first word of exactly `maximumWordSize` letters that the letters spell; its 1-based position
// in the walk goes to wordArrayId.
std::string findWordWithinLetterString(const WordLists& lists, std::string letters, int minimumWordSize,
                                       int maximumWordSize, const std::vector<std::string>& currentWords,
                                       int& wordArrayId);
// Pads the letters with letters drawn from themselves, then optionally shuffles them. False when
// there was nothing to pad from.
bool topUpLetters(std::string& letters, int length, bool randomize);

// The search worker's whole job: up to 500 attempts, each from the full length range, at a source
// word without repeated letters. Returns whether an attempt found enough words; false also when
// told to stop (then nothing of `s` is to be used).
bool searchForSourceWord(SearchState& s, const WordLists& lists, int minLength, int maxLength, int minWordsNeeded,
                         const LogSink& log, const std::stop_token& stop, bool& stopped);

}  // namespace words
