// The scroll list view: layout and the limits it hands the scroller, collapsing rows, click and
// selection reports, slot lookups, taps on rows of a scrolled list through the real input path
// (a drag clicks nothing; nothing outside the view is hit) and rows cut at the view's edges.
#include "widgets/widget_scene.h"

#include "core/click_lists.h"
#include "graphics/bitmap_font.h"
#include "widgets/scroll_viewer.h"
#include "widgets/swiper.h"

namespace {

constexpr int kRowLayer = 25;
constexpr int kLockX = static_cast<int>(enums::_LockAxis::X);

void setLayer(engine::SceneObject& obj, int layer) {
    obj.setLayer(layer);
    for (std::size_t i = 0; i < obj.childCount(); ++i) setLayer(*obj.child(i), layer);
}

class ScrollViewerTest : public WidgetScene {
protected:
    // A display `displayHeight` high and 120 wide centred on the origin; rows `rowHeight` high with a
    // red (even) or green (odd) 100-wide face that takes taps, a "tick" mark and a "title" text.
    void makeList(float displayHeight, float rowHeight = 40) {
        camera->cullingMask = ~(1 << kRowLayer);
        display = makeSprite("Display", "test/white.png", [&](CSprite& s) {
            s.m_Misc.m_SetAsActualSize = true;
            s.m_Misc.m_AddToSize = {120, displayHeight};
            s.m_ColourAndMaterial.m_Colour = {0, 0, 1, 1};
        });
        engine::SceneObject* viewerObject = runtime->createObject("Viewer");
        viewerObject->setActive(false);
        rows = runtime->createObject("Rows", viewerObject);
        rows->transform().setLocalPosition({0, displayHeight / 2 - rowHeight / 2, 0});

        swiper = viewerObject->addComponent<CSwiper>();
        swiper->m_ObjectToUpdate = rows;
        swiper->m_SwipeArea = display;
        swiper->m_LockedAxis = static_cast<enums::_LockAxis>(kLockX);
        swiper->m_OffsetTransformPosition = rows->transform().localPosition();
        swiper->m_MinDistanceOnReleaseMessages = 6;

        templ = makeRowTemplate(rowHeight);
        viewer = viewerObject->addComponent<CScrollViewer>();
        viewer->m_ParentItem = rows;
        viewer->m_DisplayArea = display;
        viewer->m_Swiper = swiper;
        viewer->m_AnchorToTop = false;
        viewer->m_ContentTypes.emplace_back(templ);
        viewer->m_Messages.m_OnItemClicked = wire(probe, "Text");
        viewerObject->setActive(true);
        game->m_ProcessGenericClicks.push_back(engine::Ref<engine::SceneObject>(viewerObject));
        frames(5);
    }

    CScrollViewItem* makeRowTemplate(float rowHeight) {
        engine::SceneObject* obj = runtime->createObject("RowTemplate");
        obj->setActive(false);
        CScrollViewItem* row = obj->addComponent<CScrollViewItem>();
        row->m_ID = 0;
        row->m_Size = {0, rowHeight, 0};
        CSprite* face = makeSprite("Face", "test/white.png", [&](CSprite& s) {
            s.m_Misc.m_SetAsActualSize = true;
            s.m_Misc.m_AddToSize = {100, rowHeight - 4};
            s.m_UseLocalPosition = true;
            s.m_ButtonData.m_ButtonType = _ButtonType::Single;
            s.m_ButtonData.m_OnRelease.push_back(wire(row, "Clicked"));
            s.m_ButtonData.m_Rules.push_back(wire(swiper, "IsTap"));
        }, obj);
        engine::SceneObject* tick = runtime->createObject("Tick", obj);
        tick->setActive(false);
        CBaseBitmapFont* title = runtime->createObject("Title", obj)->addComponent<CBaseBitmapFont>();
        row->m_Items = {{CScrollViewItem::_Type::Graphic, "face", engine::Ref<engine::SceneObject>(&face->object())},
                        {CScrollViewItem::_Type::Data, "tick", engine::Ref<engine::SceneObject>(tick)},
                        {CScrollViewItem::_Type::Font, "title", engine::Ref<engine::SceneObject>(&title->object())}};
        setLayer(*obj, kRowLayer);
        return row;
    }

    void fill(int count) {
        viewer->StartToAddContent();
        for (int i = 0; i < count; ++i) {
            CScrollViewItem* row = viewer->AddContentItem(0);
            ASSERT_TRUE(row);
            if (CSprite* face = viewer->GetScrollViewGraphic(row, "face"))
                face->m_ColourAndMaterial.m_Colour = i % 2 ? engine::Color{0, 1, 0, 1} : engine::Color{1, 0, 0, 1};
        }
        viewer->UpdateScrollViewItems();
        frames(3);
    }

    float rowY(int i) { return viewer->m_Items[static_cast<std::size_t>(i)]->transform().localPosition().y; }
    bool rowShown(int i) { return viewer->m_Items[static_cast<std::size_t>(i)]->object().activeSelf(); }

