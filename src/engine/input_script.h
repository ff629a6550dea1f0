#pragma once
// Scripted input for headless runs (`--input FILE`): touches, drags, keys, text and window events
// at given times of simulated time.
//
// Format: one event per line; blank lines and lines starting with '#' are ignored. Every line is
// "<time> <command> <arguments>", the time in seconds of simulated time ("." decimal separator),
// positions in screen pixels with the origin at the bottom left, y up. [finger] is an optional
// finger id 0..9 (default 0); finger 0 also drives mouse button 0, as the left mouse button does.
//
//   0.5 tap 540 960                 finger down, and up one frame later
//   1.0 down 100 200 [finger]       finger down
//   1.1 move 120 220 [finger]       finger moves
//   1.2 up 120 220 [finger]         finger up
//   2.0 drag 100 200 400 900 0.5 [finger]
//                                   down at the start, moves spread over the duration (one per
//                                   frame), a last move to the end, up one frame after it
//   3.0 key Escape                  key pressed, released one frame later
//   3.5 keydown Home                key held ...
//   3.9 keyup Home                  ... and released
//   4.0 text hello world            typed text: the rest of the line, inner spaces kept
//   5.0 focus 0                     focus lost (focus 1: gained)
//   6.0 quit                        quit request
//   7.0 resize 1000 1000            window resized to that many pixels
//
// Key names: Escape (or Back), Home, PageUp, PageDown, End, F1, Return (or Enter), Backspace,
// Space, Left, Right, Up, Down, Tab; case does not matter. Lines need not be in time order; events
// at the same time happen in line order.
#include "engine/input.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

// Requests for the runtime to act on, as the window would report them.
struct ScriptEvents {
    bool quit = false;
    std::optional<bool> focus;
    std::optional<std::pair<int, int>> resized;
};

class InputScript {
public:
    // On failure `error` names the line ("line 3: unknown command 'tapp'") and the script is empty.
    static InputScript parse(std::string_view text, std::string& error);
    // The error does not repeat the path: the caller names the file ("FILE: line 3: ...").
    static std::optional<InputScript> load(const std::string& path, std::string& error);

    // Once per frame, before Input::beginFrame(now): pushes every event due by `now` and the
    // follow-ups (releases, drag steps) of earlier ones. Sets fields of `out` it has news for and
    // leaves the others alone.
    void feed(double now, Input& input, ScriptEvents& out);
    // Every event has been fed and nothing is left pending.
    bool finished() const;
    std::size_t size() const { return events_.size(); }

private:
    enum class Command { Tap, Down, Move, Up, Drag, Key, KeyDown, KeyUp, Text, Focus, Quit, Resize };
    struct Event {
        double time = 0;
        Command command = Command::Tap;
        int finger = 0;
        Vec2 from, to;        // position; drags go from -> to
        double duration = 0;  // drags
        Key key = Key::Escape;
        std::string text;
        int width = 0, height = 0;
        bool flag = false;    // focus
    };
    struct Drag {
        Event event;
        bool reachedEnd = false;
    };
    // Something that happens on the frame after the one that queued it.
    struct FollowUp {
        enum Kind { FingerUp, KeyUp } kind;
        int finger;
        Vec2 position;
        Key key;
    };

    void start(const Event& event, Input& input, ScriptEvents& out);

    std::vector<Event> events_;  // sorted by time, stable
    std::size_t next_ = 0;
    std::vector<Drag> drags_;
    std::vector<FollowUp> followUps_;
};

}  // namespace engine
