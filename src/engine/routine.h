#pragma once
// Deferred routines: C++20 coroutines owned by a component. A routine runs until its first wait
// when started, then resumes after the frame's updates once its wait is over. It ends with its
// owner's object (deactivated or destroyed).
//
//   Routine Splash::loadLater() {
//       co_await waitSeconds(m_Pause);
//       auto op = Runtime::current()->loadSceneAsync(m_Scene);
//       co_await waitFor(op);
//       ...
//   }
//   Runtime::current()->startRoutine(*this, loadLater());
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <utility>

namespace engine {

struct RoutineWait {
    enum Kind { None, Frame, Seconds, Until } kind = None;
    long long frame = 0;       // resume once the frame count has reached this
    double until = 0;          // resume once game time has reached this
    std::function<bool()> ready;
};

class Routine {
public:
    struct promise_type {
        RoutineWait wait;
        std::exception_ptr error;
        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (handle_) handle_.destroy();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() {
        if (handle_) handle_.destroy();
    }

    Handle release() { return std::exchange(handle_, {}); }

private:
    Handle handle_;
};

// Awaitables; the runtime decides when each wait is over.
struct WaitAwaitable {
    RoutineWait wait;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) { h.promise().wait = std::move(wait); }
    void await_resume() const noexcept {}
};

WaitAwaitable nextFrame();
WaitAwaitable waitSeconds(double seconds);  // seconds of game time
WaitAwaitable waitUntil(std::function<bool()> ready);

// Waits for anything with isDone(): an HTTP request, a scene load, a file request.
template <class Operation>
WaitAwaitable waitFor(std::shared_ptr<Operation> op) {
    return waitUntil([op] { return !op || op->isDone(); });
}

}  // namespace engine
