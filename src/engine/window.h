#pragma once
// The desktop window and its event pump: SDL's events become input events (positions in drawable
// pixels, origin bottom left, y up) and window events for the runtime.
#include "engine/input.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>

struct SDL_Window;
union SDL_Event;

namespace engine {

struct WindowEvents {
    bool quit = false;
    std::optional<bool> focus;                    // gained (true) or lost, the last change this pump
    std::optional<std::pair<int, int>> resized;   // new drawable size in pixels
    std::optional<bool> minimized;                // minimised (true) or restored, the last change
    bool repaint = false;                         // the picture on the screen was lost
};

struct Image;

class Window {
public:
    // Portrait by default, resizable. Null on failure, with the reason in `error`.
    static std::unique_ptr<Window> create(const std::string& title, int width = 540, int height = 960,
                                          std::string* error = nullptr);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    SDL_Window* handle() const { return window_; }
    // The drawable size in pixels (larger than the window's size on a high-density screen);
    // render at this size.
    std::pair<int, int> pixelSize() const;
    void setTitle(const std::string& title);
    // The icon the desktop shows for the window; false when the image cannot be used.
    bool setIcon(const Image& image);

    // Handles every pending event. Returns false once the user asked to quit.
    //   touch: fingers fill slots 0..9 in order of appearance; the first slot also drives mouse
    //          button 0, as the phone's engine simulates the mouse from the first touch;
    //   mouse: the left button is finger 0 (unless a touch holds it) and mouse button 0, right is
    //          1, middle 2; SDL's mouse events made from touches and touch events made from the
    //          mouse are ignored;
    //   keys:  Escape (and the Android back key), Home, Page Up, Page Down, End, F1, Return,
    //          Backspace, Space, the arrows, Tab; key repeats are dropped;
    //   text:  typed text while text input is on (off until startTextInput()).
    // Losing focus cancels the touches in progress and releases the mouse button.
    bool pump(Input& input, WindowEvents& events);
    // Sleeps until an event is pending or `seconds` have passed; answers whether one is pending.
    static bool waitForEvent(double seconds);
    void handle(const SDL_Event& event, Input& input, WindowEvents& events);  // one event; for tests

    void startTextInput();
    void stopTextInput();

private:
    Window() = default;
    Vec2 fromWindowPoint(float x, float y) const;
    Vec2 fromNormalised(float x, float y) const;
    int slotFor(std::int64_t sdlFinger, bool allocate);
    void refreshSizes();
    void releaseAll(Input& input);

    SDL_Window* window_ = nullptr;
    std::uint32_t windowId_ = 0;
    int windowWidth_ = 0, windowHeight_ = 0;  // in window coordinates (points)
    int pixelWidth_ = 0, pixelHeight_ = 0;    // drawable pixels
    std::array<std::optional<std::int64_t>, Input::kMaxTouches> slots_{};
    bool leftHeld_ = false;
    bool mouseFinger_ = false;  // the left button holds finger 0
};

}  // namespace engine
