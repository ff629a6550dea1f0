/*
 * Loads category lists from a text and checks what the component makes of them, then checks the
 * letter scores and their colours. Most category tests call load() first: it enables a component
 * on the given text, runs the frame in which the text is read, and keeps the component in the
 * fixture. The tests then look up, select or draw from that one list. The random draws are
 * repeated many times and gathered in sets, so the checks concern which results can occur and not
 * their order.
 */
#include "words/categories.h"
#include "words/scrabble_data.h"
#include "words_fixture.h"

#include <set>

namespace {
// "stray" stands before the first heading and belongs to no category. "ox" with 2 letters and
// "hippopotamus" with 12 are dropped for their length, while "cat" with 3 and "guineapig" with 9
// are kept.
constexpr const char* kCategories = "stray\n@Animals@\ncat\nox\nguinea-pig\nhippopotamus\n@Food\nice cream\n";
}  // namespace

class CategoriesTest : public WordsTest {
protected:
    CCategories* load(const std::string& text, std::vector<std::string> disabled = {}) {
        engine::SceneObject* obj = runtime->createObject("Categories");
        // The text and the disabled names are set before the object becomes active, so they are in
        // place when the component starts to load.
        obj->setActive(false);
        categories = obj->addComponent<CCategories>();
        categories->m_TextResource = asset("categories", text);
        categories->m_DisabledCategories = std::move(disabled);
        obj->setActive(true);
        frame();
        EXPECT_TRUE(categories->HasLoaded());
        // The component switches itself off after loading, yet its lookups go on working.
        EXPECT_FALSE(categories->isEnabled());
        return categories;
    }
    // Gives an empty list for an unknown name as well as for a category without words, so a test
    // that must tell them apart looks at m_Categories.
    std::vector<std::string> wordsOf(const std::string& name) {
        std::vector<std::string> out;
        if (auto* c = categories->GetCategory(name))
            for (const auto& w : c->m_Words) out.push_back(w.m_Text);
        return out;
    }
    CCategories* categories = nullptr;
};

// The @ signs around a heading are removed, and words lose hyphens and spaces. Disabling a
// category by the lower-case "food" clears its allowed flag but keeps its words.
TEST_F(CategoriesTest, ReadsNamesAndCleanedWords) {
    load(kCategories, {"food"});
    ASSERT_EQ(categories->m_Categories.size(), 2u);
    EXPECT_EQ(categories->m_Categories[0].m_Description, "Animals");
    EXPECT_EQ(wordsOf("Animals"), (std::vector<std::string>{"cat", "guineapig"}));
    EXPECT_EQ(wordsOf("Food"), std::vector<std::string>{"icecream"});
    EXPECT_TRUE(categories->m_Categories[0].m_Allowed);
    EXPECT_FALSE(categories->m_Categories[1].m_Allowed);
}

// A line starting with @ opens a category even if no name follows, so there are two here. A row of
// symbols, an empty line and dashes with spaces add no word to either.
TEST_F(CategoriesTest, LinesOfOnlySymbolsAreNoWords) {
    load("@@@\x1b\n$$$$$$$$$$$$$$$$\n\n@\n- - -\ncat\n");
    ASSERT_EQ(categories->m_Categories.size(), 2u);
    EXPECT_TRUE(categories->m_Categories[0].m_Words.empty());
    EXPECT_EQ(wordsOf(""), std::vector<std::string>{});  // the first category, which has none
    ASSERT_EQ(categories->m_Categories[1].m_Words.size(), 1u);
    EXPECT_EQ(categories->m_Categories[1].m_Words[0].m_Text, "cat");
}

// The lookups treat a missing name differently. FindCategoryArrayId returns 0, the same as for the
// first category, GetCategory returns null, and SelectCategory keeps the current choice. Before a
// selection the current index is -1.
TEST_F(CategoriesTest, FindsAndSelectsByPartOfTheName) {
    load(kCategories);
    EXPECT_EQ(categories->GetCurrentCategoryArrayId(), -1);
    EXPECT_EQ(categories->FindCategoryArrayId("zzz"), 0);
    EXPECT_EQ(categories->FindCategoryArrayId("OOD"), 1);
    EXPECT_EQ(categories->GetCategory("zzz"), nullptr);
    // With two categories the valid indexes are 0 and 1, so 2 gives null and a console message.
    EXPECT_EQ(categories->GetCategory(2), nullptr);
    EXPECT_TRUE(engine::Console::contains("no category 2"));
    categories->SelectCategory("FOO");
    EXPECT_EQ(categories->GetCurrentCategoryArrayId(), 1);
    EXPECT_EQ(categories->Category()->m_Description, "Food");
    categories->SelectCategory("zzz");
    EXPECT_EQ(categories->GetCurrentCategoryArrayId(), 1);
}

// A limit of 5 leaves "cat" and "bread", and -1 means no limit. The category without words never
// contributes an empty result, even when Food is the only other one left to draw from.
TEST_F(CategoriesTest, RandomWordsKeepToTheLimitsAndSkipTheNamedCategory) {
    load("@Animals\ncat\nguinea-pig\nhorse(s)\nzebra!\ngiraffes\n@Food\nice cream\nbread\n@Empty\n");
    EXPECT_FALSE(CCategories::IsWordAllowed("hello!"));
    EXPECT_TRUE(CCategories::IsWordAllowed("dont"));
    std::set<std::string> limited, any, notAnimals;
    // With so few words, 300 draws make it extremely unlikely that a possible one is missed.
    for (int i = 0; i < 300; ++i) {
        limited.insert(categories->GetRandomWord("", 5, false));
        any.insert(categories->GetRandomWord("", -1, false));
        notAnimals.insert(categories->GetRandomWord("Animals", -1, false));
    }
    EXPECT_EQ(limited, (std::set<std::string>{"cat", "bread"}));
    EXPECT_EQ(notAnimals, (std::set<std::string>{"icecream", "bread"}));
    EXPECT_TRUE(any.count("horse(s)"));
    EXPECT_TRUE(any.count("zebra!"));
}

