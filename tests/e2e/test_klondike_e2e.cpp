// The main road end to end: the title, a Klondike game played by taps, pause and resume, and the
// way home. Once through the executable with a scripted input file, once in process with the
// headless stepper where the deal can be read and the taps aimed at it.
#include "run_game.h"
#include "support/boot_scene.h"
#include "support/help_seen.h"

#include "cards/card.h"
#include "cards/klondike.h"
#include "engine/image.h"
#include "engine/input.h"
#include "engine/render/backend.h"
#include "engine/render_system.h"

#include <SDL.h>
#include "graphics/bitmap_font.h"
#include "shell/game_manager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

int countLines(const std::string& text, const std::string& needle) {
    int n = 0;
    for (std::size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) ++n;
    return n;
}

// Screen pixels of the 1080 x 1920 run (origin bottom left): the title's Klondike button, the stock,
// the pause button, and the pause dialog's resume and home buttons.
const char* kScript =
    "1.0 tap 540 1120\n"  // Klondike
    "2.0 tap 90 1600\n"   // the stock, nine times: eight draws of three, then the recycle
    "2.4 tap 90 1600\n"
    "2.8 tap 90 1600\n"
    "3.2 tap 90 1600\n"
    "3.6 tap 90 1600\n"
    "4.0 tap 90 1600\n"
    "4.4 tap 90 1600\n"
    "4.8 tap 90 1600\n"
    "5.2 tap 90 1600\n"
    "6.0 tap 990 1828\n"  // pause
    "7.0 tap 540 990\n"   // resume
    "8.0 tap 990 1828\n"  // pause
    "9.0 tap 540 790\n";  // home

