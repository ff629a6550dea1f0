/*
 * Tests engine::Worker, which runs one job at a time on another thread, lets it publish results as
 * a whole, and queues tasks for the calling thread. A pause holds a job at its cancellation point,
 * so a test can act on it while it is certainly running.
 */
#include "engine/worker.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

namespace {
// A job that stops at its first cancellation point (under a pause) and publishes `value`.
engine::Worker::Job publishing(engine::Worker& worker, int& target, int value, std::atomic<int>* alive = nullptr) {
    // The job keeps references to worker and target, so both must live until it has been waited
    // for. fetch_add returns the earlier value: anything but 0 means another job is still inside.
    return [&worker, &target, value, alive](std::stop_token stop) {
        if (alive && alive->fetch_add(1) != 0) ADD_FAILURE() << "two jobs alive at once";
        const bool stopping = engine::Worker::stopping(stop);
        if (!stopping) worker.publish(stop, [&] { target = value; });
        if (alive) alive->fetch_sub(1);
    };
}
}  // namespace

class WorkerTest : public ::testing::Test {
protected:
    void TearDown() override {
        // The pause and the posted queue are shared by all workers, so they are emptied here to
        // keep them out of the next test.
        engine::Worker::setPause(nullptr);
        engine::Worker::runPosted();
    }
};

TEST_F(WorkerTest, PublishesWholeOrNotAtAll) {
    struct Case {
        bool cancelMidWay;
        int expected;
    };
    for (const Case& c : {Case{false, 7}, Case{true, 0}}) {
        engine::Worker worker;
        int target = 0;
        auto pause = std::make_shared<engine::Worker::Pause>();
        engine::Worker::setPause(pause);
        worker.start(publishing(worker, target, 7));
        pause->reached.wait();
        EXPECT_TRUE(worker.busy());
        // cancel has to wake the job from the pause by itself; otherwise wait would hang, as
        // nothing releases it here.
        if (c.cancelMidWay) worker.cancel();
        else pause->release();
        worker.wait();
        EXPECT_EQ(target, c.expected) << c.cancelMidWay;
        EXPECT_FALSE(worker.holding());
    }
}

TEST_F(WorkerTest, StartingAgainStopsAndJoinsTheHeldJob) {
    engine::Worker worker;
    int target = 0;
    std::atomic<int> alive{0};
    auto pause = std::make_shared<engine::Worker::Pause>();
    engine::Worker::setPause(pause);
    worker.start(publishing(worker, target, 1, &alive));
    pause->reached.wait();
    worker.start(publishing(worker, target, 2, &alive));
    worker.wait();
    EXPECT_EQ(target, 2);
    EXPECT_EQ(alive.load(), 0);
}

TEST_F(WorkerTest, PostedTasksRunOnTheCallerInOrder) {
    std::vector<std::string> ran;
    engine::Worker worker;
    worker.start([&](std::stop_token) {
        engine::Worker::post([&] { ran.push_back("first"); });
        engine::Worker::post([&] { ran.push_back("second"); });
    });
    worker.wait();
    // wait only joins the job. The tasks stay queued until runPosted runs them on this thread, so
    // the vector needs no lock.
    EXPECT_TRUE(ran.empty());
    engine::Worker::runPosted();
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "second"}));
    engine::Worker::runPosted();
    EXPECT_EQ(ran.size(), 2u);
}

TEST_F(WorkerTest, AFailingJobIsToldNotFatal) {
    engine::Worker worker;
    // An exception that leaves a thread's function ends the whole process, so the worker must
    // catch it.
    worker.start([](std::stop_token) { throw std::runtime_error("broken"); });
    worker.wait();
    EXPECT_FALSE(worker.holding());
}
