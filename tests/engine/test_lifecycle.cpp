#include "runtime_fixture.h"

#include "engine/message.h"
#include "engine/registry.h"

#include <string>
#include <vector>

using namespace engine;

namespace {

std::vector<std::string> calls;

// Records every hook it receives as "<tag>.<hook>".
class Recorder : public Behaviour {
public:
    std::string tag;
    int m_Count = 0;
    std::string m_Text;
    float m_Value = 0;
    Ref<SceneObject> m_Other;
    Ref<Recorder> m_Peer;
    std::vector<int> m_List;

    static void describe(ClassInfo& info) {
        info.field("tag", &Recorder::tag);
        info.field("m_Count", &Recorder::m_Count);
        info.field("m_Text", &Recorder::m_Text);
        info.field("m_Value", &Recorder::m_Value);
        info.field("m_Other", &Recorder::m_Other);
        info.field("m_Peer", &Recorder::m_Peer);
        info.field("m_List", &Recorder::m_List);
        info.target("Ping", &Recorder::Ping);
        info.target("SetText", &Recorder::SetText);
        info.target("Touch", &Recorder::Touch);
        info.target("Fail", &Recorder::Fail);
    }
    void Awake() override { calls.push_back(tag + ".Awake"); }
    void OnEnable() override { calls.push_back(tag + ".OnEnable"); }
    void Start() override { calls.push_back(tag + ".Start"); }
    void FixedUpdate() override { calls.push_back(tag + ".FixedUpdate"); }
    void Update() override { calls.push_back(tag + ".Update"); }
    void LateUpdate() override { calls.push_back(tag + ".LateUpdate"); }
    void OnDisable() override { calls.push_back(tag + ".OnDisable"); }
    void OnDestroy() override { calls.push_back(tag + ".OnDestroy"); }
    void OnApplicationFocus(bool f) override { calls.push_back(tag + ".Focus" + (f ? "1" : "0")); }

    void Ping() { calls.push_back(tag + ".Ping"); }
    void SetText(std::string t) { m_Text = t; calls.push_back(tag + ".SetText(" + t + ")"); }
    void Touch(SceneObject* o) { calls.push_back(tag + ".Touch(" + (o ? o->name() : "null") + ")"); }
    void Fail(std::string) { throw std::runtime_error("boom"); }
};

// A second class answering one of the same names, to show delivery in component order.
class Echo : public Component {
public:
    static void describe(ClassInfo& info) { info.target("Ping", &Echo::Ping); }
    void Ping() { calls.push_back("echo.Ping"); }
};

}  // namespace

ENGINE_COMPONENT(Recorder, void)
ENGINE_COMPONENT(Echo, void)

namespace {

std::vector<std::string> only(const std::string& fragment) {
    std::vector<std::string> out;
    for (const auto& c : calls)
        if (c.find(fragment) != std::string::npos) out.push_back(c);
    return out;
}

const char* kTwoObjects = R"({"objects": [
  {"name": "A", "components": [{"type": "Recorder", "tag": "a1"}, {"type": "Recorder", "tag": "a2"}],
   "children": [{"name": "Child", "components": [{"type": "Recorder", "tag": "c"}]}]},
  {"name": "B", "active": false, "components": [{"type": "Recorder", "tag": "b"}]}
]})";

}  // namespace

class Lifecycle : public RuntimeTest {
protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        calls.clear();
    }
};

TEST_F(Lifecycle, SceneLoadRunsEveryAwakeAndEnableBeforeAnyStart) {
    runtime->loadSceneFromJson(Json::parse(kTwoObjects), "two.json", "two");
    EXPECT_EQ(calls, (std::vector<std::string>{"a1.Awake", "a1.OnEnable", "a2.Awake", "a2.OnEnable", "c.Awake", "c.OnEnable"}));
    calls.clear();
    runtime->stepFrame(1, 0.02f);
    EXPECT_EQ(only("Start"), (std::vector<std::string>{"a1.Start", "a2.Start", "c.Start"}));
    // Start precedes the first step, which precedes the update, then the late update.
    EXPECT_EQ(calls.front(), "a1.Start");
    EXPECT_EQ(only("a1."), (std::vector<std::string>{"a1.Start", "a1.Focus1", "a1.FixedUpdate", "a1.Update", "a1.LateUpdate"}));
}

