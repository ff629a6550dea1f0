// The main-loop event queue, reachability and the lifecycle notices.
#include "engine/event_queue.h"
#include "engine/log.h"
#include "engine/runtime.h"
#include "platform/app_lifecycle.h"
#include "platform/reachability.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(EventQueue, RunsDueEventsInOrderAndNeverTheOnesPostedWhileDraining) {
    engine::EventQueue q;
    std::vector<std::string> ran;
    // Posted first but due last, which shows that the delay outranks the posting order; "a" and
    // "b" are both due at once and keep theirs.
    q.post([&] { ran.push_back("later"); }, 0.1);
    q.post([&] { ran.push_back("a"); });
    q.post([&] {
        ran.push_back("b");
        q.post([&] { ran.push_back("posted while draining"); });
    });
    q.drain(0);
    EXPECT_EQ(ran, (std::vector<std::string>{"a", "b"}));
    // drain() takes the current time, not a step. As steps, 0.02 and 0.08 would add up to 0.1 and
    // release "later" one call too early. An event is due once the time equals its delay.
    q.drain(0.02);
    EXPECT_EQ(ran.back(), "posted while draining");
    q.drain(0.08);
    EXPECT_EQ(ran.size(), 3u);
    q.drain(0.1);
    EXPECT_EQ(ran.back(), "later");
    EXPECT_EQ(q.pending(), 0u);
}

TEST(EventQueue, TheRuntimeDrainsAtFrameStartAndAFailingEventIsReported) {
    // Echo is off to keep the expected error out of the test output, and older captured lines are
    // cleared so that they can't satisfy the check. Both settings are global and are put back at
    // the end.
    engine::Console::setEcho(false);
    engine::Console::clearCaptured();
    engine::Console::startCapture();
    engine::Runtime runtime;
    int ran = 0;
    // The failing event goes first, so the counter proves that the rest of the queue still runs
    // after an exception.
    runtime.events().post([] { throw std::runtime_error("boom"); });
    runtime.events().post([&] { ++ran; });
    EXPECT_EQ(ran, 0);
    runtime.stepFrame(1, 0.02f);
    EXPECT_EQ(ran, 1);
    EXPECT_TRUE(engine::Console::contains("[ platform event failed ] boom"));
    engine::Console::stopCapture();
    engine::Console::setEcho(true);
}

TEST(Reachability, SettingsMapToTheThreeAnswers) {
    using N = engine::PlatformSettings::Network;
    using R = engine::Reachability;
    EXPECT_EQ(engine::SimulatedReachability(N::Online).current(), R::ReachableViaLocalAreaNetwork);
    EXPECT_EQ(engine::SimulatedReachability(N::Carrier).current(), R::ReachableViaCarrierData);
    EXPECT_EQ(engine::SimulatedReachability(N::Offline).current(), R::NotReachable);
    // Auto follows the machine running the test, so the result is compared with the host's own
    // state and not with a fixed answer.
    EXPECT_EQ(engine::SimulatedReachability(N::Auto).current() == R::ReachableViaLocalAreaNetwork,
              engine::SimulatedReachability::hostHasNetwork());
    engine::ScriptedReachability scripted;
    EXPECT_TRUE(engine::isOnline(scripted.current()));
    scripted.set(R::NotReachable);
    EXPECT_FALSE(engine::isOnline(scripted.current()));
    // Each call of current() counts as one question; setting the answer does not.
    EXPECT_EQ(scripted.asked(), 2);
}

TEST(AppLifecycle, TellsChangesOnceToEverySubscriber) {
    engine::AppLifecycle life;
    std::vector<std::string> seen;
    int a = life.subscribeFocus([&](bool f) { seen.push_back(f ? "focus" : "blur"); });
    life.subscribeState([&](engine::AppState s) { seen.push_back(s == engine::AppState::Foreground ? "fg" : "bg"); });
    // Focus counts as held from the start, so this reports nothing.
    life.focusChanged(true);  // no change
    life.focusChanged(false);
    life.stateChanged(engine::AppState::Background);
    // Removes the focus subscriber alone: the return of focus goes unseen, while the state
    // subscriber still gets "fg".
    life.unsubscribe(a);
    life.focusChanged(true);
    life.stateChanged(engine::AppState::Foreground);
    EXPECT_EQ(seen, (std::vector<std::string>{"blur", "bg", "fg"}));
}
