#pragma once
// The High-Low table's decisions as plain functions: whether an arrow may guess now, how a guess is
// judged (equal values are right either way), how the card to guess moves on and when the row is
// complete. CHighLow keeps a Board as the one state of its game and shows the outcome.
#include <optional>
#include <vector>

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

// One game: the values in deal order (card 1 first), the row's length, the card to guess, the
// guess waiting for its judgement and the outcome.
struct Board {
    std::vector<int> values;
    int rowLength = 0;
    int currentNeeded = kFirstNeededCard;
    Guess chosen = Guess::None;
    bool over = false;      // a wrong guess ended the game
    bool complete = false;  // the whole row has been guessed
};

Board deal(std::vector<int> values, int rowLength);
// A guess from the arrow pair of card `arrayId`: false (and nothing changes) for an arrow ahead of
// the card to guess or a card beyond the deal, else the guess waits for its judgement.
bool guess(Board& board, int arrayId, Guess guess);
// The judgement of the waiting guess, applied to the board. Nothing without a card to judge.
std::optional<Judgement> judgeGuess(Board& board);

}  // namespace highlow
