// The asset preloader: the one-pass start-up machine (file checks in the streaming folder, then the
// font and atlas registries, then the completion messages), its failures, and the bundle branch.
#include "fixtures/fonts/text_fixture.h"

#include "engine/http.h"
#include "engine/log.h"
#include "graphics/asset_bundle_manager.h"
#include "graphics/atlas_manager.h"
#include "graphics/sprite.h"

#include <fstream>

namespace {

class PreloadProbe : public engine::Behaviour {
public:
    int done = 0;
    bool fontsWereLoaded = false;
    static void describe(engine::ClassInfo& info) { info.target("Done", &PreloadProbe::Done); }
    void Done() {
        ++done;
        fontsWereLoaded = CFontManager::Instance() && !CFontManager::Instance()->m_Fonts.empty();
    }
};

}  // namespace

ENGINE_COMPONENT(PreloadProbe, void)

namespace {

constexpr const char* kAtlas = R"(<Settings>
  <sheets count="1">
    <sheet id="0" path="textures/preload_sheet.png">
      <image id="0" size="16,16" trimSize="16,16" trim="0,0,15,15" rotation="0" pos="0,0" name="test/white.png" src="gfx/test/white.png" spare="0" uv="0,0,0.5,0.5"/>
    </sheet>
  </sheets>
</Settings>
)";

engine::Image whiteSheet() {
    engine::Image image;
    image.width = image.height = 32;
    image.rgba.assign(32 * 32 * 4, 255);
    return image;
}

using State = CAssetBundleManager::_State;

class PreloaderTest : public TextTest {
protected:
    void SetUp() override {
        TextTest::SetUp();
        const auto textures = assetRoot / "textures";
        std::ofstream(textures / "preload_atlas.xml") << kAtlas;
        ASSERT_TRUE(whiteSheet().savePng((textures / "preload_sheet.png").string()));
        std::filesystem::create_directories(assetRoot / "streaming" / "music");
        std::ofstream(assetRoot / "streaming" / "intro.txt") << "intro";
        std::ofstream(assetRoot / "streaming" / "music" / "theme.txt") << "theme";
        makeScene();
        makeController();
    }

    // The preloader with the registries it names; nothing stepped yet.
    CAssetBundleManager* makePreloader(bool withFonts = true, bool withAtlas = true) {
        if (withFonts) makeFonts({"textures/fonts/box"}, false);
        if (withAtlas) {
            atlas = runtime->createObject("Atlas")->addComponent<Pellux::CAtlasManager>();
            atlas->AddSheetData("textures/preload_atlas.xml", "");
        }
        engine::SceneObject* obj = runtime->createObject("Preloader");
        obj->setActive(false);
        preloader = obj->addComponent<CAssetBundleManager>();
        probe = obj->addComponent<PreloadProbe>();
        if (withFonts) preloader->m_FontManager = fonts;
        if (withAtlas) {
            preloader->m_AtlasManager = atlas;
            atlas->m_AssetBundleManager = preloader;
        }
        ComponentMessenger::MessageData record;
        record.m_Script = probe;
        record.m_Methods = {"Done"};
        record.m_Method = "Done";
        preloader->m_OnPreAssetsLoadedMessages.push_back(record);
        preloader->m_OnAssetBundlesLoadedMessages.push_back(record);
        return preloader;
    }
    void start() { preloader->object().setActive(true); }

    CAssetBundleManager::CAsset entry(const std::string& resource) {
        CAssetBundleManager::CAsset asset;
        asset.m_Name = resource;
        asset.m_Resource = resource;
        asset.m_Texture = engine::TextureCache::shared().load("textures/fonts/box");
        return asset;
    }

    bool fontsLoaded() const { return fonts && !fonts->m_Fonts.empty(); }
    bool atlasLoaded() const { return atlas && atlas->Get("test/white.png") != nullptr; }

    Pellux::CAtlasManager* atlas = nullptr;
    CAssetBundleManager* preloader = nullptr;
    PreloadProbe* probe = nullptr;
};

