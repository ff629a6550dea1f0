/*
 * Turns a category text into lists of words and hands out random categories and words from them.
 * The physics step reads the resource, parses it, marks the disabled categories and then switches
 * the component off. A category is referred to by its position in the list, which both the current
 * category and the used list store, so Parse resets the two along with the list. Look-ups by name
 * share one search that takes the first description containing the text, ignoring case.
 */
#include "words/categories.h"

#include "core/util.h"
#include "engine/resources.h"
#include "words/word_search.h"

#include <algorithm>

namespace {
void logCategories(const std::string& text) { Util::Log(nullptr, text, nullptr, Logging::_LogType::General); }
}  // namespace

void CCategories::CWord::describe(engine::ClassInfo& info) {
    info.field("m_Text", &CWord::m_Text);
    info.field("m_Found", &CWord::m_Found);
    info.field("m_Used", &CWord::m_Used);
}
ENGINE_RECORD_NAMED(CCategories::CWord, "CCategories.CWord")

void CCategories::CCategory::describe(engine::ClassInfo& info) {
    info.field("m_Allowed", &CCategory::m_Allowed);
    info.field("m_Used", &CCategory::m_Used);
    info.field("m_Easy", &CCategory::m_Easy);
    info.field("m_Description", &CCategory::m_Description);
    info.field("m_Words", &CCategory::m_Words);
}
ENGINE_RECORD_NAMED(CCategories::CCategory, "CCategories.CCategory")

void CCategories::describe(engine::ClassInfo& info) {
    info.field("m_TextResource", &CCategories::m_TextResource);
    info.field("m_MaxWordSize", &CCategories::m_MaxWordSize);
    info.field("m_RemoveSpaces", &CCategories::m_RemoveSpaces);
    info.field("m_RemoveSymbols", &CCategories::m_RemoveSymbols);
    info.field("m_Categories", &CCategories::m_Categories);
    info.field("m_EasyCategories", &CCategories::m_EasyCategories);
    info.field("m_DisabledCategories", &CCategories::m_DisabledCategories);
    info.field("m_Initialsied", &CCategories::m_Initialsied);
    info.target("SelectCategory", &CCategories::SelectCategory);
}
ENGINE_COMPONENT(CCategories, void)

void CCategories::Parse(std::string_view text) {
    m_Categories.clear();
    m_CurrentCategory = -1;
    m_UsedCategories.clear();
    CCategory* current = nullptr;
    for (std::string& line : words::splitLines(text)) {
        // An '@' anywhere makes the line a heading, and all of them are removed: "@Animals" gives
        // the description "Animals".
        if (line.find('@') != std::string::npos) {
            std::erase(line, '@');
            m_Categories.push_back({});
            // Taken again after each push_back, since growing the vector can move the categories
            // and leave an older pointer dangling.
            current = &m_Categories.back();
            current->m_Description = std::move(line);
            continue;
        }
        // The length test comes before the cleaning, so "a b" passes with three characters and is
        // stored as "ab" when spaces are removed. Words ahead of the first heading have no
        // category to go to and are dropped.
        if (line.size() < 3 || !current) continue;
        if (m_RemoveSpaces) std::erase(line, ' ');
        if (m_RemoveSymbols) std::erase_if(line, [](char c) { return c == '-' || c == '.' || c == '$' || c == '#'; });
        // Nothing left after cleaning is no word: a game would offer a blank.
        if (line.empty() || static_cast<int>(line.size()) > m_MaxWordSize) continue;
        current->m_Words.push_back({std::move(line), false, false});
    }
}

void CCategories::FixedUpdate() {
    if (!m_TextResource.empty())
        if (std::optional<std::string> text = engine::Resources::readText(m_TextResource, {".txt"})) Parse(*text);
    // Runs after parsing, because freshly parsed categories start out allowed.
    for (auto& category : m_Categories)
        for (const auto& disabled : m_DisabledCategories)
            if (words::containsIgnoringCase(category.m_Description, disabled)) category.m_Allowed = false;
    // Set even when no text could be read: it tells that the attempt is over, not that there are
    // categories.
    m_Initialsied = true;
    setEnabled(false);
}

