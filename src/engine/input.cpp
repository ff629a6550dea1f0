/*
 * Collects finger, mouse, key and text events as they arrive and turns them into one stable
 * snapshot per frame. The feed methods mostly fill pending state, which beginFrame() drains to
 * rebuild the touch list, the button and key edges, the text and the scroll. Mouse position and
 * switching a capture on skip that queue and show at once. Finger slots, held flags and last taps
 * carry over between frames, so events have to be fed before the beginFrame() that should report
 * them.
 */
#include "engine/input.h"

#include <algorithm>
#include <cctype>

namespace engine {

namespace {
constexpr const char* kKeyNames[] = {"Escape", "Home", "PageUp", "PageDown", "End", "F1", "Return",
                                     "Backspace", "Space", "Left", "Right", "Up", "Down", "Tab"};
// Catches a Key added without a name, but not a changed order: entry i must name the Key whose
// value is i.
static_assert(std::size(kKeyNames) == static_cast<std::size_t>(Key::Count));

// Two taps count as one multi-tap when they are this close in time and space.
constexpr double kMultiTapSeconds = 0.3;
constexpr float kMultiTapPixels = 40.0f;
}  // namespace

// The index is unchecked, so Key::Count must not be passed.
const char* keyName(Key key) { return kKeyNames[static_cast<std::size_t>(key)]; }

// Compares in lower case after mapping the aliases, so "ESC" and "Back" both find Escape. `out` is
// left untouched when nothing matches.
bool keyFromName(const std::string& name, Key& out) {
    auto lower = [](std::string s) {
        std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
        return s;
    };
    std::string wanted = lower(name);
    if (wanted == "back" || wanted == "esc") wanted = "escape";
    if (wanted == "enter") wanted = "return";
    for (std::size_t i = 0; i < std::size(kKeyNames); ++i) {
        if (lower(kKeyNames[i]) == wanted) {
            out = static_cast<Key>(i);
            return true;
        }
    }
    return false;
}

Input& Input::current() {
    static Input input;
    return input;
}

// The range test stands before the array access, so an unknown button reads as not pressed.
bool Input::mouseButton(int b) const { return !pointerCaptured_ && b >= 0 && b < 3 && mouseHeld_[static_cast<std::size_t>(b)]; }
bool Input::mouseButtonDown(int b) const { return !pointerCaptured_ && b >= 0 && b < 3 && mouseDown_[static_cast<std::size_t>(b)]; }
bool Input::mouseButtonUp(int b) const { return !pointerCaptured_ && b >= 0 && b < 3 && mouseUp_[static_cast<std::size_t>(b)]; }

// Ids outside 0 to 9 are dropped here and in the two methods below; beginFrame() indexes its
// arrays by finger without checking again.
void Input::fingerDown(int id, Vec2 p) {
    if (id >= 0 && id < kMaxTouches) pending_.push_back({Event::Down, id, p});
}
void Input::fingerMove(int id, Vec2 p) {
    if (id >= 0 && id < kMaxTouches) pending_.push_back({Event::Move, id, p});
}
void Input::fingerUp(int id, Vec2 p) {
    if (id >= 0 && id < kMaxTouches) pending_.push_back({Event::Up, id, p});
}
// Queues a cancel for each slot, used or not; beginFrame() ignores those whose finger is not
// active.
void Input::cancelAll() {
    for (int i = 0; i < kMaxTouches; ++i) pending_.push_back({Event::Cancel, i, {}});
}

void Input::mouseDown(int b, Vec2 p) {
    mousePosition_ = p;
    if (b >= 0 && b < 3) mousePendingDown_[static_cast<std::size_t>(b)] = true;
}
void Input::mouseMove(Vec2 p) { mousePosition_ = p; }
void Input::mouseUp(int b, Vec2 p) {
    mousePosition_ = p;
    if (b >= 0 && b < 3) mousePendingUp_[static_cast<std::size_t>(b)] = true;
}

void Input::keyEvent(Key k, bool pressed) { pendingKeys_.emplace_back(k, pressed); }
void Input::typeText(const std::string& utf8) { pendingText_ += utf8; }

// Two flags give the delayed release: captured_ is what queries obey, captureWanted_ is what
// beginFrame() copies into it.
void Input::setKeysCaptured(bool captured) {
    captureWanted_ = captured;
    if (captured) captured_ = true;
}

void Input::setPointerCaptured(bool captured) {
    pointerWanted_ = captured;
    if (captured) pointerCaptured_ = true;
}

void Input::beginFrame(double now) {
    captured_ = captureWanted_;
    pointerCaptured_ = pointerWanted_;
    // Touches that ended or were cancelled last frame leave the list now.
    for (auto& f : fingers_) {
        if (f.active && (f.phase == TouchPhase::Ended || f.phase == TouchPhase::Canceled)) f.active = false;
    }
    std::array<bool, kMaxTouches> began{}, moved{}, ended{}, cancelled{};
    // A release held back from the previous frame counts as ended before new events are read, so a
    // fresh press in this frame can take over the slot.
    for (int i = 0; i < kMaxTouches; ++i) {
        auto& f = fingers_[static_cast<std::size_t>(i)];
        if (f.active && f.endQueued) {
            ended[static_cast<std::size_t>(i)] = true;
            f.endQueued = false;
        }
    }
    for (const Event& e : pending_) {
        auto& f = fingers_[static_cast<std::size_t>(e.finger)];
        auto idx = static_cast<std::size_t>(e.finger);
        switch (e.kind) {
        case Event::Down: {
            if (f.active && !ended[idx]) break;  // already down
            f = Finger{};
            f.active = true;
            f.position = f.lastReported = e.position;
            auto& tap = lastTap_[idx];
            // Time runs from the frame that saw the last release to the frame that sees this
            // press. A release at 1.00 and a press at 1.25 within 40 pixels give count 2; a press
            // at 1.40 starts again at 1. A negative time means no tap yet.
            bool again = tap.time >= 0 && now - tap.time <= kMultiTapSeconds &&
                         Vec2::distance(tap.position, e.position) <= kMultiTapPixels;
            f.tapCount = again ? tap.count + 1 : 1;
            began[idx] = true;
            ended[idx] = false;
            break;
        }
        case Event::Move:
            if (f.active) {
                f.position = e.position;
                moved[idx] = true;
            }
            break;
        case Event::Up:
            if (!f.active) break;
            f.position = e.position;
            if (began[idx]) f.endQueued = true;  // report the press first, the release next frame
            else ended[idx] = true;
            lastTap_[idx] = {now, e.position, f.tapCount};
            break;
        case Event::Cancel:
            if (f.active) cancelled[idx] = true;
            break;
        }
    }
    pending_.clear();

    touches_.clear();
    for (int i = 0; i < kMaxTouches; ++i) {
        auto idx = static_cast<std::size_t>(i);
        auto& f = fingers_[idx];
        if (!f.active) continue;
        // The order sets priority: a cancel hides everything else, and a press hides a move in the
        // same frame. A finger that moves away and back between frames is Stationary.
        if (cancelled[idx]) f.phase = TouchPhase::Canceled;
        else if (began[idx]) f.phase = TouchPhase::Began;
        else if (ended[idx]) f.phase = TouchPhase::Ended;
        else if (moved[idx] && !(f.position == f.lastReported)) f.phase = TouchPhase::Moved;
        else f.phase = TouchPhase::Stationary;
        Touch t;
        t.fingerId = i;
        t.phase = f.phase;
        t.position = f.position;
        // Movement is measured between reported frames, not events: from x 100 through 130 to 110
        // gives 10.
        t.deltaPosition = began[idx] ? Vec2{} : f.position - f.lastReported;
        t.tapCount = f.tapCount;
        f.lastReported = f.position;
        touches_.push_back(t);
    }

    for (std::size_t b = 0; b < 3; ++b) {
        mouseDown_[b] = mousePendingDown_[b];
        // A release that shares a frame with a press waits, so the press is seen as held for one
        // frame.
        mouseUp_[b] = mousePendingUp_[b] && !mousePendingDown_[b];
        if (mousePendingDown_[b]) mouseHeld_[b] = true;
        if (mouseUp_[b]) mouseHeld_[b] = false;
        // A press and release inside one frame: held this frame, released the next.
        mousePendingUp_[b] = mousePendingDown_[b] && mousePendingUp_[b];
        mousePendingDown_[b] = false;
    }

    down_.fill(false);
    up_.fill(false);
    for (auto [k, pressed] : pendingKeys_) {
        auto i = index(k);
        if (pressed) {
            // Only a change of state makes an edge, so repeated presses of a held key give no
            // further keyDown. Unlike the mouse, a press and release in one frame set both edges
            // and leave the key not held.
            if (!held_[i]) down_[i] = true;
            held_[i] = true;
        } else {
            if (held_[i]) up_[i] = true;
            held_[i] = false;
        }
    }
    pendingKeys_.clear();
    text_ = std::move(pendingText_);
    // A moved-from string has unspecified contents, so it is cleared before new text is appended.
    pendingText_.clear();
    scroll_ = pendingScroll_;
    pendingScroll_ = {};
}

// Also drops queued events, held states and both captures, without reporting any release.
void Input::reset() { *this = Input{}; }

}  // namespace engine
