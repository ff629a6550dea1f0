#include "cards/memory_rules.h"

#include <cmath>

namespace memory {

Pick judgePick(bool started, bool cardFaceUp, CardKey card, std::optional<CardKey> target) {
    if (!started) return Pick::Ignored;
    if (cardFaceUp) return Pick::AlreadyFound;
    return target && *target == card ? Pick::Right : Pick::Wrong;
}

int gridSizeFor(float sliderValue) {
    const int n = static_cast<int>(std::trunc(sliderValue));
    return n < kMinGridSize ? kMinGridSize : n;
}

namespace {
// Counts a running timer down; true in the step it runs out.
bool countDown(float& timer, float dt) {
    if (timer <= 0) return false;
    timer -= dt;
    if (timer > 0) return false;
    timer = 0;
    return true;
}
}  // namespace

StepEvents step(Timers& timers, float dt) {
    StepEvents events;
    if (countDown(timers.flipShow, dt)) events.showTarget = true;
    if (countDown(timers.incorrect, dt)) events.unlockAfterWrong = true;
    if (countDown(timers.flipCorrect, dt)) {
        events.unlockAfterRight = true;
        timers.newRandom = kNextTargetDelay;
    }
    if (countDown(timers.newRandom, dt)) events.showTarget = true;
    return events;
}

}  // namespace memory
