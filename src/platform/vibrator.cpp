/*
 * Turns vibration requests into rumbles of a game controller through SDL. A request raises a
 * generation number, then finds the controller and starts its motors. A pattern walks its list one
 * step at a time, each step posting the next to the runtime's events with its own length as the
 * delay. A posted step that finds a newer generation returns without posting again, which is how a
 * new request or a cancel ends the pattern.
 */
#include "platform/vibrator.h"

#include "engine/log.h"
#include "engine/runtime.h"

#include <SDL.h>

#include <algorithm>

namespace engine {

namespace {

std::string joined(const std::vector<std::int64_t>& pattern) {
    std::string out;
    for (std::size_t i = 0; i < pattern.size(); ++i) out += (i ? "," : "") + std::to_string(pattern[i]);
    return out;
}

}  // namespace

void RecordingVibrator::vibrate(const std::vector<std::int64_t>& pattern, int repeat) {
    calls.push_back("vibrate " + joined(pattern) + " repeat " + std::to_string(repeat));
}

ControllerVibrator::~ControllerVibrator() {
    // The controller has to be closed while its subsystem is still running.
    if (controller_) SDL_GameControllerClose(controller_);
    if (subsystemStarted_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

_SDL_GameController* ControllerVibrator::controller() {
    if (!subsystemStarted_) {
        // A failed start leaves the flag false, so the next request tries again.
        subsystemStarted_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
        if (!subsystemStarted_) return nullptr;
    }
    // The handle of an unplugged controller is given up here, so that the search below can pick
    // another one in the same call.
    if (controller_ && !SDL_GameControllerGetAttached(controller_)) {
        SDL_GameControllerClose(controller_);
        controller_ = nullptr;
    }
    if (!controller_) {
        for (int i = 0, n = SDL_NumJoysticks(); i < n && !controller_; ++i)
            if (SDL_IsGameController(i)) controller_ = SDL_GameControllerOpen(i);
    }
    return controller_;
}

bool ControllerVibrator::rumble(std::int64_t milliseconds, const std::string& request) {
    _SDL_GameController* pad = controller();
    if (!pad) {
        Console::write("Vibrate: no game controller to rumble (" + request + ")");
        return false;
    }
    // Clamping first keeps the cast to 32 bits from wrapping; a request for 90000 ms rumbles for
    // 60000.
    const auto length = static_cast<Uint32>(std::clamp<std::int64_t>(milliseconds, 0, 60000));
    if (SDL_GameControllerRumble(pad, 0xC000, 0xFFFF, length) != 0) {
        Console::write(std::string("Vibrate: the controller cannot rumble: ") + SDL_GetError());
        return false;
    }
    return true;
}

void ControllerVibrator::vibrate() { vibrate(kDefaultMilliseconds); }

void ControllerVibrator::vibrate(std::int64_t milliseconds) {
    // Raised before the length is checked, so even a refused request ends a running pattern.
    ++generation_;
    // A phone refuses a buzz of no length; so do we, without starting the motors.
    if (milliseconds <= 0) {
        Console::write("Vibrate: a length of " + std::to_string(milliseconds) + " ms is not a vibration");
        return;
    }
    rumble(milliseconds, std::to_string(milliseconds) + " ms");
}

void ControllerVibrator::vibrate(const std::vector<std::int64_t>& pattern, int repeat) {
    ++generation_;
    const bool badLength = std::any_of(pattern.begin(), pattern.end(), [](std::int64_t v) { return v < 0; });
    // repeat is -1 for a single pass or else an index into the pattern: with three entries, -1 to
    // 2 are accepted.
    if (pattern.empty() || badLength || repeat < -1 || repeat >= static_cast<int>(pattern.size())) {
        Console::write("Vibrate: the pattern " + joined(pattern) + " with repeat " + std::to_string(repeat) +
                       " cannot be played");
        return;
    }
    if (!controller()) {
        Console::write("Vibrate: no game controller to rumble (pattern " + joined(pattern) + ")");
        return;
    }
    playStep(pattern, repeat, 0, generation_);
}

// Even indices wait, odd ones buzz; each step schedules the next on the main loop's clock.
void ControllerVibrator::playStep(std::vector<std::int64_t> pattern, int repeat, std::size_t index,
                                  unsigned generation) {
    if (generation != generation_) return;
    // Past the end, -1 stops and an index jumps back. With 100,200,50,80 and repeat 2, index 4
    // becomes 2 and only 50,80 plays on.
    if (index >= pattern.size()) {
        if (repeat < 0) return;
        index = static_cast<std::size_t>(repeat);
        // A repeated part made only of zeros would loop within one frame for ever.
        if (std::all_of(pattern.begin() + repeat, pattern.end(), [](std::int64_t v) { return v == 0; })) return;
    }
    const std::int64_t length = pattern[index];
    if (index % 2 == 1 && length > 0) rumble(length, "pattern step");
    Runtime* runtime = Runtime::current();
    if (!runtime) return;
    std::weak_ptr<char> alive = alive_;
    // The pattern moves from step to step, and a step of 250 ms posts its successor with a delay
    // of 0.25.
    runtime->events().post([this, alive, pattern = std::move(pattern), repeat, index, generation]() mutable {
        if (alive.lock()) playStep(std::move(pattern), repeat, index + 1, generation);
    }, static_cast<double>(length) / 1000.0);
}

void ControllerVibrator::cancel() {
    // Steps already posted are not withdrawn; the new number makes them return, and the zero
    // rumble stops a buzz in progress. The member is used directly, so a cancel never starts the
    // subsystem or searches for a controller.
    ++generation_;
    if (controller_) SDL_GameControllerRumble(controller_, 0, 0, 0);
}

}  // namespace engine
