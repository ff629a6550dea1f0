// Moves toward a target object, between fixed positions and along timed points, and the linear
// graph, stepped in exact physics steps.
#include "modifier_fixture.h"
#include "modifiers/curve_animations.h"
#include "modifiers/move_animations.h"

namespace {

using engine::Vec3;
using engine::Vec4;

void expectVec(Vec3 got, Vec3 want, const std::string& what = "") {
    EXPECT_NEAR(got.x, want.x, 1e-3) << what;
    EXPECT_NEAR(got.y, want.y, 1e-3) << what;
    EXPECT_NEAR(got.z, want.z, 1e-3) << what;
}

class MoveToTargetTest : public ModifierTest {
protected:
    // Start (0,0,0), target (100,0,0), the distance curve rising from 0 to 1 over 1 s, both lists
    // to the probe. The component is added to an inactive object, like the card's move object.
    void SetUp() override {
        ModifierTest::SetUp();
        start = runtime->createObject("Start");
        target = runtime->createObject("Target");
        target->transform().setPosition({100, 0, 0});
        card = runtime->createObject("Card");
        card->transform().setPosition({5, 5, 0});
        move = addInactive<CMoveToTargetAnimation>("Mover", mover);
        move->m_ObjectToMove = card;
        move->m_StartPosition = start;
        move->m_TargetPosition = target;
        move->m_DistanceToTarget = line(0, 0, 1, 1);
        move->m_OnFinishedAnim = pingList();
        mover->setActive(true);
        frame(0);
    }
    Vec3 at() const { return card->transform().position(); }

