/*
 * Runs a letter-and-word screen from a per-frame Update: keys edit a row of letters, and words
 * found from those letters fill the text rows. Typed letters are searched by this component's own
 * worker, while a random draw is handed to the dictionary and polled until it finishes. Both paths
 * end in showResults on the main loop. Starting either one first cancels the typed search, and
 * m_RandomPending blocks letter edits and typed searches until the draw has been collected.
 */
#include "words/words_demo.h"

#include "engine/input.h"
#include "engine/numbers.h"
#include "graphics/bitmap_font.h"
#include "words/categories.h"
#include "words/dictionary.h"
#include "words/scrabble_data.h"

#include <algorithm>
#include <cmath>

void CWordsDemo::describe(engine::ClassInfo& info) {
    info.field("m_DictionaryComp", &CWordsDemo::m_DictionaryComp);
    info.field("m_CategoriesComp", &CWordsDemo::m_CategoriesComp);
    info.field("m_ScrabbleDataComp", &CWordsDemo::m_ScrabbleDataComp);
    info.field("m_StatusText", &CWordsDemo::m_StatusText);
    info.field("m_LettersText", &CWordsDemo::m_LettersText);
    info.field("m_CategoryText", &CWordsDemo::m_CategoryText);
    info.field("m_Rows", &CWordsDemo::m_Rows);
    info.field("m_LetterCount", &CWordsDemo::m_LetterCount);
    info.field("m_MaxLetters", &CWordsDemo::m_MaxLetters);
    info.field("m_MeaningLength", &CWordsDemo::m_MeaningLength);
}
ENGINE_COMPONENT(CWordsDemo, void)

namespace {
// Builds a "[#r,g,b#]" tag with each channel clamped to 0..1 and scaled to 0..255, so 0.5 becomes
// 128 and 1.7 becomes 255.
std::string colourTag(const engine::Color& c) {
    auto channel = [](float v) { return std::to_string(static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255))); };
    return "[#" + channel(c.r) + "," + channel(c.g) + "," + channel(c.b) + "#]";
}
}  // namespace

void CWordsDemo::setText(const engine::Ref<CBaseBitmapFont>& text, const std::string& value) {
    if (CBaseBitmapFont* t = text.get()) t->SetText(value, true);
}

void CWordsDemo::Update() {
    CDictionary* dictionary = m_DictionaryComp.get();
    if (!dictionary) return;
    readKeys();
    // A pending draw passes this gate, so its result is still collected below. Keys were read
    // before it, so letters and a Return pressed during loading are kept.
    if (!dictionary->Loaded() && !m_RandomPending) {
        if (!m_Started) setText(m_StatusText, "Loading the dictionary...");
        return;
    }
    if (!m_Started) {
        m_Started = true;
        showCategoryWord();
        // Letters typed while the dictionary loaded are searched; otherwise some are drawn.
        if (m_Letters.empty()) drawLetters();
        else m_SearchQueued = true;
    }
    if (m_SearchQueued) {
        // Cleared before the call, so a request that searchTyped turns down, for instance while a
        // draw is pending, is dropped and not retried each frame.
        m_SearchQueued = false;
        searchTyped();
    }

    // The random draw: the dictionary's own search worker picks a source word and its letters.
    if (m_RandomPending && dictionary->FinishedProcessing()) {
        m_RandomPending = false;
        const std::string& offered = dictionary->m_LettersUsedInCompleteWordList;
        // Only the first half of the offered letters is kept: 14 characters give 7, and an odd
        // count rounds down.
        m_Letters = offered.substr(0, offered.size() / 2);
        showLetters();
        // This time runs from drawLetters to the frame that notices the end, whereas a typed
        // search times only its work on the worker.
        const auto ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - m_SearchStart);
        showResults(dictionary->SearchSucceeded() ? dictionary->PossibleWordLists() : std::vector<std::string>{},
                    ms.count());
    }
    // Reading and clearing in one step shows each published result once. Seeing true also makes
    // the worker's writes to m_Found and m_WorkerMs visible here.
    if (m_SearchDone.exchange(false)) {
        showResults(m_Found, m_WorkerMs);
    }
}

void CWordsDemo::readKeys() {
    const engine::Input& input = engine::Input::current();
    bool changed = false;
    for (char c : input.textTyped()) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        // Letters are refused during a draw because its result replaces m_Letters.
        if (c >= 'A' && c <= 'Z' && static_cast<int>(m_Letters.size()) < m_MaxLetters && !m_RandomPending) {
            m_Letters.push_back(c);
            changed = true;
        }
    }
    if (input.keyDown(engine::Key::Backspace) && !m_Letters.empty() && !m_RandomPending) {
        m_Letters.pop_back();
        changed = true;
    }
    if (changed) showLetters();
    if (input.keyDown(engine::Key::Return)) m_SearchQueued = true;
    if (input.keyDown(engine::Key::Space) && m_Started && !m_RandomPending) drawLetters();
    if (input.keyDown(engine::Key::Tab)) showCategoryWord();
}

