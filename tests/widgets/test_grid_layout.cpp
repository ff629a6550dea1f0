// The grid layout: items placed row by row from the render area, wrapping when a row is full, the
// scroller's limit raised as the grid grows, items outside the area hidden every frame, slot
// lookups and a missing template.
#include "widgets/widget_scene.h"

#include "graphics/bitmap_font.h"
#include "widgets/grid_layout.h"
#include "widgets/swiper.h"

#include <stdexcept>

namespace {

class GridTest : public WidgetScene {
protected:
    CGridLayout* makeGrid(engine::Vec2 areaSize, engine::Vec2 areaAt = {}) {
        engine::SceneObject* obj = runtime->createObject("Grid");
        obj->setActive(false);
        area = makeSprite("Area", "test/white.png", [&](CSprite& s) {
            s.m_Misc.m_SetAsActualSize = true;
            s.m_Misc.m_AddToSize = areaSize;
        });
        area->transform().setLocalPosition({areaAt.x, areaAt.y, 0});
        engine::SceneObject* prefab = runtime->createObject("Prefab");
        prefab->setActive(false);
        auto* item = prefab->addComponent<CBaseGridItem>();
        auto* title = runtime->createObject("Title", prefab)->addComponent<CBaseBitmapFont>();
        item->m_Items = {{0, CGridLayout::_Type::Font, "title", engine::Ref<CBaseGraphic>(title)}};
        auto* grid = obj->addComponent<CGridLayout>();
        grid->m_Prefab = prefab;
        grid->m_RenderArea = area;
        swiper = runtime->createObject("Swiper")->addComponent<CSwiper>();
        grid->m_Swiper = swiper;
        obj->setActive(true);
        frames(2);
        grid->ClearItems();
        return grid;
    }
    engine::Vec3 at(CGridLayout* grid, int i) { return grid->m_ActualObjects[static_cast<std::size_t>(i)]->transform().localPosition(); }

    CSprite* area = nullptr;
    CSwiper* swiper = nullptr;
};

TEST_F(GridTest, ItemsFillRowsAndWrapAtTheAreasWidth) {
    struct Case {
        float areaX;
        std::vector<engine::Vec3> places;
    };
    // A full row wraps to x 0, not to the area's own x.
    const Case cases[] = {{0, {{0, 0}, {100, 0}, {0, -100}, {100, -100}}},
                          {-150, {{-150, 0}, {-50, 0}, {50, 0}, {150, 0}, {0, -100}}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.areaX);
        CGridLayout* grid = makeGrid({300, 250}, {c.areaX, 0});
        for (std::size_t i = 0; i < c.places.size(); ++i) grid->AddItem();
        for (std::size_t i = 0; i < c.places.size(); ++i) EXPECT_EQ(at(grid, static_cast<int>(i)), c.places[i]) << i;
        EXPECT_EQ(grid->m_ActualObjects[2]->object().name(), "item_2");
        runtime->destroy(&grid->object());
        runtime->destroy(&area->object());
        frame();
    }
}

TEST_F(GridTest, TheScrollLimitRisesOnceTheGridOutgrowsTheArea) {
    CGridLayout* grid = makeGrid({300, 250});
    for (int i = 0; i < 8; ++i) grid->AddItem();  // two per row: the last at y -300
    EXPECT_EQ(swiper->m_MaxPosition.y, 0);
    grid->AddItem();  // y -400 reaches 250 + 100
    EXPECT_FLOAT_EQ(swiper->m_MaxPosition.y, 400 + 100 - 250);
}

TEST_F(GridTest, ItemsOutsideTheAreaAreHiddenEachFrame) {
    CGridLayout* grid = makeGrid({300, 250});
    for (int i = 0; i < 12; ++i) grid->AddItem();
    frame();
    // The area spans y -125 to 125 (plus one step above): rows at 0 and -100 are inside.
    for (int i = 0; i < 12; ++i) EXPECT_EQ(grid->m_ActualObjects[static_cast<std::size_t>(i)]->object().activeSelf(), i < 4) << i;
    grid->transform().setLocalPosition({0, 300, 0});
    frame();
    EXPECT_FALSE(grid->m_ActualObjects[0]->object().activeSelf());
    EXPECT_TRUE(grid->m_ActualObjects[5]->object().activeSelf()) << "scrolled into the area, it comes back";
}

TEST_F(GridTest, SlotLookupsAndAMissingTemplate) {
    CGridLayout* grid = makeGrid({300, 250});
    CBaseGridItem* item = grid->AddItem();
    EXPECT_EQ(item->Find("Title"), nullptr) << "Find compares exactly";
    EXPECT_NE(item->Find("title"), nullptr);
    item->SetText("TITLE", "ABBA");
    EXPECT_EQ(item->Find("title")->getComponent<CBaseBitmapFont>()->m_Settings.m_UnmodifiedText, "ABBA");
    grid->m_Prefab = nullptr;
    EXPECT_THROW(grid->AddItem(), std::runtime_error);
    EXPECT_EQ(grid->m_ActualObjects.size(), 1u);
}

}  // namespace
