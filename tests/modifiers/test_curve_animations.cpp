// Position, rotation and scale animations along curves, the plain timer base and the blend curves,
// stepped in exact 1/64 s physics steps so that every end falls on a step.
#include "modifier_fixture.h"
#include "graphics/sprite.h"
#include "modifiers/curve_animations.h"

#include <cmath>

namespace {

using engine::Vec3;

void expectVec(Vec3 got, Vec3 want, const char* what = "") {
    EXPECT_NEAR(got.x, want.x, 1e-4) << what;
    EXPECT_NEAR(got.y, want.y, 1e-4) << what;
    EXPECT_NEAR(got.z, want.z, 1e-4) << what;
}

// ---- CTransformAnimate ------------------------------------------------------------------------------

class TransformAnimateTest : public ModifierTest {
protected:
    // Horizontal 0 -> 100 over 1 s, vertical 0 -> 50 over 2 s, finish list to the probe.
    CTransformAnimate* make() {
        obj = runtime->createObject("Banner");
        anim = obj->addComponent<CTransformAnimate>();
        anim->m_HorizontalAnimate = line(0, 0, 1, 100);
        anim->m_VerticalAnimate = line(0, 0, 2, 50);
        anim->m_OnFinishedAnim = pingList();
        frame(0);  // start
        return anim;
    }
    Vec3 pos() const { return obj->transform().localPosition(); }
    engine::SceneObject* obj = nullptr;
    CTransformAnimate* anim = nullptr;
};

TEST_F(TransformAnimateTest, ShorterCurveWaitsAtItsEndAndBothFinishTogether) {
    make();
    EXPECT_TRUE(anim->IsFinished()) << "created finished";
    anim->Play("");
    steps(64);
    expectVec(pos(), {100, 25, 0}, "1 s");
    steps(32);
    expectVec(pos(), {100, 37.5f, 0}, "1.5 s: x holds its end value");
    steps(31);
    EXPECT_FALSE(anim->IsFinished());
    steps(1);
    EXPECT_TRUE(anim->IsFinished()) << "finishes at 2 s";
    EXPECT_FALSE(anim->m_AnimStarted);
    expectVec(pos(), {100, 50, 0}, "2 s");
    EXPECT_EQ(probe->pings, 1);
    steps(64);
    EXPECT_EQ(probe->pings, 1) << "sent once";
}

TEST_F(TransformAnimateTest, LoopSendsAtEveryWrapForwardsAndNeverBackwards) {
    make();
    anim->m_Flags.m_Loop = true;
    anim->Play("");
    for (int wrap = 1; wrap <= 3; ++wrap) {
        steps(127);
        EXPECT_EQ(probe->pings, wrap - 1);
        steps(1);
        EXPECT_EQ(probe->pings, wrap) << "wrap at " << 2 * wrap << " s";
        expectVec(pos(), {0, 0, 0}, "back at the start after the wrap");
    }
    EXPECT_FALSE(anim->IsFinished());

    anim->Play("back");
    steps(400);
    EXPECT_EQ(probe->pings, 3) << "a looping backwards play sends nothing";
    EXPECT_TRUE(anim->m_AnimStarted);
}

TEST_F(TransformAnimateTest, BackAndDisableMessagesTokensInAnyCase) {
    make();
    anim->Play("BACK|DisableMessages");
    EXPECT_FLOAT_EQ(anim->m_TimerThroughHorizontalAnim, 1);
    EXPECT_FLOAT_EQ(anim->m_TimerThroughVerticalAnim, 2);
    steps(64);
    expectVec(pos(), {0, 25, 0}, "the horizontal timer stopped at 0, the vertical one half way");
    EXPECT_FALSE(anim->IsFinished());
    steps(64);
    EXPECT_TRUE(anim->IsFinished());
    expectVec(pos(), {0, 0, 0});
    EXPECT_EQ(probe->pings, 0);

    anim->Play("back|whatever");  // unknown tokens are ignored; the list is on again
    steps(128);
    EXPECT_EQ(probe->pings, 1);
}

TEST_F(TransformAnimateTest, RefusedPlayChangesNothing) {
    make();
    anim->m_TimeTillStart = 0;
    anim->Play("");
    steps(32);
    anim->m_Rules = ruleList();
    probe->answer = false;
    const float delay = anim->m_InternalTimer;
    anim->Play("back|disablemessages");
    EXPECT_TRUE(anim->m_AnimStarted);
    EXPECT_FALSE(anim->m_Flags.m_PlayBackwards);
    EXPECT_TRUE(anim->m_Flags.m_EnableMessages);
    EXPECT_FLOAT_EQ(anim->m_InternalTimer, delay);
    EXPECT_FLOAT_EQ(anim->m_TimerThroughHorizontalAnim, 0.5f);
    steps(32);
    expectVec(pos(), {100, 25, 0}, "still playing forwards");

    probe->answer = true;
    anim->Play("back");
    EXPECT_TRUE(anim->m_Flags.m_PlayBackwards) << "a passing rule lets the play through";
}

TEST_F(TransformAnimateTest, DelayCountsPlainStepTimeAndTheTimerMovesInTheStepItEnds) {
    make();
    anim->m_TimeTillStart = 0.25f;
    anim->m_Speed = 2;  // the delay is not scaled by the speed
    anim->Play("");
    steps(15);
    EXPECT_FALSE(anim->m_AnimStarted);
    expectVec(pos(), {0, 0, 0});
    steps(1);
    EXPECT_TRUE(anim->m_AnimStarted);
    EXPECT_FLOAT_EQ(anim->m_TimerThroughHorizontalAnim, 2 * kStep);
}

TEST_F(TransformAnimateTest, OriginRules) {
    make();
    obj->transform().setLocalPosition({10, 20, 5});
    anim->Play("");
    steps(64);
    expectVec(pos(), {110, 45, 5}, "the first start takes the origin");

    // Without auto-set the origin stays for later plays; with it each play takes it afresh.
    anim->Play("");
    steps(1);
    expectVec(anim->OriginalPosition(), {10, 20, 5});
    anim->Stop("");
    obj->transform().setLocalPosition({-50, 0, 0});
    anim->m_Flags.m_AutoSetPosition = true;
    anim->Play("");
    expectVec(anim->OriginalPosition(), {-50, 0, 0});

    // The banner takes the origin itself before the first play; the start keeps it.
    engine::SceneObject* other = runtime->createObject("Other");
    auto* second = other->addComponent<CTransformAnimate>();
    second->m_HorizontalAnimate = line(0, 0, 1, 100);
    frame(0);
    other->transform().setLocalPosition({7, 7, 0});
    second->UpdateOriginalPosition();
    other->transform().setLocalPosition({500, 500, 0});
    second->Play("");
    steps(1);
    expectVec(other->transform().localPosition(), {7 + 100 * kStep, 7, 0});

    second->SetOriginalPosition({1, 2, 3});
    second->Play("");
    steps(64);
    expectVec(other->transform().localPosition(), {101, 2, 3});
}

TEST_F(TransformAnimateTest, WorldPositionAndSwappedAxis) {
    make();
    engine::SceneObject* parent = runtime->createObject("Parent");
    parent->transform().setPosition({1000, 0, 0});
    obj->setParent(parent, false);
    anim->m_Flags.m_UseLocalPosition = false;
    anim->m_SwapXForZ = true;
    anim->Play("");
    steps(128);
    expectVec(obj->transform().position(), {1000, 50, 100}, "x stays, z takes the horizontal curve");
}

TEST_F(TransformAnimateTest, PositionAndScaleScalingFollowTheScreenRatio) {
    make();
    steps(12);  // the root's screen checks have run
    game->m_UIData.m_PixelWidth = 1080;
    game->m_UIData.m_PixelHeight = 1920;  // twice the designed 540 x 960
    anim->m_Flags.m_PositionScaling = true;
    anim->m_Flags.m_ScaleScaling = true;
    anim->Play("");
    EXPECT_FLOAT_EQ(anim->m_Scale, 2);
    EXPECT_FALSE(anim->m_Flags.m_ScaleScaling) << "scaled once";
    anim->Play("");
    EXPECT_FLOAT_EQ(anim->m_Scale, 2);
    steps(128);
    expectVec(pos(), {400, 200, 0}, "curve x scale x ratio");

    // A designed size of 0 would divide by zero: the scaling is left out and reported.
    logEverything();
    game->m_UIData.m_DesignedScreenWidth = 0;
    anim->Play("");
    steps(128);
    expectVec(pos(), {200, 100, 0});
    bool logged = false;
    for (const auto& line : engine::Console::captured())
        logged = logged || line.find("Position scaling skipped") != std::string::npos;
    EXPECT_TRUE(logged);
}

TEST_F(TransformAnimateTest, StopResetToStartAndReset) {
    make();
    anim->m_HorizontalAnimate = line(0, 10, 1, 100);
    anim->m_SwapXForZ = true;
    anim->Play("");
    steps(32);
    anim->ResetToStart();
    EXPECT_FALSE(anim->m_AnimStarted);
    EXPECT_FALSE(anim->IsFinished()) << "ResetToStart leaves the finished flag";
    expectVec(pos(), {10, 0, 0}, "start pose in x, also with the swap");
    steps(10);
    expectVec(pos(), {10, 0, 0}, "stays put");

    anim->Reset("ignored");
    steps(1);
    EXPECT_TRUE(anim->m_AnimStarted) << "a reset starts once the delay is out";

    anim->m_TimeTillStart = 0.5f;
    anim->Stop("");
    EXPECT_TRUE(anim->IsFinished());
    EXPECT_FLOAT_EQ(anim->m_InternalTimer, 0.5f);
    steps(64);
    EXPECT_FALSE(anim->m_AnimStarted) << "a stopped component waits for Play or Reset";
}

TEST_F(TransformAnimateTest, ResetOnDisableRestartsAtOnce) {
    make();
    anim->m_ResetOnDisable = true;
    anim->Play("");
    steps(64);
    obj->setActive(false);
    EXPECT_TRUE(anim->m_AnimStarted);
    EXPECT_FLOAT_EQ(anim->m_TimerThroughHorizontalAnim, kStep) << "one step ran inside the disable";
    expectVec(pos(), {100 * kStep, 50 * kStep / 2, 0});
    steps(10);
    expectVec(pos(), {100 * kStep, 50 * kStep / 2, 0}, "no steps while disabled");
    obj->setActive(true);
    steps(63);
    expectVec(pos(), {100, 25, 0});
}

TEST_F(TransformAnimateTest, EnableTakesTheOriginAndPlaysWhenAsked) {
    obj = runtime->createObject("Slide");
    obj->setActive(false);
    anim = obj->addComponent<CTransformAnimate>();
    anim->m_HorizontalAnimate = line(0, 0, 1, 100);
    anim->m_Flags.m_RunOnEnable = true;
    anim->m_Flags.m_UpdateOriginalPosition = true;
    anim->m_OnEnableMessages = pingList();
    obj->transform().setLocalPosition({3, 4, 0});
    obj->setActive(true);
    EXPECT_EQ(probe->pings, 1) << "the enable list";
    expectVec(anim->OriginalPosition(), {3, 4, 0});
    steps(64);
    expectVec(pos(), {103, 4, 0});
}

TEST_F(TransformAnimateTest, SetScaleTakesOnlyWholeNumbers) {
    make();
    struct Case {
        const char* text;
        float expected;
    };
    const Case cases[] = {{"2", 2},     {" 0.5 ", 0.5f}, {"abc", 0.5f}, {"2x", 0.5f},
                          {"", 0.5f},   {"nan", 0.5f},   {"inf", 0.5f}, {"1,5", 0.5f},
                          {"-3", -3}};
    for (const auto& c : cases) {
        anim->SetScale(c.text);
        EXPECT_FLOAT_EQ(anim->m_Scale, c.expected) << c.text;
    }
}

TEST_F(TransformAnimateTest, RunOnCreateInSceneDataStartsWhenTheDelayRunsOut) {
    obj = runtime->createObject("Auto");
    anim = obj->addComponent<CTransformAnimate>();
    anim->m_HorizontalAnimate = line(0, 0, 1, 100);
    anim->m_Flags.m_RunOnCreate = true;
    anim->m_TimeTillStart = 0.125f;
    steps(7);
    EXPECT_FALSE(anim->m_AnimStarted);
    steps(1);
    EXPECT_TRUE(anim->m_AnimStarted);
}

// ---- every maximum of these components only grows ----------------------------------------------------

TEST_F(ModifierTest, ShortenedCurveKeepsTheFirstLongerMaximum) {
    engine::SceneObject* a = runtime->createObject("A");
    auto* move = a->addComponent<CTransformAnimate>();
    move->m_HorizontalAnimate = line(0, 0, 2, 100);
    auto* turn = a->addComponent<CRotateTransformAnimate>();
    turn->m_Animate = line(0, 0, 2, 90);
    auto* grow = a->addComponent<CScaleTransformAnimate>();
    grow->m_Animate = line(0, 1, 2, 2);
    frame(0);
    move->Play("");
    turn->Play("");
    grow->Play("");
    steps(128);
    ASSERT_TRUE(move->IsFinished() && turn->IsFinished() && grow->IsFinished());

    move->m_HorizontalAnimate = line(0, 0, 1, 100);
    turn->m_Animate = line(0, 0, 1, 90);
    grow->m_Animate = line(0, 1, 1, 2);
    move->Play("");
    turn->Play("");
    grow->Play("");
    steps(127);
    EXPECT_FALSE(move->IsFinished());
    EXPECT_FALSE(turn->IsFinished());
    EXPECT_FALSE(grow->IsFinished());
    steps(1);
    EXPECT_TRUE(move->IsFinished());
    EXPECT_TRUE(turn->IsFinished());
    EXPECT_TRUE(grow->IsFinished());
    EXPECT_FLOAT_EQ(move->m_MaxHorizontalTime, 2);
}

// ---- CRotateTransformAnimate --------------------------------------------------------------------------

class RotateTest : public ModifierTest {
protected:
    CRotateTransformAnimate* make(engine::SceneObject*& o) {
        o = runtime->createObject("Dial");
        o->transform().setEulerAngles({0, 0, 10});
        auto* r = o->addComponent<CRotateTransformAnimate>();
        r->m_Animate = line(0, 0, 1, 90);
        r->m_OnFinishedAnim = pingList();
        frame(0);
        return r;
    }
};

TEST_F(RotateTest, TurnsTheChosenAxesFromTheStartAngles) {
    engine::SceneObject* o = nullptr;
    auto* r = make(o);
    r->m_OffsetAngle = 5;
    r->m_X = true;
    r->Play("");
    steps(32);
    Vec3 e = o->transform().eulerAngles();
    EXPECT_NEAR(e.x, 45, 1e-3);
    EXPECT_NEAR(e.z, 10 + 45 + 5, 1e-3);
    steps(32);
    EXPECT_TRUE(r->IsFinished());
    EXPECT_EQ(probe->pings, 1);
    EXPECT_NEAR(o->transform().eulerAngles().z, 10 + 90 + 5, 1e-3);

    r->Play("BACK");
    EXPECT_FLOAT_EQ(r->m_TimerThroughAnim, 1);
    steps(64);
    EXPECT_TRUE(r->IsFinished());
    EXPECT_EQ(probe->pings, 2);
    EXPECT_NEAR(o->transform().eulerAngles().z, 15, 1e-3);
}

TEST_F(RotateTest, LoopTakesOnlyExactZeroOrOne) {
    engine::SceneObject* o = nullptr;
    auto* r = make(o);
    r->Loop("true");
    EXPECT_FALSE(r->m_Loop);
    EXPECT_TRUE(r->IsFinished()) << "other text changes nothing";
    r->Loop(" 1");
    EXPECT_FALSE(r->m_Loop);
    r->Loop("1");
    EXPECT_TRUE(r->m_Loop);
    EXPECT_FALSE(r->IsFinished()) << "plays";
    steps(64 * 3);
    EXPECT_TRUE(r->m_AnimStarted);
    EXPECT_EQ(probe->pings, 0) << "a looping turn sends nothing";
    r->Loop("0");
    EXPECT_FALSE(r->m_Loop);
    steps(64);
    EXPECT_TRUE(r->IsFinished());
    EXPECT_EQ(probe->pings, 1);
}

TEST_F(RotateTest, PlayFromItsOwnFinishListStartsAgain) {
    engine::SceneObject* o = nullptr;
    auto* r = make(o);
    bool finishedSeen = false;
    probe->onPing = [&] {
        finishedSeen = r->IsFinished();
        if (probe->pings == 1) r->Play("");
    };
    r->Play("");
    steps(64);
    EXPECT_TRUE(finishedSeen) << "the list sees the finished flags";
    EXPECT_FALSE(r->IsFinished()) << "the replay was not undone";
    steps(64);
    EXPECT_EQ(probe->pings, 2);
}

TEST_F(RotateTest, DisableKeepsOnlyTheStoredZAngle) {
    engine::SceneObject* o = runtime->createObject("Wheel");
    o->setActive(false);
    o->transform().setEulerAngles({30, 0, 20});
    auto* r = o->addComponent<CRotateTransformAnimate>();
    r->m_OnDisableMessages = pingList();
    o->setActive(true);
    EXPECT_FLOAT_EQ(r->m_StoredAngle, 20);
    o->transform().setEulerAngles({40, 50, 60});
    o->setActive(false);
    expectVec(o->transform().eulerAngles(), {0, 0, 20});
    EXPECT_EQ(probe->pings, 0) << "the disable list is not sent";
}

TEST_F(RotateTest, ResetToStartWaitsAndResetResumes) {
    engine::SceneObject* o = nullptr;
    auto* r = make(o);
    r->Play("");
    steps(32);
    r->ResetToStart();
    EXPECT_TRUE(r->IsFinished());
    EXPECT_NEAR(o->transform().eulerAngles().z, 10, 1e-3);
    steps(32);
    EXPECT_FALSE(r->m_AnimStarted);
    r->Reset("x");
    steps(64);
    EXPECT_TRUE(r->IsFinished());
    EXPECT_EQ(probe->pings, 1);
}

TEST_F(RotateTest, PhysicsBodyTakesTheRotation) {
    engine::SceneObject* bodyObject = runtime->createObject("Body");
    auto* body = bodyObject->addComponent<RigidBody>();
    engine::SceneObject* fresh = runtime->createObject("Fresh");
    auto* viaBody = fresh->addComponent<CRotateTransformAnimate>();
    viaBody->m_Animate = line(0, 0, 1, 90);
    viaBody->m_RigidBody = body;
    frame(0);
    EXPECT_TRUE(viaBody->m_UsePhysics);
    viaBody->Play("");
    steps(64);
    EXPECT_NEAR(bodyObject->transform().eulerAngles().z, 90, 1e-3);
    EXPECT_NEAR(fresh->transform().eulerAngles().z, 0, 1e-3);
}

// ---- CScaleTransformAnimate --------------------------------------------------------------------------

TEST_F(ModifierTest, ScaleAxisRules) {
    struct Case {
        const char* name;
        bool scaleX, scaleY, allAxis, ignoreOriginal;
        Vec3 expected;
    };
    const Case cases[] = {
        {"y off, original ignored", true, false, false, true, {0.5f, 3, 1}},
        {"x off, original ignored", false, true, false, true, {2, 0.5f, 1}},
        {"both, times the start scale, z forced to 1", true, true, false, false, {1, 1.5f, 1}},
        {"all axes keeps the start z", true, true, true, false, {1, 1.5f, 4}},
    };
    for (const auto& c : cases) {
        engine::SceneObject* o = runtime->createObject(c.name);
        o->transform().setLocalScale({2, 3, 4});
        auto* s = o->addComponent<CScaleTransformAnimate>();
        s->m_Animate = engine::AnimationCurve::constant(0, 1, 0.5f);
        s->m_ScaleX = c.scaleX;
        s->m_ScaleY = c.scaleY;
        s->m_ScaleAllAxis = c.allAxis;
        s->m_IgnoreOriginalScale = c.ignoreOriginal;
        frame(0);
        s->Play("");
        steps(8);
        expectVec(o->transform().localScale(), c.expected, c.name);
    }
}

TEST_F(ModifierTest, ScalePlayDuringARunNeedsRunIfAnimating) {
    engine::SceneObject* o = runtime->createObject("Card");
    auto* s = o->addComponent<CScaleTransformAnimate>();
    s->m_Animate = line(0, 0, 1, 1);
    s->m_TimeOffset = 0.25f;
    frame(0);
    s->Play("");
    steps(16 + 31);  // the timer moves in the step the delay runs out
    EXPECT_FLOAT_EQ(s->m_TimerThroughAnim, 0.5f);
    s->Play("");
    steps(1);
    EXPECT_FLOAT_EQ(s->m_TimerThroughAnim, 0.5f + kStep) << "ignored while running";

    s->m_RunIfAnimating = true;
    s->Play("");
    EXPECT_FALSE(s->AnimStarted());
    steps(15);
    EXPECT_FALSE(s->AnimStarted()) << "waits the delay again";
    steps(1);
    EXPECT_TRUE(s->AnimStarted());
    EXPECT_FLOAT_EQ(s->m_TimerThroughAnim, kStep);
}

TEST_F(ModifierTest, ScalePlayTokens) {
    engine::SceneObject* o = runtime->createObject("Card");
    auto* s = o->addComponent<CScaleTransformAnimate>();
    s->m_Animate = line(0, 0, 1, 1);
    s->m_OnFinishedAnim = pingList();
    s->m_StartTimeOffset = 0.25f;
    frame(0);

    s->Play("DisableMessages,Backwards");
    steps(1);
    EXPECT_FLOAT_EQ(s->m_TimerThroughAnim, 0.75f - kStep) << "backwards from the maximum minus the start offset";
    steps(48);
    EXPECT_TRUE(s->IsFinished());
    EXPECT_EQ(probe->pings, 0);
    EXPECT_FLOAT_EQ(o->transform().localScale().x, 0);

    s->Play("animstarted");
    EXPECT_TRUE(s->AnimStarted()) << "plays at once";
    EXPECT_FALSE(s->m_DisableMessages) << "each play switches the list on again";
    steps(1);
    EXPECT_FLOAT_EQ(s->m_TimerThroughAnim, 0.25f + kStep) << "the pending start still resets the timer";
    steps(46);
    EXPECT_EQ(probe->pings, 0);
    steps(1);
    EXPECT_EQ(probe->pings, 1);
    s->SetToEnd();
    EXPECT_FLOAT_EQ(s->m_TimerThroughAnim, 1);
}

TEST_F(ModifierTest, ScaleFinishSetsFlagsThenSendsThenSwitchesItselfOff) {
    engine::SceneObject* o = runtime->createObject("Card");
    o->setActive(false);
    auto* s = o->addComponent<CScaleTransformAnimate>();
    s->m_Animate = line(0, 1, 1, 2);
    s->m_OnEnableScale = 3;
    s->m_OnDisableScale = 0.5f;
    s->m_DisableAfterFirstUse = true;
    s->m_OnFinishedAnim = pingList();
    o->setActive(true);
    expectVec(o->transform().localScale(), {3, 3, 3}, "the enable scale");
    frame(0);
    bool finishedSeen = false;
    probe->onPing = [&] { finishedSeen = s->IsFinished() && !s->AnimStarted(); };
    s->Play("");
    steps(64);
    EXPECT_TRUE(finishedSeen);
    EXPECT_FALSE(s->enabled()) << "switched itself off after its first use";
    expectVec(o->transform().localScale(), {0.5f, 0.5f, 0.5f}, "the disable scale");

    s->m_DisableAfterFirstUse = false;
    s->m_OnEnableScale = -1;
    s->setEnabled(true);
    expectVec(o->transform().localScale(), {0.5f, 0.5f, 0.5f}, "-1 sets nothing");
}

TEST_F(ModifierTest, ScaleLoopsBothWays) {
    engine::SceneObject* o = runtime->createObject("Pulse");
    auto* s = o->addComponent<CScaleTransformAnimate>();
    s->m_Animate = line(0, 1, 1, 2);
    s->m_Loop = true;
    s->m_OnFinishedAnim = pingList();
    frame(0);
    s->Play("backwards");
    steps(64 * 3 + 16);
    EXPECT_TRUE(s->AnimStarted());
    EXPECT_FLOAT_EQ(s->m_TimerThroughAnim, 0.75f);
    EXPECT_EQ(probe->pings, 0);
}

// ---- CScaleAnim -------------------------------------------------------------------------------------------

TEST_F(ModifierTest, ScaleAnimScalesTheTransformOrTheSpritesQuads) {
    engine::SceneObject* o = runtime->createObject("Pop");
    auto* s = o->addComponent<CScaleAnim>();
    s->m_ScaleAnimate = line(0, 1, 1, 2);
    s->m_StartOnCreate = true;  // as scene data sets it: plays from the first step
    s->m_Scale = 2;
    s->m_FinishedScale = pingList();
    steps(32);
    expectVec(o->transform().localScale(), {3, 3, 1});
    bool stoppedWhenSent = false;
    probe->onPing = [&] { stoppedWhenSent = !s->m_AnimStarted; };
    steps(32);
    EXPECT_EQ(probe->pings, 1);
    EXPECT_TRUE(stoppedWhenSent);
    expectVec(o->transform().localScale(), {4, 4, 1});
    s->SetScale("0.25");
    expectVec(o->transform().localScale(), {0.5f, 0.5f, 1}, "the value times m_Scale");
    s->SetScale("big");
    expectVec(o->transform().localScale(), {0.5f, 0.5f, 1});

    s->m_TimeTillStart = 0.25f;
    s->m_Loop = true;
    s->Play("");
    steps(15);
    EXPECT_FALSE(s->m_AnimStarted);
    steps(1 + 64 * 2);
    EXPECT_TRUE(s->m_AnimStarted);
    EXPECT_EQ(probe->pings, 1) << "a loop sends nothing";

    // On the sprite's quads instead; without a sprite nothing is applied.
    engine::SceneObject* q = runtime->createObject("Quads");
    auto* sprite = q->addComponent<CSprite>();
    auto* v = q->addComponent<CScaleAnim>();
    v->m_ScaleAnimate = line(0, 1, 1, 2);
    v->m_ModifyVertexBuffer = true;
    v->Play("");
    steps(32);
    EXPECT_FLOAT_EQ(sprite->InternalQuadData()->GlobalScale(), 1);
    v->m_Quad = sprite;
    steps(16);
    EXPECT_FLOAT_EQ(sprite->InternalQuadData()->GlobalScale(), 1.75f);
    expectVec(q->transform().localScale(), {1, 1, 1}, "the transform stays");
}

// ---- CBaseTransformAnimComp ---------------------------------------------------------------------------

TEST_F(ModifierTest, BaseTimerStopsOnceOrWrapsForEver) {
    struct Case {
        enums::_LoopType loop;
        bool finished;
        int pings;
    };
    const Case cases[] = {{enums::_LoopType::None, true, 1},
                          {enums::_LoopType::Loop, false, 0},
                          {enums::_LoopType::PingPong, false, 0}};
    for (const auto& c : cases) {
        probe->pings = 0;
        engine::SceneObject* o = runtime->createObject("Base");
        auto* b = o->addComponent<CBaseTransformAnimComp>();
        b->m_CallType = enums::_MessageCallType::None;
        b->m_AnimCurveX.m_AnimCurve = line(0, 0, 1, 1);
        b->m_Loop = c.loop;
        b->m_OnFinishedAnim = pingList();
        frame(0);
        b->Play("");
        steps(64 * 3 + 32);
        EXPECT_EQ(b->isFinished(), c.finished) << engine::enumName(c.loop);
        EXPECT_EQ(probe->pings, c.pings) << engine::enumName(c.loop);
        if (c.loop == enums::_LoopType::PingPong) {
            EXPECT_FLOAT_EQ(b->m_TimerThroughAnim, 0.5f) << "wraps to 0 instead of turning round";
        }
    }
}

TEST_F(ModifierTest, BaseTimerPlaysWhenEnabledAndBackwards) {
    engine::SceneObject* o = runtime->createObject("Base");
    o->setActive(false);
    auto* b = o->addComponent<CBaseTransformAnimComp>();
    b->m_AnimCurveX.m_AnimCurve = line(0, 0, 1, 1);
    b->m_OnFinishedAnim = pingList();
    o->setActive(true);
    EXPECT_TRUE(b->m_AnimStarted) << "the default call type plays when enabled";
    b->EnableMessages("FALSE");
    EXPECT_FALSE(b->m_EnableMessages);
    b->EnableMessages("maybe");
    EXPECT_FALSE(b->m_EnableMessages);
    b->EnableMessages("True");
    b->Play("Back");
    EXPECT_FLOAT_EQ(b->m_TimerThroughAnim, 1);
    steps(64);
    EXPECT_TRUE(b->isFinished());
    EXPECT_FLOAT_EQ(b->m_TimerThroughAnim, 0);
    EXPECT_EQ(probe->pings, 1);
}

// ---- CBlendCurve ----------------------------------------------------------------------------------------

TEST_F(ModifierTest, BlendCurveAddsHorizontalAndVerticalItemsTakenAtEnable) {
    engine::SceneObject* o = runtime->createObject("Blend");
    o->setActive(false);
    auto* b = o->addComponent<CBlendCurve>();
    CBlendCurve::CBlendCurveItem h, v, other;
    h.m_Curve = line(0, 0, 1, 10);
    h.m_Scale = 2;
    v.m_Direction = enums::_DIRECTION::Vertical;
    v.m_Curve = line(0, 0, 1, 4);
    other.m_Direction = enums::_DIRECTION::Z;
    other.m_Curve = line(0, 100, 1, 100);
    b->m_BlendCurveItems = {h, v, other};
    o->setActive(true);
    Vec3 p{1, 1, 1};
    b->GetValues(p, 0.5f);
    expectVec(p, {11, 3, 1});

    b->m_BlendCurveItems.push_back(h);  // not counted until the next enable
    p = {};
    b->GetValues(p, 1);
    expectVec(p, {20, 4, 0});
    b->m_BlendCurveItems.clear();  // fewer items than counted: nothing is read past the end
    b->GetValues(p, 1);
    expectVec(p, {20, 4, 0});
}

// ---- scene data --------------------------------------------------------------------------------------

TEST_F(ModifierTest, SceneDataUsesTheFieldNames) {
    const char* scene = R"({"objects": [{"name": "Banner", "components": [{"type": "CTransformAnimate",
        "m_HorizontalAnimate": {"keys": [[0, 0, 100, 100], [1, 100, 100, 100]]},
        "m_Flags": {"m_RunOnCreate": true, "m_Loop": false}, "m_TimeTillStart": 0.5},
        {"type": "CRotateTransformAnimate", "m_Z": false, "m_Y": true},
        {"type": "CScaleTransformAnimate", "m_OnEnableScale": 2},
        {"type": "CBlendCurve", "m_BlendCurveItems": [{"m_Direction": "Vertical", "m_Scale": 3}]}]}]})";
    runtime->loadSceneFromJson(engine::Json::parse(scene), "inline", "curves");
    engine::SceneObject* banner = runtime->find("Banner");
    ASSERT_NE(banner, nullptr);
    auto* anim = banner->getComponent<CTransformAnimate>();
    ASSERT_NE(anim, nullptr);
    EXPECT_TRUE(anim->m_Flags.m_RunOnCreate);
    EXPECT_FLOAT_EQ(anim->m_TimeTillStart, 0.5f);
    EXPECT_TRUE(banner->getComponent<CRotateTransformAnimate>()->m_Y);
    EXPECT_EQ(banner->getComponent<CBlendCurve>()->m_BlendCurveItems.at(0).m_Direction, enums::_DIRECTION::Vertical);
    steps(32);
    EXPECT_TRUE(anim->m_AnimStarted);
}

}  // namespace
