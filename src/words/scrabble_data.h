#pragma once
// CScrabbleData: the English word-game letter scores (the published letter values), a colour per
// score group, and word scores.
#include "core/bases.h"
#include "engine/math.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

class CScrabbleData : public CSingleton<CScrabbleData> {
public:
    struct CCharacterData {
        int m_Value = 0;
        std::string m_Letters;
        engine::Color m_Colour = engine::Color::white();

        static void describe(engine::ClassInfo& info);
    };

    static constexpr std::string_view POINTS_1 = "AEIOULNSTR";
    static constexpr std::string_view POINTS_2 = "DG";
    static constexpr std::string_view POINTS_3 = "BCMP";
    static constexpr std::string_view POINTS_4 = "FHVWY";
    static constexpr std::string_view POINTS_5 = "K";
    static constexpr std::string_view POINTS_8 = "JX";
    static constexpr std::string_view POINTS_10 = "QZ";
    static constexpr std::array<int, 7> POINTS = {1, 2, 3, 4, 5, 8, 10};
    static constexpr std::array<std::string_view, 7> GROUPS = {POINTS_1, POINTS_2, POINTS_3, POINTS_4,
                                                               POINTS_5, POINTS_8, POINTS_10};
    // The generated group colours, in group order.
    static constexpr std::array<std::string_view, 7> COLOURS = {"#E2232B", "#F3A413", "#E9E520", "#28D924",
                                                                "#17B8D6", "#1A2CF3", "#B522C5"};

    std::vector<CCharacterData> m_ColourData;
    std::string m_Word;
    int m_WordScore = 0;

    static void describe(engine::ClassInfo& info);

    // The first character's score; 0 for none or a character outside A to Z.
    static int LetterScore(std::string_view letter);
    static int WordScore(std::string_view word);
    engine::Color Colour(std::string_view letter) const;

    // Fills in the colour table; the component has no per-step work, so it then switches off.
    void OnEnable() override;
    void Start() override {
        if (Instance() != this) CSingleton<CScrabbleData>::Start();
    }

    // "#RRGGBB" as a colour; white for anything else.
    static engine::Color HtmlColour(std::string_view text);
};
