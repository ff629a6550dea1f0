// The theme store: background switching, stored ids, the card back given to the deck, the stored
// back reaching views that the deck makes only after the store loaded, and both on screen with the
// generated art (set THEME_SCREENSHOTS to a folder to keep the screenshots).
#include "settings_fixture.h"

#include "core/util.h"
#include "engine/image.h"
#include "engine/numbers.h"
#include "engine/render/backend.h"
#include "engine/render/texture.h"
#include "graphics/asset_bundle_manager.h"
#include "graphics/atlas_manager.h"

#include <cstdlib>
#include <set>
#include <tuple>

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

// A stored id of another form reads as the default and is written back; the other keys load.
TEST_F(ThemeTest, BadStoredIdReadsAsTheDefaultAndIsRewritten) {
    struct Case { const char* stored; };
    for (const Case& c : {Case{"red"}, Case{"4.5"}, Case{"nan"}, Case{""}}) {
        prefs->setString("cardFrontId", "1");
        prefs->setString("cardBackId", c.stored);
        prefs->setString("backgroundId", "2");
        EXPECT_NO_THROW(engine::sendMessage(theme->object(), "ForceLoad")) << c.stored;
        EXPECT_EQ(theme->m_CardFrontId, 1) << c.stored;
        EXPECT_EQ(theme->m_CardBackId, 0) << c.stored;
        EXPECT_EQ(prefs->getString("cardBackId"), "0") << c.stored;
        EXPECT_EQ(visibleBackgrounds(), "00100") << c.stored;
    }
}

}  // namespace

// ---- the theme on screen: the generated backgrounds and card backs through the atlas registry ----

namespace {

class ThemeScreenTest : public ThemeTest {
protected:
    static constexpr int kWidth = 270;  // a quarter of the 1080 x 1920 design
    static constexpr int kHeight = 480;

    void SetUp() override {
        ThemeTest::SetUp();
        engine::Screen::setSize(kWidth, kHeight);
        game->m_UIData.m_DesignedScreenWidth = 1080;
        game->m_UIData.m_DesignedScreenHeight = 1920;
        camera->transform().setLocalPosition({0, 0, -10});
        engine::SceneObject* atlasObject = runtime->createObject("Atlas");
        auto* atlas = atlasObject->addComponent<Pellux::CAtlasManager>();
        atlas->AddSheetData("atlases/backgrounds.xml", "");
        atlas->AddSheetData("atlases/cards.xml", "");
        atlas->m_AssetBundleManager = atlasObject->addComponent<CAssetBundleManager>();
        atlas->LoadTexturesFromAssetBundleManager("");

        const char* images[] = {"backgrounds/default.png", "backgrounds/light.png", "backgrounds/dark.png",
                                "backgrounds/metaballs.png", "backgrounds/space.png"};
        for (std::size_t i = 0; i < background.size(); ++i) {
            background[i]->setActive(false);
            background[i]->transform().setLocalPosition({0, 0, 50});  // behind the cards
            CSprite* sprite = background[i]->addComponent<CSprite>();
            sprite->m_Misc.m_Filename = images[i];
            sprite->m_IgnoreZOrder = true;
            sprite->m_Scale = 2;  // the art is stored at half the screen's size
        }
        deck->BuildDeck(false);
        deck->SetManualPosition(true);
        // A row of seven cards: four backs, then three faces.
        for (int i = 0; i < 7; ++i) {
            CCard* card = deck->m_Cards[static_cast<std::size_t>(i * 7)].get();
            card->object().transform().setPosition({-405.0f + 135.0f * static_cast<float>(i), 500, 0});
            if (i < 4) card->ShowCardBackUp();
            else card->ShowCardFaceUp();
            card->Show();
        }
        for (std::size_t i = 7; i < deck->m_Cards.size(); ++i)
            if (i % 7 != 0) deck->m_Cards[i]->object().setActive(false);
        frames(3);
    }
    void TearDown() override {
        ThemeTest::TearDown();
        engine::TextureCache::shared().clear();
    }

    engine::Image screenshot(const std::string& name) {
        frames(2);
        auto backend = engine::RenderBackend::createHeadless(kWidth, kHeight);
        EXPECT_TRUE(backend);
        if (!backend) return {};
        engine::RenderSystem system(backend.get());
        system.render(*runtime);
        engine::Image image = backend->readPixels();
        if (const char* dir = std::getenv("THEME_SCREENSHOTS")) image.savePng(std::string(dir) + "/" + name + ".png");
        return image;
    }
    // The colour at a screen pixel counted from the top left.
    static std::tuple<int, int, int> pixel(const engine::Image& image, int x, int y) {
        const std::size_t at = (static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) +
                                static_cast<std::size_t>(x)) * 4;
        return {image.rgba[at], image.rgba[at + 1], image.rgba[at + 2]};
    }
};

// Each background shows on its own; a picked back shows on the face-down cards only.
TEST_F(ThemeScreenTest, BackgroundsAndBacksShowOnTheScreen) {
    std::set<std::tuple<int, int, int>> backgroundColours;
    for (int id = 0; id < 5; ++id) {
        theme->SetBackgroundId(std::to_string(id));
        const engine::Image shot = screenshot("background_" + std::to_string(id));
        ASSERT_EQ(shot.width, kWidth);
        backgroundColours.insert(pixel(shot, kWidth / 2, kHeight * 3 / 4));
    }
    EXPECT_EQ(backgroundColours.size(), 5u) << "every background looks different at the same spot";

    theme->SetBackgroundId("0");
    // Screen pixels of the first (face-down) and last (face-up) card centres: world (-405, 500) and
    // (405, 500) at a quarter of the design size.
    const int backX = (540 - 405) / 4;
    const int cardY = (960 - 500) / 4;
    const engine::Image blue = screenshot("back_0");
    theme->SetCardBackId("1");
    const engine::Image red = screenshot("back_1");
    EXPECT_NE(pixel(blue, backX, cardY), pixel(red, backX, cardY)) << "the face-down card took the red back";
    const int faceX = (540 + 405) / 4;
    EXPECT_EQ(pixel(blue, faceX, cardY), pixel(red, faceX, cardY));
}

}  // namespace
