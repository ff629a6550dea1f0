// The settings screens of the boot scene, driven through their click areas: the title's gear opens
// its settings dialog, whose sound switch, card backs and background previews change the stored
// choices and what is drawn; the in-game dialog does the same over a table; every fifth redeal
// asks for an advert. Then two runs of the executable with one data folder: the choices come back.
#include "support/boot_scene.h"
#include "support/help_seen.h"
#include "support/run_game.h"

#include "cards/card.h"
#include "cards/deck.h"
#include "engine/components.h"
#include "engine/image.h"
#include "engine/message.h"
#include "graphics/sprite.h"
#include "ads/gdpr_consent.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <string>
#include <tuple>

namespace fs = std::filesystem;

namespace {

constexpr int kWidth = 270;  // a quarter of the 1080 x 1920 design
constexpr int kHeight = 480;

class SettingsInBootTest : public BootSceneTest {
protected:
    SettingsInBootTest() : BootSceneTest({.width = kWidth, .height = kHeight}) {}
    std::string shownBackgrounds() {
        std::string s;
        for (const char* name : {"Default", "Light", "Dark", "Metaballs", "Space"})
            s += active(std::string("Backgrounds/") + name) ? '1' : '0';
        return s;
    }
    // A resting switch's knob is drawn in front of its track (nearer is more negative z).
    bool knobInFront(const std::string& toggle) {
        return runtime->find(toggle + "/Knob")->transform().position().z <
               runtime->find(toggle + "/Track")->transform().position().z;
    }
    // The bottom band below the dialogs' panels, where only the background shows.
    static std::array<int, 3> backgroundPixel(const engine::Image& image) {
        return pixel(image, kWidth / 10, kHeight - 6);
    }
};

TEST_F(SettingsInBootTest, TitleSettingsChangeTheStoredChoicesAndTheScreen) {
    EXPECT_EQ(shownBackgrounds(), "10000") << "a fresh install shows the default background";
    tap("Title/SettingsButton");
    ASSERT_TRUE(active("TitleSettings"));
    EXPECT_TRUE(knobInFront("TitleSettings/Sound/Toggle"));
    runtime->find("Managers/Consent")->getComponent<GDPRConsent>()->m_IsConsentRequried = false;
    frames(2);
    EXPECT_FALSE(active("TitleSettings/ConsentButton")) << "no button while consent is not required";

    const auto before = backgroundPixel(screenshot());
    tap("TitleSettings/Backgrounds/Background4");
    EXPECT_EQ(prefs->getString("backgroundId", ""), "4");
    EXPECT_EQ(shownBackgrounds(), "00001");
    const auto space = backgroundPixel(screenshot());
    EXPECT_NE(before, space) << "the space background replaced the default one on screen";
    EXPECT_GT(std::get<2>(space), std::get<1>(space)) << "space is blue, the default felt green";

    tap("TitleSettings/Backs/Back1");
    EXPECT_EQ(prefs->getString("cardBackId", ""), "1");

    // The sound switch starts on (and stores that), goes off with the speaker icon, and the hub's
    // sound check passes the new state to the audio library.
    EXPECT_EQ(prefs->getString("audioenabled", ""), "1");
    tap("TitleSettings/Sound/Toggle/Track");
    EXPECT_EQ(prefs->getString("audioenabled", ""), "0");
    EXPECT_TRUE(active("TitleSettings/Sound/IconOff"));
    EXPECT_FALSE(active("TitleSettings/Sound/IconOn"));
    EXPECT_GE(loggedCount("Volume: 0"), 1);

    // The consent button follows the consent component on every step.
    runtime->find("Managers/Consent")->getComponent<GDPRConsent>()->m_IsConsentRequried = true;
    frames(2);
    EXPECT_TRUE(active("TitleSettings/ConsentButton"));

    tap("TitleSettings/DoneButton");
    EXPECT_FALSE(runtime->find("TitleSettings")->activeSelf()) << "Done fades the dialog away";
    tap("Title/KlondikeButton");
    EXPECT_TRUE(active("Shell/Klondike")) << "the title's buttons take taps again";
}

TEST_F(SettingsInBootTest, InGameSettingsChangeTheBacksOfTheDealtCards) {
    tap("Title/KlondikeButton");
    ASSERT_TRUE(active("Shell/Klondike"));
    tap("Shell/HUD/SettingsButton");
    ASSERT_TRUE(active("Shell/SettingsDialog"));
    EXPECT_TRUE(active("Shell/SettingsDialog/DrawMode")) << "the draw-three switch belongs to Klondike";
    EXPECT_TRUE(knobInFront("Shell/SettingsDialog/DrawMode/Toggle"));
    EXPECT_TRUE(knobInFront("Shell/SettingsDialog/Sound/Toggle"));

    auto* deck = runtime->find("CardManager")->getComponent<CDeckOfCards>();
    ASSERT_FALSE(deck->m_Cards.empty());
    CSprite* back = deck->m_Cards.front()->m_Back.get();
    ASSERT_TRUE(back);
    EXPECT_EQ(back->m_Misc.m_Filename, "cards/back_blue.png");
    tap("Shell/SettingsDialog/Backs/Back2");
    EXPECT_EQ(prefs->getString("cardBackId", ""), "2");
    for (const auto& card : deck->m_Cards)
        EXPECT_EQ(card->m_Back.get()->m_Misc.m_Filename, "cards/back_magenta.png");
    // The table's own views outside the deck (the stock's top card, the cards in flight) too.
    for (const char* view : {"Shell/Klondike/DealerCard", "Shell/Klondike/Proxy0"})
        EXPECT_EQ(runtime->find(view)->getComponent<CCard>()->m_Back.get()->m_Misc.m_Filename,
                  "cards/back_magenta.png")
            << view;

    tap("Shell/SettingsDialog/Backgrounds/Background2");
    EXPECT_EQ(shownBackgrounds(), "00100");
    tap("Shell/SettingsDialog/Sound/Toggle/Track");
    EXPECT_EQ(prefs->getString("audioenabled", ""), "0");
    tap("Shell/SettingsDialog/DoneButton");
    EXPECT_FALSE(runtime->find("Shell/SettingsDialog")->activeSelf());
}

// The pacing counts the redeals of every table together: three of Klondike and two of Pyramid
// make the fifth.
TEST_F(SettingsInBootTest, EveryFifthRedealOfAnyTableAsksForAnAdvert) {
    const char* line = "[ Show Advert From All The Redeals ]";
    tap("Title/KlondikeButton");
    for (int i = 0; i < 3; ++i) {
        engine::sendMessage(*runtime->find("Shell/Klondike"), "RedealCards");
        frames(30);
    }
    tap("Shell/HUD/PauseButton");
    tap("Shell/PauseDialog/HomeButton");
    frames(60);
    tap("Title/PyramidButton");
    ASSERT_TRUE(active("Shell/Pyramid"));
    engine::sendMessage(*runtime->find("Shell/Pyramid"), "RedealCards");
    frames(30);
    EXPECT_EQ(loggedCount(line), 0) << "four redeals so far";
    engine::sendMessage(*runtime->find("Shell/Pyramid"), "RedealCards");
    frames(5);
    EXPECT_EQ(loggedCount(line), 1);
    for (int i = 0; i < 4; ++i) engine::sendMessage(*runtime->find("Shell/Pyramid"), "RedealCards");
    frames(5);
    EXPECT_EQ(loggedCount(line), 1) << "counting starts again after the advert";
}

// ---- two runs of the executable ------------------------------------------------------------------

// Screen pixels of the 1080 x 1920 run (origin bottom left): the title's gear, the title settings'
// space background, red back and sound switch, its Done button.
const char* kChoose =
    "1.0 tap 960 1820\n"  // gear
    "2.0 tap 860 350\n"   // background 4, space
    "2.6 tap 380 760\n"   // back 1, red
    "3.2 tap 770 1100\n"  // sound off
    "4.0 tap 540 160\n";  // Done

const char* kOpenKlondike = "1.0 tap 540 1120\n";

TEST(SettingsExecutable, ChoicesSurviveARestart) {
    const fs::path dir = fs::temp_directory_path() / ("cardgames-settings-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir / "choose.txt") << kChoose;
    std::ofstream(dir / "open.txt") << kOpenKlondike;
    markHelpPagesSeen(dir / "data");
    const std::string data = (dir / "data").string();

    RunResult first = runGame({"--headless", "--seconds", "5", "--size", "1080x1920", "--data-dir", data, "--input",
                               (dir / "choose.txt").string(), "--dump-prefs"});
    ASSERT_EQ(first.exitCode, 0) << first.err;
    EXPECT_NE(first.out.find("backgroundId=4\n"), std::string::npos) << first.out.substr(0, 3000);
    EXPECT_NE(first.out.find("cardBackId=1\n"), std::string::npos);
    EXPECT_NE(first.out.find("audioenabled=0\n"), std::string::npos);

    const fs::path shot = dir / "klondike.png";
    RunResult second = runGame({"--headless", "--seconds", "3", "--size", "1080x1920", "--data-dir", data, "--input",
                                (dir / "open.txt").string(), "--screenshot", shot.string(), "--dump-prefs"});
    ASSERT_EQ(second.exitCode, 0) << second.err;
    EXPECT_NE(second.out.find("Volume: 0"), std::string::npos) << "the stored sound flag is applied at start-up";
    EXPECT_NE(second.out.find("backgroundId=4\n"), std::string::npos);
    auto img = engine::Image::load(shot.string());
    ASSERT_TRUE(img);
    auto at = [&](int x, int yFromBottom) {
        const auto* p = &img->rgba[static_cast<std::size_t>(((1920 - yFromBottom) * img->width + x) * 4)];
        return std::tuple<int, int, int>{p[0], p[1], p[2]};
    };
    // Below the column slider only the background shows: the space background is dark blue.
    const auto [r, g, b] = at(60, 20);
    EXPECT_LT(r, 60);
    EXPECT_GT(b, g);
    // The stock (a face-down card) wears the red back chosen in the first run.
    const auto [sr, sg, sb] = at(90, 1600);
    EXPECT_GT(sr, 150);
    EXPECT_LT(sb, 120);
    fs::remove_all(dir);
}

}  // namespace