TEST_F(PreloaderTest, WithoutFilesTheRegistriesLoadInTheThirdStep) {
    makePreloader();
    start();
    const State expected[] = {State::LoadAssetsFromStreamingFolder, State::WaitForPreLoadAssets, State::Disabled};
    for (int step = 0; step < 3; ++step) {
        EXPECT_FALSE(fontsLoaded()) << step;
        EXPECT_FALSE(atlasLoaded()) << step;
        frame();
        EXPECT_EQ(preloader->m_State, expected[step]) << step;
    }
    EXPECT_TRUE(fontsLoaded());
    EXPECT_TRUE(atlasLoaded());
    EXPECT_EQ(probe->done, 1);
    EXPECT_TRUE(probe->fontsWereLoaded);
    EXPECT_EQ(CAssetBundleManager::Instance(), preloader);
    for (int i = 0; i < 5; ++i) frame();  // one pass only
    EXPECT_EQ(probe->done, 1);
    EXPECT_EQ(preloader->m_State, State::Disabled);
}

TEST_F(PreloaderTest, RegistriesWaitForEveryFileAndAMissingFileClearsItsTexture) {
    makePreloader();
    preloader->m_PreLoadAssets = {entry("intro.txt"), entry("missing.txt"), entry("music/theme.txt"),
                                  entry("../textures/fonts/box.png")};
    start();
    for (int i = 0; i < 5; ++i) frame();  // the checks are pending until the requests complete
    EXPECT_EQ(preloader->m_State, State::WaitForPreLoadAssets);
    EXPECT_EQ(preloader->m_AssetsToLoad, 4);
    EXPECT_EQ(preloader->m_PreAssetLoadedCounter, 0);
    EXPECT_FALSE(fontsLoaded());

    engine::Http::shared().poll();
    frame();  // the checks resume after this frame's step and count themselves
    EXPECT_EQ(preloader->m_PreAssetLoadedCounter, 4);
    EXPECT_FALSE(fontsLoaded());
    frame();
    EXPECT_EQ(preloader->m_State, State::Disabled);
    EXPECT_TRUE(fontsLoaded());
    EXPECT_TRUE(atlasLoaded());
    EXPECT_EQ(probe->done, 1);
    // Readable files keep what scene data gave them; a missing or refused one loses its texture.
    EXPECT_TRUE(preloader->m_PreLoadAssets[0].m_Texture);
    EXPECT_FALSE(preloader->m_PreLoadAssets[1].m_Texture);
    EXPECT_TRUE(preloader->m_PreLoadAssets[2].m_Texture);
    EXPECT_FALSE(preloader->m_PreLoadAssets[3].m_Texture);
    EXPECT_EQ(preloader->FindAsset("theme"), &preloader->m_PreLoadAssets[2]);
    EXPECT_EQ(preloader->FindAsset("Theme"), nullptr);
}

TEST_F(PreloaderTest, WithoutAFontRegistryOnlyAtlasesLoad) {
    makePreloader(false, true);
    start();
    for (int i = 0; i < 3; ++i) frame();
    EXPECT_TRUE(atlasLoaded());
    EXPECT_EQ(probe->done, 1);
    EXPECT_EQ(preloader->m_State, State::Disabled);
}

TEST_F(PreloaderTest, ABrokenFontLibraryStillCompletesStartUp) {
    makePreloader();
    CFontManager::CFontData broken;
    broken.m_FontXmlFile = "bad_number";
    fonts->m_InitialFontList.push_back(broken);
    start();
    for (int i = 0; i < 3; ++i) frame();
    EXPECT_TRUE(engine::Console::contains("[ Font library could not be loaded:"));
    EXPECT_TRUE(fonts->Get(textfix::kBoxName));  // read before the broken one
    EXPECT_TRUE(atlasLoaded());
    EXPECT_EQ(probe->done, 1);
    EXPECT_EQ(preloader->m_State, State::Disabled);
}