    engine::SceneObject* start = nullptr;
    engine::SceneObject* target = nullptr;
    engine::SceneObject* card = nullptr;
    engine::SceneObject* mover = nullptr;
    CMoveToTargetAnimation* move = nullptr;
};

TEST_F(MoveToTargetTest, EndsAtTargetPlusTargetOffsetMinusSourceOffsetWithTheDepthRules) {
    struct Case {
        float afterFinished;
        float finalDepth;
    };
    const Case cases[] = {{-999, 3}, {5, 5}, {-1000, 3}};
    for (const auto& c : cases) {
        probe->pings = 0;
        move->m_TargetOffset = {0, 28, 7};
        move->m_SourceOffset = {0, -10, 0};
        move->m_ZOffset = 3;
        move->m_ZOffsetAfterFinished = c.afterFinished;
        move->Play("");
        steps(32);
        EXPECT_NEAR(at().z, 3, 1e-4) << "the running depth";
        steps(31);
        EXPECT_FALSE(move->IsFinished());
        steps(1);
        EXPECT_TRUE(move->IsFinished());
        expectVec(at(), {100, 38, c.finalDepth}, "after-finish depth " + std::to_string(c.afterFinished));
        EXPECT_EQ(probe->pings, 1);
        steps(1);
        expectVec(at(), {100, 38, 7}, "the idle step rests at the target offset's depth");
    }
}

TEST_F(MoveToTargetTest, CoincidingPointsStayAtTheOriginAndStillSendBothLists) {
    target->transform().setPosition({0, 0, 0});
    move->m_OnAnimStarted = pingList();
    move->Play("");
    expectVec(at(), {0, 0, 0}, "the origin is the start object");
    steps(64);
    expectVec(at(), {0, 0, 0});
    EXPECT_TRUE(move->IsFinished());
    EXPECT_EQ(probe->pings, 2);
}

TEST_F(MoveToTargetTest, StartedListWaitsForTheDelayAndTheTimerMovesInThatStep) {
    move->m_TimeBeforeStart = 0.25f;
    move->m_OnAnimStarted = pingList();
    move->m_OnFinishedAnim.clear();
    move->Play("");
    EXPECT_EQ(probe->pings, 0) << "not at Play";
    frame(1, 0.125f);
    EXPECT_EQ(probe->pings, 0);
    EXPECT_FLOAT_EQ(move->m_TimerThroughAnim, 0);
    frame(1, 0.125f);
    EXPECT_EQ(probe->pings, 1);
    EXPECT_FLOAT_EQ(move->m_TimerThroughAnim, 0.125f);
    EXPECT_FLOAT_EQ(move->m_DeltaTime, 0.125f);
    frame(6, 0.125f);
    EXPECT_EQ(probe->pings, 1) << "once per play";
}

TEST_F(MoveToTargetTest, BackInAnyCaseForPlayButExactlyForReset) {
    move->Play("BACK");
    EXPECT_TRUE(move->m_PlayBackwards);
    expectVec(at(), {100, 0, 0}, "a backwards play shows its end point at once");
    steps(64);
    EXPECT_TRUE(move->IsFinished());
    expectVec(at(), {0, 0, 0});

    move->Reset("BACK");
    EXPECT_FLOAT_EQ(move->m_TimerThroughAnim, 0) << "counts as no argument";
    move->Reset("back");
    EXPECT_FLOAT_EQ(move->m_TimerThroughAnim, 1);
    expectVec(at(), {100, 0, 0}, "placed once");
}

TEST_F(MoveToTargetTest, PingPongSendsAtBothEndsForEver) {
    move->m_LoopType = enums::_LoopType::PingPong;
    move->Play("");
    for (int end = 1; end <= 4; ++end) {
        steps(64);
        EXPECT_EQ(probe->pings, end);
        expectVec(at(), {end % 2 ? 100.0f : 0.0f, 0, 0}, "end " + std::to_string(end));
    }
    EXPECT_FALSE(move->IsFinished());

    probe->pings = 0;
    move->m_LoopType = enums::_LoopType::Loop;
    move->Play("");
    steps(64 * 3);
    EXPECT_EQ(probe->pings, 0) << "a loop sends nothing";
    EXPECT_TRUE(move->m_AnimStarted);
}

TEST_F(MoveToTargetTest, WithoutStartOrTargetNothingPlays) {
    move->m_TargetPosition.reset();
    move->Play("");
    EXPECT_FALSE(move->m_AnimStarted);
    steps(64);
    expectVec(at(), {5, 5, 0});
    EXPECT_EQ(probe->pings, 0);

    move->m_TargetPosition = target;
    move->m_StartPosition.reset();
    move->Play("");
    EXPECT_FALSE(move->m_AnimStarted);
}

TEST_F(MoveToTargetTest, FinishListRunsBeforeTheFlagsChange) {
    bool finishedSeen = true, startedSeen = false;
    probe->onPing = [&] {
        finishedSeen = move->m_Finished;
        startedSeen = move->m_AnimStarted;
    };
    move->Play("");
    steps(64);
    EXPECT_FALSE(finishedSeen);
    EXPECT_TRUE(startedSeen);
    EXPECT_TRUE(move->m_Finished);
    EXPECT_FALSE(move->m_AnimStarted);
}

TEST_F(MoveToTargetTest, PlaysWhenItsObjectIsSwitchedOn) {
    mover->setActive(false);
    move->m_RunOnEnable = true;
    target->transform().setPosition({0, 64, 0});
    mover->setActive(true);
    EXPECT_TRUE(move->m_AnimStarted);
    steps(32);
    expectVec(at(), {0, 32, 0});
    mover->setActive(false);
    steps(8);
    expectVec(at(), {0, 32, 0}, "stopped where it was");
    mover->setActive(true);
    EXPECT_FLOAT_EQ(move->m_TimerThroughAnim, 0) << "enabling again plays afresh";
    steps(64);
    EXPECT_TRUE(move->IsFinished());
    EXPECT_EQ(probe->pings, 1);
}

TEST_F(MoveToTargetTest, FirstMaximumStaysForLife) {
    move->Play("");
    steps(64);
    move->m_DistanceToTarget = line(0, 0, 2, 1);
    probe->pings = 0;
    move->Play("");
    steps(64);
    EXPECT_TRUE(move->IsFinished()) << "still ends at 1 s";
    expectVec(at(), {50, 0, 0});
}

TEST_F(MoveToTargetTest, MultipliersLocalPositionsAndClear) {
    engine::SceneObject* parent = runtime->createObject("Table");
    parent->transform().setPosition({1000, 1000, 0});
    card->setParent(parent, false);
    card->transform().setLocalPosition({0, 0, 0});
    move->m_LocalPosition = true;
    move->m_UseMultiplier = true;
    move->m_XMultiplier = engine::AnimationCurve::constant(0, 1, 0.5f);
    move->m_YMultiplier = engine::AnimationCurve::constant(0, 1, 2);
    target->transform().setPosition({100, 100, 0});
    move->Play("");
    steps(64);
    expectVec(card->transform().localPosition(), {50, 200, 0}, "local, with the multipliers");

    move->Clear();
    EXPECT_TRUE(move->IsFinished());
    EXPECT_FALSE(move->m_StartPosition);
    EXPECT_FALSE(move->m_TargetPosition);
    move->Play("");
    EXPECT_FALSE(move->m_AnimStarted);
}

// ---- CMoveToPosition -----------------------------------------------------------------------------------

TEST_F(ModifierTest, MoveToPositionWithBlendCurves) {
    engine::SceneObject* o = nullptr;
    auto* m = addInactive<CMoveToPosition>("Slider", o);
    m->m_ObjectToMove = o;
    m->m_AnimCurve = line(0, 0, 1, 1);
    m->SetPosition({0, 0, 0}, {10, 20, 0});
    auto* blend = o->addComponent<CBlendCurve>();
    CBlendCurve::CBlendCurveItem item;
    item.m_Curve = line(0, 0, 1, 4);
    blend->m_BlendCurveItems = {item};
    m->m_BlendCurves = blend;
    bool placedAtEndWhenSent = true;
    m->m_OnFinishedAnim = pingList();
    probe->onPing = [&] { placedAtEndWhenSent = o->transform().localPosition().x > 14 - 1e-3f; };
    o->setActive(true);
    frame(0);
    m->Play();
    steps(32);
    expectVec(o->transform().localPosition(), {7, 10, 0}, "half way plus the blend");
    steps(32);
    EXPECT_EQ(probe->pings, 1);
    EXPECT_FALSE(m->m_AnimStarted);
    EXPECT_FALSE(placedAtEndWhenSent) << "the list goes out before the last placement";
    expectVec(o->transform().localPosition(), {14, 20, 0});

    m->m_AnimCurve = line(0, 0, 0.5f, 1);
    m->Play();
    expectVec(o->transform().localPosition(), {0, 0, 0}, "Play places the start");
    steps(32);
    EXPECT_EQ(probe->pings, 2) << "the maximum is taken afresh";
}

// ---- CMoveToOverPath and CLinearGraphComponent ------------------------------------------------------

TEST_F(ModifierTest, PathReplayFollowsTheFirstPositions) {
    engine::SceneObject* a = runtime->createObject("A");
    engine::SceneObject* b = runtime->createObject("B");
    b->transform().setPosition({10, 0, 0});
    engine::SceneObject* o = runtime->createObject("Walker");
    auto* path = o->addComponent<CMoveToOverPath>();
    path->m_ObjectToMove = o;
    CMoveToOverPath::CKeyData p0, p1, p2;
    p0.m_Object = a;
    p1.m_Time = 1;
    p1.m_Object = b;
    p2.m_Time = 0.5f;
    p2.m_Position = {0, 8, 0};
    path->AddPoints({p0, p2, p1});
    path->m_OnFinishedAnimMessages = pingList();
    frame(0);
    path->Play("ignored");
    steps(32);
    expectVec(o->transform().position(), {0, 8, 0}, "the point without an object");
    steps(32);
    expectVec(path->CalculatedPoint(), {10, 0, 0});
    EXPECT_EQ(probe->pings, 1);
    EXPECT_FALSE(path->m_AnimStarted);

    b->transform().setPosition({20, 0, 0});
    path->Play("");
    steps(64);
    expectVec(o->transform().position(), {10, 0, 0}, "keys at taken times are not replaced");

    path->Clear();
    path->Play("");
    EXPECT_FALSE(path->m_AnimStarted) << "an empty list does not play";
}

TEST_F(ModifierTest, LinearGraphComponentLoopsOverEveryEntryTime) {
    engine::SceneObject* a = runtime->createObject("A");
    engine::SceneObject* b = runtime->createObject("B");
    b->transform().setPosition({8, 0, 2});
    engine::SceneObject* o = runtime->createObject("Follower");
    auto* graph = o->addComponent<CLinearGraphComponent>();
    graph->m_ObjectToMove = o;
    CLinearGraphComponent::CKeyData k0, k1, k2;
    k0.m_Object = a;
    k1.m_Time = 1;
    k1.m_Object = b;
    k2.m_Time = 2;  // no object: counts for the maximum only
    graph->m_NodeKeyData = {k0, k1, k2};
    steps(96);
    EXPECT_FLOAT_EQ(graph->m_MaxTime, 2);
    EXPECT_EQ(graph->CalculatedPoint(), (Vec4{8, 0, 2, 0}));
    expectVec(o->transform().position(), {8, 0, 2});
    steps(32);
    EXPECT_EQ(graph->CalculatedPoint(), (Vec4{0, 0, 0, 0})) << "wrapped at 2 s";
}

// ---- Graph::CLinear ---------------------------------------------------------------------------------------

TEST(LinearGraph, PercentagesSegmentsAndGrowingMaximum) {
    Graph::CLinear g;
    g.Add({0, 0, 0, 0}, 0);
    g.Add({10, 20, 30, 40}, 1);
    g.Add({30, 40, 50, 60}, 3);
    g.CalculatePercentages();
    ASSERT_EQ(g.Table().size(), 3u);
    EXPECT_DOUBLE_EQ(g.Table()[1].m_Percent, 1.0 / 3.0);
    EXPECT_DOUBLE_EQ(g.Table()[2].m_Percent, 1);
    Vec4 v;
    g.Update(2, v);
    EXPECT_NEAR(v.x, 20, 1e-5);
    EXPECT_NEAR(v.w, 50, 1e-5);
    EXPECT_EQ(g.m_KeyData.m_iID, 1);
    EXPECT_FALSE(g.Finished());

    g.GetValueAtPercent(-1, v);
    EXPECT_EQ(g.m_KeyData.m_iID, 0);
    g.GetValueAtPercent(2, v);
    EXPECT_EQ(v, (Vec4{30, 40, 50, 60}));
    EXPECT_EQ(g.m_KeyData.m_iID, 2);

    g.Loopable(false);
    g.Update(5, v);
    EXPECT_TRUE(g.Finished());
    EXPECT_TRUE(g.m_Delete);

    g.Clear();
    EXPECT_TRUE(g.Finished()) << "no keys";
    g.Add({1, 1, 1, 1}, 1);
    EXPECT_DOUBLE_EQ(g.m_MaxTime, 3) << "only grows";
}

TEST(LinearGraph, ZeroMaximumLeavesTheValueAlone) {
    Graph::CLinear g;
    g.Add({5, 5, 5, 5}, 0);
    g.Add({7, 7, 7, 7}, 0);
    g.CalculatePercentages();
    Vec4 v{1, 2, 3, 4};
    g.GetValueAtPercent(0.5, v);
    EXPECT_EQ(v, (Vec4{1, 2, 3, 4}));
    Graph::CLinear empty;
    empty.Update(1, v);
    EXPECT_EQ(v, (Vec4{1, 2, 3, 4}));
}

TEST_F(ModifierTest, LinearGraphUpdateRunsUntilTheGraphEnds) {
    auto* u = runtime->createObject("Graph")->addComponent<CLinearGraphComponentUpdate>();
    u->Add(0, {0, 0, 0, 0});
    u->Add(1, {64, 0, 0, 0});
    u->Calculate(false, 2);
    EXPECT_FLOAT_EQ(u->m_SpeedMultiplier, 2);
    steps(4);
    EXPECT_EQ(u->m_State, CLinearGraphComponentUpdate::_State::Idle);
    u->Play("");
    steps(16);
    EXPECT_NEAR(u->CalculatedPoint().x, 32, 1e-4);
    steps(15);
    EXPECT_EQ(u->m_State, CLinearGraphComponentUpdate::_State::Animating);
    steps(1);
    EXPECT_EQ(u->m_State, CLinearGraphComponentUpdate::_State::Finished);
    EXPECT_FLOAT_EQ(u->CalculatedPoint().x, 64);
}

}  // namespace
