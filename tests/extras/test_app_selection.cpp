// The cross-promotion panel: which rows show, the screenshot rotation, what a tap opens, images
// that are not in the atlases, refused taps, and the hub's click lists held off meanwhile.
#include "extras/app_selection.h"

#include "core/click_lists.h"
#include "engine/links.h"
#include "fixtures/graphics/graphics_fixture.h"
#include "graphics/bitmap_font.h"
#include "modifiers/links.h"
#include "shell/game_manager.h"

#include <set>

namespace {

bool logged(const std::string& fragment) {
    for (const std::string& line : engine::Console::captured())
        if (line.find(fragment) != std::string::npos) return true;
    return false;
}

using Item = CAppSelectionManager::CDataItem;

Item item(const std::string& name, const std::string& android = "https://store/" "x",
          std::vector<std::string> shots = {"test/white.png", "test/panel.png", "test/quadrants.png"}) {
    Item i;
    i.m_Name = name;
    i.m_IconResourceName = "test/quadrants.png";
    shots.resize(3);
    i.m_ScreenshotResourceName = shots[0];
    i.m_ScreenshotResourceName2 = shots[1];
    i.m_ScreenshotResourceName3 = shots[2];
    i.m_AndroidLink = android;
    i.m_iOSLink = "https://apple/" + name;
    return i;
}

class PanelTest : public GraphicsTest {
protected:
    void SetUp() override {
        GraphicsTest::SetUp();
        makeScene();
        engine::setLinkOpenerForTests([this](std::string_view url) {
            opened.emplace_back(url);
            return true;
        });
        engine::SceneObject* hubObject = runtime->createObject("Hub");
        hubObject->setActive(false);
        hub = hubObject->addComponent<CGameManager>();
        hud = runtime->createObject("Hud")->addComponent<CGenericClickList>();
        title = runtime->createObject("Title")->addComponent<CGenericClickList>();
        hub->m_HudClickList = hud;
        hub->m_TitleClickList = title;
        hubObject->setActive(true);
        engine::SceneObject* linkObject = runtime->createObject("Links");
        links = linkObject->addComponent<COpenURL>();
        links->m_UrlData = {{COpenURL::_StoreId::Google, ""}, {COpenURL::_StoreId::Apple, ""}};
        frame();
    }
    void TearDown() override {
        engine::setLinkOpenerForTests({});
        GraphicsTest::TearDown();
    }
    // `rows` rows, each with a label, an icon and a screenshot sprite; the panel starts switched off.
    CAppSelectionManager* makePanel(int rows, std::vector<Item> items) {
        engine::SceneObject* obj = runtime->createObject("Panel");
        obj->setActive(false);
        panel = obj->addComponent<CAppSelectionManager>();
        panel->m_OpenUrlComp = links;
        panel->m_DataItems = std::move(items);
        for (int i = 0; i < rows; ++i) {
            engine::SceneObject* rowObject = runtime->createObject("Row" + std::to_string(i), obj);
            auto* row = rowObject->addComponent<CAppSelectionPrefab>();
            row->m_Label = runtime->createObject("Label", rowObject)->addComponent<CBaseBitmapFont>();
            row->m_Icon = makeSprite("Icon", "test/white.png", {}, rowObject);
            row->m_ScreenShot = makeSprite("Shot", "test/white.png", {}, rowObject);
            panel->m_Prefabs.push_back(row);
        }
        return panel;
    }
    CAppSelectionPrefab* row(int i) { return panel->m_Prefabs[static_cast<std::size_t>(i)].get(); }
    std::string shownShot(int i) { return row(i)->m_ScreenShot->m_Misc.m_Filename; }