    CSprite* display = nullptr;
    engine::SceneObject* rows = nullptr;
    CSwiper* swiper = nullptr;
    CScrollViewItem* templ = nullptr;
    CScrollViewer* viewer = nullptr;
};

TEST_F(ScrollViewerTest, LayoutStacksRowsAndSetsTheScrollRange) {
    struct Case {
        float displayHeight;
        float maxY;  // content 300 - display + half the first template's height, or 0 when it fits
    };
    const Case cases[] = {{250, 300 - 250 + 50}, {300, 0}, {400, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.displayHeight);
        makeList(c.displayHeight, 100);
        swiper->m_TrimScrollExtents = {0, 7, 0, 3};
        fill(3);
        EXPECT_FLOAT_EQ(viewer->m_MaxScrollViewArea.y, 300);
        EXPECT_EQ(swiper->m_MaxPosition, (engine::Vec3{0, c.maxY + 7, 0})) << "the scroller adds its trim";
        EXPECT_EQ(swiper->m_MinPosition, (engine::Vec3{0, -3, 0}));
        for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(rowY(i), -100.0f * static_cast<float>(i));
        for (int i = 0; i < 3; ++i) EXPECT_EQ(viewer->m_Items[static_cast<std::size_t>(i)]->m_ID, i);
        runtime->destroy(&viewer->object());
        runtime->destroy(&display->object());
        runtime->destroy(&templ->object());
        frame();
    }
}

TEST_F(ScrollViewerTest, ClickedRowCollapsesAndHidesTheRowsAfterIt) {
    makeList(250, 100);
    viewer->m_SnapSettings.m_SnapBack = false;
    viewer->m_OffsetPosition = {0, -10, 0};
    fill(3);
    viewer->m_Items[1]->Clicked("");
    EXPECT_FLOAT_EQ(rowY(0), -10);
    EXPECT_FLOAT_EQ(rowY(1), -110) << "the collapsed row stays where it was";
    EXPECT_TRUE(rowShown(1));
    EXPECT_FALSE(rowShown(2));
    viewer->m_Items[1]->Clicked("");
    EXPECT_TRUE(rowShown(2));
    EXPECT_FLOAT_EQ(rowY(2), -210);
    viewer->m_Items[0]->Clicked("");
    viewer->m_Items[0]->Clicked("");
    viewer->m_Items[2]->Clicked("");
    EXPECT_EQ(probe->calls, (std::vector<std::string>{"1,-1", "1,1", "0,1", "0,0", "2,0"}));
}

TEST_F(ScrollViewerTest, SelectionMarksOneRowAndReportsIt) {
    makeList(250);
    viewer->m_Messages.m_OnItemSelectedMessages.push_back(wire(probe, "Text", "selected"));
    viewer->m_Messages.m_OnItemDeSelectedMessages.push_back(wire(probe, "Text", "deselected"));
    fill(3);
    EXPECT_EQ(viewer->GetSelectedId("tick"), -1);
    viewer->m_SelectionType = CScrollViewer::_SelectionType::None;
    viewer->SelectScrollViewItem(viewer->m_Items[0].get(), "tick", true);
    EXPECT_EQ(viewer->GetSelectedId("tick"), -1) << "no selection mode: nothing";
    viewer->m_SelectionType = CScrollViewer::_SelectionType::Single;
    viewer->EnableObjectWithinScrollViewItem(viewer->m_Items[2].get(), "tick", true);
    viewer->SelectScrollViewItem(viewer->m_Items[1].get(), "TICK", true);
    EXPECT_EQ(viewer->GetSelectedId("tick"), 1) << "a single selection clears the others first";
    std::vector<CScrollViewItem*> selected;
    viewer->GetSelectedItems(selected, "tick");
    EXPECT_EQ(selected.size(), 1u);
    viewer->SelectScrollViewItem(viewer->m_Items[1].get(), "tick", false);
    EXPECT_EQ(viewer->GetSelectedId("tick"), -1);
    EXPECT_EQ(probe->calls, (std::vector<std::string>{"selected", "deselected"}));
}

TEST_F(ScrollViewerTest, UnknownTemplatesAndSlotsChangeNothing) {
    makeList(250);
    EXPECT_EQ(viewer->AddContentItem(99), nullptr);
    EXPECT_EQ(viewer->ItemCount(), 0);
    fill(2);
    CScrollViewItem* row = viewer->m_Items[0].get();
    viewer->ModifyScrollViewText(row, "nothing", "x");
    EXPECT_EQ(viewer->GetValueFromText(row, "nothing"), "");
    EXPECT_EQ(viewer->GetObjectViaName(row, "nothing"), nullptr);
    EXPECT_EQ(viewer->GetScrollViewGraphic(row, "title"), nullptr) << "a text slot is no graphic";
    EXPECT_EQ(viewer->InsertAfter(row), nullptr);
    viewer->ModifyScrollViewText(row, "Title", "ABBA");
    viewer->RemoveListViewItem("title", "ABBA");
    EXPECT_EQ(viewer->ItemCount(), 1);
    EXPECT_EQ(viewer->GetItemViaID(1), viewer->m_Items[0].get());
}

TEST_F(ScrollViewerTest, EditNameGoesToTheGameServicesWhenTheyRun) {
    makeList(250);
    fill(2);
    CScrollViewItem* row = viewer->m_Items[1].get();
    row->EditName();  // nobody to ask: nothing happens
    CScrollViewItem* asked = nullptr;
    CScrollViewItem::s_UpdateUserName = [&](CScrollViewItem& r) { asked = &r; };
    row->EditName();
    CScrollViewItem::s_UpdateUserName = nullptr;
    EXPECT_EQ(asked, row);
}

// Rows 40 high in a view 120 high: row i's face covers y 40 - 40 i +- 18 until the list scrolls.
TEST_F(ScrollViewerTest, TapInAScrolledListHitsTheRowUnderTheFinger) {
    struct Case {
        float scrolledBy;  // the list's offset
        float tapY;
        int row;  // -1: no row takes the tap
    };
    const Case cases[] = {
        {0, 40, 0}, {0, 0, 1}, {0, -40, 2},
        {200, 40, 5}, {200, -40, 7}, {210, -30, 7},
        {200, 80, -1},   // row 4 lies above the view: cut off, and it takes no tap
        {200, -80, -1},  // so does row 8 below it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.scrolledBy) + " / " + std::to_string(c.tapY));
        makeList(120);
        fill(20);
        probe->calls.clear();
        swiper->SetOffsetPosition(0, c.scrolledBy, 0);
        frames(2);
        tap({0, c.tapY});
        if (c.row < 0) {
            EXPECT_TRUE(probe->calls.empty());
        } else {
            EXPECT_EQ(probe->calls, std::vector<std::string>{std::to_string(c.row) + ",-1"});
        }
        runtime->destroy(&viewer->object());
        runtime->destroy(&display->object());
        runtime->destroy(&templ->object());
        frame();
    }
}

TEST_F(ScrollViewerTest, ADragAcrossRowsClicksNone) {
    makeList(120);
    fill(20);
    drag({0, -40}, {0, 40}, 6, true);
    frames(30);
    EXPECT_TRUE(probe->calls.empty());
    EXPECT_NEAR(swiper->OffsetPosition().y, 80, 0.5f) << "the list moved with the finger";
    for (int i = 0; i < 20; ++i) EXPECT_TRUE(viewer->m_Items[static_cast<std::size_t>(i)]->m_Expanded) << i;
}

TEST_F(ScrollViewerTest, RowsAreCutAtTheViewsEdges) {
    makeList(120);
    fill(20);
    swiper->SetOffsetPosition(0, 17, 0);  // rows straddle both edges
    frames(2);
    const engine::Image shot = screenshot();
    // The view spans screen rows 40 to 159 (from the top); the faces span x 50 to 149.
    EXPECT_TRUE(pixel(shot, 100, 38).near(gfx::kBlack)) << "nothing above the view: " << pixel(shot, 100, 38);
    EXPECT_TRUE(pixel(shot, 100, 161).near(gfx::kBlack)) << "nothing below the view: " << pixel(shot, 100, 161);
    const Rgba top = pixel(shot, 100, 41), bottom = pixel(shot, 100, 158);
    EXPECT_TRUE(top.near(gfx::kRed) || top.near(gfx::kGreen)) << "a row reaches the top edge: " << top;
    EXPECT_TRUE(bottom.near(gfx::kRed) || bottom.near(gfx::kGreen)) << "a row reaches the bottom edge: " << bottom;
    EXPECT_TRUE(pixel(shot, 55, 100).near(gfx::kRed) || pixel(shot, 55, 100).near(gfx::kGreen));
    EXPECT_TRUE(pixel(shot, 45, 100).near(gfx::kBlue)) << "the view itself beside the rows: " << pixel(shot, 45, 100);
}

}  // namespace

namespace {

TEST_F(ScrollViewerTest, OnlyRowsNearTheViewStayOnAndFarMarksStillCount) {
    makeList(120);
    viewer->m_SelectionType = CScrollViewer::_SelectionType::Multi;
    fill(40);
    auto on = [&] {
        std::vector<int> ids;
        for (const auto& row : viewer->m_Items)
            if (row->object().activeSelf()) ids.push_back(row->m_ID);
        return ids;
    };
    // The view spans y -60 to 60 and half a view more each side, plus a row: rows 0 to 5 are near.
    EXPECT_EQ(on(), (std::vector<int>{0, 1, 2, 3, 4, 5}));
    viewer->SelectScrollViewItem(viewer->m_Items[30].get(), "tick", true);
    EXPECT_EQ(viewer->GetSelectedId("tick"), 30) << "a mark on a row out of view still counts";
    swiper->SetOffsetPosition(0, 1000, 0);
    frame();
    EXPECT_EQ(on(), (std::vector<int>{22, 23, 24, 25, 26, 27, 28, 29, 30}));
}

}  // namespace
