// The Memory, Pairs, High-Low and Spider screens of the boot scene, opened from the title with taps
// and played headless.
#include "cards/card.h"
#include "cards/card_grid.h"
#include "cards/high_low.h"
#include "cards/memory.h"
#include "cards/pairs.h"
#include "cards/spider.h"
#include "core/root_fixture.h"
#include "support/help_seen.h"
#include "engine/image.h"
#include "engine/input.h"
#include "engine/render/backend.h"
#include "engine/render/texture.h"
#include "engine/message.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

engine::Json readJson(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return engine::Json::parse(text.str());
}

class BootTablesTest : public RootTest {
protected:
    void SetUp() override {
        RootTest::SetUp();
        engine::Screen::setSize(1080, 1920);
        markHelpPagesSeen(*prefs);
        engine::Json scene = readJson(std::string(CARDGAMES_TEST_FIXTURES) + "/../../assets/scenes/boot.json");
        runtime->loadSceneFromJson(scene, "boot.json", "boot");
        frames(40);
        deck = runtime->find("CardManager")->getComponent<CDeckOfCards>();
        manager = runtime->find("CardManager")->getComponent<CCardManager>();
        grid = runtime->find("CardManager")->getComponent<CDynamicGrid>();
        ASSERT_TRUE(deck && manager && grid);
    }

    void tapWorld(engine::Vec3 p) {
        engine::Camera* view = runtime->find("Game/Camera")->getComponent<engine::Camera>();
        const engine::Vec3 s = view->worldToScreenPoint(p);
        const engine::Vec2 screen{s.x, s.y};
        engine::Input::current().fingerDown(0, screen);
        frame();
        engine::Input::current().fingerUp(0, screen);
        frame();
        frames(17);  // a button takes no second click within 0.25 s
    }
    void tapObject(const std::string& path) {
        engine::SceneObject* o = runtime->find(path);
        ASSERT_TRUE(o) << path;
        tapWorld(o->transform().position());
    }
    bool active(const std::string& path) const {
        engine::SceneObject* o = runtime->find(path);
        return o && o->activeInHierarchy();
    }
    // Out to the title through the pause dialog's home action, as a player would.
    void home() {
        runtime->find("Shell/PauseDialog")->setActive(true);
        frames(30);
        tapObject("Shell/PauseDialog/HomeButton");
        frames(90);
    }
    bool errorLogged() const {
        for (const auto& line : engine::Console::captured())
            if (line.find("rror") != std::string::npos || line.find("xception") != std::string::npos) return true;
        return false;
    }

    // Saved only when TABLE_SCREENSHOTS names a folder.
    engine::Image screenshot(const std::string& name) {
        frames(2);
        auto backend = engine::RenderBackend::createHeadless(1080, 1920);
        EXPECT_TRUE(backend);
        if (!backend) return {};
        engine::RenderSystem system(backend.get());
        system.render(*runtime);
        engine::Image image = backend->readPixels();
        if (const char* dir = std::getenv("TABLE_SCREENSHOTS")) image.savePng(std::string(dir) + "/" + name + ".png");
        return image;
    }
    void TearDown() override {
        RootTest::TearDown();
        engine::TextureCache::shared().clear();
    }

    CDeckOfCards* deck = nullptr;
    CCardManager* manager = nullptr;
    CDynamicGrid* grid = nullptr;
};

}  // namespace

