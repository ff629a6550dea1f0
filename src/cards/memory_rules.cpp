#include "cards/memory_rules.h"

#include "core/util.h"

#include <cmath>
#include <utility>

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

Board deal(std::vector<CardKey> cards) {
    Board board;
    board.faceUp.assign(cards.size(), true);
    board.cards = std::move(cards);
    return board;
}

bool flip(Board& board) {
    if (board.started) return false;
    board.faceUp.assign(board.cards.size(), false);
    board.started = true;
    return true;
}

Pick pick(Board& board, int index) {
    if (index < 0 || index >= static_cast<int>(board.cards.size())) return Pick::Ignored;
    std::optional<CardKey> target;
    if (board.target >= 0) target = board.cards[static_cast<std::size_t>(board.target)];
    const Pick p = judgePick(board.started, board.faceUp[static_cast<std::size_t>(index)],
                             board.cards[static_cast<std::size_t>(index)], target);
    if (p == Pick::Right) board.faceUp[static_cast<std::size_t>(index)] = true;
    if (p == Pick::Right || p == Pick::Wrong) ++board.moves;
    return p;
}

std::optional<int> chooseTarget(Board& board, const std::function<int()>& seed) {
    std::vector<std::size_t> faceDown;
    for (std::size_t i = 0; i < board.cards.size(); ++i)
        if (!board.faceUp[i]) faceDown.push_back(i);
    if (faceDown.empty()) {
        board.complete = true;
        return std::nullopt;
    }
    Util::ShuffleList(faceDown, kTargetSwaps, seed());
    board.target = static_cast<int>(faceDown.front());
    return board.target;
}

}  // namespace memory