void CWordsDemo::drawLetters() {
    CDictionary* dictionary = m_DictionaryComp.get();
    if (!dictionary || !dictionary->Loaded()) return;
    // Cancel comes before the flag is cleared; the other way round, the job could publish in
    // between and its old words would appear over the draw.
    m_Search.cancel();
    m_SearchDone = false;
    m_SearchStart = std::chrono::steady_clock::now();
    m_RandomPending = true;
    setText(m_StatusText, "Drawing letters...");
    dictionary->FindWordsUsingCoroutine(3, m_LetterCount, 5);
}

void CWordsDemo::searchTyped() {
    CDictionary* dictionary = m_DictionaryComp.get();
    if (!dictionary || !dictionary->Loaded() || m_RandomPending || m_Letters.empty()) return;
    m_Search.cancel();
    m_SearchDone = false;
    setText(m_StatusText, "Searching...");
    // The job gets its own copy of the letters, since the keys may change m_Letters while it runs.
    // It looks for words of 2 to 11 letters.
    m_Search.start([this, lists = dictionary->WordListsSnapshot(), letters = m_Letters](std::stop_token stop) {
        const auto start = std::chrono::steady_clock::now();
        words::SearchState state;
        const bool found = words::findWordsUsingLetters(state, *lists, letters, 2, words::kSizeBuckets - 1, 1, true,
                                                        nullptr, 2, false, [](const std::string&) {}, stop);
        // A stopped search may hold partial results, so it leaves without publishing.
        if (stop.stop_requested()) return;
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        m_Search.publish(stop, [&] {
            m_Found = found ? std::move(state.m_PossibleWordLists) : std::vector<std::string>{};
            m_WorkerMs = ms;
            // Stored last, with release order, so the main loop cannot see the flag before the
            // words and the time.
            m_SearchDone.store(true, std::memory_order_release);
        });
    });
}

void CWordsDemo::showCategoryWord() {
    CCategories* categories = m_CategoriesComp.get();
    if (!categories || !categories->HasLoaded()) return;
    const std::string word = categories->GetRandomWord("", 10, false);
    std::string name;
    // The category is found by looking the word up again; if several hold it, the first with a
    // non-empty description wins.
    for (const auto& category : categories->m_Categories)
        for (const auto& w : category.m_Words)
            if (name.empty() && w.m_Text == word) name = category.m_Description;
    setText(m_CategoryText, word.empty() ? "No category word" : "Category " + name + ": " + words::toUpper(word));
}

void CWordsDemo::showLetters() {
    CScrabbleData* scores = m_ScrabbleDataComp.get();
    std::string line;
    for (char c : m_Letters) {
        const std::string letter(1, c);
        if (scores) line += colourTag(scores->Colour(letter));
        line += letter + std::to_string(CScrabbleData::LetterScore(letter)) + " ";
    }
    setText(m_LettersText, line.empty() ? "Type letters" : line);
}

void CWordsDemo::showResults(const std::vector<std::string>& found, double workerMs) {
    std::vector<std::string> sorted = found;
    // Longest words come first, and equal lengths are in alphabetical order.
    std::sort(sorted.begin(), sorted.end(), [](const std::string& a, const std::string& b) {
        return a.size() != b.size() ? a.size() > b.size() : a < b;
    });
    CDictionary* dictionary = m_DictionaryComp.get();
    const std::size_t rows = m_Rows.size();
    for (std::size_t i = 0; i < rows; ++i) {
        std::string line;
        // The last row becomes a count when the words don't fit: 8 words in 5 rows show 4 words
        // and "... and 4 more". Exactly 5 words fill all the rows, and unused rows are set to
        // empty text to remove earlier results.
        if (i + 1 == rows && sorted.size() > rows) {
            line = "... and " + std::to_string(sorted.size() - rows + 1) + " more";
        } else if (i < sorted.size()) {
            const std::string& word = sorted[i];
            std::string meaning = dictionary ? dictionary->GetRandomDefinitionViaWord(word) : " ";
            // With a limit of 44, a longer meaning keeps 41 characters plus the dots. The floor of
            // 0 keeps a limit below 3 from turning into a huge unsigned length.
            if (static_cast<int>(meaning.size()) > m_MeaningLength)
                meaning = meaning.substr(0, static_cast<std::size_t>(std::max(m_MeaningLength - 3, 0))) + "...";
            line = word + " " + std::to_string(CScrabbleData::WordScore(word)) + "  " + meaning;
        }
        setText(m_Rows[i], line);
    }
    const std::string total = dictionary ? std::to_string(dictionary->m_TotalWords) : "0";
    std::string ms = engine::formatNumber(std::round(workerMs * 10) / 10);
    setText(m_StatusText, std::to_string(found.size()) + " words in " + ms + " ms  (" + total + " in the dictionary)");
}
