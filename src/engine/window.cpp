/*
 * Opens the SDL window and turns SDL's event queue into calls on Input and notes in WindowEvents.
 * pump() drains the queue through handle(), which converts positions with fromWindowPoint() or
 * fromNormalised(). Both rely on the sizes cached by refreshSizes(), so a size or display change
 * must refresh them before later positions are converted. The left mouse button and touches
 * compete for finger 0: mouseFinger_ and slots_[0] record which of them holds it, and releaseAll()
 * clears both when focus is lost.
 */
#include "engine/window.h"

#include "engine/image.h"

#include <SDL.h>

#include <algorithm>

namespace engine {

namespace {

// Several SDL codes may fold into one Key, as both Enter keys do. A key without an entry gives
// nullopt, and handle() then sends nothing to Input.
std::optional<Key> keyFor(SDL_Keycode code) {
    switch (code) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK: return Key::Escape;
    case SDLK_HOME: return Key::Home;
    case SDLK_PAGEUP: return Key::PageUp;
    case SDLK_PAGEDOWN: return Key::PageDown;
    case SDLK_END: return Key::End;
    case SDLK_F1: return Key::F1;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return Key::Return;
    case SDLK_BACKSPACE: return Key::Backspace;
    case SDLK_SPACE: return Key::Space;
    case SDLK_LEFT: return Key::Left;
    case SDLK_RIGHT: return Key::Right;
    case SDLK_UP: return Key::Up;
    case SDLK_DOWN: return Key::Down;
    case SDLK_TAB: return Key::Tab;
    default: return std::nullopt;
    }
}

// SDL button numbers to the engine's: 0 left, 1 right, 2 middle.
int buttonIndex(std::uint8_t sdlButton) {
    // Other buttons give -1, which handle() drops before it converts a position or touches Input.
    switch (sdlButton) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    default: return -1;
    }
}

}  // namespace

std::unique_ptr<Window> Window::create(const std::string& title, int width, int height, std::string* error) {
    // Touches arrive as touch events only; SDL's mouse events made from them are filtered below.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // SDL counts subsystem starts, so each success here needs one matching quit: in the failure
    // branch below or in the destructor.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        if (error) *error = std::string("cannot start SDL video: ") + SDL_GetError();
        return nullptr;
    }
    // The constructor is private, so std::make_unique could not call it.
    std::unique_ptr<Window> window(new Window());
    // Zero or negative sizes are raised to 1, so a request for 0 by 960 opens 1 by 960. The
    // high-density flag is what lets the pixel size differ from the window size.
    window->window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                       std::max(width, 1), std::max(height, 1),
                                       SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window->window_) {
        if (error) *error = std::string("cannot open the window: ") + SDL_GetError();
        // The destructor does nothing while window_ is null, so the subsystems are given back
        // here. The error text has been copied by then.
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return nullptr;
    }
    window->windowId_ = SDL_GetWindowID(window->window_);
    // Fills the cached sizes now, so that positions convert correctly before any size event has
    // arrived.
    window->refreshSizes();
    // SDL starts with text input on; typed characters should only flow while a field wants them.
    SDL_StopTextInput();
    return window;
}

Window::~Window() {
    if (window_) {
        SDL_DestroyWindow(window_);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    }
}

std::pair<int, int> Window::pixelSize() const { return {pixelWidth_, pixelHeight_}; }

void Window::setTitle(const std::string& title) { SDL_SetWindowTitle(window_, title.c_str()); }

bool Window::setIcon(const Image& image) {
    // SDL is given a bare pointer and would read past a buffer that is too short, so the length
    // must match exactly: a 32 by 32 image needs 4096 bytes. The casts come before the
    // multiplication to keep it out of int.
    if (image.width <= 0 || image.height <= 0 ||
        image.rgba.size() != static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4)
        return false;
    // SDL copies the pixels, so the surface only borrows them for the call.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(image.rgba.data()), image.width,
                                                              image.height, 32, image.width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) return false;
    SDL_SetWindowIcon(window_, surface);
    SDL_FreeSurface(surface);
    return true;
}

