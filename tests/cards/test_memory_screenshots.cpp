// The Memory, Pairs and High-Low tables on headless screenshots of the generated card art: a fresh
// deal and a game in progress each (set TABLE_SCREENSHOTS to a folder to keep the pictures).
#include "test_memory_tables.h"

#include "engine/image.h"
#include "engine/render/backend.h"
#include "engine/render/texture.h"
#include "graphics/asset_bundle_manager.h"
#include "graphics/atlas_manager.h"

#include <cstdlib>
#include <tuple>

namespace {

class TableScreenTest : public TablesTest {
protected:
    static constexpr int kWidth = 270;  // a quarter of the 1080 x 1920 design
    static constexpr int kHeight = 480;

    void makeScreen() {
        makeTables();
        engine::Screen::setSize(kWidth, kHeight);
        game->m_UIData.m_DesignedScreenWidth = 1080;
        game->m_UIData.m_DesignedScreenHeight = 1920;
        camera->transform().setLocalPosition({0, 0, -10});
        engine::SceneObject* atlasObject = runtime->createObject("Atlas");
        auto* atlas = atlasObject->addComponent<Pellux::CAtlasManager>();
        atlas->AddSheetData("atlases/cards.xml", "");
        atlas->m_AssetBundleManager = atlasObject->addComponent<CAssetBundleManager>();
        atlas->LoadTexturesFromAssetBundleManager("");
        frames(3);
    }
    void TearDown() override {
        TablesTest::TearDown();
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
        if (const char* dir = std::getenv("TABLE_SCREENSHOTS")) image.savePng(std::string(dir) + "/" + name + ".png");
        return image;
    }
    // The colour at the screen pixel of a world point.
    static std::tuple<int, int, int> pixelAt(const engine::Image& image, engine::Vec3 world) {
        const int x = static_cast<int>((540.0f + world.x) / 4.0f);
        const int y = static_cast<int>((960.0f - world.y) / 4.0f);
        const std::size_t at =
            (static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) + static_cast<std::size_t>(x)) * 4;
        return {image.rgba[at], image.rgba[at + 1], image.rgba[at + 2]};
    }
    static engine::Vec3 centreOf(const CDeckOfCards::CCardData& record) {
        engine::Vec3 p = record.m_Card->transform().position();
        return {p.x, p.y + 30, p.z};  // above the middle pip of a face
    }
};

}  // namespace

TEST_F(TableScreenTest, MemoryFreshDealAndGameInProgress) {
    makeScreen();
    open("MemoryScreen", "Memory", 4);
    const engine::Image fresh = screenshot("memory_fresh");
    const auto first = grid->m_Cards.front();
    const auto faceColour = pixelAt(fresh, centreOf(first));
    engine::sendMessage(*runtime->find("MemoryScreen"), "Flip");
    seconds(1.2f);
    const engine::Image playing = screenshot("memory_playing");
    EXPECT_NE(pixelAt(playing, centreOf(first)), faceColour) << "the grid turned face down";
    // Every face-down card shows the same back.
    EXPECT_EQ(pixelAt(playing, centreOf(grid->m_Cards[1])), pixelAt(playing, centreOf(grid->m_Cards[5])));
}

TEST_F(TableScreenTest, PairsFreshDealAndAMatchFound) {
    makeScreen();
    open("PairsScreen", "Pairs", 6);
    const engine::Image fresh = screenshot("pairs_fresh");
    const auto first = grid->m_Cards.front();
    const auto backColour = pixelAt(fresh, centreOf(first));
    CCard* partner = nullptr;
    for (std::size_t k = 1; k < grid->m_Cards.size(); ++k)
        if (grid->m_Cards[k].m_Value == first.m_Value) partner = grid->m_Cards[k].m_Card.get();
    ASSERT_NE(partner, nullptr);
    pressCard(first.m_Card.get());
    fingerUp();
    seconds(0.5f);
    pressCard(partner);
    fingerUp();
    seconds(1.5f);
    ASSERT_EQ(pairsTable->m_CompletedPairCount, 1);
    const engine::Image playing = screenshot("pairs_playing");
    EXPECT_NE(pixelAt(playing, centreOf(first)), backColour) << "the matched pair stays face up";
}

TEST_F(TableScreenTest, HighLowFreshDealAndAGuessMade) {
    makeScreen();
    open("HighLowScreen", "HighLow", 5);
    const engine::Image fresh = screenshot("highlow_fresh");
    const auto second = grid->m_Cards[1];
    const auto backColour = pixelAt(fresh, centreOf(second));
    EXPECT_NE(pixelAt(fresh, centreOf(grid->m_Cards[0])), backColour) << "the first card is face up";
    engine::sendMessage(highLow->m_ArrowComps[1]->object(), "UpArrowClicked");
    seconds(1.2f);
    const engine::Image playing = screenshot("highlow_playing");
    EXPECT_NE(pixelAt(playing, centreOf(second)), backColour) << "the guessed card turned up";
}
