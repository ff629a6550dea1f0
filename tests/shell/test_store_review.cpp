// The rate prompt: its enable counter under the scene's key, the enable on which it stays up, the
// counter after a rating, and the store pages it gives a link component.
#include "core/root_fixture.h"
#include "core/util.h"
#include "engine/message.h"
#include "modifiers/links.h"
#include "shell/store_review.h"

#include <algorithm>

namespace {

class StoreReviewTest : public RootTest {
protected:
    void SetUp() override {
        RootTest::SetUp();
        makeGame();
        logEverything();
        frame();  // the root registers
        prompt = runtime->createObject("RatePrompt");
        prompt->setActive(false);
        review = prompt->addComponent<CStoreReview>();
        review->m_PlayerPrefs = "ratePrompt";
        review->m_GameComp = game;
    }
    // Switches the prompt on; answers whether it stayed up.
    bool enable() {
        prompt->setActive(false);
        prompt->setActive(true);
        return prompt->activeSelf();
    }
    std::string counter() const { return prefs->getString("ratePrompt"); }

    engine::SceneObject* prompt = nullptr;
    CStoreReview* review = nullptr;
};

TEST_F(StoreReviewTest, FreshInstallShowsOnTheEleventhEnable) {
    for (int i = 1; i <= 10; ++i) {
        EXPECT_FALSE(enable()) << "enable " << i;
        EXPECT_EQ(counter(), std::to_string(i));
    }
    EXPECT_TRUE(enable());
    EXPECT_EQ(counter(), "0");
    EXPECT_FALSE(enable());
    EXPECT_EQ(counter(), "1");
}

TEST_F(StoreReviewTest, AfterRatingTheCounterAlternatesAndThePromptStaysHidden) {
    // The player rates from the prompt while it is up.
    for (int i = 0; i < 10; ++i) enable();
    ASSERT_TRUE(enable());
    engine::sendMessage(*prompt, "RateItClicked");
    EXPECT_EQ(counter(), "-1");
    const char* expected[] = {"-2", "-1", "-2", "-1", "-2"};
    for (const char* value : expected) {
        EXPECT_FALSE(enable());
        EXPECT_EQ(counter(), value);
    }
}

TEST_F(StoreReviewTest, ResetOfMinusTwoOrMoreCountsAgainAfterRating) {
    for (int reset : {-2, 0, 5}) {
        review->m_MajorCountReset = reset;
        review->RateItClicked();
        EXPECT_FALSE(enable()) << reset;
        EXPECT_EQ(counter(), "0") << reset;
        EXPECT_FALSE(enable()) << reset;
        EXPECT_EQ(counter(), "1") << reset;
    }
}

// A counter of another form starts over rather than failing before the prompt hides itself.
TEST_F(StoreReviewTest, UnreadableCounterStartsOverAndIsRewritten) {
    for (const char* stored : {"often", "4.5", "nan", ""}) {
        prefs->setString("ratePrompt", stored);
        EXPECT_FALSE(enable()) << stored;
        EXPECT_EQ(counter(), "1") << stored;
    }
}

TEST_F(StoreReviewTest, StorePagesComeFromTheProductSettings) {
    auto* links = runtime->createObject("Links")->addComponent<COpenURL>();
    links->m_UrlData = {{COpenURL::_StoreId::Google, ""},
                        {COpenURL::_StoreId::Apple, ""},
                        {COpenURL::_StoreId::Amazon, "https://example.org/kept"},
                        {COpenURL::_StoreId::Android, ""}};
    review->m_OpenURLComp = links;
    game->m_ProductSettings.m_PackageName = "org.example.cards";
    game->m_ProductSettings.m_ProductName = "Card Games Compendium";
    game->m_ProductSettings.m_AppleAppStoreId = "123456789";
    review->BuildAppStoreURL();
    const Game::CProductSettings& product = game->m_ProductSettings;
    EXPECT_EQ(links->m_UrlData[0].m_URL, COpenURL::StoreURL(COpenURL::_StoreId::Google, product));
    EXPECT_NE(links->m_UrlData[0].m_URL.find("org.example.cards"), std::string::npos);
    EXPECT_NE(links->m_UrlData[1].m_URL.find("card-games-compendium"), std::string::npos);
    EXPECT_NE(links->m_UrlData[1].m_URL.find("123456789"), std::string::npos);
    EXPECT_EQ(links->m_UrlData[2].m_URL, "https://example.org/kept");
    EXPECT_EQ(links->m_UrlData[3].m_URL, links->m_UrlData[0].m_URL);

    const auto& lines = engine::Console::captured();
    auto incomplete = [&] {
        return std::count_if(lines.begin(), lines.end(), [](const std::string& l) {
            return l.find("Incomplete Apple App Store Id") != std::string::npos;
        });
    };
    EXPECT_EQ(incomplete(), 0);
    game->m_ProductSettings.m_AppleAppStoreId = "12345678";
    review->BuildAppStoreURL();
    EXPECT_EQ(incomplete(), 1);
}

}  // namespace
