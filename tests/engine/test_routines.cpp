#include "runtime_fixture.h"

#include <memory>

using namespace engine;

namespace {

struct Waiter : Behaviour {
    std::vector<std::string> log;
    bool flag = false;
    Routine run() {
        log.push_back("begin");
        co_await nextFrame();
        log.push_back("frame");
        co_await waitSeconds(0.1);
        log.push_back("seconds");
        co_await waitUntil([this] { return flag; });
        log.push_back("until");
    }
};

}  // namespace

class Routines : public RuntimeTest {};

TEST_F(Routines, WaitsForFramesGameSecondsAndConditions) {
    SceneObject* o = runtime->createObject("O");
    auto* w = o->addComponent<Waiter>();
    runtime->startRoutine(*w, w->run());
    EXPECT_EQ(w->log, (std::vector<std::string>{"begin"}));  // runs at once up to its first wait
    runtime->stepFrame(1, 0.02f);
    EXPECT_EQ(w->log.back(), "frame");
    for (int i = 0; i < 4; ++i) runtime->stepFrame(1, 0.02f);  // 0.08 s of the 0.1 s
    EXPECT_EQ(w->log.back(), "frame");
    runtime->stepFrame(1, 0.02f);
    EXPECT_EQ(w->log.back(), "seconds");
    runtime->stepFrame(1, 0.02f);
    EXPECT_EQ(w->log.back(), "seconds");
    w->flag = true;
    runtime->stepFrame(1, 0.02f);
    EXPECT_EQ(w->log.back(), "until");
    EXPECT_EQ(runtime->routineCount(), 0u);
}

TEST_F(Routines, EndWithTheirObjectButNotWithADisabledComponent) {
    SceneObject* o = runtime->createObject("O");
    auto* w = o->addComponent<Waiter>();
    runtime->startRoutine(*w, w->run());
    w->setEnabled(false);
    runtime->stepFrame(1, 0.02f);
    EXPECT_EQ(w->log.back(), "frame");
    o->setActive(false);
    EXPECT_EQ(runtime->routineCount(), 0u);
    o->setActive(true);
    for (int i = 0; i < 10; ++i) runtime->stepFrame(1, 0.02f);
    EXPECT_EQ(w->log.back(), "frame");

    auto* again = o->addComponent<Waiter>();
    runtime->startRoutine(*again, again->run());
    runtime->destroy(o);
    runtime->stepFrame(1, 0.02f);
    EXPECT_EQ(runtime->routineCount(), 0u);
}

TEST_F(Routines, AFailingRoutineIsLoggedAndEnds) {
    struct Bad : Behaviour {
        Routine run() {
            co_await nextFrame();
            throw std::runtime_error("routine broke");
        }
    };
    SceneObject* o = runtime->createObject("O");
    auto* b = o->addComponent<Bad>();
    runtime->startRoutine(*b, b->run());
    runtime->stepFrame(1, 0.02f);
    EXPECT_TRUE(Console::contains("routine broke"));
    EXPECT_EQ(runtime->routineCount(), 0u);
}

TEST_F(Routines, RealtimeAdvanceRunsDueStepsWithACap) {
    struct Counter : Behaviour {
        int steps = 0;
        void FixedUpdate() override { ++steps; }
    };
    SceneObject* o = runtime->createObject("O");
    auto* c = o->addComponent<Counter>();
    runtime->advance(0.0);   // first frame: Start
    runtime->advance(0.05);  // two steps of 0.02, 0.01 carried
    EXPECT_EQ(c->steps, 2);
    runtime->advance(0.011);
    EXPECT_EQ(c->steps, 3);
    runtime->advance(10.0);  // a long stall is capped
    EXPECT_EQ(c->steps, 3 + 8);
}
