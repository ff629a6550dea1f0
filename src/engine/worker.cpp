/*
 * Runs a job on a background thread for each Worker and carries closures back to the main loop.
 * start() ends the held job before launching the next, and publish() and cancel() share handOver_
 * so that a hand-over and a stop cannot overlap. The posted queue and the test pause are shared by
 * all Workers, each under its own mutex.
 */
#include "engine/worker.h"

#include "engine/log.h"

#include <exception>
#include <string>
#include <utility>
#include <vector>

namespace engine {

namespace {
std::mutex postedMutex;
std::vector<std::function<void()>> posted;

std::mutex pauseMutex;
std::shared_ptr<Worker::Pause> pause;
}  // namespace

void Worker::start(Job job) {
    cancel();
    handOver_ = std::make_shared<std::mutex>();
    done_ = std::make_shared<std::atomic<bool>>(false);
    // The thread holds its own reference to the flag, so it does not read done_ while another
    // thread changes it.
    thread_ = std::jthread([job = std::move(job), done = done_](std::stop_token token) {
        try {
            job(token);
        } catch (const std::exception& e) {
            // A job has no caller to report to; its failure is told on the main loop.
            post([what = std::string(e.what())] { Console::error("[ Worker ] ( a job failed: " + what + " )"); });
        }
        done->store(true, std::memory_order_release);
    });
}

void Worker::cancel() {
    if (!thread_.joinable()) return;
    {
        // Taken so that a publish() under way finishes first and none starts after the stop.
        std::lock_guard lock(*handOver_);
        thread_.request_stop();
    }
    // The lock must be free by now: a job waiting in publish() needs it to finish, and joining
    // while holding it would deadlock.
    thread_.join();
    thread_ = {};
    done_.reset();
}

void Worker::wait() {
    if (!thread_.joinable()) return;
    thread_.join();
    thread_ = {};
    done_.reset();
}

bool Worker::busy() const { return thread_.joinable() && done_ && !done_->load(std::memory_order_acquire); }

bool Worker::publish(const std::stop_token& token, const std::function<void()>& apply) {
    std::lock_guard lock(*handOver_);
    if (token.stop_requested()) return false;
    apply();
    return true;
}

void Worker::post(std::function<void()> task) {
    std::lock_guard lock(postedMutex);
    posted.push_back(std::move(task));
}

void Worker::runPosted() {
    std::vector<std::function<void()>> tasks;
    {
        std::lock_guard lock(postedMutex);
        if (posted.empty()) return;
        // Tasks run after the lock is dropped, so a task may call post() itself; its closure waits
        // for the next runPosted().
        tasks.swap(posted);
    }
    for (auto& task : tasks) task();
}

void Worker::Pause::release() {
    {
        std::lock_guard lock(mutex_);
        released_ = true;
    }
    wake_.notify_all();
}

void Worker::setPause(std::shared_ptr<Pause> p) {
    std::lock_guard lock(pauseMutex);
    pause = std::move(p);
    pauseArmed_.store(static_cast<bool>(pause), std::memory_order_release);
}

void Worker::checkpoint(const std::stop_token& token) {
    std::shared_ptr<Pause> p;
    {
        std::lock_guard lock(pauseMutex);
        // Taking the pointer disarms the pause, so a second job arriving here finds null and
        // carries on.
        p = std::move(pause);
        pause.reset();
        pauseArmed_.store(false, std::memory_order_release);
    }
    if (!p) return;
    p->reached.count_down();
    std::unique_lock lock(p->mutex_);
    p->wake_.wait(lock, token, [&] { return p->released_; });
}

}  // namespace engine
