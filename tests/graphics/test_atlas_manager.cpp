// The atlas registry: the description format (positions, name and path cleaning, the texture
// rectangle flip), lookups, failures, the scene refresh, and the packer's generated atlases read
// back image by image.
#include "core/util.h"
#include "engine/message.h"
#include "fixtures/graphics/graphics_fixture.h"

#include <pugixml.hpp>

#include <set>

namespace {

using Pellux::CAtlasManager;

bool logged(const std::string& text) {
    for (const std::string& line : engine::Console::captured())
        if (line.find(text) != std::string::npos) return true;
    return false;
}

TEST(AtlasFormat, NameAndPathCleaning) {
    struct Case {
        const char* in;
        const char* out;
    };
    const Case names[] = {{"/../gfx/cards/back_red.png", "cards/back_red.png"},
                          {"//buttons/a.png", "buttons/a.png"},
                          {"art/../gfx/x/../gfx/y.png", "x/../gfx/y.png"},
                          {"cards/hearts_1.png", "cards/hearts_1.png"},
                          {"/", ""}};
    for (const Case& c : names) EXPECT_EQ(CAtlasManager::CleanImageName(c.in), c.out) << c.in;

    EXPECT_EQ(CAtlasManager::CleanSheetPath("assets/resources/textures/atlas_0.png", false, "streaming"),
              "textures/atlas_0");
    EXPECT_EQ(CAtlasManager::CleanSheetPath("textures/ui_0.png", false, "streaming"), "textures/ui_0");
    EXPECT_EQ(CAtlasManager::CleanSheetPath("streaming/resources/textures/a.png", true, "streaming"), "a");
    EXPECT_EQ(CAtlasManager::CleanSheetPath("Assets/Resources/t.PNG", false, "streaming"), "Assets/Resources/t.PNG")
        << "matches are exact and case-sensitive";
}

class AtlasTest : public GraphicsTest {
protected:
    void SetUp() override {
        GraphicsTest::SetUp();
        makeScene();
        logEverything();
    }
    void loadText(const std::string& xml) {
        atlas->m_AtlasData.clear();
        atlas->AddSheetDataText("inline", xml, "");
        atlas->LoadAtlasData();
    }
};

constexpr const char* kTwoSheets = R"(<Settings>
  <sheets count="2">
    <sheet id="0" path="assets/resources/graphics/test_sheet.png">
      <image id="0" size="10,20" trimSize="8,18" trim="1,1,8,18" rotation="0" pos="2,3" name="/../gfx/cards/back_red.png" src="x" spare="0" uv="0.25,0.1,0.5,0.3"/>
      <image id="1" size="4,4" trimSize="4,4" trim="0,0,3,3" rotation="0" pos="40,40" name="dup.png" src="x" spare="0" uv="0,0,1,1"/>
    </sheet>
    <sheet id="1" path="graphics/missing_sheet.png">
      <image id="0" size="4,4" trimSize="4,4" trim="0,0,3,3" rotation="90" pos="0,0" name="dup.png" src="x" spare="0" uv="0,0,0.5,0.5"/>
    </sheet>
    <sheet id="2" path="graphics/test_sheet.png">
      <image id="0" size="4,4" trimSize="4,4" trim="0,0,3,3" rotation="0" pos="0,0" name="third.png" src="x" spare="0" uv="0,0,1,1"/>
    </sheet>
  </sheets>
</Settings>)";

