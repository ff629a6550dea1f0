#pragma once
// CCategories: word categories read from a text asset ("@Name" lines, each followed by its
// words), random categories and words for a word game, and the marks of what a game has used.
#include "engine/object.h"
#include "engine/registry.h"

#include <string>
#include <string_view>
#include <vector>

class CCategories : public engine::Behaviour {
public:
    struct CWord {
        std::string m_Text;
        bool m_Found = false;
        bool m_Used = false;

        static void describe(engine::ClassInfo& info);
    };
    struct CCategory {
        bool m_Allowed = true;
        bool m_Used = false;
        bool m_Easy = false;
        std::string m_Description;
        std::vector<CWord> m_Words;

        static void describe(engine::ClassInfo& info);
    };

    static constexpr int kWordDraws = 999;

    std::string m_TextResource;  // resource path of the categories text
    int m_MaxWordSize = 10;
    bool m_RemoveSpaces = true;
    bool m_RemoveSymbols = true;
    std::vector<CCategory> m_Categories;
    std::vector<std::string> m_EasyCategories;
    std::vector<std::string> m_DisabledCategories;
    // The categories picked so far, by position in m_Categories.
    std::vector<int> m_UsedCategories;
    bool m_Initialsied = false;

    static void describe(engine::ClassInfo& info);

    bool HasLoaded() const { return m_Initialsied; }
    // Null (logged) when there is nothing to pick from.
    CCategory* PickRandomCategory(bool easy);
    std::string GetRandomWord(const std::string& categoryNotRequired, int maxWordLength, bool allowSymbols);
    static bool IsWordAllowed(std::string_view word);
    int FindCategoryArrayId(const std::string& name) const;
    CCategory* GetCategory(const std::string& name);
    // Null (logged) for an index out of range.
    CCategory* GetCategory(int id);
    void SelectCategory(std::string categoryName);
    int GetCurrentCategoryArrayId() const { return m_CurrentCategory; }
    void ResetWords();
    CCategory* Category() { return validIndex(m_CurrentCategory) ? &m_Categories[static_cast<std::size_t>(m_CurrentCategory)] : nullptr; }

    // Reads a categories text into m_Categories (replacing them) under the cleaning flags.
    void Parse(std::string_view text);

    void FixedUpdate() override;

private:
    bool validIndex(int id) const { return id >= 0 && id < static_cast<int>(m_Categories.size()); }
    int firstContaining(const std::string& name) const;

    int m_CurrentCategory = -1;
};
