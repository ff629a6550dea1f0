#pragma once
// The app's lifecycle as the phone reports it to its services: focus gained and lost, and the app
// going to the background and coming back. The window's focus events and the input script's
// "focus" lines feed it; tests call the notifications directly. Handlers run on the main loop, in
// the order they subscribed.
#include <functional>
#include <vector>

namespace engine {

enum class AppState { Background = 0, Foreground = 1 };

class AppLifecycle {
public:
    int subscribeFocus(std::function<void(bool focused)> handler);
    int subscribeState(std::function<void(AppState)> handler);
    void unsubscribe(int id);

    void focusChanged(bool focused);
    void stateChanged(AppState state);
    bool focused() const { return focused_; }
    AppState state() const { return state_; }

private:
    struct Entry {
        int id;
        std::function<void(bool)> focus;
        std::function<void(AppState)> state;
    };
    std::vector<Entry> entries_;
    int next_ = 1;
    bool focused_ = true;
    AppState state_ = AppState::Foreground;
};

}  // namespace engine