    CGameManager* hub = nullptr;
    CGenericClickList *hud = nullptr, *title = nullptr;
    COpenURL* links = nullptr;
    CAppSelectionManager* panel = nullptr;
    std::vector<std::string> opened;
};

TEST_F(PanelTest, FourEntriesFillFourOfSixRowsAndHoldTheHubOff) {
    std::vector<Item> items{item("a"), item("b"), item("c"), item("d"), item("off")};
    items.back().m_Enabled = false;
    makePanel(6, items);
    panel->object().setActive(true);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(row(i)->object().activeSelf(), i < 4) << i;
    std::multiset<std::string> names;
    for (int i = 0; i < 4; ++i) {
        const Item& shown = panel->CurrentSelections()[static_cast<std::size_t>(i)];
        names.insert(shown.m_Name);
        EXPECT_EQ(row(i)->m_Label->m_Settings.m_UnmodifiedText, shown.m_Name) << "row i shows entry i";
        EXPECT_EQ(shownShot(i), "test/white.png");
    }
    EXPECT_EQ(names, (std::multiset<std::string>{"a", "b", "c", "d"}));
    EXPECT_FALSE(hud->m_Enable);
    EXPECT_FALSE(title->m_Enable);
    panel->object().setActive(false);
    EXPECT_TRUE(hud->m_Enable);
    EXPECT_TRUE(title->m_Enable);
}

TEST_F(PanelTest, ScreenshotsRotateEveryThreeSecondsOverThoseThatArePresent) {
    struct Case {
        std::vector<std::string> shots;
        std::vector<int> ids;  // after each change
    };
    const Case cases[] = {{{"test/white.png", "test/panel.png", "test/quadrants.png"}, {1, 2, 0, 1}},
                          {{"test/white.png", "", ""}, {0, 0, 0}},
                          {{"test/white.png", "test/panel.png", ""}, {1, 0, 1}},
                          {{"test/white.png", "short", "test/panel.png"}, {0, 0}}};
    for (const Case& c : cases) {
        Item i = item("x", "https://store/x", c.shots);
        for (int expected : c.ids) {
            i.m_ScreenShotId = CAppSelectionManager::NextScreenShotId(i);
            EXPECT_EQ(i.m_ScreenShotId, expected) << c.shots[1];
        }
    }
    makePanel(1, {item("a")});
    panel->object().setActive(true);
    frames(191);  // 191/64 s: not yet 3 s
    EXPECT_EQ(shownShot(0), "test/white.png");
    frame();
    EXPECT_EQ(shownShot(0), "test/panel.png");
    frames(192);
    EXPECT_EQ(shownShot(0), "test/quadrants.png");
}

TEST_F(PanelTest, ATapPassesBothLinksAndOpensOnlyALongAndroidLink) {
    makePanel(1, {item("short", "abc.de/x")});
    panel->object().setActive(true);
    panel->Clicked("0");
    EXPECT_EQ(links->m_UrlData[0].m_URL, "abc.de/x");
    EXPECT_EQ(links->m_UrlData[1].m_URL, "https://apple/short");
    EXPECT_TRUE(opened.empty());
    panel->m_DataItems = {item("long", "https://store/long")};
    panel->object().setActive(false);
    panel->object().setActive(true);
    panel->Clicked("0");
    EXPECT_EQ(opened, (std::vector<std::string>{"https://store/long"}));
}

TEST_F(PanelTest, ImagesMissingFromTheAtlasesFallBack) {
    Item i = item("a", "https://store/a", {"nowhere.png", "", ""});
    i.m_IconResourceName = "Test/Quadrants.png";  // another letter case is another name
    makePanel(1, {i});
    panel->object().setActive(true);
    EXPECT_FALSE(row(0)->m_Icon->object().activeSelf());
    EXPECT_EQ(shownShot(0), "buttons/missing_screenshot.png");
    panel->m_DataItems[0].m_IconResourceName = "test/quadrants.png";
    panel->Refresh();
    EXPECT_FALSE(row(0)->m_Icon->object().activeSelf()) << "Refresh reshuffles the copy taken on enable";
    panel->object().setActive(false);
    panel->object().setActive(true);
    EXPECT_TRUE(row(0)->m_Icon->object().activeSelf());
    EXPECT_EQ(row(0)->m_Icon->m_Misc.m_Filename, "test/quadrants.png");
}

TEST_F(PanelTest, TapsOnNoShownRowOpenNothing) {
    makePanel(2, {item("a"), item("b"), item("c")});
    panel->object().setActive(true);
    for (const char* text : {"x", "99", "-1", "2", "", "1x"}) {
        panel->Clicked(text);
        EXPECT_TRUE(opened.empty()) << text;
    }
    EXPECT_TRUE(logged("Clicked: no row \"2\" is shown")) << "the third entry is not on a row";
    frame();
    panel->Clicked("1");
    EXPECT_EQ(opened.size(), 1u) << "the panel keeps running";
}

}  // namespace
