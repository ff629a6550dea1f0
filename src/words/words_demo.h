#pragma once
// CWordsDemo: the word engine shown on its own screen. Letters are typed (A to Z, Backspace,
// Return to search) or drawn at random (Space); the words they spell are found on a worker and
// listed with their letter scores and a meaning; Tab shows a random category word.
#include "engine/object.h"
#include "engine/registry.h"
#include "engine/worker.h"
#include "words/word_search.h"

#include <atomic>
#include <chrono>
#include <string>
#include <vector>

class CBaseBitmapFont;
class CDictionary;
class CCategories;
class CScrabbleData;

class CWordsDemo : public engine::Behaviour {
public:
    engine::Ref<CDictionary> m_DictionaryComp;
    engine::Ref<CCategories> m_CategoriesComp;
    engine::Ref<CScrabbleData> m_ScrabbleDataComp;
    engine::Ref<CBaseBitmapFont> m_StatusText;
    engine::Ref<CBaseBitmapFont> m_LettersText;
    engine::Ref<CBaseBitmapFont> m_CategoryText;
    std::vector<engine::Ref<CBaseBitmapFont>> m_Rows;
    int m_LetterCount = 7;       // letters drawn at random
    int m_MaxLetters = 9;        // letters that can be typed
    int m_MeaningLength = 44;    // characters of a meaning shown in a row

    static void describe(engine::ClassInfo& info);

    void Update() override;
    void OnDisable() override { m_Search.cancel(); }
    void OnDestroy() override { m_Search.cancel(); }

private:
    void readKeys();
    void drawLetters();
    void searchTyped();
    void showCategoryWord();
    void showLetters();
    void showResults(const std::vector<std::string>& found, double workerMs);
    void setText(const engine::Ref<CBaseBitmapFont>& text, const std::string& value);

    std::string m_Letters;
    bool m_Started = false;
    bool m_RandomPending = false;
    bool m_SearchQueued = false;
    std::atomic<bool> m_SearchDone{false};
    std::vector<std::string> m_Found;  // published by the worker
    double m_WorkerMs = 0;
    std::chrono::steady_clock::time_point m_SearchStart;
    // Last, so that it stops and joins its job before the fields the job writes go away.
    engine::Worker m_Search;
};