// The one category with words is excluded and the other has none, so no draw can succeed. The
// search has to give up with an empty text instead of trying for ever.
TEST_F(CategoriesTest, DrawsThatCannotSucceedEndEmpty) {
    load("@Animals\ncat\n@Empty\n");
    EXPECT_EQ(categories->GetRandomWord("Animals", -1, false), "");
    // This component has no text at all, which covers the empty list: the draw is empty and the
    // pick is null.
    auto* none = runtime->createObject("None")->addComponent<CCategories>();
    frame();
    EXPECT_EQ(none->GetRandomWord("", -1, false), "");
    EXPECT_EQ(none->PickRandomCategory(false), nullptr);
    EXPECT_EQ(categories->PickRandomCategory(true), nullptr);  // no easy names
    EXPECT_TRUE(engine::Console::contains("no easy categories"));
}

// Picking also selects the category, which is why the current index shows what was picked. "food"
// leads to index 1, and the unmatched name falls back to index 0.
TEST_F(CategoriesTest, PickingMarksUsedUntilReset) {
    load(kCategories);
    categories->m_EasyCategories = {"food", "nothing like it"};
    std::set<int> picked;
    for (int i = 0; i < 40; ++i) {
        ASSERT_NE(categories->PickRandomCategory(true), nullptr);
        picked.insert(categories->GetCurrentCategoryArrayId());
    }
    EXPECT_EQ(picked, (std::set<int>{0, 1}));  // an easy name matching nothing picks the first
    // Each pick is recorded even when the category was used before, so 40 picks of two categories
    // give 40 entries.
    EXPECT_EQ(categories->m_UsedCategories.size(), 40u);
    // A word is marked by hand, because ResetWords must clear the found marks as well as the used
    // list and the used flags.
    categories->m_Categories[0].m_Words[0].m_Found = true;
    categories->ResetWords();
    EXPECT_TRUE(categories->m_UsedCategories.empty());
    EXPECT_FALSE(categories->m_Categories[0].m_Used);
    EXPECT_FALSE(categories->m_Categories[0].m_Words[0].m_Found);
}

// Scores are summed by letter without regard to case: "quiz" is 10 + 1 + 1 + 10 = 22. A character
// that is no letter counts 0, so "a?b" is 1 + 0 + 3 = 4.
TEST_F(CategoriesTest, LetterScoresAndColours) {
    struct Score {
        const char* text;
        int score;
    };
    for (const Score& c : {Score{"quiz", 22}, Score{"QUIZ", 22}, Score{"", 0}, Score{"a?b", 4}})
        EXPECT_EQ(CScrabbleData::WordScore(c.text), c.score) << c.text;
    for (const Score& c : {Score{"k", 5}, Score{"?", 0}, Score{"", 0}, Score{"Z", 10}})
        EXPECT_EQ(CScrabbleData::LetterScore(c.text), c.score) << c.text;

    engine::SceneObject* obj = runtime->createObject("Scores");
    auto* scores = obj->addComponent<CScrabbleData>();
    EXPECT_FALSE(scores->isEnabled());
    frame();
    EXPECT_EQ(CScrabbleData::Instance(), scores);
    // A letter's colour comes from its score group: q belongs to 10 and e to 1. "1" has no group
    // and gets white.
    EXPECT_EQ(scores->Colour("q"), CScrabbleData::HtmlColour("#B522C5"));
    EXPECT_EQ(scores->Colour("e"), CScrabbleData::HtmlColour("#E2232B"));
    EXPECT_EQ(scores->Colour("1"), engine::Color::white());
    std::vector<int> values;
    for (const auto& e : scores->m_ColourData) values.push_back(e.m_Value);
    // Seven different letter scores exist, in rising order, and the colour list has one entry for
    // each.
    EXPECT_EQ(values, (std::vector<int>{1, 2, 3, 4, 5, 8, 10}));
}

// There are seven score groups. Three given colours cover the lowest ones, so "a" stays black
// while "q", in the last group, is filled up with white. Of nine colours the two extra are cut
// off, and "q" keeps its black.
TEST_F(CategoriesTest, AColourListOfAnotherLengthIsFittedToTheGroups) {
    for (std::size_t given : {3u, 9u}) {
        engine::SceneObject* obj = runtime->createObject("Scores");
        obj->setActive(false);
        auto* scores = obj->addComponent<CScrabbleData>();
        scores->m_ColourData.assign(given, {0, "", engine::Color{0, 0, 0, 1}});
        obj->setActive(true);
        ASSERT_EQ(scores->m_ColourData.size(), 7u) << given;
        EXPECT_EQ(scores->Colour("q"), given == 3 ? engine::Color::white() : engine::Color(0, 0, 0, 1));
        EXPECT_EQ(scores->Colour("a"), engine::Color(0, 0, 0, 1));
        // The first object is removed before the next length is tried, so two score components do
        // not exist at the same time.
        runtime->destroy(obj);
        frame();
    }
    EXPECT_TRUE(engine::Console::contains("3 colours given for 7 score groups"));
}
