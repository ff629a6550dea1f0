// Message records, list sending and rule lists.
#include "core/bases.h"
#include "core/messages.h"
#include "core/util.h"
#include "engine/message.h"
#include "root_fixture.h"

#include <string>
#include <vector>

namespace {

// Records what reaches it.
class MsgProbe : public engine::Behaviour {
public:
    std::vector<std::string> texts;
    std::vector<engine::SceneObject*> objects;
    int plain = 0;
    int value = 0;
    MessageList loop;  // sent again by Recurse

    static void describe(engine::ClassInfo& info) {
        info.field("value", &MsgProbe::value);
        info.target("Take", &MsgProbe::Take);
        info.target("TakeObject", &MsgProbe::TakeObject);
        info.target("Plain", &MsgProbe::Plain);
        info.target("Boom", &MsgProbe::Boom);
        info.target("Recurse", &MsgProbe::Recurse);
        info.target("Yes", &MsgProbe::Yes);
        info.target("No", &MsgProbe::No);
    }
    void Take(std::string t) { texts.push_back(t); }
    void TakeObject(engine::SceneObject* o) { objects.push_back(o); }
    void Plain() { ++plain; }
    void Boom() { throw std::runtime_error("receiver failed"); }
    void Recurse() {
        ++plain;
        Util::ProcessMessages(loop, nullptr);
    }
    void Yes(engine::SceneObject*) {
        ++plain;
        Game::Instance()->PassedRules(true);
    }
    void No(engine::SceneObject*) { ++plain; }
};

class PreRunProbe : public CBaseComponent {
public:
    int preRuns = 0;
    static void describe(engine::ClassInfo&) {}
    void PreRun() override { ++preRuns; }
};

class VariableSource : public engine::Behaviour {
public:
    int score = 42;
    static void describe(engine::ClassInfo& info) { info.field("score", &VariableSource::score); }
};

}  // namespace

ENGINE_COMPONENT(MsgProbe, void)
ENGINE_COMPONENT(PreRunProbe, CBaseComponent)
ENGINE_COMPONENT(VariableSource, void)