TEST_F(AtlasTest, DescriptionsAreReadByPosition) {
    loadText(kTwoSheets);
    ASSERT_EQ(atlas->m_MaterialData.size(), 2u) << "the count wins over the elements";
    EXPECT_EQ(atlas->m_MaterialData[0]->m_MaterialName, "Sheet_1");
    EXPECT_EQ(atlas->m_MaterialData[1]->m_MaterialName, "Sheet_2");
    EXPECT_EQ(atlas->m_SheetFilename, (std::vector<std::string>{"graphics/test_sheet", "graphics/missing_sheet"}));
    EXPECT_EQ(atlas->m_AtlasData[0].m_TotalSheets, 2);
    EXPECT_EQ(atlas->m_AtlasData[0].m_TotalImages, 3);
    EXPECT_EQ(atlas->m_Filenames, (std::vector<std::string>{"cards/back_red.png", "dup.png", "dup.png"}));
    EXPECT_EQ(atlas->Get("third.png"), nullptr);

    auto red = atlas->Get("cards/back_red.png");
    ASSERT_TRUE(red);
    EXPECT_EQ(red->m_MetaData.m_Size, (engine::Vec2{10, 20}));
    EXPECT_EQ(red->m_MetaData.m_TrimSize, (engine::Vec2{8, 18}));
    EXPECT_EQ(red->m_MetaData.m_TrimPosition, (engine::Vec4{1, 1, 8, 18}));
    EXPECT_EQ(red->m_MetaData.m_Position, (engine::Vec2{2, 3}));
    EXPECT_NEAR(red->m_MetaData.m_UV.x, 0.25, 1e-6);
    EXPECT_NEAR(red->m_MetaData.m_UV.y, 0.7, 1e-6);
    EXPECT_NEAR(red->m_MetaData.m_UV.z, 0.5, 1e-6);
    EXPECT_NEAR(red->m_MetaData.m_UV.w, 0.9, 1e-6);
    ASSERT_TRUE(red->m_SheetData);
    EXPECT_TRUE(red->m_SheetData->m_Texture) << "the sheet texture is loaded by resource path";
    EXPECT_EQ(red->m_SheetData->m_Material->mainTexture, red->m_SheetData->m_Texture);

    // A missing texture is reported and leaves the sheet untextured.
    EXPECT_TRUE(logged("Missing atlas sheet texture ] graphics/missing_sheet"));
    EXPECT_FALSE(atlas->m_MaterialData[1]->m_Material->mainTexture);
    EXPECT_EQ(atlas->Get("dup.png")->m_MetaData.m_Position, (engine::Vec2{40, 40})) << "the first of two wins";
}

TEST_F(AtlasTest, LookupsByExactAndCaseFreeNames) {
    loadText(kTwoSheets);
    EXPECT_EQ(atlas->Get("Cards/back_red.png"), nullptr);
    EXPECT_EQ(atlas->GetImageIDFromFilename("Cards/back_red.png"), 0);
    EXPECT_TRUE(atlas->DoesImageExist("CARDS/BACK_RED.PNG"));
    EXPECT_FALSE(atlas->DoesImageExist("cards/back_blue.png"));
    EXPECT_EQ(atlas->GetImageIDFromFilename("unknown.png"), -1);
    EXPECT_EQ(atlas->GetImageIDFromFilename("dup.png"), 1);
    EXPECT_EQ(atlas->GetImageDataFromID(2)->m_MetaData.m_Rotated, 90);
    EXPECT_EQ(atlas->GetImageDataFromID(3), nullptr);
    EXPECT_EQ(atlas->GetImageDataFromID(-1), nullptr);
    EXPECT_EQ(atlas->GetMaterialIDFromImageMaterial(atlas->m_MaterialData[1]->m_Material), 1);
    EXPECT_EQ(atlas->GetMaterialIDFromImageMaterial(QuadUtil::UIMaterial(true)), -1);
    // Sheet rectangles from the position to position + trimmed size, edges included.
    EXPECT_EQ(atlas->FindImageViaSheetPosition({10, 21}, 0), atlas->Get("cards/back_red.png"));
    EXPECT_EQ(atlas->FindImageViaSheetPosition({10, 22}, 0), nullptr);
    EXPECT_EQ(atlas->FindImageViaSheetPosition({2, 2}, 1), atlas->GetImageDataFromID(2));
    EXPECT_EQ(atlas->FindImageViaSheetPosition({2, 2}, 7), nullptr);
}