TEST_F(Lifecycle, LateActivationAwakesOnceAndStartsNextFrame) {
    runtime->loadSceneFromJson(Json::parse(kTwoObjects), "two.json", "two");
    runtime->stepFrame(1, 0.02f);
    calls.clear();
    SceneObject* b = runtime->find("B");
    ASSERT_NE(b, nullptr);
    b->setActive(true);  // synchronous: Awake and OnEnable inside the call
    EXPECT_EQ(calls, (std::vector<std::string>{"b.Awake", "b.OnEnable"}));
    b->setActive(false);
    b->setActive(true);
    EXPECT_EQ(only("b.Awake").size(), 1u);
    calls.clear();
    runtime->stepFrame(2, 0.02f);
    EXPECT_EQ(only("b."), (std::vector<std::string>{"b.Start", "b.FixedUpdate", "b.FixedUpdate", "b.Update", "b.LateUpdate"}));
}

TEST_F(Lifecycle, DisabledBehaviourAwakesButDoesNotStart) {
    SceneObject* o = runtime->createObject("O");
    auto* r = o->addComponent<Recorder>();
    r->tag = "r";
    calls.clear();
    r->setEnabled(false);
    runtime->stepFrame(1, 0.02f);
    EXPECT_EQ(calls, (std::vector<std::string>{"r.OnDisable"}));
    calls.clear();
    r->setEnabled(true);
    runtime->stepFrame(0, 0.02f);
    EXPECT_EQ(calls, (std::vector<std::string>{"r.OnEnable", "r.Start", "r.Update", "r.LateUpdate"}));
}

TEST_F(Lifecycle, ParentDeactivationDisablesChildrenAndKeepsTheirOwnFlag) {
    runtime->loadSceneFromJson(Json::parse(kTwoObjects), "two.json", "two");
    SceneObject* a = runtime->find("A");
    SceneObject* child = runtime->find("A/Child");
    calls.clear();
    a->setActive(false);
    EXPECT_TRUE(child->activeSelf());
    EXPECT_FALSE(child->activeInHierarchy());
    EXPECT_EQ(calls, (std::vector<std::string>{"a1.OnDisable", "a2.OnDisable", "c.OnDisable"}));
}

TEST_F(Lifecycle, DestroyIsDeferredAndEmptiesEveryHandle) {
    runtime->loadSceneFromJson(Json::parse(kTwoObjects), "two.json", "two");
    SceneObject* a = runtime->find("A");
    Ref<SceneObject> objRef(a);
    Ref<Recorder> compRef(a->getComponent<Recorder>());
    Ref<SceneObject> childRef(runtime->find("A/Child"));
    runtime->destroy(a);
    EXPECT_TRUE(objRef);  // still there until the end of the frame
    calls.clear();
    runtime->stepFrame(1, 0.02f);
    EXPECT_FALSE(objRef);
    EXPECT_FALSE(compRef);
    EXPECT_FALSE(childRef);
    EXPECT_EQ(runtime->find("A"), nullptr);
    EXPECT_EQ(only("OnDestroy").size(), 3u);
    EXPECT_TRUE(only("a1.Update").empty());  // marked objects are not updated any more
}