TEST(KlondikeExecutable, TitleToATableAndBackByScriptedTaps) {
    const fs::path dir = fs::temp_directory_path() / ("cardgames-klondike-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ofstream(dir / "input.txt") << kScript;
    markHelpPagesSeen(dir / "data");
    const fs::path shot = dir / "home.png";
    RunResult r = runGame({"--headless", "--seconds", "11", "--size", "1080x1920", "--seed", "7", "--data-dir",
                           (dir / "data").string(), "--input", (dir / "input.txt").string(), "--screenshot",
                           shot.string() + "@10.5", "--dump-prefs"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // Opening the table deals: the deck record, then the first board record.
    EXPECT_GE(countLines(r.out, "Data: 00000,00000,C0"), 1) << r.out.substr(0, 2000);
    EXPECT_EQ(countLines(r.out, "[ Move Cards From Dealt To Dealer Stack ]"), 1) << "the ninth stock tap recycles";
    EXPECT_EQ(countLines(r.out, "<color=red>"), 0) << "no errors on the way";
    EXPECT_NE(r.out.find("solitaireColumns=7"), std::string::npos) << "the column slider stored its value";
    // Back on the title: the green button the player tapped first is drawn there (the pixel sits
    // left of the caption).
    auto img = engine::Image::load(shot.string());
    ASSERT_TRUE(img);
    const auto* px = &img->rgba[static_cast<std::size_t>(((1920 - 700) * img->width + 410) * 4)];
    EXPECT_GT(px[1], 150) << "green channel of the Klondike button";
    EXPECT_LT(px[0], 150);
    fs::remove_all(dir);
}

// ---- in process --------------------------------------------------------------------------------

class KlondikeRoadTest : public BootSceneTest {
protected:
    KlondikeRoadTest() : BootSceneTest({.seed = 20261227, .tap = kQuickTapBriefSettle}) {}
    void SetUp() override {
        BootSceneTest::SetUp();
        klondike = runtime->find("Shell/Klondike")->getComponent<CSolitaire>();
    }
    // Renderers the camera drew in a frame rendered now.
    std::size_t drawn() {
        render->render(*runtime);
        return render->drawnCount();
    }

    CSolitaire* klondike = nullptr;
};

TEST_F(KlondikeRoadTest, OpenDrawPlayAnAcePauseResumeAndGoHome) {
    prefs->setString("cardsToDeal", "0");  // one card a draw: every stock card comes up in turn
    EXPECT_TRUE(active("Title"));
    EXPECT_FALSE(active("Shell"));
    const std::size_t titleDraws = drawn();

    tap("Title/KlondikeButton");
    ASSERT_TRUE(active("Shell/Klondike"));
    EXPECT_FALSE(active("Title"));
    EXPECT_EQ(klondike->m_TimeValueLabel->DefaultText().substr(0, 3), "0m ");
    EXPECT_GT(drawn(), titleDraws + 28) << "the dealt cards are drawn";

    // A stock tap draws one card onto the waste.
    tap("Shell/Klondike/Stock");
    EXPECT_EQ(klondike->m_Dealt.m_Cards.size(), 1u);
    EXPECT_TRUE(klondike->m_DealtCardsUI[0]->object().activeInHierarchy());

    // Play the first Ace that comes to hand: a column's top card, else the waste after more draws.
    int aceColumn = -1;
    for (int i = 0; i < klondike->ColumnCount(); ++i)
        if (klondike->m_Columns[i].m_Cards.back().m_Value == 1) aceColumn = i;
    if (aceColumn >= 0) {
        tap("Shell/Klondike/Column" + std::to_string(aceColumn), -20);
    } else {
        while (!klondike->m_Dealers.m_Cards.empty() && klondike->m_Dealt.m_Cards.back().m_Value != 1)
            tap("Shell/Klondike/Stock");
        ASSERT_EQ(klondike->m_Dealt.m_Cards.back().m_Value, 1) << "this seed deals an Ace within reach";
        tap("Shell/Klondike/WasteHit");
    }
    EXPECT_TRUE(logged("[ We Have An 'Ace' So Move To The Top ]"));
    ASSERT_EQ(klondike->m_Stacks[0].m_Cards.size(), 1u);
    EXPECT_EQ(klondike->m_Score, 1);
    EXPECT_EQ(klondike->m_ScoreValueLabel->DefaultText(), "00001");
    EXPECT_EQ(klondike->m_MovesValueLabel->DefaultText(), "00001");
    EXPECT_TRUE(klondike->m_Stacks[0].m_Cards.back().m_Card->object().activeInHierarchy()) << "laid on the foundation";

    // Pause: the clock stands and the dialog is drawn over the table.
    const std::size_t tableDraws = drawn();
    tap("Shell/HUD/PauseButton");
    ASSERT_TRUE(active("Shell/PauseDialog"));
    EXPECT_GT(drawn(), tableDraws);
    const float stood = klondike->m_GameTime;
    frames(128);
    EXPECT_FLOAT_EQ(klondike->m_GameTime, stood);
    tap("Shell/Klondike/Stock");
    EXPECT_EQ(klondike->m_Moves, 1) << "the table takes no taps while paused";

    tap("Shell/PauseDialog/ResumeButton");
    frames(20);
    EXPECT_FALSE(active("Shell/PauseDialog"));
    frames(64);
    EXPECT_GT(klondike->m_GameTime, stood + 0.9f) << "the clock runs again";

    // Home through the pause dialog.
    tap("Shell/HUD/PauseButton");
    tap("Shell/PauseDialog/HomeButton");
    frames(30);
    EXPECT_TRUE(active("Title"));
    EXPECT_FALSE(active("Shell"));
    EXPECT_EQ(CGameManager::Instance()->m_State, CGameManager::_State::Title);
}

// The back key pauses the game; Resume carries on with it, and a second press leaves.
TEST_F(KlondikeRoadTest, TheBackKeyPausesTheGameAndASecondPressLeaves) {
    tap("Title/KlondikeButton");
    ASSERT_TRUE(active("Shell/Klondike"));
    pressBack();
    frames(30);
    EXPECT_TRUE(active("Shell/PauseDialog"));
    EXPECT_TRUE(active("Shell/Klondike")) << "the game is kept";
    EXPECT_FALSE(active("Title"));
    tap("Shell/PauseDialog/ResumeButton");
    frames(30);
    EXPECT_FALSE(active("Shell/PauseDialog"));
    EXPECT_TRUE(active("Shell/Klondike"));

    pressBack();
    frames(30);
    ASSERT_TRUE(active("Shell/PauseDialog"));
    pressBack();
    frames(30);
    EXPECT_TRUE(active("Title"));
    EXPECT_FALSE(active("Shell"));
    EXPECT_FALSE(runtime->quitRequested()) << "the back key in a game goes home, it does not quit";
}

}  // namespace

// ---- screens ------------------------------------------------------------------------------------

namespace {

class KlondikeScreensTest : public KlondikeRoadTest {
protected:
    void SetUp() override {
        SDL_setenv("SDL_VIDEODRIVER", "dummy", 1);
        backend = engine::RenderBackend::createHeadless(1080, 1920);
        ASSERT_TRUE(backend);
        KlondikeRoadTest::SetUp();
        shots = std::make_unique<engine::RenderSystem>(backend.get());
        shots->makeCurrent();
        runtime->onRender = [this] { shots->render(*runtime); };
        const char* keep = std::getenv("KLONDIKE_SHOTS");
        folder = keep ? fs::path(keep) : fs::temp_directory_path() / ("cardgames-shots-" + std::to_string(::getpid()));
        fs::create_directories(folder);
    }
    void TearDown() override {
        runtime->onRender = nullptr;
        render->makeCurrent();
        shots.reset();
        if (!std::getenv("KLONDIKE_SHOTS")) fs::remove_all(folder);
        KlondikeRoadTest::TearDown();
        backend.reset();
    }
    // Saves the last frame and answers its pixels.
    engine::Image shot(const std::string& name) {
        frame();
        const std::string file = (folder / (name + ".png")).string();
        EXPECT_TRUE(backend->saveScreenshot(file));
        auto img = engine::Image::load(file);
        return img ? *img : engine::Image{};
    }
    // The pixel under a world point (the camera shows 1080 x 1920 units on 1080 x 1920 pixels).
    static std::array<int, 3> at(const engine::Image& img, float x, float y) {
        return pixel(img, static_cast<int>(x + 540), static_cast<int>(960 - y));
    }

    std::unique_ptr<engine::RenderBackend> backend;
    std::unique_ptr<engine::RenderSystem> shots;
    fs::path folder;
};

TEST_F(KlondikeScreensTest, TitleDealsAndTheCompletionDialog) {
    engine::Image title = shot("title");
    ASSERT_EQ(title.width, 1080);
    EXPECT_GT(at(title, 0, 160)[1], 150) << "the green Klondike button";

    tap("Title/KlondikeButton");
    frames(30);
    engine::Image deal7 = shot("deal7");
    const engine::Vec3 top = klondike->m_Columns[0].m_Cards.back().m_Card->transform().position();
    const auto face = at(deal7, top.x + 30, top.y);
    EXPECT_GT(face[0] + face[1] + face[2], 600) << "a face-up card is white";

    const engine::Vec3 track = positionOf("Shell/Klondike/ColumnSlider/Track");
    tapAt({track.x + 270, track.y, 0});
    frames(30);
    ASSERT_EQ(klondike->ColumnCount(), 9);
    engine::Image deal9 = shot("deal9");
    const engine::Vec3 last = klondike->m_Columns[8].m_Cards.back().m_Card->transform().position();
    EXPECT_LT(last.x + 55, 540) << "the ninth column fits the screen";
    const auto lastFace = at(deal9, last.x, last.y);
    EXPECT_GT(lastFace[0] + lastFace[1] + lastFace[2], 300);

    // One move left: everything on the foundations but the King of spades.
    klondike::Board board = klondike->Board();
    for (auto& pile : board.foundations) pile.clear();
    for (auto& column : board.columns) column.clear();
    board.stock.clear();
    board.waste.clear();
    board.wasteShown = 0;
    CDeckOfCards* deck = runtime->find("CardManager")->getComponent<CDeckOfCards>();
    deck->HideAllCards();
    for (int suit = 0; suit < 4; ++suit)
        for (int value = 1; value <= 13; ++value) {
            const auto s = static_cast<CDeckOfCards::_Symbol>(suit);
            const klondike::Card card{value, s, deck->GetCardArrayId(deck->GetCard(value, s)), true};
            if (suit == 3 && value == 13) board.columns[0].push_back(card);
            else board.foundations[suit].push_back(card);
        }
    klondike->SetBoard(board);
    frame();
    tap("Shell/Klondike/Column0", -20);
    frames(40);
    ASSERT_TRUE(active("Shell/WonDialog"));
    engine::Image won = shot("won");
    const auto panel = at(won, -300, -300);
    EXPECT_GT(panel[0] + panel[1] + panel[2], 500) << "the dialog panel is light";
}

}  // namespace
