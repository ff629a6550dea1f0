#pragma once
// The High-Low table's decisions as plain functions: whether an arrow may guess now, how a guess is
// judged (equal values are right either way), how the card to guess moves on and when the row is
// complete. CHighLow calls them and shows the outcome.

namespace highlow {

enum class Guess { Up = 0, Down = 1, None = 99 };

constexpr float kRowOffset = -460.0f;  // the row's height below the top marker
constexpr float kJudgeDelay = 1.0f;    // from a guess to its judgement, seconds
constexpr float kFadedArrowAlpha = 0.15f;
constexpr int kFirstNeededCard = 2;    // 1-based: card 1 is dealt face up

// An arrow pair of a card beyond the one to guess is refused; the current or an earlier one is
// taken as a guess for the current card.
bool arrowIsAhead(int currentNeeded, int arrayId);

// Up: the next card is higher or equal; Down: lower or equal.
bool isRight(Guess guess, int previousValue, int nextValue);

struct Judgement {
    bool right = false;
    int nextNeeded = 0;     // the card to guess after this judgement
    bool complete = false;  // every card of the row has been guessed
};
// The judgement of a guess of card `currentNeeded` in a row of `rowLength`.
Judgement judge(Guess guess, int previousValue, int nextValue, int currentNeeded, int rowLength);

// The arrow left at full alpha after a guess: the opposite one is faded.
Guess oppositeOf(Guess guess);

}  // namespace highlow
