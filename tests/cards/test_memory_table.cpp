#include "test_memory_tables.h"

#include "graphics/sprite.h"

namespace {
using GT = CCardManager::_GameType;
}

TEST_F(TablesTest, MemoryDealsEachGridSizeFaceUp) {
    makeTables();
    struct Case { int size; int cards; };
    const Case cases[] = {{2, 4}, {3, 9}, {4, 16}, {5, 20}};  // five rows of five do not fit the area
    for (const auto& c : cases) {
        open("MemoryScreen", "Memory", static_cast<float>(c.size));
        EXPECT_EQ(manager->m_GameType, GT::Memory);
        ASSERT_EQ(static_cast<int>(grid->m_Cards.size()), c.cards) << c.size;
        EXPECT_EQ(activeCards(), c.cards) << c.size;
        for (const auto& record : grid->m_Cards) EXPECT_TRUE(faceUp(record)) << c.size;
        EXPECT_TRUE(active("MemoryScreen/FlipButton"));
        EXPECT_FALSE(active("MemoryScreen/Target"));
        EXPECT_FALSE(memory->m_GameStarted);
        EXPECT_EQ(memory->m_Moves, 0);
        runtime->find("MemoryScreen")->setActive(false);
        frame();
    }
}

TEST_F(TablesTest, MemoryFlipShowsTheFirstTargetOneSecondLater) {
    makeTables();
    open("MemoryScreen", "Memory", 4);
    engine::sendMessage(*runtime->find("MemoryScreen"), "Flip");
    seconds(0.5f);  // the cards turn half-way through their flip
    for (const auto& record : grid->m_Cards) EXPECT_FALSE(faceUp(record));
    seconds(0.4f);
    EXPECT_EQ(memory->m_ChosenCardData.m_Value, 0);
    EXPECT_FALSE(active("MemoryScreen/Target"));
    seconds(0.15f);
    ASSERT_NE(memory->m_ChosenCardData.m_Value, 0);
    EXPECT_TRUE(active("MemoryScreen/Target"));
    const CCard* targetView = memory->m_ChosenCardData.m_Card.get();
    ASSERT_NE(targetView, nullptr);
    EXPECT_EQ(targetView->m_State, CCard::_State::Back);
    EXPECT_EQ(runtime->find("MemoryScreen/Target")->getComponent<CSprite>()->m_Misc.m_Filename,
              CDeckOfCards::FaceImageName(memory->m_ChosenCardData.m_Value, memory->m_ChosenCardData.m_Suit));
    // The clock runs once the game has started.
    EXPECT_GT(memory->m_GameTime, 0.9f);
}

// Mended: a second press of the flip button while the game runs is ignored, so the grid stays
// face down and the game is not declared complete with nothing found.
TEST_F(TablesTest, MemorySecondFlipDoesNotEndTheGame) {
    makeTables();
    open("MemoryScreen", "Memory", 3);
    engine::sendMessage(*runtime->find("MemoryScreen"), "Flip");
    seconds(0.5f);
    engine::sendMessage(*runtime->find("MemoryScreen"), "Flip");
    seconds(2.0f);
    for (const auto& record : grid->m_Cards) EXPECT_FALSE(faceUp(record));
    EXPECT_FALSE(memory->m_GameComplete);
    EXPECT_FALSE(active("Dialogs/MemoryDone"));
    EXPECT_NE(memory->m_ChosenCardData.m_Value, 0);
}

TEST_F(TablesTest, MemoryPicksLockInputAndFoundCardsCountNoMove) {
    makeTables();
    logEverything();
    open("MemoryScreen", "Memory", 3);
    engine::sendMessage(*runtime->find("MemoryScreen"), "Flip");
    seconds(1.2f);
    const auto target = memory->m_ChosenCardData;
    ASSERT_NE(target.m_Value, 0);

    // A wrong pick: one move, input off for 2.1 s.
    CCard* wrong = nullptr;
    for (const auto& record : grid->m_Cards)
        if (record.m_Card.get() != target.m_Card.get()) wrong = record.m_Card.get();
    pressCard(wrong);
    fingerUp();
    EXPECT_EQ(memory->m_Moves, 1);
    EXPECT_FALSE(listOn("Lists/Memory"));
    EXPECT_FALSE(listOn("CardList"));
    seconds(1.9f);
    EXPECT_FALSE(listOn("Lists/Memory"));
    seconds(0.4f);
    EXPECT_TRUE(listOn("Lists/Memory"));
    EXPECT_TRUE(listOn("CardList"));
    frames(10);
    EXPECT_EQ(wrong->m_State, CCard::_State::Back);  // the wrong-pick effect turned it back

    // The right pick: input off for 1 s, the next target 0.75 s after that.
    pressCard(target.m_Card.get());
    fingerUp();
    EXPECT_EQ(memory->m_Moves, 2);
    EXPECT_FALSE(listOn("Lists/Memory"));
    seconds(1.05f);
    EXPECT_TRUE(listOn("Lists/Memory"));
    EXPECT_EQ(target.m_Card->m_State, CCard::_State::Front);  // the right-pick effect turned it up
    EXPECT_EQ(memory->m_ChosenCardData.m_Card.get(), target.m_Card.get());  // not yet the next
    seconds(0.8f);
    EXPECT_NE(memory->m_ChosenCardData.m_Card.get(), target.m_Card.get());

    // The found card again: logged, no move, same target.
    const auto next = memory->m_ChosenCardData;
    engine::Console::clearCaptured();
    pressCard(target.m_Card.get());
    fingerUp();
    frame();
    EXPECT_EQ(memory->m_Moves, 2);
    EXPECT_EQ(memory->m_ChosenCardData.m_Card.get(), next.m_Card.get());
    EXPECT_TRUE(logged("[ Card Clicked: Card Is Already Found ]"));
}