TEST_F(PreloaderTest, TextsAndSpritesMadeBeforeTheLoadShowAfterIt) {
    makePreloader();
    CBaseBitmapFont* text = addText("Label", "ABC");
    engine::SceneObject* spriteObject = runtime->createObject("Sprite");
    spriteObject->setActive(false);
    CSprite* sprite = spriteObject->addComponent<CSprite>();
    sprite->m_Misc.m_Filename = "test/white.png";
    spriteObject->setActive(true);
    start();
    frame();
    frame();
    EXPECT_TRUE(glyphs(text).empty());
    EXPECT_FALSE(text->IsIntialised());  // waits for fonts
    frame();
    EXPECT_EQ(glyphs(text).size(), 3u);
    ASSERT_TRUE(sprite->m_Components.m_Renderer);
    EXPECT_EQ(sprite->m_Components.m_Renderer->mesh.vertices.size(), 4u);
    EXPECT_TRUE(sprite->m_Components.m_Renderer->material);
}

TEST_F(PreloaderTest, LoadingWithoutBundlesFinishesAndSendsNothing) {
    makePreloader();
    preloader->m_State = State::Loading;
    start();
    for (int i = 0; i < 3; ++i) frame();
    EXPECT_EQ(preloader->m_State, State::Finished);
    EXPECT_EQ(probe->done, 0);
    EXPECT_FALSE(fontsLoaded());
    EXPECT_FALSE(CAssetBundleManager::DataLoaded());
}

class BundleTest : public PreloaderTest {
protected:
    // Bundle 0: textures, (audio), text assets.
    void makeBundle(const std::string& info) {
        makePreloader(false, true);
        std::ofstream(assetRoot / "textures" / "bundled_atlas.xml") << R"(<Settings>
  <sheets count="1">
    <sheet id="0" path="assets/resources/textures/bundled_sheet.png">
      <image id="0" size="16,16" trimSize="16,16" trim="0,0,15,15" rotation="0" pos="0,0" name="bundle/white.png" src="x" spare="0" uv="0,0,0.5,0.5"/>
    </sheet>
  </sheets>
</Settings>
)";
        ASSERT_TRUE(whiteSheet().savePng((assetRoot / "textures" / "bundled_sheet.png").string()));
        CAssetBundleManager::CBundleInfo bundle;
        bundle.m_Name = "main";
        CAssetBundleManager::CObjects textures, audio, texts;
        textures.m_Type = CAssetBundleManager::_Type::Textures;
        textures.m_Items = {"textures/bundled_sheet.png"};
        audio.m_Type = CAssetBundleManager::_Type::AudioClips;
        texts.m_Type = CAssetBundleManager::_Type::TextAssets;
        texts.m_Items = {info, "textures/bundled_atlas.xml"};
        bundle.m_Assets = {textures, audio, texts};
        preloader->m_Bundles = {bundle};
        preloader->m_State = State::Loading;
    }
};

TEST_F(BundleTest, BundleInfoHandsItsAtlasesToTheRegistry) {
    makeBundle("bundles/full/bundleinfo.xml");
    start();
    frame();
    EXPECT_EQ(preloader->m_State, State::Waiting);
    EXPECT_EQ(preloader->m_Bundles[0].m_Location, CAssetBundleManager::_Location::Downloading);
    frame();
    EXPECT_EQ(preloader->m_State, State::Finished);
    EXPECT_TRUE(CAssetBundleManager::DataLoaded());
    EXPECT_EQ(probe->done, 1);

    const CAssetBundleManager::CBundleInfo& bundle = preloader->m_Bundles[0];
    EXPECT_EQ(bundle.m_Description, "Main bundle");
    EXPECT_EQ(bundle.m_BundleInfo, "bundles/full/bundleinfo.xml");
    ASSERT_EQ(bundle.m_Atlases.size(), 1u);  // only elements named "atlas"
    EXPECT_EQ(bundle.m_Atlases[0].m_Name, "bundled");
    EXPECT_EQ(bundle.m_Atlases[0].m_Resource, "bundled_atlas");
    EXPECT_EQ(bundle.m_Atlases[0].m_BaseFolder, "textures");
    EXPECT_EQ(bundle.m_Atlases[0].m_Asset, "textures/bundled_atlas.xml");

    const auto image = atlas->Get("bundle/white.png");
    ASSERT_TRUE(image);
    ASSERT_TRUE(image->m_SheetData && image->m_SheetData->m_Material);
    EXPECT_EQ(image->m_SheetData->m_Material->mainTexture, engine::TextureCache::shared().load("textures/bundled_sheet.png"));
}

