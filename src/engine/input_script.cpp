/*
 * Parses a text script of timed commands and plays it into Input as if a player were acting.
 * parse() turns each line into an Event and sorts the events by time; load() adds file checks in
 * front of it. During play, feed() is called with the current clock: it releases what earlier
 * calls pressed, advances running drags, then starts the events now due. Taps, key strokes and
 * drags span several calls, so their remaining work waits in followUps_ and drags_, and next_
 * marks the first event not yet started. Focus, quit and resize go to the caller through
 * ScriptEvents instead of Input.
 */
#include "engine/input_script.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace engine {

namespace {

// Events due "at" a time fire on the frame whose clock reaches it, even when fixed steps summed
// in floating point land a hair short.
constexpr double kTimeSlack = 1e-9;
// The largest screen side, as --size allows.
constexpr int kMaxSide = 8192;
// A script is typed or generated text; anything larger is not one.
constexpr std::uintmax_t kMaxScriptBytes = 16u << 20;

// Newline is absent because parse() splits on it first; '\r' is included so that lines ending in
// "\r\n" parse the same way.
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

std::string_view trim(std::string_view s) {
    while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
    return s;
}

// Takes the next whitespace-separated word off the front of `s`.
std::string_view nextWord(std::string_view& s) {
    while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
    // An empty word comes back only when nothing but spaces was left, which callers use as the end
    // of the arguments.
    std::size_t end = 0;
    while (end < s.size() && !isSpace(s[end])) ++end;
    std::string_view word = s.substr(0, end);
    s.remove_prefix(end);
    return word;
}

// from_chars does not accept a leading plus, so it is removed first. The whole word must be used
// up, so "1.5s" fails, and isfinite refuses "inf" and "nan", which from_chars would accept.
bool parseNumber(std::string_view word, double& out) {
    if (word.empty()) return false;
    if (word.front() == '+') word.remove_prefix(1);
    auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), out);
    return ec == std::errc() && end == word.data() + word.size() && std::isfinite(out);
}

// Stops at the first character that is not part of an integer, so "800.5" is refused rather than
// cut to 800.
bool parseInt(std::string_view word, int& out) {
    if (word.empty()) return false;
    auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), out);
    return ec == std::errc() && end == word.data() + word.size();
}

std::string lower(std::string_view s) {
    std::string r(s);
    std::transform(r.begin(), r.end(), r.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return r;
}

}  // namespace