void Window::refreshSizes() {
    SDL_GetWindowSize(window_, &windowWidth_, &windowHeight_);
    SDL_GetWindowSizeInPixels(window_, &pixelWidth_, &pixelHeight_);
    // Without a usable pixel size the window size stands in, which makes the scale in
    // fromWindowPoint() 1.
    if (pixelWidth_ <= 0 || pixelHeight_ <= 0) {
        pixelWidth_ = windowWidth_;
        pixelHeight_ = windowHeight_;
    }
}

void Window::startTextInput() { SDL_StartTextInput(); }
void Window::stopTextInput() { SDL_StopTextInput(); }

// Pixel (column, row) with row 0 at the bottom: SDL's y is flipped here and nowhere else.
Vec2 Window::fromWindowPoint(float x, float y) const {
    // Mouse positions come in window points. With a 540 by 960 window and 1080 by 1920 pixels both
    // scales are 2, so point (100, 50) becomes x 200 and y 1919 - 100 = 1819. The tests for zero
    // prevent a division by zero.
    float sx = windowWidth_ > 0 ? static_cast<float>(pixelWidth_) / static_cast<float>(windowWidth_) : 1.0f;
    float sy = windowHeight_ > 0 ? static_cast<float>(pixelHeight_) / static_cast<float>(windowHeight_) : 1.0f;
    return {x * sx, static_cast<float>(pixelHeight_ - 1) - y * sy};
}

// Touch positions run from 0 to 1 with y down. Scaling by the size less one keeps 1 on the last
// pixel: at height 1920, y 0 gives row 1919 and y 1 gives row 0.
Vec2 Window::fromNormalised(float x, float y) const {
    return {x * static_cast<float>(pixelWidth_ - 1), (1.0f - y) * static_cast<float>(pixelHeight_ - 1)};
}

// Looks for the finger among the held slots first, so a known finger keeps its slot. Motion and
// release pass allocate as false: a finger that never got a slot, or lost it in releaseAll(),
// yields -1 and its events are dropped.
int Window::slotFor(std::int64_t sdlFinger, bool allocate) {
    for (std::size_t i = 0; i < slots_.size(); ++i) {
        if (slots_[i] && *slots_[i] == sdlFinger) return static_cast<int>(i);
    }
    if (!allocate) return -1;
    // While the left button holds finger 0, touches start from slot 1.
    for (std::size_t i = mouseFinger_ ? 1 : 0; i < slots_.size(); ++i) {
        // The lowest free slot is reused. If touches hold 0 and 1 and the first lifts, the next
        // touch gets 0 again and drives the mouse.
        if (!slots_[i]) {
            slots_[i] = sdlFinger;
            return static_cast<int>(i);
        }
    }
    return -1;  // an eleventh finger is ignored
}

void Window::releaseAll(Input& input) {
    input.cancelAll();
    // Losing focus brings no position, so the release is sent at the last one Input knows.
    if (leftHeld_) input.mouseUp(0, input.mousePosition());
    // With mouseFinger_ cleared, a button release that still arrives later sends no fingerUp for
    // the finger cancelled above.
    leftHeld_ = mouseFinger_ = false;
    slots_.fill(std::nullopt);
}

bool Window::pump(Input& input, WindowEvents& events) {
    SDL_Event event;
    while (SDL_PollEvent(&event)) handle(event, input, events);
    // The flag is read from the caller's struct and not cleared here, so a quit set before this
    // call also returns false.
    return !events.quit;
}

bool Window::waitForEvent(double seconds) {
    // Adding 0.5 rounds to the nearest millisecond: 0.0007 s becomes 1 ms. The cap is applied
    // before the cast, so a huge value cannot overflow int, and a request for 5 s waits 1 s at
    // most. Zero or less just polls.
    const int ms = seconds <= 0 ? 0 : static_cast<int>(std::min(seconds * 1000.0 + 0.5, 1000.0));
    // A null event pointer leaves the event in the queue for pump() to handle.
    return SDL_WaitEventTimeout(nullptr, ms) == 1;
}