TEST_F(BootTablesTest, MemoryFromTheTitle) {
    tapObject("Title/MemoryButton");
    frames(40);
    ASSERT_TRUE(active("Shell/Memory"));
    EXPECT_FALSE(active("Title"));
    EXPECT_EQ(manager->m_GameType, CCardManager::_GameType::Memory);
    EXPECT_EQ(grid->m_Cards.size(), 16u);
    tapObject("Shell/Memory/FlipButton");
    EXPECT_FALSE(active("Shell/Memory/FlipButton"));
    frames(80);
    CMemory* memory = runtime->find("Shell/Memory")->getComponent<CMemory>();
    ASSERT_TRUE(memory->m_GameStarted);
    CCard* target = memory->m_ChosenCardData.m_Card.get();
    ASSERT_NE(target, nullptr);
    tapWorld(target->transform().position());
    EXPECT_EQ(memory->m_Moves, 1);
    frames(130);
    EXPECT_NE(memory->m_ChosenCardData.m_Card.get(), target);
    home();
    EXPECT_TRUE(active("Title"));
    EXPECT_FALSE(active("Shell/Memory"));
    EXPECT_FALSE(errorLogged());
}

TEST_F(BootTablesTest, EveryNewTitleButtonOpensItsTableAndReturns) {
    struct Case { const char* button; const char* screen; CCardManager::_GameType type; std::size_t cards; };
    const Case cases[] = {
        {"Title/MemoryButton", "Shell/Memory", CCardManager::_GameType::Memory, 16},
        {"Title/PairsButton", "Shell/Pairs", CCardManager::_GameType::Pairs, 12},
        {"Title/HighLowButton", "Shell/HighLow", CCardManager::_GameType::HighLow, 5},
        {"Title/SpiderButton", "Shell/Spider", CCardManager::_GameType::SpiderSolitaire, 0},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(active("Title")) << c.button;
        tapObject(c.button);
        frames(40);
        EXPECT_TRUE(active(c.screen)) << c.button;
        EXPECT_EQ(manager->m_GameType, c.type) << c.button;
        if (c.cards) {
            EXPECT_EQ(grid->m_Cards.size(), c.cards) << c.button;
        }
        home();
        EXPECT_FALSE(active(c.screen)) << c.button;
    }
    EXPECT_FALSE(errorLogged());
}

TEST_F(BootTablesTest, HighLowArrowsAreTappable) {
    tapObject("Title/HighLowButton");
    frames(60);
    CHighLow* table = runtime->find("Shell/HighLow")->getComponent<CHighLow>();
    ASSERT_EQ(table->m_CurrentNeededCardId, 2);
    const int previous = deck->m_Deck[0].m_Value;
    const int next = deck->m_Deck[1].m_Value;
    tapObject(next >= previous ? "Shell/HighLow/Arrow1/Up" : "Shell/HighLow/Arrow1/Down");
    frames(70);
    EXPECT_EQ(table->m_CurrentNeededCardId, 3);
    EXPECT_TRUE(active("Shell/HighLow/Arrow2/Up"));
}

TEST_F(BootTablesTest, ScreensOnHeadlessScreenshots) {
    EXPECT_EQ(screenshot("boot_title").width, 1080);
    tapObject("Title/PairsButton");
    frames(40);
    screenshot("boot_pairs_fresh");
    CCard* first = grid->m_Cards[0].m_Card.get();
    CCard* partner = nullptr;
    for (std::size_t k = 1; k < grid->m_Cards.size(); ++k)
        if (grid->m_Cards[k].m_Value == grid->m_Cards[0].m_Value) partner = grid->m_Cards[k].m_Card.get();
    ASSERT_NE(partner, nullptr);
    tapWorld(first->transform().position());
    frames(20);
    tapWorld(partner->transform().position());
    frames(90);
    EXPECT_EQ(runtime->find("Shell/Pairs")->getComponent<CPairs>()->m_CompletedPairCount, 1);
    screenshot("boot_pairs_playing");
    home();
    tapObject("Title/MemoryButton");
    frames(40);
    screenshot("boot_memory_fresh");
    tapObject("Shell/Memory/FlipButton");
    frames(80);
    screenshot("boot_memory_playing");
    home();
    tapObject("Title/HighLowButton");
    frames(60);
    screenshot("boot_highlow_fresh");
    home();
    tapObject("Title/SpiderButton");
    frames(40);
    screenshot("boot_spider");
}
