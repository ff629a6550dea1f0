#pragma once
// The main-loop event queue: platform services never call back inside a request; they post the
// callback here and the runtime runs it at the start of a later frame, before any component
// updates. A delay counts in the runtime's simulated time, so tests step it deterministically.
// Events posted while the queue drains wait for the next frame.
#include <functional>
#include <vector>

namespace engine {

class EventQueue {
public:
    // Runs at the first drain at or after `now + delaySeconds` (now: the time of the last drain).
    void post(std::function<void()> event, double delaySeconds = 0);
    // Runs every event that is due, in the order they fall due (posting order among equals).
    void drain(double now);
    std::size_t pending() const { return events_.size(); }
    void clear() { events_.clear(); }

private:
    struct Entry {
        double due;
        long long order;
        std::function<void()> run;
    };
    std::vector<Entry> events_;
    double now_ = 0;
    long long next_ = 0;
};

}  // namespace engine
