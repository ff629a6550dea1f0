// The touch stick through the touch path (sides, settling, angles, release messages, one finger per
// hold), the tracker, swapping hands and the pan controller's bounds.
#include "extras/touch_controls.h"
#include "extras_fixture.h"

#include "engine/message.h"

namespace {

class StickTest : public ExtrasTest {
protected:
    void SetUp() override {
        ExtrasTest::SetUp();
        offset = runtime->createObject("Offset");
        engine::SceneObject* obj = runtime->createObject("Stick");
        obj->setActive(false);
        stick = obj->addComponent<CTouchController>();
        stick->m_OffsetCamera = offset;
        stick->m_SpeedCurve = engine::AnimationCurve::linear(0, 0, 1, 1);
        stick->m_OnClickMessages.push_back(say("held"));
        stick->m_OnReleaseMessages.push_back(say("free"));
        trail = obj->addComponent<engine::TrailRenderer>();
        stick->m_TrailRenderer = trail;
        obj->setActive(true);
        frame();
    }
    // Screen 540 x 960, one world unit a pixel, the origin in the middle: x 270 is world 0.
    void hold(engine::Vec2 p, int settleFrames = CTouchController::kSettleFrames + 1) {
        down(p);
        frames(settleFrames);
    }

    engine::SceneObject* offset = nullptr;
    CTouchController* stick = nullptr;
    engine::TrailRenderer* trail = nullptr;
};

TEST_F(StickTest, ALeftStickIgnoresTheRightHalfAndReleasesEveryFrameMeanwhile) {
    engine::Console::clearCaptured();
    hold({400, 300}, 5);
    EXPECT_EQ(count("[ scene ] free"), 5);
    EXPECT_EQ(count("[ scene ] held"), 0);
    up({400, 300});
    frame();
    hold({100, 300}, 3);
    EXPECT_EQ(count("[ scene ] held"), 2) << "held from the first swiping frame on";
}

TEST_F(StickTest, TheDragStaysZeroWhileThePressSettlesThenGivesTheAngle) {
    down({100, 400});
    frame();  // pressing: not yet held
    for (int i = 0; i < CTouchController::kSettleFrames; ++i) {
        move({100, 400 - 10.0f * static_cast<float>(i)});
        frame();
        EXPECT_EQ(stick->m_DistanceMoved, engine::Vec3{}) << i;
        EXPECT_EQ(stick->m_Angle, 0) << i;
    }
    const engine::Vec3 press = stick->m_ClickPosition;
    struct Case {
        engine::Vec2 delta;
        float angle;
    };
    const Case cases[] = {{{0, -100}, 180}, {{0, 100}, 360}, {{100, 0}, 90}, {{-100, 0}, 270}, {{-60, 80}, 323.130f}};
    for (const Case& c : cases) {
        const engine::Vec2 screen{press.x + 270 + c.delta.x, press.y + 480 + c.delta.y};
        move(screen);
        frame();
        EXPECT_NEAR(stick->m_Angle, c.angle, 1e-2f) << c.delta.x << "," << c.delta.y;
        const float distance = engine::Vec3::distance(stick->m_ClickPosition, stick->m_CurrentPosition);
        EXPECT_NEAR(stick->m_Distance, distance, 1e-3f);
        EXPECT_NEAR(stick->m_Speed, distance / 512, 1e-4f);
        EXPECT_EQ(stick->m_DistanceMoved, stick->m_ClickPosition - stick->m_CurrentPosition);
    }
    up({100, 300});
    frame();
    EXPECT_EQ(stick->m_Distance, 0);
    EXPECT_EQ(stick->m_ClickPosition, engine::Vec3{});
}

TEST_F(StickTest, StickAngleTable) {
    struct Case {
        engine::Vec3 press, current;
        float angle;
    };
    const Case cases[] = {{{0, 0}, {0, -5}, 180}, {{0, 0}, {0, 5}, 360}, {{0, 0}, {5, 0}, 90},
                          {{0, 0}, {-5, 0}, 270}, {{0, 0}, {5, -5}, 135}, {{1, 1}, {1, 1}, 0}};
    for (const Case& c : cases) EXPECT_NEAR(CTouchController::StickAngle(c.press, c.current), c.angle, 1e-3f);
}

TEST_F(StickTest, OffsetLocksAndInverseShapeTheDrag) {
    offset->transform().setPosition({-300, 0, 0});  // the whole screen now lies left of 0
    stick->m_Inverse = true;
    stick->m_LockYAxis = true;
    hold({400, 300});
    move({450, 200});
    frame();
    EXPECT_EQ(stick->m_DistanceMoved, (engine::Vec3{50, 0, 0})) << "current - press, y locked";
    stick->m_IncrementPosition = true;
    frame();
    frame();
    EXPECT_EQ(stick->m_DistanceMoved, (engine::Vec3{-50, 0, 0})) << "accumulates, inverted";
}

TEST_F(StickTest, ASecondFingerOnTheSameHalfDoesNotTakeTheStick) {
    hold({100, 400});
    const engine::Vec3 press = stick->m_ClickPosition;
    engine::Console::clearCaptured();
    down({50, 100}, 1);
    frames(3);
    EXPECT_EQ(stick->HeldFinger(), 0);
    EXPECT_EQ(stick->m_ClickPosition, press);
    EXPECT_EQ(count("[ scene ] held"), 3) << "once a frame, not once a finger";
    up({100, 400}, 0);
    frames(2);
    EXPECT_EQ(stick->HeldFinger(), 1) << "the other finger starts a hold of its own";
}

TEST_F(StickTest, TheTrailShowsAfterItsDelayAndHidesOnEnable) {
    EXPECT_EQ(trail->time, -1) << "hidden on enable; one step of 1/64 s has run";
    frames(2);
    EXPECT_EQ(trail->time, -1) << "3/64 s";
    frame();
    EXPECT_EQ(trail->time, 0.8f) << "4/64 s is past 0.05 s";
}

TEST_F(StickTest, SwapHandsTwiceRestoresEverySide) {
    engine::SceneObject* obj = runtime->createObject("Sticks");
    auto* manager = obj->addComponent<CTouchControllerManager>();
    auto* right = runtime->createObject("Right")->addComponent<CTouchController>();
    right->m_ScreenSide = CTouchController::_ScreenSide::Right;
    manager->m_TouchControllers = {stick, right};
    using Side = CTouchController::_ScreenSide;
    const std::pair<Side, Side> expected[] = {{Side::Right, Side::Left}, {Side::Left, Side::Right}};
    for (const auto& [first, second] : expected) {
        engine::sendMessage(*obj, "SwapHands");
        EXPECT_EQ(stick->m_ScreenSide, first);
        EXPECT_EQ(right->m_ScreenSide, second);
    }
}

TEST_F(StickTest, TrackerFollowsTheDragAndClampsToTheDisplay) {
    engine::SceneObject* ship = runtime->createObject("Ship");
    ship->transform().setPosition({-100, 0, 0});
    auto* tracker = ship->addComponent<CTouchControllerTracker>();
    tracker->m_TouchTrackerComp = stick;
    tracker->m_Multiplier = -1;
    tracker->m_ClampToDisplay = true;
    tracker->StartTracking();
    EXPECT_EQ(tracker->m_ScreenSize, (engine::Vec2{270, 480}));
    hold({100, 400});
    move({140, 430});
    frame();
    frame();
    EXPECT_EQ(ship->transform().position(), (engine::Vec3{-60, 30, 0}));
    move({0, 960});  // the drag would carry the ship above the screen: clamped to half its height
    frame();
    frame();
    EXPECT_EQ(ship->transform().position(), (engine::Vec3{-200, 480, 0}));
    tracker->StopTracking();
    up({0, 960});
    frames(2);
    EXPECT_EQ(ship->transform().position(), (engine::Vec3{-200, 480, 0})) << "stays where tracking stopped";
}

class PanTest : public ExtrasTest {
protected:
    void SetUp() override {
        ExtrasTest::SetUp();
        engine::SceneObject* obj = runtime->createObject("Pan");
        obj->setActive(false);
        pan = obj->addComponent<CPanPinchZoomController>();
        for (float z : {3.0f, -2.0f}) {
            engine::SceneObject* o = runtime->createObject("Layer");
            o->transform().setPosition({-1000, -1000, z});
            CPanPinchZoomController::CObjectsToMove entry;
            entry.m_Object = o;
            entry.m_Speed = z > 0 ? 1 : 0.5f;
            pan->m_ObjectsToMove.push_back(entry);
        }
        obj->setActive(true);
        frame();
        pan->AllowMovement("1");
        pan->SetOriginalObjectPositions();
    }
    engine::Vec3 at(int i) const { return pan->m_ObjectsToMove[static_cast<std::size_t>(i)].m_Object->transform().position(); }
    CPanPinchZoomController* pan = nullptr;
};

TEST_F(PanTest, OffsetsMoveEachObjectBySpeedWithinTheBounds) {
    EXPECT_EQ(CPanPinchZoomController::Instance(), pan);
    EXPECT_EQ(pan->m_ObjectCount, 2);
    struct Case {
        float x, y;
        engine::Vec3 first, second;
    };
    const Case cases[] = {{1e9f, 1e9f, {-640, -400, 3}, {-640, -400, -2}},
                          {-1e9f, -1e9f, {-9280, -9280, 3}, {-9280, -9280, -2}},
                          {100, -200, {-900, -1200, 3}, {-950, -1100, -2}}};
    for (const Case& c : cases) {
        pan->UpdateObjectPositions(c.x, c.y, true);
        EXPECT_EQ(at(0), c.first) << c.x;
        EXPECT_EQ(at(1), c.second) << c.x;
    }
    pan->UpdateFromInspectorObjectPosition(-100, 0);
    EXPECT_EQ(at(0), (engine::Vec3{-1000, -1200, 3}));
}

TEST_F(PanTest, MovementIsOnlyForcedWhileSwitchedOff) {
    pan->AllowMovement("0");
    pan->UpdateObjectPositions(10, 10, false);
    EXPECT_EQ(at(0), (engine::Vec3{-1000, -1000, 3}));
    pan->UpdateObjectPositions(10, 10, true);
    EXPECT_EQ(at(0), (engine::Vec3{-990, -990, 3}));
    pan->AllowMovement("yes");
    EXPECT_FALSE(pan->m_AllowMovement);
    pan->AllowMovement("1");
    EXPECT_TRUE(pan->m_AllowMovement);
}

TEST_F(PanTest, AFingerDragPansThroughTheDriver) {
    engine::SceneObject* obj = runtime->createObject("Drag");
    obj->addComponent<CPanDrag>()->m_PanComp = pan;
    frame();
    down({270, 480});
    frame();
    move({370, 430});
    frames(2);
    EXPECT_EQ(at(0), (engine::Vec3{-900, -1050, 3}));
    EXPECT_EQ(at(1), (engine::Vec3{-950, -1025, -2}));
}

}  // namespace
