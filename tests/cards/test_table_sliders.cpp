// The size sliders of the grid tables in the boot scene: a press at either end of the track stores
// the value, moves the knob there and deals the table again with that many cards.
#include "cards/card_grid.h"
#include "support/boot_scene.h"

#include <string>

namespace {

struct SliderCase {
    const char* button;
    const char* screen;
    const char* pref;
    const char* least;  // the stored value and the cards dealt at the track's left end
    std::size_t leastCards;
    const char* most;  // and at its right end
    std::size_t mostCards;
};

class TableSliderTest : public BootSceneTest, public testing::WithParamInterface<SliderCase> {};

TEST_P(TableSliderTest, EitherEndStoresTheValueMovesTheKnobAndRedeals) {
    const SliderCase& c = GetParam();
    tap(c.button);
    frames(40);
    ASSERT_TRUE(active(c.screen));
    const std::string slider = std::string(c.screen) + "/Slider";
    const engine::Vec3 track = positionOf(slider + "/Track");
    CDynamicGrid* grid = runtime->find("CardManager")->getComponent<CDynamicGrid>();

    struct End { float dx; const char* value; std::size_t cards; };
    for (const End& end : {End{270, c.most, c.mostCards}, End{-270, c.least, c.leastCards}}) {
        tapAt({track.x + end.dx, track.y, 0});
        frames(30);
        EXPECT_EQ(prefs->getString(c.pref), end.value) << c.screen << " " << end.dx;
        EXPECT_EQ(grid->m_Cards.size(), end.cards) << c.screen << " " << end.dx;
        const float knob = positionOf(slider + "/Knob").x - track.x;
        EXPECT_GT(knob * end.dx, 200.0f * 270.0f) << "the knob sits at the pressed end: " << knob;
    }
}

INSTANTIATE_TEST_SUITE_P(GridTables, TableSliderTest, testing::Values(
    SliderCase{"Title/MemoryButton", "Shell/Memory", "memoryGridSize", "2", 4, "5", 25},
    SliderCase{"Title/PairsButton", "Shell/Pairs", "pairsCount", "1", 2, "13", 26},
    SliderCase{"Title/HighLowButton", "Shell/HighLow", "highLowCards", "2", 2, "7", 7}));

}  // namespace
