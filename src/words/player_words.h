#pragma once
// The player's own word stores in the persistent data folder: CCustomDictionary (the words the
// player added, "customdictionary.txt") and CWordPot (the most recent words, "wordpot.dat").
// Both load on their first physics step or on first use, whichever comes first, so a word added
// early is never written over by the load. Every rewrite goes through a temporary file.
#include "engine/object.h"
#include "engine/registry.h"

#include <string>
#include <vector>

class CCustomDictionary : public engine::Behaviour {
public:
    int m_WordCount = 0;
    bool m_Initialised = false;
    std::string m_FileName = "customdictionary.txt";  // inside the persistent data folder
    bool m_HasLoaded = false;
    std::vector<std::string> m_Words;

    static void describe(engine::ClassInfo& info);

    bool HasLoaded() const { return m_HasLoaded; }
    const std::vector<std::string>& Words() const { return m_Words; }

    void Load();
    void Save();
    void Add(std::string word);
    bool DoesWordExist(const std::string& word);
    void DeleteWord(std::string word);

    void FixedUpdate() override;

private:
    void ensureLoaded();
};

class CWordPot : public engine::Behaviour {
public:
    static constexpr const char* kFileName = "wordpot.dat";

    int m_MaxWordsInPot = 250;
    std::vector<std::string> m_Words;
    bool m_Initialised = false;

    static void describe(engine::ClassInfo& info);

    void Add(std::string word);
    bool IsWordInPot(const std::string& word);
    void Save();
    void Load();

    void FixedUpdate() override;

private:
    void ensureLoaded();
};

namespace words {
// The lines of a word file; "" for none. Each word is followed by a line feed.
std::string joinLines(const std::vector<std::string>& lines);
// A word holding a line break would come back as several words.
bool hasLineBreak(const std::string& word);
}  // namespace words
