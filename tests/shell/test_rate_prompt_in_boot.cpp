// The rate-the-app prompt in the boot scene: it rides on the title's appearances (start-up and every
// return from a table), stays hidden on ten and comes up on the eleventh, holds the title's buttons
// off while it is up, and after the player rated it never comes back. Links are recorded, never
// opened.
#include "support/boot_scene.h"

#include "core/click_lists.h"
#include "engine/image.h"
#include "engine/links.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 270;  // a quarter of the 1080 x 1920 design
constexpr int kHeight = 480;
const char* const kKey = "ratePromptCount";
const char* const kPrompt = "Title/RatePrompt";

class RatePromptInBootTest : public BootSceneTest {
protected:
    RatePromptInBootTest() : BootSceneTest({.width = kWidth, .height = kHeight, .bootInSetUp = false}) {}
    void SetUp() override {
        BootSceneTest::SetUp();
        engine::setLinkOpenerForTests([this](std::string_view url) {
            links.emplace_back(url);
            return true;
        });
    }
    void TearDown() override {
        engine::setLinkOpenerForTests({});
        BootSceneTest::TearDown();
    }
    bool promptShown() { return active(kPrompt); }
    std::string counter() { return prefs->getString(kKey, "(none)"); }
    // A table opened from the title and left by its pause dialog: one more title appearance.
    void roundTripThroughKlondike() {
        tap("Title/KlondikeButton");
        ASSERT_TRUE(active("Shell/Klondike"));
        goHomeFromTable();
    }
    void goHomeFromTable() {
        tap("Shell/HUD/PauseButton");
        tap("Shell/PauseDialog/HomeButton");
        frames(60);
        ASSERT_TRUE(active("Title"));
    }
    // Brightness of the screen at a world point, away from every title button: the prompt's white
    // panel when it is drawn, the dark title background otherwise.
    int brightnessAt(const engine::Vec3& world) {
        const engine::Image image = screenshot();
        if (image.empty()) return -1;
        const auto [r, g, b] = pixelAt(image, world);
        return std::min({r, g, b});
    }

    std::vector<std::string> links;
};

// Left of the buttons, inside the prompt's panel; only the title's background is there otherwise.
const engine::Vec3 kPanelSide{-400, 0, 0};

TEST_F(RatePromptInBootTest, HiddenOnTenTitlesShownOnTheEleventhWithTheTitleButtonsHeldOff) {
    boot();
    EXPECT_FALSE(promptShown());
    EXPECT_EQ(counter(), "1") << "start-up is the first appearance";
    EXPECT_LT(brightnessAt(kPanelSide), 150) << "a hidden prompt draws nothing";

    // Where the Rate button would be, the hidden prompt takes nothing: the tap reaches the Clock
    // button beneath it.
    tapAt(positionOf("Title/RatePrompt/RateButton"));
    EXPECT_TRUE(links.empty());
    EXPECT_EQ(counter(), "1");
    ASSERT_TRUE(active("Shell/Clock")) << "the title's buttons take taps while the prompt is hidden";
    goHomeFromTable();
    EXPECT_FALSE(promptShown());
    EXPECT_EQ(counter(), "2");

    for (int appearance = 3; appearance <= 10; ++appearance) {
        roundTripThroughKlondike();
        EXPECT_FALSE(promptShown()) << "appearance " << appearance;
        EXPECT_EQ(counter(), std::to_string(appearance));
    }

    roundTripThroughKlondike();
    ASSERT_TRUE(promptShown()) << "the eleventh appearance lets the prompt through";
    EXPECT_EQ(counter(), "0");
    EXPECT_GT(brightnessAt(kPanelSide), 200) << "the white panel is drawn";

    frames(30);  // past the title's own delayed turn-on of its list
    EXPECT_FALSE(runtime->find("Lists/Title")->getComponent<CGenericClickList>()->m_Enable);
    tapAt(positionOf("Title/KlondikeButton"));
    tapAt(positionOf("Title/SettingsButton"));
    EXPECT_FALSE(active("Shell/Klondike")) << "title buttons are held off under the prompt";
    EXPECT_FALSE(active("TitleSettings"));
    EXPECT_TRUE(promptShown());

    tap("Title/RatePrompt/LaterButton");
    EXPECT_FALSE(runtime->find(kPrompt)->activeSelf()) << "Later fades the prompt away";
    EXPECT_TRUE(links.empty());
    EXPECT_EQ(counter(), "0") << "Later is no rating: counting goes on";
    tap("Title/KlondikeButton");
    EXPECT_TRUE(active("Shell/Klondike")) << "the title's buttons are back";
}

TEST_F(RatePromptInBootTest, RatingOpensTheStorePageAndThePromptNeverReturns) {
    prefs->setString(kKey, "10");  // ten hidden appearances behind us
    boot();
    ASSERT_TRUE(promptShown());

    tap("Title/RatePrompt/RateButton");
    EXPECT_EQ(counter(), "-1");
    EXPECT_EQ(links,
              std::vector<std::string>{"https://play.google.com/store/apps/details?id=org.cardtable.solitairecollection"})
        << "this build's store page, from the product settings";
    EXPECT_FALSE(logged("Incomplete Apple")) << "the product settings carry a complete Apple store id";
    EXPECT_FALSE(runtime->find(kPrompt)->activeSelf()) << "rating closes the prompt";
    tap("Title/KlondikeButton");
    EXPECT_TRUE(active("Shell/Klondike")) << "the title's buttons are back";
    goHomeFromTable();

    // More appearances than a whole cycle: the counter waits at -2 and -1 and the prompt stays away.
    engine::SceneObject* title = runtime->find("Title");
    for (int appearance = 0; appearance < 24; ++appearance) {
        EXPECT_FALSE(promptShown()) << "appearance " << appearance;
        EXPECT_EQ(counter(), appearance % 2 == 0 ? "-2" : "-1") << "appearance " << appearance;
        title->setActive(false);
        frame();
        title->setActive(true);
        frame();
    }
    EXPECT_EQ(links.size(), 1u);
}

}  // namespace
