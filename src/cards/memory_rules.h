#pragma once
// The Memory table's decisions as plain functions: how a press on a grid card is judged and the
// four timers that pace a game (first target after the flip, the locks after a wrong and a right
// pick, the pause before the next target). CMemory keeps a Board as the one state of its game and
// shows the outcome.
#include "cards/deck.h"

#include <functional>
#include <optional>
#include <vector>

namespace memory {

using Suit = CDeckOfCards::_Symbol;

struct CardKey {
    int value = 0;
    Suit suit = Suit::None;
    bool operator==(const CardKey&) const = default;
};

// Delay from the flip to the first target, the locks after a wrong and a right pick, and the pause
// between a right pick's lock and the next target; seconds.
constexpr float kFlipShowDelay = 1.0f;
constexpr float kIncorrectLock = 2.1f;
constexpr float kCorrectLock = 1.0f;
constexpr float kNextTargetDelay = 0.75f;
constexpr int kMinGridSize = 2;

enum class Pick {
    Ignored,       // the game has not started
    AlreadyFound,  // the card shows its face
    Right,         // a face-down card equal to the target
    Wrong,         // any other face-down card
};

// A press on a grid card.
Pick judgePick(bool started, bool cardFaceUp, CardKey card, std::optional<CardKey> target);

// Cards per row and rows of a grid from the slider's value: its whole part, at least two.
int gridSizeFor(float sliderValue);

// The four timers, counted down in physics steps in this order: flip, wrong-pick lock, right-pick
// lock, next target. A timer at zero or below is idle.
struct Timers {
    float flipShow = 0;
    float incorrect = 0;
    float flipCorrect = 0;
    float newRandom = 0;
};

// What one physics step ended.
struct StepEvents {
    bool showTarget = false;        // the flip delay or the next-target pause ran out
    bool unlockAfterWrong = false;  // the lists come back on
    bool unlockAfterRight = false;  // bounce, lists on, the found card forgotten, next target armed
    int targetsShown() const { return showTarget ? 1 : 0; }
};

// Advances the timers by one physics step. The right-pick lock arms the next-target pause as it
// ends, and that pause starts counting in the same step.
StepEvents step(Timers& timers, float dt);

// Shuffle swaps of the target draw.
constexpr int kTargetSwaps = 2500;

// One game: the grid's cards in laying order, which show their face, the target (a grid index,
// -1 for none), the moves and whether the game has started and ended.
struct Board {
    std::vector<CardKey> cards;
    std::vector<bool> faceUp;
    int target = -1;
    int moves = 0;
    bool started = false;
    bool complete = false;
};

// The grid as dealt: every card face up, the game not started.
Board deal(std::vector<CardKey> cards);
// The flip starts the game with every card face down; false once the game has started.
bool flip(Board& board);
// A press on the card at a grid index, judged and applied: a right pick turns the card up, right
// and wrong picks count a move. Outside the grid: ignored.
Pick pick(Board& board, int index);
// The next target: the face-down cards in grid order shuffled with a seed drawn from `seed` (only
// when there is one), the first of them. With none left the game is complete and there is no
// target.
std::optional<int> chooseTarget(Board& board, const std::function<int()>& seed);

}  // namespace memory
