#pragma once
// The graphics test scene with what the scroller, list and grid tests share: a probe that records
// the calls wired to it, message records aimed at a component, and a finger driven through the
// real input path (press, moves and lift, one frame each) at world points.
#include "fixtures/graphics/graphics_fixture.h"

#include "core/messages.h"
#include "engine/input.h"

#include <string>
#include <vector>

// Records "Text" calls (with their argument) and "Hit" calls.
class WidgetProbe : public engine::Behaviour {
public:
    std::vector<std::string> calls;
    static void describe(engine::ClassInfo& info);
    void Hit() { calls.push_back("hit"); }
    void Text(std::string text) { calls.push_back(text); }
};

inline ComponentMessenger::MessageData wire(engine::Component* receiver, const std::string& method,
                                            const std::string& argument = "") {
    ComponentMessenger::MessageData record;
    record.m_Script = receiver;
    record.m_Method = method;
    record.m_Methods = {method};
    record.m_Arguments = argument;
    return record;
}

class WidgetScene : public GraphicsTest {
protected:
    void SetUp() override {
        GraphicsTest::SetUp();
        makeScene();
        probe = runtime->createObject("Probe")->addComponent<WidgetProbe>();
    }

    // One world unit is one pixel; the world origin is the screen's centre.
    static engine::Vec2 screenAt(engine::Vec2 world) { return {world.x + 100, world.y + 100}; }

    void press(engine::Vec2 world) {
        engine::Input::current().fingerDown(0, screenAt(world));
        frame();
    }
    void moveTo(engine::Vec2 world) {
        engine::Input::current().fingerMove(0, screenAt(world));
        frame();
    }
    void lift(engine::Vec2 world) {
        engine::Input::current().fingerUp(0, screenAt(world));
        frame();
    }
    // Press, `moves` even steps to `to`, optionally a still frame (no glide after the lift), lift.
    void drag(engine::Vec2 from, engine::Vec2 to, int moves = 5, bool holdBeforeLift = false) {
        press(from);
        for (int i = 1; i <= moves; ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(moves);
            moveTo({from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
        }
        if (holdBeforeLift) frames(2);
        lift(to);
    }
    void tap(engine::Vec2 at) {
        press(at);
        frames(2);
        lift(at);
        frames(2);
    }

    WidgetProbe* probe = nullptr;
};
