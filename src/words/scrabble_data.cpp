/*
 * Scores letters and words from two parallel tables, GROUPS and POINTS, and gives each score group
 * a colour. The scoring functions are static and need no component. Colour reads m_ColourData,
 * which OnEnable completes, so letters come out white until the component has been enabled.
 */
#include "words/scrabble_data.h"

#include "core/util.h"

#include <cstdio>

void CScrabbleData::CCharacterData::describe(engine::ClassInfo& info) {
    info.field("m_Value", &CCharacterData::m_Value);
    info.field("m_Letters", &CCharacterData::m_Letters);
    info.field("m_Colour", &CCharacterData::m_Colour);
}
ENGINE_RECORD_NAMED(CScrabbleData::CCharacterData, "CScrabbleData.CCharacterData")

void CScrabbleData::describe(engine::ClassInfo& info) {
    info.field("m_ColourData", &CScrabbleData::m_ColourData);
    info.field("m_Word", &CScrabbleData::m_Word);
    info.field("m_WordScore", &CScrabbleData::m_WordScore);
}
ENGINE_COMPONENT(CScrabbleData, void)

engine::Color CScrabbleData::HtmlColour(std::string_view text) {
    // The copy gives sscanf the terminating zero a string_view need not have. "#F3A413" reads as
    // 243, 164 and 19, which become about 0.95, 0.64 and 0.07 with full alpha.
    unsigned r = 0, g = 0, b = 0;
    const std::string s(text);
    if (s.size() != 7 || s[0] != '#' || std::sscanf(s.c_str() + 1, "%2x%2x%2x", &r, &g, &b) != 3)
        return engine::Color::white();
    return {static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f, static_cast<float>(b) / 255.0f, 1.0f};
}

int CScrabbleData::LetterScore(std::string_view letter) {
    if (letter.empty()) return 0;
    char c = letter[0];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    // The group's index picks its points: 'q' is raised to 'Q', found in group 6 ("QZ"), and
    // POINTS[6] is 10.
    for (std::size_t i = 0; i < GROUPS.size(); ++i)
        if (GROUPS[i].find(c) != std::string_view::npos) return POINTS[i];
    return 0;
}

// Adds the letters up with no bonus for length or position: "quiz" gives 10 + 1 + 1 + 10 = 22.
// Characters without a score add 0.
int CScrabbleData::WordScore(std::string_view word) {
    int score = 0;
    for (std::size_t i = 0; i < word.size(); ++i) score += LetterScore(word.substr(i, 1));
    return score;
}

engine::Color CScrabbleData::Colour(std::string_view letter) const {
    if (letter.empty()) return engine::Color::white();
    char c = letter[0];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    for (const auto& entry : m_ColourData)
        if (entry.m_Letters.find(c) != std::string::npos) return entry.m_Colour;
    return engine::Color::white();
}

void CScrabbleData::OnEnable() {
    // Registered here as well as in the start step: the component switches itself off at once, and
    // a component switched off before its start step never gets one.
    if (!Instance()) SetInstance(this);
    if (m_ColourData.empty()) {
        // The value and letters are placeholders here; the loop below fills them in.
        for (const auto colour : COLOURS) m_ColourData.push_back({0, "", HtmlColour(colour)});
    } else if (m_ColourData.size() != GROUPS.size()) {
        // One entry per score group: a longer list is cut, a shorter one padded with white.
        Util::Log(this, "[ ScrabbleData ] ( " + std::to_string(m_ColourData.size()) +
                            " colours given for 7 score groups: error )", &object(), Logging::_LogType::General);
        m_ColourData.resize(GROUPS.size());
    }
    // Letters and values are overwritten even in entries that were given, so only the colours can
    // be configured. Indexing by group relies on the size having been matched above.
    for (std::size_t i = 0; i < GROUPS.size(); ++i) {
        m_ColourData[i].m_Letters = std::string(GROUPS[i]);
        m_ColourData[i].m_Value = POINTS[i];
    }
    setEnabled(false);
}
