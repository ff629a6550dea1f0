// Message sender components: when each fires its lists (enable, delay, rules, toggle, value,
// repeat, random values).
#include "core/message_senders.h"
#include "core/util.h"
#include "engine/message.h"
#include "engine/random.h"
#include "root_fixture.h"

#include <string>
#include <vector>

namespace {

// A receiver that counts calls, and answers rules as it is told.
class SenderProbe : public engine::Behaviour {
public:
    int hits = 0;
    std::vector<std::string> texts;
    std::vector<engine::SceneObject*> objects;
    std::vector<long long> steps;  // the fixed-step count at each hit
    bool agree = true;

    static void describe(engine::ClassInfo& info) {
        info.target("Hit", &SenderProbe::Hit);
        info.target("Text", &SenderProbe::Text);
        info.target("Object", &SenderProbe::Object);
        info.target("Rule", &SenderProbe::Rule);
    }
    void Hit() {
        ++hits;
        steps.push_back(static_cast<long long>(engine::Runtime::current()->fixedTime() * 64.0 + 0.5));
    }
    void Text(std::string t) {
        Hit();
        texts.push_back(t);
    }
    void Object(engine::SceneObject* o) {
        Hit();
        objects.push_back(o);
    }
    void Rule() {
        if (agree) Game::Instance()->PassedRules(true);
    }
};

}  // namespace

ENGINE_COMPONENT(SenderProbe, void)

namespace {

constexpr float kStep = 1.0f / 64.0f;  // exact in binary: 1 s is 64 steps
using Record = ComponentMessenger::MessageData;

Record call(SenderProbe* probe, const std::string& method, const std::string& args = "") {
    Record r;
    r.m_Script = probe;
    r.m_Methods = {method};
    r.m_Method = method;
    r.m_Arguments = args;
    return r;
}

class SendersTest : public RootTest {
protected:
    void SetUp() override {
        RootTest::SetUp();
        makeGame();
        engine::SceneObject* target = runtime->createObject("Receiver");
        probe = target->addComponent<SenderProbe>();
        other = runtime->createObject("Other");
        frame(0, kStep);
    }

    // A component on a fresh, switched-off object; `configure` runs before it is switched on.
    template <class T, class F>
    T* make(F&& configure, bool activate = true) {
        engine::SceneObject* obj = runtime->createObject("Sender");
        obj->setActive(false);
        T* c = obj->template addComponent<T>();
        configure(*c);
        if (activate) obj->setActive(true);
        return c;
    }

    void steps(int n) { frames(n, 1, kStep); }
    long long stepNow() const { return static_cast<long long>(runtime->fixedTime() * 64.0 + 0.5); }

    Record rule() { return call(probe, "Rule"); }

