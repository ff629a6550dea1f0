#include "cards/high_low_rules.h"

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

}  // namespace highlow