namespace {

using Record = ComponentMessenger::MessageData;

Record call(MsgProbe* probe, const std::string& method, const std::string& args = "") {
    Record r;
    r.m_Script = probe;
    r.m_Methods = {method};
    r.m_Method = method;
    r.m_Arguments = args;
    return r;
}

class MessagesTest : public RootTest {
protected:
    void SetUp() override {
        RootTest::SetUp();
        makeGame();
        frame();  // Game registers
        probeObject = runtime->createObject("Probe");
        probe = probeObject->addComponent<MsgProbe>();
        senderObject = runtime->createObject("Sender");
        sender = senderObject->addComponent<VariableSource>();
    }
    engine::SceneObject* probeObject = nullptr;
    MsgProbe* probe = nullptr;
    engine::SceneObject* senderObject = nullptr;
    VariableSource* sender = nullptr;
};

TEST_F(MessagesTest, TextArgumentWinsAndLeavesTheObjectActionWithoutTarget) {
    engine::SceneObject* x = runtime->createObject("X");
    MessageList list{call(probe, "Take", "1")};
    list[0].m_Type = _ObjectFunction::Disable;
    list[0].m_Object = x;
    Util::ProcessMessages(list, sender);
    EXPECT_EQ(probe->texts, std::vector<std::string>{"1"});
    EXPECT_TRUE(x->activeSelf());
}

TEST_F(MessagesTest, ObjectActionsOnTheRecordsObjectNeedNoReceiver) {
    engine::SceneObject* x = runtime->createObject("X");
    x->setActive(false);
    engine::SceneObject* doomed = runtime->createObject("Doomed");
    engine::Ref<engine::SceneObject> doomedRef(doomed);

    MessageList list(2);
    list[0].m_Type = _ObjectFunction::Enable;
    list[0].m_Object = x;
    list[1].m_Type = _ObjectFunction::Delete;
    list[1].m_Object = doomed;
    list[1].m_MessageType = _MessageType::Single;
    Util::ProcessMessages(list, nullptr);
    EXPECT_TRUE(x->activeSelf());
    EXPECT_TRUE(list[1].m_Enabled) << "a deleting record stays on";
    frame();
    EXPECT_FALSE(doomedRef);
}

TEST_F(MessagesTest, AwakeActsAsNoneAndEnableDisableWrapTheCall) {
    engine::SceneObject* y = runtime->createObject("Y");
    MessageList list{call(probe, "TakeObject"), call(probe, "Plain")};
    list[0].m_Type = _ObjectFunction::Disable;
    list[0].m_SendingObject = y;  // the object action works on the sending object
    list[1].m_Type = _ObjectFunction::Awake;
    list[1].m_Object = y;
    Util::ProcessMessages(list, sender);
    ASSERT_EQ(probe->objects.size(), 1u);
    EXPECT_EQ(probe->objects[0], senderObject) << "with a sender and no text the receiver gets the sender's object";
    EXPECT_FALSE(y->activeSelf());
    EXPECT_EQ(probe->plain, 1);
}

TEST_F(MessagesTest, WithoutSenderTheCallGetsTheRecordsObject) {
    engine::SceneObject* z = runtime->createObject("Z");
    MessageList list{call(probe, "TakeObject")};
    list[0].m_Object = z;
    Util::ProcessMessages(list, nullptr);
    ASSERT_EQ(probe->objects.size(), 1u);
    EXPECT_EQ(probe->objects[0], z);
}

TEST_F(MessagesTest, OnceOnlyRecordsSwitchOffAfterANormalSendOnly) {
    MessageList list{call(probe, "Take", "a"), call(probe, "Boom"), call(probe, "Plain")};
    for (auto& r : list) r.m_MessageType = _MessageType::Single;
    list[2].m_SelectedID = 3;  // beyond the method list: calls nothing
    Util::ProcessMessages(list, nullptr);
    Util::ProcessMessages(list, nullptr);
    EXPECT_EQ(probe->texts.size(), 1u) << "fires once";
    EXPECT_FALSE(list[0].m_Enabled);
    EXPECT_TRUE(list[1].m_Enabled) << "a failed send stays on";
    EXPECT_EQ(probe->plain, 0);
    EXPECT_FALSE(list[2].m_Enabled) << "an index beyond the methods without a sender is a normal send";

    // With a sender the same index is a failure: the record stays on.
    MessageList withSender{call(probe, "Plain")};
    withSender[0].m_MessageType = _MessageType::Single;
    withSender[0].m_SelectedID = 3;
    Util::ProcessMessages(withSender, sender);
    EXPECT_TRUE(withSender[0].m_Enabled);
}

TEST_F(MessagesTest, AFailingSendIsLoggedAndTheListGoesOn) {
    logEverything();
    MessageList list{call(probe, "Boom"), call(probe, "Take", "after")};
    list.push_back(call(probe, "Take"));
    list[2].m_Arguments.clear();  // a text target given an object: a failed send, too
    list[2].m_Object = probeObject;
    Util::ProcessMessages(list, nullptr);
    EXPECT_EQ(probe->texts, std::vector<std::string>{"after"});
    EXPECT_TRUE(engine::Console::contains("receiver failed"));
    EXPECT_TRUE(engine::Console::contains("takes text"));
}

TEST_F(MessagesTest, ARunawayChainEndsTheWholeListOnce) {
    logEverything();
    probe->loop = {call(probe, "Recurse"), call(probe, "Recurse")};
    MessageList list{call(probe, "Recurse"), call(probe, "Take", "never")};
    Util::ProcessMessages(list, nullptr);
    EXPECT_LE(probe->plain, engine::kMaxMessageDepth + 1) << "the chain does not fan out";
    EXPECT_TRUE(probe->texts.empty()) << "the failure ended the outer list";
    int lines = 0;
    for (const auto& line : engine::Console::captured())
        if (line.find("nested too deep") != std::string::npos) ++lines;
    EXPECT_EQ(lines, 1);
}

TEST_F(MessagesTest, PreRunRunsOnTheTargetThenTheMethod) {
    engine::SceneObject* node = runtime->createObject("Node");
    auto* pre = node->addComponent<PreRunProbe>();
    MessageList list{call(probe, "Plain")};
    list[0].m_Type = _ObjectFunction::PreRun;
    list[0].m_Object = node;
    list[0].m_SendingObject = node;
    Util::ProcessMessages(list, nullptr);
    EXPECT_EQ(pre->preRuns, 1);
    EXPECT_EQ(probe->plain, 1);

    // Without a target the pre-run is a failure: nothing is called.
    list[0].m_SendingObject.reset();
    Util::ProcessMessages(list, nullptr);
    EXPECT_EQ(pre->preRuns, 1);
    EXPECT_EQ(probe->plain, 1);
}

TEST_F(MessagesTest, VariableCopiesAFieldAndCallsNothing) {
    MessageList list{call(probe, "Plain")};
    list[0].m_Type = _ObjectFunction::Variable;
    list[0].m_InputVariables = {"score"};
    list[0].m_OutputVariables = {"value"};
    list[0].m_SendingObject = senderObject;
    Util::ProcessMessages(list, sender);
    EXPECT_EQ(probe->value, 42);
    EXPECT_EQ(probe->plain, 0);
    EXPECT_EQ(list[0].m_InputObject, 42);

    // Unresolved field names copy nothing.
    probe->value = 0;
    list[0].m_OutputVariables.clear();
    Util::ProcessMessages(list, sender);
    EXPECT_EQ(probe->value, 0);
    EXPECT_EQ(probe->plain, 0);
}

TEST_F(MessagesTest, ArgumentListVariantWritesEveryRecord) {
    MessageList list{call(probe, "Take", "old"), call(probe, "Take")};
    list[1].m_Enabled = false;
    Util::ProcessMessages(list, std::string("abc"));
    EXPECT_EQ(probe->texts, std::vector<std::string>{"abc"});
    EXPECT_EQ(list[1].m_Arguments, "abc") << "switched-off records are written too";

    MessageList senderList{call(probe, "TakeObject")};
    Util::ProcessMessages(sender, senderList);
    ASSERT_EQ(probe->objects.size(), 1u);
    EXPECT_EQ(probe->objects[0], senderObject);
}

TEST_F(MessagesTest, SendWithArgumentsCallsTheRuleMethodWithTheText) {
    Record r = call(probe, "ignored");
    r.m_Method = "Take";
    r.SendWithArguments("row 3");
    EXPECT_EQ(probe->texts, std::vector<std::string>{"row 3"});
}

TEST_F(MessagesTest, RuleLists) {
    auto rule = [&](const char* method) { return call(probe, method); };
    struct Case {
        const char* name;
        std::function<MessageList()> rules;
        bool passes;
        int asked;
    };
    const Case cases[] = {
        {"empty passes", [&] { return MessageList{}; }, true, 0},
        {"all yes", [&] { return MessageList{rule("Yes"), rule("Yes")}; }, true, 2},
        {"first no stops", [&] { return MessageList{rule("No"), rule("Yes")}; }, false, 1},
        {"disabled skipped",
         [&] {
             MessageList l{rule("No"), rule("Yes")};
             l[0].m_Enabled = false;
             return l;
         },
         true, 1},
        {"receiver-less skipped",
         [&] {
             MessageList l{rule("No"), rule("Yes")};
             l[0].m_Script.reset();
             return l;
         },
         true, 1},
        {"a failing rule is no", [&] { return MessageList{rule("Boom"), rule("Yes")}; }, false, 0},
    };
    for (const Case& c : cases) {
        probe->plain = 0;
        MessageList rules = c.rules();
        EXPECT_EQ(Util::CheckRuleList(rules), c.passes) << c.name;
        EXPECT_EQ(probe->plain, c.asked) << c.name;
    }
    Record yes = rule("Yes");
    game->PassedRules(false);
    EXPECT_TRUE(Util::CheckIfWeCanPassRules(yes));
    EXPECT_TRUE(game->m_PassedRules);
    Record no = rule("No");
    EXPECT_FALSE(Util::CheckIfWeCanPassRules(no)) << "the answer is cleared before asking";
}

}  // namespace
