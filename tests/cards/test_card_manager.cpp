// The dispatcher: which table hears presses, releases and frame steps for each game type, the
// release a frame after the finger lifts, the drag that follows the finger, the deck build after
// every enable; and the label formats and clock every table shares.
#include "cards/card.h"
#include "cards/card_manager.h"
#include "cards_fixture.h"

namespace {

using GT = CCardManager::_GameType;

TEST(CardLabels, TableClock) {
    struct Case {
        double seconds;
        const char* text;
    };
    const Case cases[] = {{0, "0m 00s"},     {59.9, "0m 59s"},   {60, "1m 00s"},  {90, "1m 30s"},
                          {601.5, "10m 01s"}, {3600, "60m 00s"}, {-3, "0m 00s"}};
    for (const auto& c : cases) EXPECT_EQ(cards::timeLabel(c.seconds), c.text) << c.seconds;
}

TEST(CardLabels, PaddedCounters) {
    struct Case {
        int value;
        int digits;
        const char* text;
    };
    const Case cases[] = {{0, 5, "00000"}, {42, 5, "00042"}, {7, 4, "0007"},         {123456, 5, "123456"},
                          {-5, 5, "-00005"}, {-123, 2, "-123"}, {2147483647, 5, "2147483647"}};
    for (const auto& c : cases) EXPECT_EQ(cards::paddedNumber(c.value, c.digits), c.text) << c.value;
    EXPECT_EQ(cards::scoreLabel(250), "00250");
}

TEST(CardDispatchRules, ByGameType) {
    struct Case {
        GT type;
        bool cardForwards, tablePress, tableRelease, follows, frameStep;
    };
    const Case cases[] = {
        {GT::DoubleUp, false, false, false, false, false},        {GT::Solitaire, false, true, true, false, true},
        {GT::ClockSolitaire, true, true, true, true, true},       {GT::PyramidSolitaire, true, true, false, true, true},
        {GT::SpiderSolitaire, false, false, false, false, false}, {GT::Memory, true, true, false, false, true},
        {GT::Pairs, true, true, false, false, true},               {GT::HighLow, false, false, false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(engine::enumName(c.type));
        EXPECT_EQ(cards::cardForwardsPress(c.type), c.cardForwards);
        EXPECT_EQ(cards::tableTakesPress(c.type), c.tablePress);
        EXPECT_EQ(cards::tableTakesRelease(c.type), c.tableRelease);
        EXPECT_EQ(cards::dragFollowsFinger(c.type), c.follows);
        EXPECT_EQ(cards::hasFrameStep(c.type), c.frameStep);
    }
}

class CardManagerTest : public CardsTest {
protected:
    void SetUp() override {
        CardsTest::SetUp();
        makeTableRig();
        frame();  // the deck is built in the first physics step
    }
};

TEST_F(CardManagerTest, BuildsTheDeckOnTheFirstStepAfterEveryEnable) {
    ASSERT_TRUE(manager->Initialised());
    EXPECT_EQ(deck->m_Cards.size(), 52u);
    EXPECT_EQ(deck->m_Deck.size(), 52u);

    // Switched off and on again: a fresh (shuffled) deck at the next step, the same 52 views.
    const CCard* firstView = deck->m_Cards[0].get();
    cardList->Enable("0");
    manager->object().setActive(false);
    manager->object().setActive(true);
    EXPECT_FALSE(manager->Initialised());
    EXPECT_TRUE(cardList->m_Enable) << "enabling the manager switches its card list on";
    frame();
    EXPECT_TRUE(manager->Initialised());
    EXPECT_EQ(deck->m_Cards.size(), 52u);
    EXPECT_EQ(deck->m_Cards[0].get(), firstView);
    EXPECT_EQ(countObjectsNamed("Card_1"), 1);
}

TEST_F(CardManagerTest, PressesReachOnlyTheTablesThatTakeThem) {
    CCard* card = deck->m_Cards[0].get();
    for (GT type : {GT::DoubleUp, GT::Solitaire, GT::ClockSolitaire, GT::PyramidSolitaire, GT::SpiderSolitaire,
                    GT::Memory, GT::Pairs, GT::HighLow}) {
        SCOPED_TRACE(engine::enumName(type));
        manager->m_GameType = type;
        resetCalls();
        manager->CardPressed(card);
        const bool expected = cards::tableTakesPress(type);
        TestTable* table = tableOf(type);
        if (table) {
            EXPECT_EQ(table->count("ProcessCardClick"), expected ? 1 : 0);
        }
        EXPECT_EQ(totalCalls("ProcessCardClick"), expected ? 1 : 0);
        if (expected) {
            EXPECT_EQ(table->lastCard, card);
        }
    }
}

TEST_F(CardManagerTest, FrameStepRunsForEveryTableButSpider) {
    for (GT type : {GT::DoubleUp, GT::Solitaire, GT::ClockSolitaire, GT::PyramidSolitaire, GT::SpiderSolitaire,
                    GT::Memory, GT::Pairs, GT::HighLow}) {
        SCOPED_TRACE(engine::enumName(type));
        manager->m_GameType = type;
        resetCalls();
        frame(2, 1.0f / 64);
        EXPECT_EQ(totalCalls("Process"), cards::hasFrameStep(type) ? 1 : 0);
        if (TestTable* table = tableOf(type); table && cards::hasFrameStep(type)) {
            EXPECT_EQ(table->count("Process"), 1);
            EXPECT_FLOAT_EQ(table->lastTime, 2.0f / 64) << "the frame's time, not one step's";
        }
    }
}

TEST_F(CardManagerTest, TouchOnACardReachesTheTableOnlyWhereTheCardForwardsIt) {
    CCard* card = deck->m_Cards[3].get();
    showCardAt(card, {60, 40, -1});
    for (GT type : {GT::DoubleUp, GT::Solitaire, GT::ClockSolitaire, GT::PyramidSolitaire, GT::SpiderSolitaire,
                    GT::Memory, GT::Pairs, GT::HighLow}) {
        SCOPED_TRACE(engine::enumName(type));
        manager->m_GameType = type;
        resetCalls();
        pressCard(card);
        fingerUp();
        frames(20);  // past the button's repeat guard
        const int expected = cards::cardForwardsPress(type) ? 1 : 0;
        EXPECT_EQ(totalCalls("ProcessCardClick"), expected);
        if (TestTable* table = tableOf(type)) {
            EXPECT_EQ(table->count("ProcessCardClick"), expected);
            if (cards::hasFrameStep(type)) {
                EXPECT_GE(table->count("Process"), 20) << "the frame step still runs";
            }
        }
    }
}

TEST_F(CardManagerTest, LiftedFingerWithNothingPressedProcessesNoRelease) {
    manager->m_GameType = GT::ClockSolitaire;
    fingerDownAt({0, 0});
    frame();
    fingerUp();
    frames(3);
    EXPECT_EQ(tables.clock->count("ProcessCardReleased"), 0);
}

TEST_F(CardManagerTest, ClockReleaseArrivesOnceWhenTheSlotReadsReleased) {
    manager->m_GameType = GT::ClockSolitaire;
    CCard* card = deck->m_Cards[0].get();
    card->m_State = CCard::_State::Front;
    fingerDownAt({0, 0});
    frame();
    manager->m_CardsPressed.emplace_back(card);
    frames(2);
    EXPECT_EQ(tables.clock->count("ProcessCardReleased"), 0) << "nothing while the finger is down";
    fingerUp();
    frame();
    ASSERT_EQ(controller->TouchData(0).m_PrevState, CGame_Controller::_STATE::Released);
    EXPECT_EQ(tables.clock->count("ProcessCardReleased"), 1);
    EXPECT_EQ(tables.clock->lastCard, nullptr) << "a quick tap ends with no dragged card";
    EXPECT_TRUE(manager->m_CardsPressed.empty());
    frames(2);
    EXPECT_EQ(tables.clock->count("ProcessCardReleased"), 1);
}

TEST_F(CardManagerTest, ClockPressHeldAndMovedDragsTheCardWithTheFinger) {
    manager->m_GameType = GT::ClockSolitaire;
    manager->m_DragOffset = {0, 100, 0};
    tables.clock->addPressedOnClick = true;  // the Clock table adds a face-up press to the pressed list
    CCard* card = deck->m_Cards[10].get();
    showCardAt(card, {60, 40, -1});
    card->ShowCardFaceUp();
    frame();

    pressCard(card);
    ASSERT_EQ(tables.clock->count("ProcessCardClick"), 1);
    EXPECT_FLOAT_EQ(card->DragTimer(), CCard::kDragDelay);
    // Hold and move for longer than the drag delay.
    for (int i = 0; i < 16; ++i) {
        fingerMoveTo({static_cast<float>(5 * i), 0});
        frame();
    }
    ASSERT_EQ(manager->m_CardBeenDragged.get(), card);
    EXPECT_TRUE(card->m_IsDragging);
    const engine::Vec3 finger = controller->m_ConvertedPos[0];
    EXPECT_NEAR(card->transform().position().x, finger.x, 1e-3);
    EXPECT_NEAR(card->transform().position().y, finger.y + 100, 1e-3);
    EXPECT_FLOAT_EQ(card->transform().position().z, CCardManager::kDragDepth);

    fingerUp();
    frames(3);
    EXPECT_EQ(tables.clock->count("ProcessCardReleased"), 1);
    EXPECT_EQ(tables.clock->lastCard, card);
    EXPECT_FALSE(card->m_IsDragging);
    EXPECT_EQ(manager->m_CardBeenDragged.get(), nullptr);
    EXPECT_TRUE(manager->m_CardsPressed.empty());
}

TEST_F(CardManagerTest, OnlyFaceUpCardsAreDragged) {
    CCard* card = deck->m_Cards[0].get();
    struct Case {
        GT type;
        CCard::_State state;
        bool dragged, marked;
    };
    const Case cases[] = {{GT::PyramidSolitaire, CCard::_State::Front, true, true},
                          {GT::PyramidSolitaire, CCard::_State::Back, false, false},
                          {GT::ClockSolitaire, CCard::_State::Front, true, false},
                          {GT::ClockSolitaire, CCard::_State::Back, false, false},
                          {GT::Memory, CCard::_State::Front, false, false},
                          {GT::Solitaire, CCard::_State::Front, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(engine::enumName(c.type)) + " " + engine::enumName(c.state));
        manager->m_GameType = c.type;
        manager->m_CardBeenDragged.reset();
        card->m_IsDragging = false;
        card->m_State = c.state;
        manager->CardBeenDragged(card);
        EXPECT_EQ(manager->m_CardBeenDragged.get() == card, c.dragged);
        EXPECT_EQ(card->m_IsDragging, c.marked);
    }
}

TEST_F(CardManagerTest, DirectReleaseAndFlipEndsGoToTheirTables) {
    CCard* card = deck->m_Cards[0].get();
    manager->m_CardsPressed.emplace_back(card);
    manager->m_GameType = GT::Memory;
    manager->CardReleased(card);
    EXPECT_TRUE(manager->m_CardsPressed.empty());
    EXPECT_EQ(totalCalls("ProcessCardReleased"), 0);
    manager->m_GameType = GT::Solitaire;
    manager->CardReleased(card);
    EXPECT_EQ(tables.solitaire->count("ProcessCardReleased"), 1);

    manager->m_GameType = GT::Memory;
    manager->FinishedFlipAnim(card);
    EXPECT_EQ(totalCalls("FinishedFlipAnim"), 0);
    manager->m_GameType = GT::ClockSolitaire;
    manager->FinishedFlipAnim(card);
    EXPECT_EQ(tables.clock->count("FinishedFlipAnim"), 1);
}

TEST_F(CardManagerTest, TableReferencesComeFromSceneDataAndNonTablesAreIgnored) {
    EXPECT_EQ(manager->TableFor(GT::Solitaire), static_cast<ICardTable*>(tables.solitaire));
    EXPECT_EQ(manager->TableFor(GT::HighLow), static_cast<ICardTable*>(tables.highLow));
    EXPECT_EQ(manager->TableFor(GT::DoubleUp), nullptr);
    // A reference to a component that is no table is ignored rather than called.
    manager->m_MemoryComp = cardList;
    manager->m_GameType = GT::Memory;
    EXPECT_NO_THROW(manager->CardPressed(deck->m_Cards[0].get()));
    EXPECT_NO_THROW(frame());
}

TEST_F(CardManagerTest, FadeOffSwitchesTheManagerOff) {
    engine::sendMessage(manager->object(), "FadeOff");
    EXPECT_FALSE(manager->object().activeSelf());
}

}  // namespace