TEST_F(AtlasTest, BrokenDescriptionsFailWithoutLeavingTheListsApart) {
    // A malformed number ends the load; what was read before stays, name and image lists in step.
    const std::string bad = R"(<Settings><sheets count="1"><sheet id="0" path="graphics/test_sheet.png">
      <image id="0" size="4,4" trimSize="4,4" trim="0,0,3,3" rotation="0" pos="0,0" name="first.png" src="" spare="0" uv="0,0,1,1"/>
      <image id="1" size="4,x" trimSize="4,4" trim="0,0,3,3" rotation="0" pos="0,0" name="second.png" src="" spare="0" uv="0,0,1,1"/>
      <image id="2" size="4,4" trimSize="4,4" trim="0,0,3,3" rotation="0" pos="0,0" name="third.png" src="" spare="0" uv="0,0,1,1"/>
    </sheet></sheets></Settings>)";
    atlas->m_AtlasData.clear();
    atlas->AddSheetDataText("bad", bad, "");
    EXPECT_THROW(atlas->LoadAtlasData(), Pellux::AtlasLoadError);
    EXPECT_EQ(atlas->m_Filenames, (std::vector<std::string>{"first.png"}));
    EXPECT_EQ(atlas->m_ImageData.size(), atlas->m_Filenames.size());

    // Sent as a message, the failure reaches the sender.
    EXPECT_ANY_THROW(engine::sendMessage(atlas->object(), "LoadTexturesFromAssetBundleManager", std::string()));

    // Fewer sheet elements than the count: reported, the rest is skipped.
    loadText(R"(<Settings><sheets count="2"><sheet id="0" path="graphics/test_sheet.png"/></sheets></Settings>)");
    EXPECT_TRUE(logged("NODE = NULL"));
    EXPECT_EQ(atlas->m_MaterialData.size(), 2u);

    // Sheet paths are description text: one that leaves the asset folders is never read.
    loadText(R"(<Settings><sheets count="1"><sheet id="0" path="../../../etc/passwd"/></sheets></Settings>)");
    EXPECT_FALSE(atlas->m_MaterialData[0]->m_Texture);
    loadText(R"(<Settings><sheets count="1"><sheet id="0" path="/etc/hosts"/></sheets></Settings>)");
    EXPECT_FALSE(atlas->m_MaterialData[0]->m_Texture);

    for (const char* xml : {"<Settings><sheets count=\"1\"", "<Settings><sheets count=\"one\"/></Settings>"}) {
        atlas->m_AtlasData.clear();
        atlas->AddSheetDataText("bad", xml, "");
        EXPECT_THROW(atlas->LoadAtlasData(), Pellux::AtlasLoadError) << xml;
    }
    // No Settings root, or no first child: nothing loads, nothing fails.
    loadText("<Other/>");
    loadText("<Settings/>");
    EXPECT_TRUE(atlas->m_ImageData.empty());

    // A description that is not there is reported and skipped.
    atlas->m_AtlasData.clear();
    atlas->AddSheetData("graphics/no_such_atlas.xml", "");
    atlas->LoadAtlasData();
    EXPECT_TRUE(logged("Missing atlas description ] graphics/no_such_atlas.xml"));
}

TEST_F(AtlasTest, SheetsOfEarlierDescriptionsStayWithTheirImages) {
    atlas->AddSheetDataText("second", R"(<Settings><sheets count="1"><sheet id="0" path="graphics/test_sheet.png">
      <image id="0" size="4,4" trimSize="4,4" trim="0,0,3,3" rotation="0" pos="0,0" name="other.png" src="" spare="0" uv="0,0,1,1"/>
    </sheet></sheets></Settings>)", "Some\\Folder");
    atlas->LoadAtlasData();
    EXPECT_EQ(atlas->m_AtlasData.back().m_BaseFolder, "some/folder");
    EXPECT_EQ(atlas->m_MaterialData.size(), 1u) << "each description replaces the sheet list";
    auto quadrants = atlas->Get("test/quadrants.png");
    ASSERT_TRUE(quadrants);
    EXPECT_TRUE(quadrants->m_SheetData->m_Texture);
    EXPECT_EQ(atlas->GetMaterialIDFromImageMaterial(quadrants->m_SheetData->m_Material), -1);
    EXPECT_TRUE(atlas->Get("other.png"));
}

TEST_F(AtlasTest, RefreshRebuildsSharedSpritesOnly) {
    CSprite* shared = makeSprite("Shared", "test/quadrants.png");
    CSprite* unique = makeSprite("Unique", "test/quadrants.png", [](CSprite& s) { s.m_Misc.m_IsQuadUnique = true; });
    frame();
    auto uniqueMaterial = unique->m_Components.m_Renderer->material;
    atlas->LoadTexturesFromAssetBundleManager("");
    EXPECT_NE(shared->m_Components.m_Renderer->material, uniqueMaterial) << "rebuilt with the new sheet";
    EXPECT_EQ(unique->m_Components.m_Renderer->material, uniqueMaterial) << "unique sprites keep theirs";
    EXPECT_EQ(shared->m_Misc.m_SelectedTextureIndex, 0);
    EXPECT_EQ(shared->m_Misc.m_Texture, atlas->Get("test/quadrants.png")->m_SheetData->m_Texture);

    // Without the preloader the refresh only re-places: the sprite keeps its old material.
    atlas->m_AssetBundleManager.reset();
    auto before = shared->m_Components.m_Renderer->material;
    atlas->LoadTexturesFromAssetBundleManager("");
    EXPECT_EQ(shared->m_Components.m_Renderer->material, before);
}