TEST_F(TablesTest, MemoryCompletesWhenEveryCardIsFound) {
    makeTables();
    open("MemoryScreen", "Memory", 2);
    engine::sendMessage(*runtime->find("MemoryScreen"), "Flip");
    seconds(1.2f);
    for (int found = 0; found < 4; ++found) {
        ASSERT_FALSE(memory->m_GameComplete) << found;
        CCard* view = memory->m_ChosenCardData.m_Card.get();
        ASSERT_NE(view, nullptr) << found;
        pressCard(view);
        fingerUp();
        seconds(2.0f);
    }
    EXPECT_TRUE(memory->m_GameComplete);
    EXPECT_EQ(memory->m_Moves, 4);
    EXPECT_TRUE(active("Dialogs/MemoryDone"));
    EXPECT_FALSE(active("MemoryScreen/Target"));
    const float time = memory->m_GameTime;
    seconds(1.0f);
    EXPECT_FLOAT_EQ(memory->m_GameTime, time);  // the clock stops at the end

    // A redeal starts over face up.
    runtime->find("Dialogs/MemoryDone")->setActive(false);
    engine::sendMessage(*runtime->find("MemoryScreen"), "RedealCards");
    frames(5);
    EXPECT_FALSE(memory->m_GameComplete);
    EXPECT_EQ(memory->m_Moves, 0);
    for (const auto& record : grid->m_Cards) EXPECT_TRUE(faceUp(record));
}

TEST_F(TablesTest, MemoryClockStandsWhilePaused) {
    makeTables();
    open("MemoryScreen", "Memory", 2);
    engine::sendMessage(*runtime->find("MemoryScreen"), "Flip");
    seconds(0.5f);
    runtime->find("Dialogs/Pause")->setActive(true);
    const float time = memory->m_GameTime;
    seconds(1.0f);
    EXPECT_FLOAT_EQ(memory->m_GameTime, time);
    runtime->find("Dialogs/Pause")->setActive(false);
    seconds(0.5f);
    EXPECT_GT(memory->m_GameTime, time);
}

// A seeded game played through the card dispatcher, each pick next to the same pick applied by the
// rule functions alone: a wrong pick, then every target found. The targets are the rules' own
// draws from the same generator state, so the rules board must name the same card as the table.
TEST_F(TablesTest, ASeededMemoryGamePlayedByPicksIsTheRulesGame) {
    makeTables();
    open("MemoryScreen", "Memory", 2);
    std::vector<memory::CardKey> keys;
    for (const auto& record : grid->m_Cards) keys.push_back({record.m_Value, record.m_Suit});
    memory::Board rules = memory::deal(keys);
    auto expectSame = [&](int step) {
        const memory::Board& game = memory->Board();
        EXPECT_EQ(game.cards, rules.cards) << step;
        EXPECT_EQ(game.faceUp, rules.faceUp) << step;
        EXPECT_EQ(game.target, rules.target) << step;
        EXPECT_EQ(game.moves, rules.moves) << step;
        EXPECT_EQ(game.started, rules.started) << step;
        EXPECT_EQ(game.complete, rules.complete) << step;
        EXPECT_EQ(memory->m_Moves, rules.moves) << step;
    };
    expectSame(0);
    engine::sendMessage(*runtime->find("MemoryScreen"), "Flip");
    memory::flip(rules);
    seconds(1.2f);
    ASSERT_GE(memory->Board().target, 0);
    rules.target = memory->Board().target;  // drawn by the table from the shared generator
    expectSame(1);

    auto press = [&](int index) {
        pressCard(grid->m_Cards[static_cast<std::size_t>(index)].m_Card.get());
        fingerUp();
        memory::pick(rules, index);
    };
    press((rules.target + 1) % 4);  // wrong
    expectSame(2);
    seconds(2.3f);
    for (int step = 3; !rules.complete && step < 12; ++step) {
        press(rules.target);
        expectSame(step);
        seconds(2.0f);
        if (memory->Board().complete) rules.complete = true;
        else rules.target = memory->Board().target;
        expectSame(step);
    }
    EXPECT_TRUE(rules.complete);
    EXPECT_EQ(rules.moves, 5);
    EXPECT_TRUE(active("Dialogs/MemoryDone"));
}