// The pointer leads into m_Categories and holds only until that list changes. Earlier picks are
// not excluded, so one position can stand in m_UsedCategories more than once.
CCategories::CCategory* CCategories::PickRandomCategory(bool easy) {
    int id = 0;
    if (easy) {
        if (m_EasyCategories.empty() || m_Categories.empty()) {
            logCategories("[ Categories: PickRandomCategory ] ( no easy categories: error )");
            return nullptr;
        }
        const int pick = Util::RandomRange(0, static_cast<int>(m_EasyCategories.size()), -1);
        // An easy name that matches no description gives position 0, which is valid here because
        // an empty list was turned away above.
        id = FindCategoryArrayId(m_EasyCategories[static_cast<std::size_t>(pick)]);
    } else {
        if (m_Categories.empty()) {
            logCategories("[ Categories: PickRandomCategory ] ( no categories: error )");
            return nullptr;
        }
        id = Util::RandomRange(0, static_cast<int>(m_Categories.size()), -1);
    }
    m_CurrentCategory = id;
    CCategory& category = m_Categories[static_cast<std::size_t>(id)];
    category.m_Used = true;
    m_UsedCategories.push_back(id);
    return &category;
}

bool CCategories::IsWordAllowed(std::string_view word) { return word.find_first_of("()_.-!,") == std::string_view::npos; }

// Draws a category, then a word in it, and starts afresh when either is rejected; after kWordDraws
// draws it gives up with an empty string. The excluded category must match by its exact
// description, not by a part of it.
std::string CCategories::GetRandomWord(const std::string& categoryNotRequired, int maxWordLength, bool) {
    if (m_Categories.empty()) {
        logCategories("[ Categories: GetRandomWord ] ( no categories: error )");
        return "";
    }
    const int count = static_cast<int>(m_Categories.size());
    for (int draw = 0; draw < kWordDraws; ++draw) {
        const CCategory& category = m_Categories[static_cast<std::size_t>(Util::RandomRange(0, count, -1))];
        // A category without words is a rejected draw like any other.
        if (category.m_Description == categoryNotRequired || category.m_Words.empty()) continue;
        const int words = static_cast<int>(category.m_Words.size());
        const std::string& word = category.m_Words[static_cast<std::size_t>(Util::RandomRange(0, words, -1))].m_Text;
        // A limit of -1 switches off the symbol test together with the length test. With a limit
        // of 5, "horse" passes, "horses" is too long and "t-rex" fails for its dash.
        if (maxWordLength != -1 && (static_cast<int>(word.size()) > maxWordLength || !IsWordAllowed(word))) continue;
        return word;
    }
    return "";
}

int CCategories::firstContaining(const std::string& name) const {
    for (std::size_t i = 0; i < m_Categories.size(); ++i)
        if (words::containsIgnoringCase(m_Categories[i].m_Description, name)) return static_cast<int>(i);
    return -1;
}

// A miss becomes 0, which is a usable index only while there is at least one category; GetCategory
// reports a miss as null instead.
int CCategories::FindCategoryArrayId(const std::string& name) const { return std::max(firstContaining(name), 0); }

CCategories::CCategory* CCategories::GetCategory(const std::string& name) {
    const int id = firstContaining(name);
    return id < 0 ? nullptr : &m_Categories[static_cast<std::size_t>(id)];
}

CCategories::CCategory* CCategories::GetCategory(int id) {
    if (!validIndex(id)) {
        logCategories("[ Categories: GetCategory ] ( no category " + std::to_string(id) + ": error )");
        return nullptr;
    }
    return &m_Categories[static_cast<std::size_t>(id)];
}

void CCategories::SelectCategory(std::string categoryName) {
    const int id = firstContaining(categoryName);
    // An unknown name leaves the earlier selection in place.
    if (id >= 0) m_CurrentCategory = id;
}

// The current category and the allowed marks survive the reset.
void CCategories::ResetWords() {
    m_UsedCategories.clear();
    for (auto& category : m_Categories) {
        category.m_Used = false;
        for (auto& word : category.m_Words) word.m_Found = false;
    }
}