TEST_F(AtlasTest, SheetTexturesComeFromThePreloaderWhenItHoldsThem) {
    CAssetBundleManager* preloader = atlas->m_AssetBundleManager.get();
    ASSERT_TRUE(preloader);
    CAssetBundleManager::CAsset entry;
    entry.m_Resource = "streaming/graphics/test_sheet.png";
    entry.m_Texture = engine::Texture::fromImage(gfx::makeSheet(), "preloaded");
    preloader->m_PreLoadAssets.push_back(entry);
    atlas->LoadAtlasData();
    EXPECT_EQ(atlas->Get("test/quadrants.png")->m_SheetData->m_Texture, entry.m_Texture);
    EXPECT_EQ(atlas->m_MaterialData[0]->m_Material->mainTexture, entry.m_Texture);
}

TEST_F(AtlasTest, BundleEntriesReplaceOrAddDescriptions) {
    Pellux::CAtlasManager::AtlasData entry;
    entry.m_Name = "graphics/test_atlas.xml";
    entry.m_AtlasText = R"(<Settings><sheets count="1"><sheet id="0" path="streaming/resources/textures/bundled.png">
      <image id="0" size="4,4" trimSize="4,4" trim="0,0,3,3" rotation="0" pos="0,0" name="bundled.png" src="" spare="0" uv="0,0,1,1"/>
    </sheet></sheets></Settings>)";
    auto texture = engine::Texture::fromImage(gfx::makeSheet(), "bundled");
    std::string asked;
    atlas->ScanAndLoadSheetsFromAssetBundles({entry}, [&](const std::string& path) {
        asked = path;
        return texture;
    });
    EXPECT_EQ(atlas->m_AtlasData.size(), 1u) << "same name: replaced";
    EXPECT_EQ(asked, "bundled");
    ASSERT_TRUE(atlas->Get("bundled.png"));
    EXPECT_EQ(atlas->Get("bundled.png")->m_SheetData->m_Material->mainTexture, texture)
        << "bundle textures go onto the sheet material";
    EXPECT_FALSE(atlas->Get("test/quadrants.png"));
    EXPECT_FALSE(atlas->m_LoadingFromBundle);
}

// ---- the packer's atlases ------------------------------------------------------------------------

struct PackedImage {
    std::string name;
    engine::Vec2 size, trimSize, pos;
    engine::Vec4 uv;
    std::string sheet;
};

std::vector<PackedImage> readPacked(const std::string& xml) {
    std::vector<PackedImage> out;
    pugi::xml_document doc;
    if (!doc.load_string(xml.c_str())) return out;
    for (pugi::xml_node sheet : doc.child("Settings").first_child().children()) {
        for (pugi::xml_node image : sheet.children()) {
            PackedImage p;
            p.name = image.attribute("name").value();
            p.size = Util::Parse2(image.attribute("size").value());
            p.trimSize = Util::Parse2(image.attribute("trimSize").value());
            p.pos = Util::Parse2(image.attribute("pos").value());
            p.uv = Util::Parse4(image.attribute("uv").value());
            p.sheet = sheet.attribute("path").value();
            out.push_back(p);
        }
    }
    return out;
}

