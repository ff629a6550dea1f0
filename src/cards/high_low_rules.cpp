/*
 * Runs a High-Low game as two steps on one Board: guess stores the chosen direction, and
 * judgeGuess later compares the card to guess with the one before it and moves the board on. Cards
 * are counted from 1 but values from 0, so card c sits at index c - 1. The free functions hold the
 * comparisons and keep no state.
 */
#include "cards/high_low_rules.h"

#include <utility>

namespace highlow {

bool arrowIsAhead(int currentNeeded, int arrayId) { return currentNeeded < arrayId; }

bool isRight(Guess guess, int previousValue, int nextValue) {
    switch (guess) {
    case Guess::Up: return nextValue >= previousValue;
    case Guess::Down: return nextValue <= previousValue;
    case Guess::None: return false;
    }
    return false;
}

Judgement judge(Guess guess, int previousValue, int nextValue, int currentNeeded, int rowLength) {
    Judgement j;
    j.right = isRight(guess, previousValue, nextValue);
    j.nextNeeded = j.right ? currentNeeded + 1 : currentNeeded;
    // In a row of 5, a right guess of card 5 makes nextNeeded 6, and 5 < 6 completes the row; a
    // wrong one leaves it at 5.
    j.complete = rowLength < j.nextNeeded;
    return j;
}

Guess oppositeOf(Guess guess) {
    switch (guess) {
    case Guess::Up: return Guess::Down;
    case Guess::Down: return Guess::Up;
    case Guess::None: return Guess::None;
    }
    return Guess::None;
}

Board deal(std::vector<int> values, int rowLength) {
    Board board;
    board.values = std::move(values);
    board.rowLength = rowLength;
    return board;
}

bool guess(Board& board, int arrayId, Guess guess) {
    if (arrowIsAhead(board.currentNeeded, arrayId)) return false;
    const int c = board.currentNeeded;
    if (c - 1 < 0 || c - 1 >= static_cast<int>(board.values.size())) return false;
    board.chosen = guess;
    return true;
}

std::optional<Judgement> judgeGuess(Board& board) {
    const int c = board.currentNeeded;
    // Both cards must exist: with c at 2 the judgement reads indices 0 and 1.
    if (c - 2 < 0 || c - 1 >= static_cast<int>(board.values.size())) return std::nullopt;
    const Judgement j = judge(board.chosen, board.values[static_cast<std::size_t>(c - 2)],
                              board.values[static_cast<std::size_t>(c - 1)], c, board.rowLength);
    board.currentNeeded = j.nextNeeded;
    if (!j.right) board.over = true;
    if (j.complete) board.complete = true;
    return j;
}

}  // namespace highlow
