/*
 * Keeps two word lists in memory and mirrors each to its own text file, one word a line. The
 * methods that add, delete or look up a word call ensureLoaded first, so they work on the stored
 * list whether or not a physics step has run. CCustomDictionary keeps a word as it was given and
 * compares without regard to case, while CWordPot upper-cases what it adds and compares exactly. A
 * new custom word is appended to its file; a deletion, or an addition to the pot, rewrites the
 * whole file.
 */
#include "words/player_words.h"

#include "core/util.h"
#include "engine/data_folder.h"
#include "words/word_search.h"

#include <algorithm>

namespace {
void logWords(const std::string& text) { Util::Log(nullptr, text, nullptr, Logging::_LogType::General); }
}  // namespace

namespace words {
// The last line is ended as well, so that Add can append straight after it; otherwise adding CAT
// after BEE would store BEECAT.
std::string joinLines(const std::vector<std::string>& lines) {
    std::string out;
    for (const auto& line : lines) {
        out += line;
        out += '\n';
    }
    return out;
}

// A carriage return counts too: splitLines strips one from the end of a line, so the word would
// come back changed.
bool hasLineBreak(const std::string& word) { return word.find_first_of("\r\n") != std::string::npos; }
}  // namespace words

// ---- CCustomDictionary ------------------------------------------------------------------------------

void CCustomDictionary::describe(engine::ClassInfo& info) {
    info.field("m_WordCount", &CCustomDictionary::m_WordCount);
    info.field("m_Initialised", &CCustomDictionary::m_Initialised);
    info.field("m_FileName", &CCustomDictionary::m_FileName);
    info.field("m_HasLoaded", &CCustomDictionary::m_HasLoaded);
    info.field("m_Words", &CCustomDictionary::m_Words);
    info.target("Add", &CCustomDictionary::Add);
    info.target("DeleteWord", &CCustomDictionary::DeleteWord);
}
ENGINE_COMPONENT(CCustomDictionary, void)

void CCustomDictionary::ensureLoaded() {
    if (m_Initialised) return;
    m_Initialised = true;
    Load();
    // Set even when there was no file to read.
    m_HasLoaded = true;
}

// One step is enough: the public calls load on their own, so they still work while the component
// is switched off.
void CCustomDictionary::FixedUpdate() {
    ensureLoaded();
    setEnabled(false);
}

void CCustomDictionary::Load() {
    const std::optional<std::string> text = engine::DataFolder::read(m_FileName);
    if (!text) return;
    m_Words = words::splitLines(*text);
    m_WordCount = static_cast<int>(m_Words.size());
}

// Writes whatever is held, so it must follow a load; before one, an empty list would replace the
// stored words.
void CCustomDictionary::Save() {
    if (!engine::DataFolder::write(m_FileName, words::joinLines(m_Words)))
        logWords("[ CustomDictionary: Save ] ( could not write \"" + m_FileName + "\": error )");
}

void CCustomDictionary::Add(std::string word) {
    ensureLoaded();
    if (words::hasLineBreak(word)) {
        logWords("[ CustomDictionary: Add ] ( a word may not hold a line break: error )");
        return;
    }
    if (DoesWordExist(word)) return;
    // The file first: a word that could not be stored is not held either.
    if (!engine::DataFolder::append(m_FileName, word + "\n")) {
        logWords("[ CustomDictionary: Add ] ( could not write \"" + m_FileName + "\": error )");
        return;
    }
    m_Words.push_back(std::move(word));
    m_WordCount = static_cast<int>(m_Words.size());
}

bool CCustomDictionary::DoesWordExist(const std::string& word) {
    ensureLoaded();
    return std::any_of(m_Words.begin(), m_Words.end(),
                       [&](const std::string& held) { return words::equalsIgnoringCase(held, word); });
}

// Removes the first match and rewrites the file even when nothing matched. If the write fails, the
// word is gone from memory but returns with the next load.
void CCustomDictionary::DeleteWord(std::string word) {
    ensureLoaded();
    auto it = std::find_if(m_Words.begin(), m_Words.end(),
                           [&](const std::string& held) { return words::equalsIgnoringCase(held, word); });
    if (it != m_Words.end()) m_Words.erase(it);
    m_WordCount = static_cast<int>(m_Words.size());
    Save();
}

// ---- CWordPot --------------------------------------------------------------------------------------

void CWordPot::describe(engine::ClassInfo& info) {
    info.field("m_MaxWordsInPot", &CWordPot::m_MaxWordsInPot);
    info.field("m_Words", &CWordPot::m_Words);
    info.field("m_Initialised", &CWordPot::m_Initialised);
    info.target("Add", &CWordPot::Add);
}
ENGINE_COMPONENT(CWordPot, void)

void CWordPot::ensureLoaded() {
    if (m_Initialised) return;
    m_Initialised = true;
    Load();
}

void CWordPot::FixedUpdate() { ensureLoaded(); }

void CWordPot::Add(std::string word) {
    ensureLoaded();
    if (words::hasLineBreak(word)) {
        logWords("[ WordPot: Add ] ( a word may not hold a line break: error )");
        return;
    }
    // New words go to the back, so the front is the oldest. There is no duplicate check: a
    // repeated word takes another place.
    m_Words.push_back(words::toUpper(std::move(word)));
    if (static_cast<int>(m_Words.size()) >= m_MaxWordsInPot && !m_Words.empty()) m_Words.erase(m_Words.begin());
    Save();
}

bool CWordPot::IsWordInPot(const std::string& word) {
    ensureLoaded();
    const std::string upper = words::toUpper(word);
    return std::find(m_Words.begin(), m_Words.end(), upper) != m_Words.end();
}

void CWordPot::Save() {
    if (!engine::DataFolder::write(kFileName, words::joinLines(m_Words)))
        logWords(std::string("[ WordPot: Save ] ( could not write \"") + kFileName + "\": error )");
}

void CWordPot::Load() {
    if (const std::optional<std::string> text = engine::DataFolder::read(kFileName)) {
        m_Words = words::splitLines(*text);
        return;
    }
    // With no file yet, one is created from the words held now.
    Save();
}