    SenderProbe* probe = nullptr;
    engine::SceneObject* other = nullptr;
};

// ---- CSendMessages ---------------------------------------------------------------------------------

struct SendCase {
    const char* name;
    bool onStart, onEnable, remoteOnly;
    float delay;
    int stepsToRun;
    int expectedHits;
};

TEST_F(SendersTest, SendMessagesFiresWhenItsSwitchesSay) {
    const SendCase cases[] = {
        {"enable, 1 s", false, true, false, 1.0f, 63, 0},
        {"enable, 1 s", false, true, false, 1.0f, 64, 1},
        {"enable, 1 s, later", false, true, false, 1.0f, 300, 1},  // once
        {"start, no delay", true, false, false, 0.0f, 1, 1},
        {"nothing set", false, false, false, 0.0f, 100, 0},
        {"remote only ignores enable", false, true, true, 0.0f, 100, 0},
    };
    for (const auto& c : cases) {
        probe->hits = 0;
        auto* sender = make<CSendMessages>([&](CSendMessages& s) {
            s.m_OnStart = c.onStart;
            s.m_OnEnable = c.onEnable;
            s.m_RemoteOnly = c.remoteOnly;
            s.m_TimedEvent = c.delay;
            s.m_Messages.push_back(call(probe, "Hit"));
        });
        steps(c.stepsToRun);
        EXPECT_EQ(probe->hits, c.expectedHits) << c.name << " after " << c.stepsToRun;
        runtime->destroy(&sender->object());
        frame(0, kStep);
    }
}

TEST_F(SendersTest, SendMessagesFiresOnceAfterEveryEnable) {
    auto* sender = make<CSendMessages>([&](CSendMessages& s) {
        s.m_OnEnable = true;
        s.m_TimedEvent = 1.0f;
        s.m_Messages.push_back(call(probe, "Hit"));
    });
    const long long enabledAt = stepNow();
    steps(200);
    sender->setEnabled(false);
    sender->setEnabled(true);
    const long long reEnabledAt = stepNow();
    steps(200);
    ASSERT_EQ(probe->steps.size(), 2u);
    EXPECT_EQ(probe->steps[0] - enabledAt, 64);
    EXPECT_EQ(probe->steps[1] - reEnabledAt, 64);
}

TEST_F(SendersTest, SendMessagesToldToFireChecksItsRulesFirst) {
    auto* sender = make<CSendMessages>([&](CSendMessages& s) {
        s.m_TimedEvent = 0.5f;
        s.m_Rules.push_back(rule());
        s.m_Messages.push_back(call(probe, "Hit"));
    });
    probe->agree = false;
    engine::sendMessage(sender->object(), "ProcessMessages", std::string("ignored"));
    EXPECT_FALSE(sender->m_StartProcessing);
    steps(100);
    EXPECT_EQ(probe->hits, 0);

    probe->agree = true;
    engine::sendMessage(sender->object(), "ProcessMessages", std::string(""));
    EXPECT_TRUE(sender->m_StartProcessing);
    steps(31);
    EXPECT_EQ(probe->hits, 0);
    steps(1);
    EXPECT_EQ(probe->hits, 1);
}

TEST_F(SendersTest, SendMessagesRemoteOnlyFiresAtOnceWhenTold) {
    auto* sender = make<CSendMessages>([&](CSendMessages& s) {
        s.m_RemoteOnly = true;
        s.m_TimedEvent = 5.0f;
        s.m_Messages.push_back(call(probe, "Text", "now"));
    });
    sender->ProcessMessages("");
    ASSERT_EQ(probe->texts, std::vector<std::string>{"now"});
    EXPECT_FALSE(sender->m_StartProcessing);
}

TEST_F(SendersTest, SendMessagesSkipsRecordsWithoutReceiverAndActsOnTheReceiversObject) {
    other->setActive(false);
    Record pureAction;  // no receiving component: skipped by this sender
    pureAction.m_Object = other;
    pureAction.m_Type = _ObjectFunction::Enable;
    Record disableReceiver = call(probe, "Object");
    disableReceiver.m_Type = _ObjectFunction::Disable;  // the target is the receiver's own object
    auto* sender = make<CSendMessages>([&](CSendMessages& s) {
        s.m_Messages = {pureAction, call(probe, "Text", "t"), disableReceiver};
    });
    sender->ForceProcessMessages();
    EXPECT_FALSE(other->activeSelf());
    EXPECT_EQ(probe->texts, std::vector<std::string>{"t"});
    ASSERT_EQ(probe->objects.size(), 1u);
    EXPECT_EQ(probe->objects[0], nullptr);  // no text and no m_Object: the call gets none
    EXPECT_FALSE(probe->object().activeSelf());
}

TEST_F(SendersTest, SendMessagesOnDisableSendsWithItsOwnObjectAsSendingObject) {
    auto* sender = make<CSendMessages>([&](CSendMessages& s) {
        s.m_OnDisable = true;
        s.m_Messages = {call(probe, "Hit"), call(probe, "Text", "bye")};
    });
    engine::SceneObject& own = sender->object();
    steps(10);
    EXPECT_EQ(probe->hits, 0);
    sender->setEnabled(false);
    EXPECT_EQ(probe->hits, 2);
    EXPECT_EQ(sender->m_Messages[0].m_SendingObject.get(), &own);  // kept in the record
    EXPECT_EQ(sender->m_Messages[1].m_SendingObject.get(), nullptr);  // text records keep none

    // Deactivating the object is a disable too; the component can switch itself off.
    sender->m_DisableCompOnProcess = true;
    sender->setEnabled(true);
    own.setActive(false);
    EXPECT_EQ(probe->hits, 4);
    EXPECT_FALSE(sender->enabled());
}

TEST_F(SendersTest, SendMessagesOnDisableObjectActionsWorkOnItsOwnObject) {
    Record disableSelf;  // no receiver, no text: the sending object is the target
    disableSelf.m_Type = _ObjectFunction::Disable;
    auto* sender = make<CSendMessages>([&](CSendMessages& s) {
        s.m_OnDisable = true;
        s.m_Messages = {disableSelf};
    });
    sender->setEnabled(false);
    EXPECT_FALSE(sender->object().activeSelf());
}

TEST_F(SendersTest, SendMessagesSwitchesItselfOffAfterFiring) {
    auto* sender = make<CSendMessages>([&](CSendMessages& s) {
        s.m_OnEnable = true;
        s.m_DisableCompOnProcess = true;
        s.m_Messages.push_back(call(probe, "Hit"));
    });
    steps(5);
    EXPECT_EQ(probe->hits, 1);
    EXPECT_FALSE(sender->enabled());
}

// ---- CSendMessagesV2 -------------------------------------------------------------------------------

TEST_F(SendersTest, SendMessagesV2FiresByCallTypeAndRepeatsWhenLooping) {
    struct Case {
        const char* name;
        enums::_MessageCallType call;
        enums::_LoopType loop;
        float delay;
        int stepsToRun;
        std::vector<long long> hitsAt;  // steps after the enable
    };
    const Case cases[] = {
        {"enable, loop 2 s", enums::_MessageCallType::OnEnable, enums::_LoopType::Loop, 2.0f, 4 * 64 + 10, {128, 256}},
        {"enable, once", enums::_MessageCallType::OnEnable, enums::_LoopType::None, 2.0f, 4 * 64, {128}},
        {"ping-pong does not repeat", enums::_MessageCallType::OnEnable, enums::_LoopType::PingPong, 0.5f, 200, {32}},
        {"start", enums::_MessageCallType::OnStart, enums::_LoopType::None, 0.0f, 10, {1}},
        {"never on its own", enums::_MessageCallType::None, enums::_LoopType::Loop, 0.0f, 100, {}},
    };
    for (const auto& c : cases) {
        probe->steps.clear();
        const long long enabledAt = stepNow();
        auto* sender = make<CSendMessagesV2>([&](CSendMessagesV2& s) {
            s.m_CallType = c.call;
            s.m_Loop = c.loop;
            s.m_TimedEvent = c.delay;
            s.m_Messages.push_back(call(probe, "Hit"));
        });
        steps(c.stepsToRun);
        std::vector<long long> seen;
        for (long long at : probe->steps) seen.push_back(at - enabledAt);
        EXPECT_EQ(seen, c.hitsAt) << c.name;
        runtime->destroy(&sender->object());
        frame(0, kStep);
    }
}

TEST_F(SendersTest, SendMessagesV2WithFailingRulesKeepsItsRhythmButSendsNothing) {
    probe->agree = false;
    const long long enabledAt = stepNow();
    make<CSendMessagesV2>([&](CSendMessagesV2& s) {
        s.m_Loop = enums::_LoopType::Loop;
        s.m_TimedEvent = 2.0f;
        s.m_Rules.push_back(rule());
        s.m_Messages.push_back(call(probe, "Hit"));
    });
    steps(3 * 64);  // 3 s: the 2 s beat passed without a send
    EXPECT_EQ(probe->hits, 0);
    probe->agree = true;
    steps(64);  // the 4 s beat
    ASSERT_EQ(probe->steps.size(), 1u);
    EXPECT_EQ(probe->steps[0] - enabledAt, 256);
}

TEST_F(SendersTest, SendMessagesV2HonoursItsSwitches) {
    other->setActive(false);
    Record pureAction;
    pureAction.m_Object = other;
    pureAction.m_Type = _ObjectFunction::Enable;
    auto* sender = make<CSendMessagesV2>([&](CSendMessagesV2& s) {
        s.m_CallType = enums::_MessageCallType::None;
        s.m_RemoteOnly = true;
        s.m_Messages = {pureAction, call(probe, "Hit")};
    });
    engine::sendMessage(sender->object(), "ProcessMessages", std::string("any"));  // remote only: at once
    EXPECT_EQ(probe->hits, 1);
    EXPECT_TRUE(other->activeSelf());  // records without receiver act on m_Object

    sender->m_EnableMessages = false;
    sender->ProcessMessages();
    steps(10);
    EXPECT_EQ(probe->hits, 1);
    sender->ForceProcessMessages();  // forcing ignores the switch, not the rules
    EXPECT_EQ(probe->hits, 2);
}

TEST_F(SendersTest, SendMessagesV2OnDisableFiresAndCanSwitchItselfOff) {
    auto* sender = make<CSendMessagesV2>([&](CSendMessagesV2& s) {
        s.m_CallType = enums::_MessageCallType::OnDisable;
        s.m_DisableCompOnProcess = true;
        s.m_Messages.push_back(call(probe, "Hit"));
    });
    steps(20);
    EXPECT_EQ(probe->hits, 0);
    sender->object().setActive(false);
    EXPECT_EQ(probe->hits, 1);
    EXPECT_FALSE(sender->enabled());
}

// ---- CSendMessageToggle ------------------------------------------------------------------------------

TEST_F(SendersTest, ToggleSendsTheListOfItsState) {
    auto* toggle = make<CSendMessageToggle>([&](CSendMessageToggle& t) {
        t.m_OnMessages.push_back(call(probe, "Text", "on"));
        t.m_OffMessages.push_back(call(probe, "Text", "off"));
    });
    struct Step {
        const char* argument;  // nullptr: Toggle()
        const char* sent;
        bool stateAfter;
    };
    const Step script[] = {
        {"on", "on", false},   {"ON", "on", false},     {"true", "on", false}, {"off", "off", false},
        {"False", "off", false}, {nullptr, "on", true}, {nullptr, "off", false}, {"maybe", "on", true},
    };
    for (const auto& s : script) {
        probe->texts.clear();
        if (s.argument) engine::sendMessage(toggle->object(), "SetToggle", std::string(s.argument));
        else engine::sendMessage(toggle->object(), "Toggle");
        EXPECT_EQ(probe->texts, std::vector<std::string>{s.sent}) << (s.argument ? s.argument : "Toggle");
        EXPECT_EQ(toggle->m_InitialBool, s.stateAfter) << (s.argument ? s.argument : "Toggle");
    }
}

TEST_F(SendersTest, ToggleWithoutAutoToggleKeepsItsState) {
    auto* toggle = make<CSendMessageToggle>([&](CSendMessageToggle& t) {
        t.m_EnableAutoToggle = false;
        t.m_InitialBool = true;
        t.m_OnMessages.push_back(call(probe, "Text", "on"));
    });
    toggle->Toggle();
    toggle->Toggle();
    EXPECT_EQ(probe->texts, (std::vector<std::string>{"on", "on"}));
}

// ---- CSendMessageUsingValue --------------------------------------------------------------------------

TEST_F(SendersTest, UsingValueSendsTheCommonListAndTheFirstMatchingEntry) {
    auto entry = [&](int value, const std::string& text) {
        CSendMessageUsingValue::CValueMessage m;
        m.m_Value = value;
        m.m_Messages.push_back(call(probe, "Text", text));
        return m;
    };
    auto* sender = make<CSendMessageUsingValue>([&](CSendMessageUsingValue& s) {
        s.m_CommonMessages.push_back(call(probe, "Text", "common"));
        s.m_Messages = {entry(1, "one"), entry(2, "two-a"), entry(2, "two-b")};
    });
    struct Case {
        const char* argument;
        int valueAfter;
        std::vector<std::string> sent;
    };
    const std::vector<Case> cases = {
        {"2", 2, {"common", "two-a"}},
        {"1", 1, {"common", "one"}},
        {" 2 ", 2, {"common", "two-a"}},
        {"x", 2, {"common", "two-a"}},  // not a whole number: the value stays
        {"7", 7, {}},                   // no entry: nothing, not even the common list
    };
    for (const auto& c : cases) {
        probe->texts.clear();
        engine::sendMessage(sender->object(), "SetAndProcess", std::string(c.argument));
        EXPECT_EQ(sender->m_CurrentValue, c.valueAfter) << c.argument;
        EXPECT_EQ(probe->texts, c.sent) << c.argument;
    }
}

TEST_F(SendersTest, UsingValueChecksItsRules) {
    probe->agree = false;
    auto* sender = make<CSendMessageUsingValue>([&](CSendMessageUsingValue& s) {
        s.m_Rules.push_back(rule());
        CSendMessageUsingValue::CValueMessage m;
        m.m_Messages.push_back(call(probe, "Hit"));
        s.m_Messages.push_back(m);
    });
    sender->SetValue("0");
    sender->ProcessMessages();
    EXPECT_EQ(probe->hits, 0);
    probe->agree = true;
    sender->ProcessMessages();
    EXPECT_EQ(probe->hits, 1);
}

// ---- CRandomizer -------------------------------------------------------------------------------------

TEST_F(SendersTest, RandomizerSendsItselfEveryIntervalWithAValueInItsRange) {
    struct Case {
        engine::Vec2 range;
        float interval;
        int stepsToRun;
        std::vector<long long> hitsAt;
    };
    const Case cases[] = {
        {{0, 0}, 0.5f, 70, {1, 33, 65}},
        {{-1, 1}, 0.25f, 40, {1, 17, 33}},
    };
    for (const auto& c : cases) {
        probe->steps.clear();
        probe->objects.clear();
        const long long startedAt = stepNow();
        auto* randomizer = make<CRandomizer>([&](CRandomizer& r) {
            r.m_MinMaxValues_INTERNAL = c.range;
            r.m_TimeBetweenValues_INTERNAL = c.interval;
            r.m_OnValueMessages_INTERNAL.push_back(call(probe, "Object"));
        });
        steps(c.stepsToRun);
        std::vector<long long> seen;
        for (long long at : probe->steps) seen.push_back(at - startedAt);
        EXPECT_EQ(seen, c.hitsAt);
        for (engine::SceneObject* o : probe->objects) EXPECT_EQ(o, &randomizer->object());
        EXPECT_GE(randomizer->m_RandomValue, c.range.x);
        EXPECT_LE(randomizer->m_RandomValue, c.range.y);
        if (c.range.x == c.range.y) {
            EXPECT_EQ(randomizer->m_RandomValue, c.range.x);
        }
        runtime->destroy(&randomizer->object());
        frame(0, kStep);
    }
}

TEST_F(SendersTest, RandomizerDrawsFromTheSharedGenerator) {
    engine::Random::shared().seed(1234);
    engine::Random expected(1234);
    auto* randomizer = make<CRandomizer>([&](CRandomizer& r) { r.m_MinMaxValues_INTERNAL = {10, 20}; });
    steps(1);
    EXPECT_EQ(randomizer->m_RandomValue, expected.range(10.0f, 20.0f));
}

TEST_F(SendersTest, SceneDataDescribesEverySender) {
    const auto scene = engine::Json::parse(R"({"objects": [{"name": "Senders", "components": [
        {"type": "CSendMessages", "m_OnEnable": true, "m_TimedEvent": 0.5, "m_Rules": [], "m_Messages": []},
        {"type": "CSendMessagesV2", "m_CallType": "OnStart", "m_Loop": "Loop", "m_TimedEvent": 1, "m_Messages": []},
        {"type": "CSendMessageToggle", "m_InitialBool": true, "m_OnMessages": [], "m_OffMessages": []},
        {"type": "CSendMessageUsingValue", "m_CurrentValue": 3,
         "m_Messages": [{"m_Description": "three", "m_Value": 3, "m_Messages": []}]},
        {"type": "CRandomizer", "m_MinMaxValues_INTERNAL": [2, 4], "m_TimeBetweenValues_INTERNAL": 1}]}]})");
    runtime->loadSceneFromJson(scene, "senders.json", "senders");
    engine::SceneObject* obj = runtime->find("Senders");
    ASSERT_NE(obj, nullptr);
    EXPECT_EQ(obj->getComponent<CSendMessagesV2>()->m_Loop, enums::_LoopType::Loop);
    EXPECT_EQ(obj->getComponent<CSendMessageUsingValue>()->m_Messages.at(0).m_Value, 3);
    EXPECT_EQ(obj->getComponent<CRandomizer>()->m_MinMaxValues_INTERNAL, (engine::Vec2{2, 4}));
}

}  // namespace
