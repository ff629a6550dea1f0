// The drag scroller driven through the real input path: the offset follows the finger, glides on
// with decaying inertia, springs back at both limits or stops hard at them, snaps to the nearest
// page, tells taps from swipes, reports the swipe's direction and ignores touches while blocked.
#include "widgets/widget_scene.h"

#include "core/util.h"
#include "engine/message.h"
#include "widgets/swiper.h"

#include <cmath>

namespace {

// One physics step. A float holds 1/64 exactly, so an expected distance such as 150 x 12 x kStep
// comes out as exactly 28.125.
constexpr float kStep = 1.0f / 64.0f;
// Locking X leaves the content free to move in Y, so the vertical tests lock X and the paging
// test, which moves in X, locks Y.
constexpr int kLockX = static_cast<int>(enums::_LockAxis::X);
constexpr int kLockY = static_cast<int>(enums::_LockAxis::Y);

class SwiperTest : public WidgetScene {
protected:
    // A scroller moving "Content", taking presses anywhere on the screen.
    CSwiper* makeSwiper(const std::function<void(CSwiper&)>& configure = {}) {
        content = runtime->createObject("Content");
        engine::SceneObject* obj = runtime->createObject("Swiper");
        // The object stays inactive until the fields and the caller's configure are in place, so
        // the swiper is enabled with its final settings and not with defaults.
        obj->setActive(false);
        CSwiper* swiper = obj->addComponent<CSwiper>();
        swiper->m_ObjectToUpdate = content;
        swiper->m_AllowSwipeOutSideArea = true;
        if (configure) configure(*swiper);
        obj->setActive(true);
        game->m_ProcessGenericClicks.push_back(engine::Ref<engine::SceneObject>(obj));
        frames(5);  // past the input block of the enable
        return swiper;
    }
    static engine::AnimationCurve linear() { return engine::AnimationCurve::linear(0, 0, 1, 1); }
    engine::SceneObject* content = nullptr;
};

// The other limit is left at its default in both cases. Below the minimum the offset is -150, so
// the first step back is 150 x 12 / 64 = 28.125 upwards. Above the maximum it is 250, which is 150
// past 100, and the step is the same size downwards.
TEST_F(SwiperTest, OffsetFollowsTheFingerThenSpringsBackInsideEitherLimit) {
    struct Case {
        const char* name;
        float dragY;      // finger movement
        float limit;      // the limit it springs back to
        float firstStep;  // the first physics step after the release
    };
    // Past the minimum 0 by -150: (0 - p) x 12 x step; past the maximum 100 by 150 the same way down.
    const Case cases[] = {{"below the minimum", -150, 0, 150 * 12 * kStep},
                          {"above the maximum", 250, 100, -150 * 12 * kStep}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CSwiper* swiper = makeSwiper([](CSwiper& s) {
            s.m_LockedAxis = static_cast<enums::_LockAxis>(kLockX);
            s.m_MaxPosition = {0, 100, 0};
        });
        press({0, -50});
        // Five equal moves of -30 or 50 units, with a frame after each one. The last point lies
        // outside the 200-pixel range around the centre, which does not interrupt the drag.
        for (int i = 1; i <= 5; ++i) moveTo({0, -50 + c.dragY * static_cast<float>(i) / 5});
        frames(2);  // the finger rests: nothing to glide with
        EXPECT_FLOAT_EQ(swiper->OffsetPosition().y, c.dragY) << "the offset follows the finger past the limit";
        EXPECT_FLOAT_EQ(content->transform().localPosition().y, c.dragY);
        lift({0, -50 + c.dragY});
        // lift() has already run one frame to deliver the finger-up. This second frame lets the
        // swiper act on it, so the difference measured next is purely the first spring step.
        frame();  // the release is handled
        const float before = swiper->OffsetPosition().y;
        frame();
        EXPECT_NEAR(swiper->OffsetPosition().y - before, c.firstStep, 1e-3f);
        // A step removes 12/64 of the remaining distance and leaves 0.8125 of it, so five steps
        // leave about 35 % and 120 steps are far more than the 0.02 tolerance needs.
        frames(120);
        const float rest = swiper->OffsetPosition().y;
        EXPECT_NEAR(rest, c.limit, 0.02f);
        // The last small step lands just inside the limit, not on it.
        if (c.limit == 0) EXPECT_GT(rest, 0.0f);
        else EXPECT_LT(rest, 100.0f);
        EXPECT_EQ(swiper->m_DragState, CSwiper::_DragState::None);
        // The swiper and its content go before the next case creates objects of the same names,
        // and the frame lets the destruction take effect so the old swiper does not react to the
        // next drag.
        runtime->destroy(&swiper->object());
        runtime->destroy(content);
        frame();
    }
}

// The finger travels from 50 down to -100 while the minimum is 0, so the whole movement of -150
// must be swallowed.
TEST_F(SwiperTest, WithoutSpringBackTheDragStopsAtTheLimit) {
    CSwiper* swiper = makeSwiper([](CSwiper& s) {
        s.m_LockedAxis = static_cast<enums::_LockAxis>(kLockX);
        s.m_MaxPosition = {0, 1000, 0};
        s.m_AllowSpringBack = false;
    });
    press({0, 50});
    // The lowest position is sampled after each move, because a check at the end alone would miss
    // a frame in which the content dipped below the limit and was put back.
    float lowest = 0;
    for (int i = 1; i <= 5; ++i) {
        moveTo({0, 50 - 30.0f * static_cast<float>(i)});
        lowest = std::min(lowest, content->transform().localPosition().y);
    }
    EXPECT_FLOAT_EQ(swiper->OffsetPosition().y, 0);
    EXPECT_FLOAT_EQ(lowest, 0);
    lift({0, -100});
    // The finger was still moving when lifted, so there is speed left for a glide. Nearly a second
    // of frames shows that the limit holds against that too.
    frames(60);
    EXPECT_FLOAT_EQ(content->transform().localPosition().y, 0);
}

// The limits are pushed far away so that neither the spring nor a hard stop touches the glide.
// What remains is a geometric series: 50, 45, 40.5 and so on, each step 0.9 of the one before.
TEST_F(SwiperTest, AFlingGlidesWithDecayingStepsAndStops) {
    CSwiper* swiper = makeSwiper([](CSwiper& s) {
        s.m_LockedAxis = static_cast<enums::_LockAxis>(kLockX);
        s.m_MinPosition = {0, -100000, 0};
        s.m_MaxPosition = {0, 100000, 0};
    });
    drag({0, -60}, {0, 60}, 6);  // still moving when lifted
    frame();                     // the release becomes a glide
    ASSERT_EQ(swiper->m_DragState, CSwiper::_DragState::CalcInertia);
    std::vector<float> steps;
    float last = swiper->OffsetPosition().y;
    // The frame that ends the glide is still recorded, because the state is tested before the
    // frame runs. The bound of 60 keeps a glide that never stops from hanging the test.
    for (int i = 0; i < 60 && swiper->m_DragState == CSwiper::_DragState::CalcInertia; ++i) {
        frame();
        steps.push_back(swiper->OffsetPosition().y - last);
        last = swiper->OffsetPosition().y;
    }
    ASSERT_FALSE(steps.empty());
    EXPECT_NEAR(steps.front(), 50, 1e-3f) << "a fling starts with a step of 50 x speed";
    for (std::size_t i = 1; i < steps.size(); ++i) EXPECT_NEAR(steps[i] / steps[i - 1], 0.9f, 1e-3f) << i;
    // The 44th step is 50 x 0.9^43, about 0.54, and the next one would be about 0.48, so the glide
    // ends between those sizes.
    EXPECT_EQ(steps.size(), 44u);
    float total = 0;
    for (float s : steps) total += s;
    // The sum of the series is 50 x (1 - 0.9^44) / 0.1, about 495.2. A glide without an end would
    // approach 500.
    EXPECT_NEAR(total, 495, 1);
    EXPECT_EQ(swiper->m_DragState, CSwiper::_DragState::None);
}

// Four frames after the lift the glide still has most of its steps ahead, as it takes 44 to run
// out. The press must therefore stop real movement.
TEST_F(SwiperTest, APressWhileGlidingCatchesThePage) {
    CSwiper* swiper = makeSwiper([](CSwiper& s) {
        s.m_LockedAxis = static_cast<enums::_LockAxis>(kLockX);
        s.m_MinPosition = {0, -100000, 0};
        s.m_MaxPosition = {0, 100000, 0};
    });
    drag({0, -60}, {0, 60}, 6);
    frames(4);
    press({0, 0});
    // The offset is read after two more frames so that the press has been handled. Ten further
    // frames with a resting finger must not change it, and the state stays Dragging until the
    // lift.
    frames(2);
    const float held = swiper->OffsetPosition().y;
    frames(10);
    EXPECT_FLOAT_EQ(swiper->OffsetPosition().y, held);
    EXPECT_EQ(swiper->m_DragState, CSwiper::_DragState::Dragging);
    lift({0, 0});
}

// The page number is the offset divided by the width, rounded: -1500 / -720 is 2.08, giving page 2
// at -1440. -2600 / -720 is 3.61, giving page 4 at -2880, which is held to the minimum of -2160.
// With the positive width the quotient is negative and the result is page 0.
TEST_F(SwiperTest, ReleaseSnapsToTheNearestPage) {
    struct Case {
        float pageWidth;
        float releaseAt;  // the offset when the finger lifts
        float page;
    };
    const Case cases[] = {
        {-720, -1500, -1440},  // page 2 is nearest
        {-720, -2600, -2160},  // page 4 is nearest but lies past the last page
        {-720, -300, 0},
        {720, -1500, 0},       // a positive width always snaps to 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.releaseAt);
        CSwiper* swiper = makeSwiper([&](CSwiper& s) {
            s.m_LockedAxis = static_cast<enums::_LockAxis>(kLockY);
            s.m_MinPosition = {-2160, 0, 0};
            s.m_Speed = 20;  // a short finger movement turns many pages
            s.m_Snap.m_Value = c.pageWidth;
            s.m_Snap.m_Speed = 2;
            s.m_Snap.m_SnapCurve = linear();
            s.m_OnSnapToFinishMessages.push_back(wire(probe, "Hit"));
        });
        // The probe is shared by the cases, so earlier calls are dropped to let the check below
        // prove that exactly one finish message belongs to this snap.
        probe->calls.clear();
        // Dividing by the speed of 20 gives the finger's path: an offset of -1500 needs a movement
        // of -75. The hold before the lift removes the speed, so the snap starts from the release
        // offset and not from wherever a glide would have ended.
        drag({80, 0}, {80 + c.releaseAt / 20, 0}, 5, true);
        EXPECT_FLOAT_EQ(swiper->OffsetPosition().x, c.releaseAt);
        // Forty frames are 0.625 s, enough for the snap to finish and send its message.
        frames(40);
        EXPECT_FLOAT_EQ(content->transform().localPosition().x, c.page);
        EXPECT_EQ(swiper->m_DragState, CSwiper::_DragState::None);
        EXPECT_EQ(probe->calls, std::vector<std::string>{"hit"});
        runtime->destroy(&swiper->object());
        runtime->destroy(content);
        frame();
    }
}

// With a test distance of 10, a movement of 8 counts as a tap and 12 as a swipe. With a distance
// of 0, a resting finger is still a tap. Exactly one of the two message lists is sent for a
// release.
TEST_F(SwiperTest, TapAndSwipeSendDifferentReleaseMessages) {
    struct Case {
        float moveBy;
        float testDistance;
        const char* sent;
    };
    const Case cases[] = {{0, 0, "tap"}, {100, 0, "swipe"}, {8, 10, "tap"}, {12, 10, "swipe"}};
    CSwiper* swiper = makeSwiper([this](CSwiper& s) {
        s.m_OnReleasedMessages.push_back(wire(probe, "Text", "tap"));
        s.m_OnFailedReleaseMessages.push_back(wire(probe, "Text", "swipe"));
        s.m_AllowInertia = false;
    });
    for (const Case& c : cases) {
        swiper->m_MinDistanceOnReleaseMessages = c.testDistance;
        probe->calls.clear();
        drag({-50, 0}, {-50 + c.moveBy, 0}, 2, true);
        // The same swiper serves all cases, so the release has to be handled and the content back
        // at rest before the next press.
        frames(30);
        EXPECT_EQ(probe->calls, std::vector<std::string>{c.sent}) << c.moveBy;
    }
}

// The angle runs clockwise with up at 360 rather than 0, right at 90, down at 180 and left at 270.
// A drag without movement reports down and 180, so callers cannot tell it from a real downward
// swipe by these fields.
TEST_F(SwiperTest, SwipeDirectionAndAngle) {
    struct Case {
        engine::Vec2 by;
        enums::_ORIGIN direction;
        float angle;
    };
    const Case cases[] = {{{0, 60}, enums::_ORIGIN::Up, 360},
                          {{60, 0}, enums::_ORIGIN::Right, 90},
                          {{-60, 0}, enums::_ORIGIN::Left, 270},
                          {{0, -60}, enums::_ORIGIN::Down, 180},
                          {{0, 0}, enums::_ORIGIN::Down, 180}};
    CSwiper* swiper = makeSwiper();
    for (const Case& c : cases) {
        press({0, 0});
        moveTo({c.by.x / 2, c.by.y / 2});
        moveTo(c.by);
        EXPECT_EQ(swiper->m_DragInfo.m_SwipeDirection, c.direction) << c.by.x << "," << c.by.y;
        EXPECT_NEAR(swiper->m_DragInfo.m_Angle, c.angle, 1e-3f) << c.by.x << "," << c.by.y;
        lift(c.by);
        // The pause lets the content settle after the release, so the next press starts a drag of
        // its own.
        frames(80);
    }
}

// Of these texts the numbers 1 and 2 switch swiping on, while the word "true" and an empty text do
// not.
TEST_F(SwiperTest, EnableSwipingReadsItsTextExactly) {
    struct Case {
        const char* text;
        bool swiping;
        float block;
    };
    const Case cases[] = {{"0", false, 0}, {"1", true, 0.1f}, {"2", true, 0.1f}, {"true", false, 0}, {"", false, 0}};
    CSwiper* swiper = makeSwiper();
    for (const Case& c : cases) {
        // Both fields are cleared first, otherwise a result left by an earlier case could pass for
        // this one.
        swiper->m_SwipingEnabled = false;
        swiper->m_DisableSwiperTimer = 0;
        engine::sendMessage(swiper->object(), "EnableSwiping", std::string(c.text));
        EXPECT_EQ(swiper->m_SwipingEnabled, c.swiping) << c.text;
        // No frame runs after the message, so the timer still shows the full 0.1 s. A text that
        // does not enable swiping starts no block either.
        EXPECT_FLOAT_EQ(swiper->m_DisableSwiperTimer, c.block) << c.text;
    }
}

// The press and the first two moves take three frames and the pause takes three more. As 0.1 s is
// 6.4 steps, the block ends in the seventh, which is the move to -30. The drag is measured from
// there, so -40 gives -10 and not a jump of -40.
TEST_F(SwiperTest, BlockedInputIgnoresTheFingerForATenthOfASecond) {
    CSwiper* swiper = makeSwiper([](CSwiper& s) { s.m_LockedAxis = static_cast<enums::_LockAxis>(kLockX); s.m_MinPosition = {0, -1000, 0}; });
    swiper->EnableSwiping("1");
    press({0, 0});
    moveTo({0, -10});
    moveTo({0, -20});
    EXPECT_FLOAT_EQ(swiper->OffsetPosition().y, 0) << "0.1 s is six or seven steps of 1/64 s";
    frames(3);  // six steps since the block began; it ends in the next one
    moveTo({0, -30});
    moveTo({0, -40});
    EXPECT_FLOAT_EQ(swiper->OffsetPosition().y, -10) << "the drag starts where the finger was once unblocked";
    lift({0, -40});
}

// The first two trim values are added to the maximum in x and y, and the last two are subtracted
// from the minimum: -500 - 20 is -520 and 2 + 6 is 8. The z values pass unchanged.
TEST_F(SwiperTest, LimitSettersApplyTheTrim) {
    CSwiper* swiper = makeSwiper([](CSwiper& s) { s.m_TrimScrollExtents = {5, 6, 10, 20}; });
    swiper->SetMinLimits(0, -500, 0);
    EXPECT_EQ(swiper->m_MinPosition, (engine::Vec3{-10, -520, 0}));
    swiper->SetMaxLimits(1, 2, 3);
    EXPECT_EQ(swiper->m_MaxPosition, (engine::Vec3{6, 8, 3}));
    engine::sendMessage(swiper->object(), "SetMaxLimits", std::string("1,2,3"));
    EXPECT_EQ(swiper->m_MaxPosition, (engine::Vec3{1, 2, 3})) << "the message applies no trim";
    // 40 lies beyond the maximum of 2 just set. The offset is read before another frame runs, so
    // what is seen is the value the message stored.
    engine::sendMessage(swiper->object(), "AddToPosition", std::string("0,40,0"));
    EXPECT_EQ(swiper->OffsetPosition(), (engine::Vec3{0, 40, 0})) << "it sets the offset; it does not add";
}

// Ten items of 100 make 1000. The 300 between the two points are taken off, then another 100,
// which leaves a maximum of 600.
TEST_F(SwiperTest, MaxScrollAreaSetsTheLimitFromTheItemCount) {
    CSwiper* swiper = makeSwiper();
    engine::SceneObject* top = runtime->createObject("Top");
    engine::SceneObject* bottom = runtime->createObject("Bottom");
    top->transform().setLocalPosition({0, 150, 0});
    bottom->transform().setLocalPosition({0, -150, 0});
    engine::SceneObject* obj = runtime->createObject("Area");
    // As with the swiper, the references are set while the object is inactive, so the area does
    // not start without its points.
    obj->setActive(false);
    auto* area = obj->addComponent<CSwiperMaxScrollArea>();
    area->m_SwiperComp = swiper;
    area->m_ItemHeightOffset = 100;
    area->m_TopPoint = top;
    area->m_BottomPoint = bottom;
    obj->setActive(true);
    area->SetItemCount(10);
    frames(2);
    EXPECT_FLOAT_EQ(swiper->m_MaxPosition.y, 1000 - 300 - 100);
    frames(5);
    EXPECT_FALSE(area->enabled()) << "it switches itself off once processed";
}

}  // namespace
