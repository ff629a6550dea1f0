// The ten touch slots of the input controller.
#include "root_fixture.h"

namespace {

using S = CGame_Controller::_STATE;

class InputTest : public RootTest {
protected:
    void SetUp() override {
        RootTest::SetUp();
        makeGame();
        makeController();
        frame();
    }
    engine::Input& input() { return engine::Input::current(); }
    const CGame_Controller::CTouch& slot(int id) { return controller->TouchData(id); }
};

TEST_F(InputTest, APressIsPressingForOneFrameThenSwipingThenReleasedThenIdle) {
    EXPECT_EQ(CGame_Controller::Instance(), controller);
    ASSERT_EQ(controller->m_BaseTouch.size(), 10u);

    input().fingerDown(0, {100.7f, 200.2f});
    frame();
    EXPECT_EQ(slot(0).m_PrevState, S::Pressing);
    EXPECT_EQ(slot(0).m_State, S::Swiping);
    EXPECT_EQ(slot(0).m_vPosition, (engine::Vec2{100, 200})) << "whole pixels, truncated";
    EXPECT_EQ(slot(0).m_StartPosition, (engine::Vec2{100, 200}));
    EXPECT_EQ(controller->Touch(), &controller->TouchData(0));
    EXPECT_EQ(controller->TouchCount(), 1);

    for (int i = 0; i < 3; ++i) {
        frame();
        EXPECT_EQ(slot(0).m_PrevState, S::Swiping);
    }
    input().fingerMove(0, {130, 240});
    frame();
    EXPECT_EQ(slot(0).m_vPosition, (engine::Vec2{130, 240}));
    EXPECT_FLOAT_EQ(slot(0).m_fDistance, 50.0f);
    EXPECT_NEAR(slot(0).m_vDirection.x, 29.3f, 1e-3f) << "the platform's movement, not whole pixels";
    EXPECT_NEAR(slot(0).m_vDirection.y, 39.8f, 1e-3f);

    input().fingerUp(0, {130, 240});
    frame();
    EXPECT_EQ(slot(0).m_PrevState, S::Released);
    EXPECT_EQ(slot(0).m_State, S::None);
    EXPECT_EQ(slot(0).m_vPosition, (engine::Vec2{0, 0}));
    EXPECT_EQ(controller->m_ConvertedPos[0], (engine::Vec3{0, 0, 0}));
    EXPECT_EQ(controller->Touch(), nullptr);

    frame();
    EXPECT_EQ(slot(0).m_PrevState, S::None);
}

TEST_F(InputTest, ATapWithinOneFrameStillShowsItsPress) {
    input().fingerDown(0, {10, 10});
    input().fingerUp(0, {10, 10});
    frame();
    EXPECT_EQ(slot(0).m_PrevState, S::Pressing);
    frame();
    EXPECT_EQ(slot(0).m_PrevState, S::Released);
}

TEST_F(InputTest, SlotsByFingerIdAndTheCurrentTouch) {
    input().fingerDown(3, {30, 30});
    input().fingerDown(0, {10, 10});
    frame();
    EXPECT_EQ(controller->Touch(), &controller->TouchData(0));
    EXPECT_EQ(controller->TouchCount(), 2);
    EXPECT_EQ(slot(3).m_vPosition, (engine::Vec2{30, 30}));
    EXPECT_EQ(controller->HowManyTouches(), 2);
    EXPECT_TRUE(controller->HaveWeAnyTouches());

    input().fingerUp(0, {10, 10});
    frame();
    EXPECT_EQ(controller->Touch(), &controller->TouchData(3));

    EXPECT_EQ(controller->TouchData(15).m_iID, 9);
    EXPECT_EQ(controller->TouchData(-2).m_iID, 0);
    engine::Vec2 p;
    controller->GetPosition(3, p);
    EXPECT_EQ(p, (engine::Vec2{30, 30}));
}

TEST_F(InputTest, WorldPointsThroughTheFirst2DCamera) {
    // 540 x 960 designed and shown: one world unit per pixel, the camera at the origin.
    input().fingerDown(2, {370, 580});
    input().fingerDown(5, {0, 0});
    frame();  // the controller sees the press
    frame();  // the root converts the held slots
    EXPECT_NEAR(camera->orthographicSize, 480.0f, 1e-3f);
    EXPECT_EQ(controller->m_ClickedPosition[0], (engine::Vec2{370, 580})) << "packed in slot order";
    EXPECT_EQ(controller->m_ClickedPosition[1], (engine::Vec2{0, 0}));
    EXPECT_NEAR(controller->m_ConvertedPos[0].x, 100.0f, 1e-3f);
    EXPECT_NEAR(controller->m_ConvertedPos[0].y, 100.0f, 1e-3f);
    EXPECT_NEAR(controller->m_ConvertedPos[1].x, -270.0f, 1e-3f);
    EXPECT_NEAR(controller->m_ConvertedPos[1].y, -480.0f, 1e-3f);
}

TEST_F(InputTest, PollingSwitchAndClearAndDisable) {
    input().fingerDown(1, {5, 5});
    frame();
    controller->Enable("0");
    input().fingerUp(1, {5, 5});
    frames(3);
    EXPECT_EQ(slot(1).m_State, S::Swiping) << "polling off: the slot stays as it was";
    EXPECT_EQ(controller->Touch(), &controller->TouchData(1));

    controller->Enable("x");
    EXPECT_TRUE(controller->m_InputEnabled);
    controller->ClearAndDisable(0);
    EXPECT_EQ(controller->Touch(), nullptr);
    for (const auto& s : controller->m_BaseTouch) {
        EXPECT_EQ(s.m_State, S::None);
        EXPECT_EQ(s.m_PrevState, S::None);
    }
}

TEST_F(InputTest, WithoutSwipingAHeldSlotKeepsItsPressPosition) {
    controller->AllowSwipe(false);
    input().fingerDown(0, {50, 60});
    frame();
    input().fingerMove(0, {90, 99});
    frames(2);
    EXPECT_EQ(slot(0).m_vPosition, (engine::Vec2{50, 60}));
    EXPECT_EQ(slot(0).m_PrevState, S::Swiping);
    input().fingerUp(0, {90, 99});
    frame();
    EXPECT_EQ(slot(0).m_PrevState, S::Released);
}

TEST_F(InputTest, ClearTouchEndsTheSlotAtTheNextFrame) {
    input().fingerDown(4, {1, 1});
    frame();
    controller->ClearTouch(controller->TouchData(4));
    frame();
    EXPECT_EQ(slot(4).m_PrevState, S::Released);
    EXPECT_EQ(slot(4).m_State, S::None);
}

TEST_F(InputTest, TheMouseSourceDrivesSlotZeroWhenWired) {
    controller->MouseInput();
    input().mouseDown(0, {20, 30});
    frame();
    EXPECT_EQ(slot(0).m_PrevState, S::Pressing);
    frame();
    EXPECT_EQ(slot(0).m_PrevState, S::Swiping);
    input().mouseUp(0, {20, 30});
    frame();
    EXPECT_EQ(slot(0).m_PrevState, S::Released);
    EXPECT_EQ(slot(0).m_iTapCount, 0);
}

}  // namespace
