// The theme store: background switching, stored ids, the card back given to the deck, and the
// stored back reaching views that the deck makes only after the store loaded.
#include "settings_fixture.h"

#include "core/util.h"
#include "engine/numbers.h"

namespace {

TEST_F(ThemeTest, BackgroundIdShowsExactlyItsObjectAndIsStored) {
    struct Case {
        const char* id;
        const char* visible;
    };
    const Case cases[] = {{"3", "00010"}, {"0", "10000"}, {"4", "00001"}, {"1", "01000"},
                          {"2", "00100"}, {"7", "00000"}, {"-1", "00000"}};
    for (const auto& c : cases) {
        engine::sendMessage(theme->object(), "SetBackgroundId", std::string(c.id));
        EXPECT_EQ(visibleBackgrounds(), c.visible) << c.id;
        EXPECT_EQ(prefs->getString("backgroundId"), c.id);
        EXPECT_EQ(engine::formatNumber(theme->m_BackgroundId), c.id);
    }
}

TEST_F(ThemeTest, BadIdHidesEveryBackgroundAndStoresNothing) {
    theme->SetBackgroundId("2");
    EXPECT_THROW(engine::sendMessage(theme->object(), "SetBackgroundId", std::string("x")), ParseError);
    EXPECT_EQ(visibleBackgrounds(), "00000");
    EXPECT_EQ(prefs->getString("backgroundId"), "2");
    EXPECT_EQ(theme->m_BackgroundId, 2);

    EXPECT_THROW(theme->SetCardBackId("one"), ParseError);
    EXPECT_THROW(theme->SetCardFrontId(""), ParseError);
    EXPECT_FALSE(prefs->hasKey("cardBackId"));
    EXPECT_FALSE(prefs->hasKey("cardFrontId"));
}

TEST_F(ThemeTest, PickedBackGoesToEveryCardAndIsStored) {
    deck->BuildDeck(false);
    ASSERT_EQ(deck->m_Cards.size(), 52u);
    ASSERT_EQ(commonBack(), "cards/back_blue.png");
    engine::sendMessage(theme->object(), "SetCardBackId", std::string("1"));
    EXPECT_EQ(commonBack(), "cards/back_red.png");
    EXPECT_EQ(prefs->getString("cardBackId"), "1");
    EXPECT_FALSE(theme->CardBackPending());

    // A front theme is only remembered.
    theme->SetCardFrontId("3");
    EXPECT_EQ(prefs->getString("cardFrontId"), "3");
    EXPECT_EQ(theme->m_CardFrontId, 3);
    EXPECT_EQ(deck->m_Cards[0]->m_Face->m_Misc.m_Filename, "cards/hearts_1.png");
}

// The store loads in the hub's first physics step, usually long before a table builds the deck.
TEST_F(ThemeTest, StoredBackReachesViewsMadeAfterTheLoad) {
    prefs->setString("cardBackId", "3");
    prefs->setString("backgroundId", "4");
    prefs->setString("cardFrontId", "2");
    frame();
    theme->ForceLoad();
    EXPECT_EQ(theme->m_CardBackId, 3);
    EXPECT_EQ(theme->m_CardFrontId, 2);
    EXPECT_EQ(visibleBackgrounds(), "00001");
    EXPECT_TRUE(theme->CardBackPending());
    frames(3);
    EXPECT_TRUE(deck->m_Cards.empty());

    deck->BuildDeck(true);
    frame();
    EXPECT_EQ(commonBack(), "cards/back_dark.png");
    EXPECT_FALSE(theme->CardBackPending());

    // Later builds keep the back; a new pick applies at once.
    deck->BuildDeck(true);
    frame();
    EXPECT_EQ(commonBack(), "cards/back_dark.png");
    theme->SetCardBackId("4");
    EXPECT_EQ(commonBack(), "cards/back_light.png");
}

TEST_F(ThemeTest, ForceLoadWithoutKeysChangesNothing) {
    for (engine::SceneObject* b : background) b->setActive(true);
    theme->ForceLoad();
    EXPECT_EQ(visibleBackgrounds(), "11111");
    EXPECT_FALSE(prefs->hasKey("cardBackId"));
    EXPECT_FALSE(theme->CardBackPending());
}

TEST_F(ThemeTest, BadStoredIdStopsTheLoadAtThatKey) {
    prefs->setString("cardFrontId", "1");
    prefs->setString("cardBackId", "red");
    prefs->setString("backgroundId", "2");
    EXPECT_THROW(engine::sendMessage(theme->object(), "ForceLoad"), ParseError);
    EXPECT_EQ(theme->m_CardFrontId, 1);
    EXPECT_EQ(theme->m_CardBackId, 0);
    EXPECT_EQ(prefs->getString("cardBackId"), "red");
    EXPECT_EQ(visibleBackgrounds(), "11111");  // the background was never applied
}

}  // namespace
