#include "engine/event_queue.h"

#include "engine/log.h"

#include <algorithm>
#include <exception>
#include <string>

namespace engine {

void EventQueue::post(std::function<void()> event, double delaySeconds) {
    events_.push_back({now_ + std::max(0.0, delaySeconds), next_++, std::move(event)});
}

void EventQueue::drain(double now) {
    now_ = now;
    if (events_.empty()) return;
    std::vector<Entry> due;
    auto firstLater = std::stable_partition(events_.begin(), events_.end(),
                                            [now](const Entry& e) { return e.due <= now + 1e-9; });
    due.assign(std::make_move_iterator(events_.begin()), std::make_move_iterator(firstLater));
    events_.erase(events_.begin(), firstLater);
    std::stable_sort(due.begin(), due.end(), [](const Entry& a, const Entry& b) {
        return a.due != b.due ? a.due < b.due : a.order < b.order;
    });
    // One failing callback is reported and the others still run.
    for (auto& e : due) {
        try {
            e.run();
        } catch (const std::exception& ex) {
            Console::error(std::string("[ platform event failed ] ") + ex.what());
        } catch (...) {
            Console::error("[ platform event failed ]");
        }
    }
}

}  // namespace engine