// Stops at the first bad line and returns an empty script with `error` set. A script with no
// commands is valid and also empty, so callers must test `error`, not the result, to tell the two
// apart.
InputScript InputScript::parse(std::string_view text, std::string& error) {
    error.clear();
    InputScript script;
    std::size_t lineNumber = 0;
    std::size_t start = 0;
    // With <= the last line is read even without a newline; `start` then becomes size + 1 and ends
    // the loop.
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = trim(text.substr(start, end - start));
        start = end + 1;
        // Counted before blank and comment lines are skipped, so messages give the line as an
        // editor shows it.
        ++lineNumber;
        if (line.empty() || line.front() == '#') continue;

        auto fail = [&](const std::string& what) {
            error = "line " + std::to_string(lineNumber) + ": " + what;
            return InputScript{};
        };

        std::string_view rest = line;
        std::string_view timeWord = nextWord(rest);
        Event event;
        if (!parseNumber(timeWord, event.time) || event.time < 0)
            return fail("the time must be a number of seconds, not '" + std::string(timeWord) + "'");
        std::string_view commandWord = nextWord(rest);
        if (commandWord.empty()) return fail("a command must follow the time");
        const std::string command = lower(commandWord);

        // Collects the remaining words as numbers: `required` of them, then up to `optional` more.
        std::vector<double> numbers;
        auto readNumbers = [&](std::size_t required, std::size_t optional, const char* usage) -> bool {
            numbers.clear();
            // Works on a copy, leaving `rest` at the first argument.
            std::string_view args = rest;
            for (std::string_view w = nextWord(args); !w.empty(); w = nextWord(args)) {
                double v = 0;
                if (!parseNumber(w, v)) {
                    error = "line " + std::to_string(lineNumber) + ": '" + std::string(w) + "' is not a number (" +
                            command + " takes " + usage + ")";
                    return false;
                }
                numbers.push_back(v);
            }
            // For drag, 5 required and 1 optional means that 5 or 6 numbers pass.
            if (numbers.size() < required || numbers.size() > required + optional) {
                error = "line " + std::to_string(lineNumber) + ": " + command + " takes " + usage;
                return false;
            }
            return true;
        };
        auto readFinger = [&](std::size_t index) -> bool {
            // The finger may be left out; event.finger then keeps its initial value.
            if (numbers.size() <= index) return true;
            double f = numbers[index];
            // Numbers are read as doubles, so whole values must be checked here: 9 passes, while
            // 1.5, -1 and 10 fail.
            if (f != std::floor(f) || f < 0 || f >= Input::kMaxTouches) {
                error = "line " + std::to_string(lineNumber) + ": the finger must be 0 to " +
                        std::to_string(Input::kMaxTouches - 1);
                return false;
            }
            event.finger = static_cast<int>(f);
            return true;
        };

        if (command == "tap" || command == "down" || command == "move" || command == "up") {
            // readNumbers has to run first because readFinger looks into `numbers`. Both have
            // already written the message when they return false.
            if (!readNumbers(2, 1, "x y [finger]") || !readFinger(2)) return InputScript{};
            event.command = command == "tap"    ? Command::Tap
                            : command == "down" ? Command::Down
                            : command == "move" ? Command::Move
                                                : Command::Up;
            event.from = event.to = {static_cast<float>(numbers[0]), static_cast<float>(numbers[1])};
        } else if (command == "drag") {
            if (!readNumbers(5, 1, "x0 y0 x1 y1 seconds [finger]") || !readFinger(5)) return InputScript{};
            // Zero is allowed: such a drag reaches its end on the next feed().
            if (numbers[4] < 0) return fail("a drag's duration cannot be negative");
            event.command = Command::Drag;
            event.from = {static_cast<float>(numbers[0]), static_cast<float>(numbers[1])};
            event.to = {static_cast<float>(numbers[2]), static_cast<float>(numbers[3])};
            event.duration = numbers[4];
        } else if (command == "key" || command == "keydown" || command == "keyup") {
            // The name is matched by keyFromName(), so case does not matter and aliases such as
            // "enter" work.
            std::string_view name = nextWord(rest);
            if (name.empty() || !trim(rest).empty()) return fail(command + " takes one key name");
            if (!keyFromName(std::string(name), event.key)) return fail("unknown key '" + std::string(name) + "'");
            event.command = command == "key" ? Command::Key : command == "keydown" ? Command::KeyDown : Command::KeyUp;
        } else if (command == "text") {
            // Case and inner spaces are kept; only the spaces around the text are lost.
            std::string_view typed = trim(rest);
            if (typed.empty()) return fail("text needs something to type");
            event.command = Command::Text;
            event.text = std::string(typed);
        } else if (command == "focus") {
            std::string_view value = trim(rest);
            if (value != "0" && value != "1") return fail("focus takes 0 (lost) or 1 (gained)");
            event.command = Command::Focus;
            event.flag = value == "1";
        } else if (command == "quit") {
            if (!trim(rest).empty()) return fail("quit takes no arguments");
            event.command = Command::Quit;
        } else if (command == "resize") {
            std::string_view args = rest;
            std::string_view w = nextWord(args), h = nextWord(args);
            // Short-circuiting means the range tests see only values that parsed. Both sides must
            // lie from 1 to 8192, with nothing after them.
            if (!parseInt(w, event.width) || !parseInt(h, event.height) || !trim(args).empty() || event.width <= 0 ||
                event.height <= 0 || event.width > kMaxSide || event.height > kMaxSide)
                return fail("resize takes a width and a height in whole pixels, from 1 to " + std::to_string(kMaxSide));
            event.command = Command::Resize;
        } else {
            return fail("unknown command '" + std::string(commandWord) + "'");
        }
        script.events_.push_back(std::move(event));
    }
    // Lines may come in any time order, but feed() walks the events with a single index and needs
    // them sorted. The stable sort keeps lines with equal times in file order, so a "down" written
    // before an "up" at the same time stays first.
    std::stable_sort(script.events_.begin(), script.events_.end(),
                     [](const Event& a, const Event& b) { return a.time < b.time; });
    return script;
}

std::optional<InputScript> InputScript::load(const std::string& path, std::string& error) {
    // Only a regular file: a folder cannot be read as text and a device may never end.
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (!std::filesystem::exists(status)) {
        error = "cannot read the file";
        return std::nullopt;
    }
    if (!std::filesystem::is_regular_file(status)) {
        error = "not a regular file";
        return std::nullopt;
    }
    if (std::filesystem::file_size(path, ec) > kMaxScriptBytes || ec) {
        error = "larger than " + std::to_string(kMaxScriptBytes >> 20) + " MiB";
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read the file";
        return std::nullopt;
    }
    std::string text;
    char chunk[65536];
    // The last, short chunk puts the stream in a failed state but still has a count, so the loop
    // tests gcount() and not the stream. The size is limited again here because a file can grow
    // after file_size() was asked; at most one chunk is read beyond the limit.
    while (text.size() <= kMaxScriptBytes && in.read(chunk, sizeof chunk).gcount() > 0)
        text.append(chunk, static_cast<std::size_t>(in.gcount()));
    if (text.size() > kMaxScriptBytes) {
        error = "larger than " + std::to_string(kMaxScriptBytes >> 20) + " MiB";
        return std::nullopt;
    }
    // parse() clears `error` first, so text left in it by the caller cannot look like a failure.
    InputScript script = parse(text, error);
    if (!error.empty()) return std::nullopt;
    return script;
}

