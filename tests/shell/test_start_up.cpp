// The start-up as the scenes wire it: the first scene's splash loads the main scene next to it,
// what lives for the whole run is kept across loads, the anchors are refreshed, and a sprite gets
// its image wherever it stands in the scene.
#include "support/boot_scene.h"

#include "graphics/sprite.h"
#include "modifiers/anchoring.h"
#include "widgets/screen_utilities.h"

#include <fstream>
#include <sstream>

namespace {

engine::Json mainScene() {
    std::ifstream in(std::string(CARDGAMES_TEST_FIXTURES) + "/../../assets/scenes/boot.json");
    std::stringstream text;
    text << in.rdbuf();
    return engine::Json::parse(text.str());
}

class StartUpTest : public BootSceneTest {
protected:
    StartUpTest() : BootSceneTest({.bootInSetUp = false}) {}

    void play(const engine::Json& scene) {
        runtime->loadSceneFromJson(scene, "boot.json", "boot");
        frames(40);
        camera2d = runtime->find("Game/Camera")->getComponent<engine::Camera>();
    }
};

TEST_F(StartUpTest, TheSplashLoadsTheMainSceneAndTheTitleTakesTaps) {
    runtime->loadScene("start");
    EXPECT_EQ(runtime->find("Title"), nullptr) << "the main scene comes with the first physics step";
    frames(40);
    ASSERT_TRUE(runtime->find("Title"));
    EXPECT_TRUE(active("Title"));
    EXPECT_TRUE(active("Splash"));
    EXPECT_EQ(runtime->scenes().size(), 2u) << "loaded next to the first scene";
    camera2d = runtime->find("Game/Camera")->getComponent<engine::Camera>();
    tap("Title/KlondikeButton");
    EXPECT_TRUE(active("Shell/Klondike"));
}

TEST_F(StartUpTest, WhatLivesForTheWholeRunIsKeptAcrossLoads) {
    play(mainScene());
    for (const char* kept : {"Game", "Controller", "Lists", "Managers"})
        EXPECT_TRUE(runtime->find(kept)->keepAcrossLoads()) << kept;
    for (const char* screen : {"Title", "Shell", "CardManager", "Backgrounds"})
        EXPECT_FALSE(runtime->find(screen)->keepAcrossLoads()) << screen;
}

TEST_F(StartUpTest, TheAnchorManagerKnowsEveryAnchorOfTheScene) {
    play(mainScene());
    auto* manager = runtime->find("Managers/Anchors")->getComponent<CAnchorManager>();
    ASSERT_TRUE(manager);
    std::size_t anchors = 0;
    runtime->forEachObject([&](engine::SceneObject& o) {
        if (o.getComponent<CAnchorPosition>()) ++anchors;
    });
    EXPECT_GT(anchors, 0u);
    EXPECT_EQ(manager->m_AnchorComps.size(), anchors);
    for (const auto& anchor : manager->m_AnchorComps) EXPECT_TRUE(anchor.get());
}

// A card placed as the scene's first object, before the root and the managers, in front of the
// title's left edge: it is drawn with its own picture, as the same card placed last is.
TEST_F(StartUpTest, ASpriteBeforeTheManagersGetsItsImage) {
    const engine::Vec3 where{-400, -600, -60};
    const engine::Json card = engine::Json::parse(R"({"name": "Early", "position": [-400, -600, -60], "components": [
        {"type": "CSprite", "m_Scale": 1.0, "m_IgnoreZOrder": true, "m_Misc": {"m_Filename": "cards/hearts_13.png"}}]})");
    for (bool first : {true, false}) {
        SCOPED_TRACE(first ? "placed first" : "placed last");
        runtime = std::make_unique<engine::Runtime>();
        engine::Json scene = mainScene();
        auto& objects = scene["objects"];
        objects.insert(first ? objects.begin() : objects.end(), card);
        play(scene);
        CSprite* sprite = runtime->find("Early")->getComponent<CSprite>();
        ASSERT_TRUE(sprite && sprite->m_Components.m_Renderer);
        EXPECT_TRUE(sprite->m_InternalQuadData.m_AtlasData) << "the atlas image";
        EXPECT_TRUE(sprite->m_Components.m_Renderer->material) << "the atlas sheet";
        // Near the card's corner, outside any small stand-in square: the red of the King of hearts'
        // picture, which only the card's own image has.
        const engine::Image image = screenshot();
        const auto px = pixelAt(image, {where.x - 70, where.y + 100, where.z});
        EXPECT_GT(px[0], 200);
        EXPECT_LT(px[1], 100);
        EXPECT_LT(px[2], 100);
    }
}

}  // namespace
