#pragma once
// The input snapshot of one frame: up to ten touches by finger id, the mouse, and keys.
// Screen positions are in pixels with the origin at the bottom left, y up. Whatever feeds input
// (the SDL window, a script, a test) queues events between frames; beginFrame() turns them into
// the snapshot that components read during that frame.
#include "engine/math.h"

#include <array>
#include <span>
#include <string>
#include <vector>

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    TouchPhase phase = TouchPhase::Began;
    Vec2 position;
    Vec2 deltaPosition;
    int tapCount = 1;
};

enum class Key { Escape, Home, PageUp, PageDown, End, F1, Return, Backspace, Space, Left, Right, Up, Down, Tab, Count };

const char* keyName(Key key);
bool keyFromName(const std::string& name, Key& out);  // case-insensitive, e.g. "escape", "PageUp"

class Input {
public:
    static constexpr int kMaxTouches = 10;

    static Input& current();

    // Snapshot queries, valid for the current frame.
    // While a modal overlay holds the pointer, nobody else sees touches or mouse buttons.
    int touchCount() const { return pointerCaptured_ ? 0 : static_cast<int>(touches_.size()); }
    const Touch& touch(int index) const { return touches_.at(static_cast<std::size_t>(index)); }
    std::span<const Touch> touches() const { return pointerCaptured_ ? std::span<const Touch>{} : touches_; }
    std::span<const Touch> touchesRaw() const { return touches_; }  // for the overlay itself
    bool mouseButton(int button) const;
    bool mouseButtonDown(int button) const;
    bool mouseButtonUp(int button) const;
    Vec2 mousePosition() const { return mousePosition_; }
    // The wheel's turn during the last frame (y up is away from the player).
    Vec2 mouseScrollDelta() const { return scroll_; }
    // While a text entry holds the keyboard, Escape and Return belong to it alone.
    bool key(Key k) const { return !capturedAway(k) && held_[index(k)]; }
    bool keyDown(Key k) const { return !capturedAway(k) && down_[index(k)]; }
    bool keyUp(Key k) const { return !capturedAway(k) && up_[index(k)]; }
    bool keyDownRaw(Key k) const { return down_[index(k)]; }  // for the text entry itself
    // Takes effect at once when switched on; switching off takes effect with the next frame, so
    // the key that closed an entry is not seen by anybody else in that frame either.
    void setKeysCaptured(bool captured);
    bool keysCaptured() const { return captured_; }
    // The same for touches and mouse buttons (a modal dialog drawn over the game).
    void setPointerCaptured(bool captured);
    bool pointerCaptured() const { return pointerCaptured_; }
    const std::string& textTyped() const { return text_; }  // UTF-8 typed during the last frame

    // Event feed, between frames.
    void fingerDown(int fingerId, Vec2 position);
    void fingerMove(int fingerId, Vec2 position);
    void fingerUp(int fingerId, Vec2 position);
    void mouseDown(int button, Vec2 position);
    void mouseMove(Vec2 position);
    void mouseUp(int button, Vec2 position);
    void mouseWheel(Vec2 delta) { pendingScroll_ += delta; }
    void keyEvent(Key k, bool pressed);
    void typeText(const std::string& utf8);
    void cancelAll();  // every touch ends as cancelled in the next frame

    // Builds the next frame's snapshot from the queued events. `now` is the runtime clock in seconds.
    void beginFrame(double now);
    void reset();

private:
    static std::size_t index(Key k) { return static_cast<std::size_t>(k); }
    bool capturedAway(Key k) const { return captured_ && (k == Key::Escape || k == Key::Return); }

    struct Event {
        enum Kind { Down, Move, Up, Cancel } kind;
        int finger;
        Vec2 position;
    };
    struct Finger {
        bool active = false;
        bool endQueued = false;  // lifted during the frame it went down: ends next frame
        Vec2 position;
        Vec2 lastReported;
        int tapCount = 1;
        TouchPhase phase = TouchPhase::Began;
    };
    struct Tap {
        double time = -1;
        Vec2 position;
        int count = 0;
    };

    std::vector<Event> pending_;
    std::array<Finger, kMaxTouches> fingers_{};
    std::array<Tap, kMaxTouches> lastTap_{};
    std::vector<Touch> touches_;

    std::array<bool, 3> mouseHeld_{}, mouseDown_{}, mouseUp_{}, mousePendingDown_{}, mousePendingUp_{};
    Vec2 mousePosition_;
    Vec2 scroll_, pendingScroll_;

    std::array<bool, static_cast<std::size_t>(Key::Count)> held_{}, down_{}, up_{};
    std::vector<std::pair<Key, bool>> pendingKeys_;
    std::string text_, pendingText_;
    bool captured_ = false;
    bool captureWanted_ = false;
    bool pointerCaptured_ = false;
    bool pointerWanted_ = false;
};

}  // namespace engine