TEST_F(Lifecycle, FocusIsRaisedOnceAfterStartupAndOnEachChange) {
    SceneObject* o = runtime->createObject("O");
    o->addComponent<Recorder>()->tag = "r";
    runtime->stepFrame(1, 0.02f);
    runtime->stepFrame(1, 0.02f);
    EXPECT_EQ(only("Focus"), (std::vector<std::string>{"r.Focus1"}));
    runtime->setFocus(false);
    runtime->setFocus(false);
    runtime->stepFrame(1, 0.02f);
    EXPECT_EQ(only("Focus"), (std::vector<std::string>{"r.Focus1", "r.Focus0"}));
}

TEST_F(Lifecycle, ExceptionInHookIsLoggedAndTheFrameGoesOn) {
    struct Thrower : Behaviour {
        void Update() override { throw std::runtime_error("update failed"); }
    };
    SceneObject* o = runtime->createObject("O");
    o->addComponent<Thrower>();
    o->addComponent<Recorder>()->tag = "r";
    runtime->stepFrame(1, 0.02f);
    EXPECT_TRUE(Console::contains("update failed"));
    EXPECT_FALSE(only("r.Update").empty());
}

TEST_F(Lifecycle, ASwallowedFailureIsReportedOnceWithItsComponentAndPlace) {
    SceneObject* o = runtime->createObject("Swallower");
    Recorder* r = o->addComponent<Recorder>();
    const auto swallow = [r](const char* what) {
        try {
            throw std::runtime_error(what);
        } catch (...) {
            Runtime::reportSwallowed(r, "test path");
        }
    };
    for (int i = 0; i < 5; ++i) swallow("same failure every frame");
    swallow("another failure");
    std::size_t same = 0, other = 0;
    for (const std::string& line : Console::captured()) {
        if (line.find("same failure every frame") != std::string::npos) {
            ++same;
            EXPECT_NE(line.find("Swallower"), std::string::npos) << line;
            EXPECT_NE(line.find("test path"), std::string::npos) << line;
        }
        if (line.find("another failure") != std::string::npos) ++other;
    }
    EXPECT_EQ(same, 1u);
    EXPECT_EQ(other, 1u);
}

// ---- send-by-name -------------------------------------------------------------------------------

TEST_F(Lifecycle, SendReachesEveryReceiverInComponentOrder) {
    SceneObject* o = runtime->createObject("O");
    o->addComponent<Recorder>()->tag = "first";
    o->addComponent<Echo>();
    o->addComponent<Recorder>()->tag = "second";
    calls.clear();
    EXPECT_EQ(sendMessage(*o, "Ping"), 3);
    EXPECT_EQ(calls, (std::vector<std::string>{"first.Ping", "echo.Ping", "second.Ping"}));
    EXPECT_EQ(sendMessage(*o, "NoSuchTarget"), 0);  // a missing receiver is no error
}

TEST_F(Lifecycle, SendSkipsInactiveObjectsButReachesDisabledComponents) {
    SceneObject* o = runtime->createObject("O");
    auto* r = o->addComponent<Recorder>();
    r->tag = "r";
    r->setEnabled(false);
    calls.clear();
    EXPECT_EQ(sendMessage(*o, "Ping"), 1);
    o->setActive(false);
    EXPECT_EQ(sendMessage(*o, "Ping"), 0);
    EXPECT_EQ(only("Ping").size(), 1u);
}

TEST_F(Lifecycle, MismatchedArgumentIsAFailedSendAndErrorsReachTheSender) {
    SceneObject* o = runtime->createObject("O");
    o->addComponent<Recorder>()->tag = "r";
    calls.clear();
    EXPECT_EQ(sendMessage(*o, "SetText", std::string("hello")), 1);
    EXPECT_THROW(sendMessage(*o, "SetText", o), MessageArgumentError);
    EXPECT_THROW(sendMessage(*o, "Touch", std::string("x")), MessageArgumentError);
    EXPECT_EQ(sendMessage(*o, "Touch", o), 1);
    EXPECT_EQ(sendMessage(*o, "Ping", std::string("ignored")), 1);  // no-argument targets ignore it
    EXPECT_THROW(sendMessage(*o, "Fail", std::string("x")), std::runtime_error);
    EXPECT_EQ(calls, (std::vector<std::string>{"r.SetText(hello)", "r.Touch(O)", "r.Ping"}));
}