TEST_F(AtlasTest, PackedAtlasesReadBackImageByImage) {
    const std::filesystem::path built = CARDGAMES_BUILD_ASSETS;
    std::set<std::string> names;
    for (const char* atlasName : {"cards", "ui", "backgrounds"}) {
        const std::string resource = std::string("atlases/") + atlasName + ".xml";
        auto text = engine::Resources::readText(resource);
        ASSERT_TRUE(text) << resource << " (build the assets target first)";
        const std::vector<PackedImage> packed = readPacked(*text);
        ASSERT_FALSE(packed.empty()) << resource;

        atlas->m_AtlasData.clear();
        atlas->AddSheetData(resource, "");
        atlas->LoadAtlasData();
        ASSERT_EQ(atlas->m_ImageData.size(), packed.size()) << resource;
        for (const PackedImage& p : packed) {
            names.insert(p.name);
            auto image = atlas->Get(p.name);
            ASSERT_TRUE(image) << p.name;
            EXPECT_EQ(image->m_MetaData.m_Size, p.size) << p.name;
            EXPECT_EQ(image->m_MetaData.m_TrimSize, p.trimSize) << p.name;
            EXPECT_EQ(image->m_MetaData.m_Rotated, 0) << p.name;
            ASSERT_TRUE(image->m_SheetData && image->m_SheetData->m_Texture) << p.name << " on " << p.sheet;
            const float W = static_cast<float>(image->m_SheetData->m_Texture->width());
            const float H = static_cast<float>(image->m_SheetData->m_Texture->height());
            // The stored rectangle counts v from the bottom and spans exactly the trimmed image.
            const engine::Vec4 uv = image->m_MetaData.m_UV;
            EXPECT_NEAR(uv.x, p.uv.x, 1e-6) << p.name;
            EXPECT_NEAR(uv.y, 1 - p.uv.w, 1e-6) << p.name;
            EXPECT_NEAR(uv.x * W, p.pos.x, 0.01) << p.name;
            EXPECT_NEAR((1 - uv.w) * H, p.pos.y, 0.01) << p.name;
            EXPECT_NEAR((uv.z - uv.x) * W, p.trimSize.x, 0.01) << p.name;
            EXPECT_NEAR((uv.w - uv.y) * H, p.trimSize.y, 0.01) << p.name;
        }
    }
    for (const char* suit : {"hearts", "diamonds", "clubs", "spades"})
        for (int v = 1; v <= 13; ++v) EXPECT_TRUE(names.count(std::string("cards/") + suit + "_" + std::to_string(v) + ".png"));
    for (const char* back : {"blue", "red", "magenta", "dark", "light"})
        EXPECT_TRUE(names.count(std::string("cards/back_") + back + ".png")) << back;
    EXPECT_TRUE(names.count("buttons/missing_screenshot.png"));
}

TEST_F(AtlasTest, ACardFromThePackedAtlas) {
    atlas->m_AtlasData.clear();
    atlas->AddSheetData("atlases/cards.xml", "");
    atlas->LoadTexturesFromAssetBundleManager("");
    CSprite* card = makeSprite("Card", "cards/hearts_1.png", [](CSprite& s) {
        s.transform().setPosition({-50, 0, 0});
        s.m_Scale = 0.4f;
    });
    CSprite* back = makeSprite("Back", "cards/back_blue.png", [](CSprite& s) {
        s.transform().setPosition({50, 0, 0});
        s.m_Scale = 0.4f;
    });
    frame();
    auto image = atlas->Get("cards/hearts_1.png");
    ASSERT_TRUE(image);
    EXPECT_EQ(card->m_InternalQuadData.m_RenderedSize, image->m_MetaData.m_TrimSize * 0.4f);
    EXPECT_EQ(back->m_InternalQuadData.m_RenderedSize, atlas->Get("cards/back_blue.png")->m_MetaData.m_TrimSize * 0.4f);
    const engine::Image shot = screenshot();
    keep(shot, "atlas_cards");
    // A light face, a blue back, and clear screen around them.
    const Rgba face = at(shot, -50, -20);
    EXPECT_GT(face.r + face.g + face.b, 600) << face;
    // The back's pattern has light dots: judge the colour over a patch, not one pixel.
    int red = 0, bluish = 0;
    for (int dx = -4; dx <= 4; ++dx)
        for (int dy = -4; dy <= 4; ++dy) {
            const Rgba p = at(shot, 50.0f + dx, static_cast<float>(dy));
            red += p.r;
            bluish += p.b;
        }
    EXPECT_GT(bluish, red + 40 * 81);
    EXPECT_TRUE(at(shot, -98, 98).near(gfx::kBlack));
    EXPECT_TRUE(at(shot, 0, 0).near(gfx::kBlack));
}

}  // namespace