void Window::handle(const SDL_Event& event, Input& input, WindowEvents& events) {
    switch (event.type) {
    case SDL_QUIT: events.quit = true; break;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET: events.repaint = true; break;

    case SDL_WINDOWEVENT:
        switch (event.window.event) {
        // Focus and minimized are optionals: false means lost or restored, while empty means that
        // no such event was seen.
        case SDL_WINDOWEVENT_FOCUS_GAINED: events.focus = true; break;
        case SDL_WINDOWEVENT_MINIMIZED: events.minimized = true; break;
        case SDL_WINDOWEVENT_RESTORED: events.minimized = false; break;
        case SDL_WINDOWEVENT_EXPOSED: events.repaint = true; break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            events.focus = false;
            releaseAll(input);
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_DISPLAY_CHANGED: {
            auto before = pixelSize();
            refreshSizes();
            // A display change is reported just when the pixel count differs, but a size change is
            // reported even if the pixels come out the same.
            if (pixelSize() != before || event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
                events.resized = pixelSize();
            break;
        }
        default: break;
        }
        break;

    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        if (event.button.which == SDL_TOUCH_MOUSEID) break;
        int button = buttonIndex(event.button.button);
        if (button < 0) break;
        Vec2 p = fromWindowPoint(static_cast<float>(event.button.x), static_cast<float>(event.button.y));
        bool down = event.type == SDL_MOUSEBUTTONDOWN;
        // The mouse call is made whoever holds finger 0; the conditions below concern the finger
        // alone.
        if (down) input.mouseDown(button, p);
        else input.mouseUp(button, p);
        if (button == 0) {
            // The button is finger 0 unless a touch holds that slot already.
            if (down && !leftHeld_ && !slots_[0]) {
                input.fingerDown(0, p);
                mouseFinger_ = true;
            }
            // Finger 0 is lifted here just when the button pressed it, so releasing the button
            // cannot end a touch that holds the slot.
            if (!down && mouseFinger_) {
                input.fingerUp(0, p);
                mouseFinger_ = false;
            }
            // Updated last because the press test above needs the previous state. A press made
            // while a touch holds slot 0 does not become a finger later on.
            leftHeld_ = down;
        }
        break;
    }
    case SDL_MOUSEWHEEL:
        if (event.wheel.which == SDL_TOUCH_MOUSEID) break;
        input.mouseWheel({static_cast<float>(event.wheel.x), static_cast<float>(event.wheel.y)});
        break;
    case SDL_MOUSEMOTION: {
        if (event.motion.which == SDL_TOUCH_MOUSEID) break;
        Vec2 p = fromWindowPoint(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y));
        input.mouseMove(p);
        if (mouseFinger_) input.fingerMove(0, p);
        break;
    }

    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        if (event.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
        int slot = slotFor(event.tfinger.fingerId, event.type == SDL_FINGERDOWN);
        if (slot < 0) break;
        Vec2 p = fromNormalised(event.tfinger.x, event.tfinger.y);
        if (event.type == SDL_FINGERDOWN) {
            input.fingerDown(slot, p);
            if (slot == 0) input.mouseDown(0, p);
        } else if (event.type == SDL_FINGERMOTION) {
            input.fingerMove(slot, p);
            if (slot == 0) input.mouseMove(p);
        } else {
            input.fingerUp(slot, p);
            if (slot == 0) input.mouseUp(0, p);
            // Frees the slot for a later touch; without this the slots would run out and new
            // fingers would be ignored.
            slots_[static_cast<std::size_t>(slot)].reset();
        }
        break;
    }

    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        if (event.key.repeat) break;
        if (auto key = keyFor(event.key.keysym.sym)) input.keyEvent(*key, event.type == SDL_KEYDOWN);
        break;
    }
    case SDL_TEXTINPUT: input.typeText(event.text.text); break;
    default: break;
    }
}

}  // namespace engine
