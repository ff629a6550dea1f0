#pragma once
// Shared by the modifier tests: a fresh runtime with the root object (so rules can answer and the
// screen metrics exist), a probe that counts the messages it receives and answers rules, helpers
// that build message lists and linear curves, and a stepper in exact 1/64 s physics steps.
#include "core/messages.h"
#include "core/root_fixture.h"
#include "engine/curve.h"

#include <functional>
#include <string>
#include <vector>

class ModProbe : public engine::Behaviour {
public:
    int pings = 0;
    bool answer = true;
    std::function<void()> onPing;

    static void describe(engine::ClassInfo& info);
    void Ping() {
        ++pings;
        if (onPing) onPing();
    }
    void Answer(engine::SceneObject*) {
        if (Game* g = Game::Instance()) g->PassedRules(answer);
    }
};

class ModifierTest : public RootTest {
protected:
    static constexpr float kStep = 1.0f / 64.0f;

    void SetUp() override {
        RootTest::SetUp();
        makeGame();
        frame(0);  // the root registers
        probe = runtime->createObject("Probe")->addComponent<ModProbe>();
    }
    void TearDown() override {
        RootTest::TearDown();
        // The root fixture destroys its render system but leaves it current; later tests of this
        // program that draw labels without one of their own would write into freed memory.
        static engine::RenderSystem parked;
        parked.makeCurrent();
    }

    // A list with one record that calls the probe's Ping.
    MessageList pingList() { return pingList(probe); }
    MessageList pingList(ModProbe* target) {
        ComponentMessenger::MessageData record;
        record.m_Script = target;
        record.m_Methods = {"Ping"};
        record.m_Method = "Ping";
        return {record};
    }
    // A rule list asking the probe.
    MessageList ruleList() {
        ComponentMessenger::MessageData record;
        record.m_Script = probe;
        record.m_Method = "Answer";
        record.m_Methods = {"Answer"};
        return {record};
    }

    // An inactive object carrying a new T; configure it, then switch the object on.
    template <class T>
    T* addInactive(const std::string& name, engine::SceneObject*& obj) {
        obj = runtime->createObject(name);
        obj->setActive(false);
        return obj->addComponent<T>();
    }

    ModProbe* makeProbe(const std::string& name) { return runtime->createObject(name)->addComponent<ModProbe>(); }

    void steps(int count) {
        for (int i = 0; i < count; ++i) frame(1, kStep);
    }

    static engine::AnimationCurve line(float t0, float v0, float t1, float v1) {
        return engine::AnimationCurve::linear(t0, v0, t1, v1);
    }

    ModProbe* probe = nullptr;
};
