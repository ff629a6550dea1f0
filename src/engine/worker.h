#pragma once
// Background jobs for work too long for a frame (loading and searching word lists). A job runs on
// its own thread with its inputs taken by value and checks its stop token often; it keeps its
// results to itself and hands them over in one piece through publish(), so the main loop sees all
// of them or none. Cancelling stops and joins the thread, so a holder never has two jobs alive.
//
// Lines a job wants logged are posted to the main loop (post) and written there by the next frame,
// so the log, which is not locked, is only ever touched by the main loop.
#include <atomic>
#include <condition_variable>
#include <functional>
#include <latch>
#include <memory>
#include <mutex>
#include <stop_token>
#include <thread>

namespace engine {

class Worker {
public:
    using Job = std::function<void(std::stop_token)>;

    Worker() = default;
    ~Worker() { cancel(); }
    Worker(const Worker&) = delete;
    Worker& operator=(const Worker&) = delete;

    // Cancels and joins the held job, if any, then starts this one.
    void start(Job job);
    // Asks the held job to stop, waits for its thread to end and forgets it. After this returns no
    // publish() of that job can run any more. Safe when nothing is held.
    void cancel();
    // Waits for the held job to end by itself, then forgets it (benchmarks and tests).
    void wait();
    // Whether a job is held and has not finished yet.
    bool busy() const;
    // Whether a thread is held (finished or not) that has not been joined.
    bool holding() const { return thread_.joinable(); }

    // Runs `apply` under the hand-over lock unless the job was told to stop; returns whether it ran.
    // Jobs call this once, at their very end, with code that moves their results into place.
    bool publish(const std::stop_token& token, const std::function<void()>& apply);

    // Hands a closure to the main loop; it runs at the start of the next frame (any thread).
    static void post(std::function<void()> task);
    // Runs every posted closure in the order posted; the runtime calls it once per frame.
    static void runPosted();

    // A job's cancellation point: true when it should stop now (return without publishing).
    static bool stopping(const std::stop_token& token) {
        if (pauseArmed_.load(std::memory_order_acquire)) checkpoint(token);
        return token.stop_requested();
    }

    // A pause for tests: the first job to reach a cancellation point after setPause() counts down
    // `reached` and waits there until release() or until it is told to stop, so a test can act
    // while a job is mid-way. Unset (the normal case) a cancellation point costs one atomic load.
    class Pause {
    public:
        std::latch reached{1};
        void release();

    private:
        friend class Worker;
        std::mutex mutex_;
        std::condition_variable_any wake_;
        bool released_ = false;
    };
    static void setPause(std::shared_ptr<Pause> pause);

private:
    static void checkpoint(const std::stop_token& token);
    static inline std::atomic<bool> pauseArmed_{false};

    std::jthread thread_;
    std::shared_ptr<std::mutex> handOver_ = std::make_shared<std::mutex>();
    std::shared_ptr<std::atomic<bool>> done_;
};

}  // namespace engine
