/*
 * Tells subscribers of focus and app-state changes; both kinds share one list and one id counter,
 * so unsubscribe takes either id.
 */
#include "platform/app_lifecycle.h"

#include <algorithm>

namespace engine {

int AppLifecycle::subscribeFocus(std::function<void(bool)> handler) {
    entries_.push_back({next_, std::move(handler), nullptr});
    return next_++;
}

int AppLifecycle::subscribeState(std::function<void(AppState)> handler) {
    entries_.push_back({next_, nullptr, std::move(handler)});
    return next_++;
}

void AppLifecycle::unsubscribe(int id) {
    std::erase_if(entries_, [id](const Entry& e) { return e.id == id; });
}

void AppLifecycle::focusChanged(bool focused) {
    // focused_ starts true, so a first focusChanged(true) reaches nobody.
    if (focused == focused_) return;
    focused_ = focused;
    // A handler may unsubscribe while we walk: walk a copy.
    auto entries = entries_;
    for (auto& e : entries)
        if (e.focus) e.focus(focused);
}

void AppLifecycle::stateChanged(AppState state) {
    if (state == state_) return;
    state_ = state;
    // The copy also means that a handler removed during this walk is still called in it.
    auto entries = entries_;
    for (auto& e : entries)
        if (e.state) e.state(state);
}

}  // namespace engine