TEST_F(BundleTest, DescriptionWithoutAttributesStaysEmpty) {
    makeBundle("bundles/plain/bundleinfo.xml");
    start();
    frame();
    frame();
    EXPECT_EQ(preloader->m_Bundles[0].m_Description, "");
    EXPECT_EQ(preloader->m_Bundles[0].m_Atlases.size(), 1u);
}

TEST_F(BundleTest, MissingBundleInfoIsReportedAndTheBranchStillEnds) {
    makeBundle("bundles/none/bundleinfo.xml");
    start();
    frame();
    frame();
    EXPECT_TRUE(engine::Console::contains("[ Bundle information could not be read:"));
    EXPECT_EQ(preloader->m_State, State::Finished);
    EXPECT_EQ(probe->done, 1);
}

TEST_F(BundleTest, ItemLookups) {
    makeBundle("bundles/full/bundleinfo.xml");
    EXPECT_EQ(preloader->GetItem(2, "bundleinfo"), "bundles/full/bundleinfo.xml");
    EXPECT_EQ(preloader->GetItem(2, "bundled_atlas"), "textures/bundled_atlas.xml");
    EXPECT_EQ(preloader->GetItem(0, "bundled_sheet"), "textures/bundled_sheet.png");
    EXPECT_EQ(preloader->GetItem(0, "Bundled_sheet"), std::nullopt);  // exact names
    EXPECT_EQ(preloader->GetItem(1, "anything"), std::nullopt);
    EXPECT_TRUE(preloader->AnyAudioClips());
    preloader->m_Bundles[0].m_Assets.resize(1);
    EXPECT_EQ(preloader->GetItem(2, "bundleinfo"), std::nullopt);
    EXPECT_FALSE(preloader->AnyAudioClips());
}

TEST_F(PreloaderTest, SceneDataWiresTheStartUp) {
    const engine::Json scene = engine::Json::parse(R"({"objects": [
        {"name": "Fonts", "components": [{"type": "CFontManager", "m_ScanViaInspector": true,
            "m_InitialFontList": [{"m_Name": "textures/fonts/box", "m_FontXmlFile": "textures/fonts/box"}]}]},
        {"name": "Atlas", "components": [{"type": "CAtlasManager",
            "m_AtlasData": [{"m_Name": "preload", "m_AtlasData": "textures/preload_atlas.xml"}]}]},
        {"name": "Preloader", "components": [{"type": "CAssetBundleManager", "m_State": "PreLoad",
            "m_FontManager": "Fonts", "m_AtlasManager": "Atlas",
            "m_PreLoadAssets": [{"m_Name": "intro", "m_Resource": "intro.txt", "m_Texture": "textures/fonts/box"}]}]},
        {"name": "Label", "components": [{"type": "CBaseBitmapFont",
            "m_Settings": {"m_FontName": "Box_10_Regular", "m_UnmodifiedText": "DAB", "m_Alignment": "LEFT"}}]}]})");
    runtime->loadSceneFromJson(scene, "preload.json", "preload");
    CAssetBundleManager* loaded = runtime->find("Preloader")->getComponent<CAssetBundleManager>();
    CBaseBitmapFont* text = runtime->find("Label")->getComponent<CBaseBitmapFont>();
    ASSERT_TRUE(loaded && text);
    for (int i = 0; i < 4 && loaded->m_State != State::Disabled; ++i) {
        engine::Http::shared().poll();
        frame();
    }
    EXPECT_EQ(loaded->m_State, State::Disabled);
    EXPECT_EQ(glyphs(text).size(), 3u);
    EXPECT_TRUE(loaded->m_PreLoadAssets[0].m_Texture);
}

}  // namespace
