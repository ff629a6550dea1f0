#pragma once
// The phone's vibrator as the game asks for it: a default buzz, one buzz of a length, a pattern
// (alternating wait and buzz lengths in milliseconds, the first a wait) played once or repeated from
// an index until cancelled, and cancel. Requests return at once; a pattern plays on the main loop.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct _SDL_GameController;

namespace engine {

class Vibrator {
public:
    virtual ~Vibrator() = default;
    virtual void vibrate() = 0;
    virtual void vibrate(std::int64_t milliseconds) = 0;
    virtual void vibrate(const std::vector<std::int64_t>& pattern, int repeat) = 0;
    virtual void cancel() = 0;
};

// Tests read what was asked, in order: "vibrate", "vibrate 250", "vibrate 100,200,100 repeat -1",
// "cancel".
class RecordingVibrator : public Vibrator {
public:
    void vibrate() override { calls.push_back("vibrate"); }
    void vibrate(std::int64_t milliseconds) override { calls.push_back("vibrate " + std::to_string(milliseconds)); }
    void vibrate(const std::vector<std::int64_t>& pattern, int repeat) override;
    void cancel() override { calls.push_back("cancel"); }

    std::vector<std::string> calls;
};

// A desktop has no vibrator: the rumble motors of the first connected game controller stand in.
// The controller subsystem starts on the first request, not at start-up, since looking for
// devices takes time a player should not wait for. Without a controller each request is a log line.
class ControllerVibrator : public Vibrator {
public:
    ControllerVibrator() = default;
    ~ControllerVibrator() override;
    ControllerVibrator(const ControllerVibrator&) = delete;
    ControllerVibrator& operator=(const ControllerVibrator&) = delete;

    void vibrate() override;
    void vibrate(std::int64_t milliseconds) override;
    void vibrate(const std::vector<std::int64_t>& pattern, int repeat) override;
    void cancel() override;

    // The length of the default buzz.
    static constexpr std::int64_t kDefaultMilliseconds = 300;

private:
    bool rumble(std::int64_t milliseconds, const std::string& request);
    void playStep(std::vector<std::int64_t> pattern, int repeat, std::size_t index, unsigned generation);
    _SDL_GameController* controller();

    _SDL_GameController* controller_ = nullptr;
    bool subsystemStarted_ = false;
    unsigned generation_ = 0;  // a cancel or a new request ends the pattern being played
    // Pattern steps waiting on the main loop hold this weakly, so none runs after we are gone.
    std::shared_ptr<char> alive_ = std::make_shared<char>();
};

}  // namespace engine