// Starting the last event is not enough: after a final tap the finger is still down until the next
// feed() lifts it.
bool InputScript::finished() const { return next_ >= events_.size() && drags_.empty() && followUps_.empty(); }

namespace {
// Finger 0 is also mouse button 0, as the window makes the left button finger 0.
void pressFinger(Input& input, int finger, Vec2 p) {
    input.fingerDown(finger, p);
    if (finger == 0) input.mouseDown(0, p);
}
void moveFinger(Input& input, int finger, Vec2 p) {
    input.fingerMove(finger, p);
    if (finger == 0) input.mouseMove(p);
}
void liftFinger(Input& input, int finger, Vec2 p) {
    input.fingerUp(finger, p);
    if (finger == 0) input.mouseUp(0, p);
}
}  // namespace

// Does the part of an event that belongs to this frame and queues the rest. Fields of `out` are
// set but never cleared here, and a later event in the same call overwrites an earlier one of its
// kind.
void InputScript::start(const Event& e, Input& input, ScriptEvents& out) {
    switch (e.command) {
    case Command::Tap:
        pressFinger(input, e.finger, e.from);
        // The lift waits for the next feed(), so the press has a frame of its own. The key in this
        // entry is only a filler, since feed() reads it for KeyUp alone.
        followUps_.push_back({FollowUp::FingerUp, e.finger, e.from, Key::Escape});
        break;
    case Command::Down: pressFinger(input, e.finger, e.from); break;
    case Command::Move: moveFinger(input, e.finger, e.from); break;
    case Command::Up: liftFinger(input, e.finger, e.from); break;
    case Command::Drag:
        pressFinger(input, e.finger, e.from);
        // The first move comes with the next feed(), because running drags are advanced before new
        // events start.
        drags_.push_back({e, false});
        break;
    case Command::Key:
        input.keyEvent(e.key, true);
        // Sent in the same frame, the release would leave the key not held when the snapshot is
        // built, and key() would miss the stroke.
        followUps_.push_back({FollowUp::KeyUp, 0, {}, e.key});
        break;
    case Command::KeyDown: input.keyEvent(e.key, true); break;
    case Command::KeyUp: input.keyEvent(e.key, false); break;
    case Command::Text: input.typeText(e.text); break;
    case Command::Focus: out.focus = e.flag; break;
    case Command::Quit: out.quit = true; break;
    case Command::Resize: out.resized = std::pair{e.width, e.height}; break;
    }
}

// Expects `now` on the same clock as the script's times and not running backwards. With calls at
// 1.0 and 1.5, a tap due at 1.0 presses in the first and lifts in the second.
void InputScript::feed(double now, Input& input, ScriptEvents& out) {
    // What earlier frames left for this one comes first.
    std::vector<FollowUp> due;
    // Swapping empties the member before drags and new events add to it, so what they queue now
    // runs in the next call, not in this one.
    due.swap(followUps_);
    for (const FollowUp& f : due) {
        if (f.kind == FollowUp::FingerUp) liftFinger(input, f.finger, f.position);
        else input.keyEvent(f.key, false);
    }

    for (Drag& drag : drags_) {
        const Event& e = drag.event;
        // Progress counts from the scheduled time, not from the frame that started the drag, so a
        // late frame does not stretch it. A drag at time 2 lasting 0.5 seconds from x 100 to 200
        // has t = 0.5 at 2.25 and stands at x 150. A zero duration counts as complete and avoids
        // the division.
        double t = e.duration > 0 ? (now - e.time) / e.duration : 1.0;
        if (t >= 1.0 - kTimeSlack) {
            // Uses the exact end point instead of an interpolated one. The lift follows in the
            // next call, so the final position is seen with the finger still down.
            moveFinger(input, e.finger, e.to);
            followUps_.push_back({FollowUp::FingerUp, e.finger, e.to, Key::Escape});
            drag.reachedEnd = true;
        } else {
            // An event may start a hair before its time because of the slack, so t could be
            // slightly negative; clamping keeps the finger from going behind its start.
            float k = static_cast<float>(std::max(t, 0.0));
            moveFinger(input, e.finger, e.from + (e.to - e.from) * k);
        }
    }
    // Removal waits until the loop is over, as erasing inside it would invalidate the iteration.
    std::erase_if(drags_, [](const Drag& d) { return d.reachedEnd; });

    while (next_ < events_.size() && events_[next_].time <= now + kTimeSlack) start(events_[next_++], input, out);
}

}  // namespace engine
