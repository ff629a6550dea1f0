#include "test_memory_tables.h"

TEST_F(TablesTest, SpiderScreenSetsItsGameTypeAndDealsNothing) {
    makeTables();
    open("HighLowScreen", "HighLow", 4);
    runtime->find("HighLowScreen")->setActive(false);
    deck->HideAllCards();
    frame();
    open("SpiderScreen", "Spider", 1);
    EXPECT_EQ(manager->m_GameType, CCardManager::_GameType::SpiderSolitaire);
    EXPECT_TRUE(spider->m_Initialised);
    EXPECT_EQ(activeCards(), 0);
    seconds(2.0f);
    // The dispatcher gives the placeholder no frame step, so its clock never moves.
    EXPECT_FLOAT_EQ(spider->m_GameTime, 0.0f);
    EXPECT_FALSE(spider->CanDragCard(nullptr));
}