TEST_F(Lifecycle, RunawayNestingIsStoppedByTheDepthGuard) {
    struct Loop : Component {
        static void describe(ClassInfo& info) { info.target("Again", &Loop::Again); }
        void Again() { sendMessage(object(), "Again"); }
    };
    static const ComponentRegistration<Loop, void> reg("LoopForDepthTest");
    SceneObject* o = runtime->createObject("O");
    o->addComponent<Loop>();
    EXPECT_THROW(sendMessage(*o, "Again"), MessageDepthError);
    EXPECT_EQ(sendMessage(*o, "Ping"), 0);  // the guard unwound cleanly
}

// ---- cloning ------------------------------------------------------------------------------------

TEST_F(Lifecycle, CloneRemapsInnerReferencesAndKeepsOuterOnes) {
    const char* scene = R"({"objects": [
      {"name": "Outside", "components": [{"type": "Recorder", "tag": "out"}]},
      {"name": "Template", "active": false, "components": [
          {"type": "Recorder", "tag": "t", "m_Count": 7, "m_Text": "hi", "m_List": [1, 2, 3],
           "m_Other": "Template/Part", "m_Peer": "Outside"}],
       "children": [{"name": "Part", "components": [{"type": "Recorder", "tag": "p", "m_Peer": "Template"}]}]}
    ]})";
    runtime->loadSceneFromJson(Json::parse(scene), "clone.json", "clone");
    SceneObject* tmpl = runtime->find("Template");
    calls.clear();
    SceneObject* copy = runtime->instantiate(*tmpl);
    EXPECT_TRUE(calls.empty());  // an inactive template gives an inactive copy
    copy->setName("Card_1");
    copy->setActive(true);
    auto* r = copy->getComponent<Recorder>();
    EXPECT_EQ(r->m_Count, 7);
    EXPECT_EQ(r->m_Text, "hi");
    EXPECT_EQ(r->m_List, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(r->m_Other.get(), copy->find("Part"));                  // inner: into the copy
    EXPECT_EQ(r->m_Peer.get(), runtime->find("Outside")->getComponent<Recorder>());  // outer: kept
    EXPECT_EQ(copy->find("Part")->getComponent<Recorder>()->m_Peer.get(), r);
    EXPECT_EQ(tmpl->getComponent<Recorder>()->m_Other.get(), tmpl->find("Part"));  // original untouched
}

TEST_F(Lifecycle, TransformParentingKeepsWorldPose) {
    SceneObject* parent = runtime->createObject("P");
    parent->transform().setLocalPosition({100, 50, 0});
    parent->transform().setLocalEulerAngles({0, 0, 90});
    parent->transform().setLocalScale({2, 2, 1});
    SceneObject* child = runtime->createObject("C");
    child->transform().setLocalPosition({110, 50, 0});
    child->setParent(parent);
    Vec3 w = child->transform().position();
    EXPECT_NEAR(w.x, 110, 1e-3);
    EXPECT_NEAR(w.y, 50, 1e-3);
    Vec3 local = child->transform().localPosition();  // 10 to the right, seen from a turned, doubled parent
    EXPECT_NEAR(local.x, 0, 1e-3);
    EXPECT_NEAR(local.y, -5, 1e-3);
    EXPECT_NEAR(child->transform().eulerAngles().z, 0, 1e-3);
    child->transform().setLocalEulerAngles({0, 0, -90});
    EXPECT_FLOAT_EQ(child->transform().localEulerAngles().z, 270);
    parent->transform().setLocalEulerAngles({0, 0, 370});
    EXPECT_NEAR(parent->transform().localEulerAngles().z, 10, 1e-4);
}
