/*
 * Decides the moves of Clock on a plain Board, without touching views or scene data. Cards are
 * found by deck index, and a move goes through placeCard, which changes stacks, suits, moves and
 * score together and reports in a Placement what the table has to show. A refused move returns
 * nothing and leaves the board as it was.
 */
#include "cards/clock_rules.h"

namespace clock_rules {

int suitIconIndex(int suit) {
    switch (suit) {
    case 0: return 0;  // Heart
    case 1: return 1;  // Diamond
    case 2: return 3;  // Club
    case 3: return 2;  // Spade
    default: return -1;
    }
}

int destinationFor(int value, const std::vector<Point>& outlines, Point finger, float radius) {
    // Value 1 belongs to stack 0 and value 13 to stack 12; value 0 gives -1 and is rejected.
    const int stack = value - 1;
    if (stack < 0 || stack >= static_cast<int>(outlines.size())) return -1;
    const Point o = outlines[static_cast<std::size_t>(stack)];
    const float distance = std::hypot(o.x - finger.x, o.y - finger.y);
    // The rim counts as inside: with the outline at (0, 0), the finger at (3, 4) and a radius of 5
    // the distance is exactly 5 and the stack is chosen.
    return distance <= radius ? stack : -1;
}

End endOf(const std::array<int, kStacks>& suitCounts) {
    // The King stack is checked first, so the game goes on while it lacks a card, even if the
    // others are full. Once it is full, a single stack with three suits makes the game lost.
    if (suitCounts[kKingStack] < kSuitsPerStack) return End::Playing;
    for (int i = 0; i < kKingStack; ++i)
        if (suitCounts[static_cast<std::size_t>(i)] < kSuitsPerStack) return End::GameOver;
    return End::Completed;
}

Board deal(const std::vector<std::pair<int, int>>& deck) {
    std::vector<Card> cards;
    cards.reserve(deck.size());
    for (std::size_t i = 0; i < deck.size(); ++i) cards.push_back(Card{deck[i].first, deck[i].second, static_cast<int>(i)});
    Board board;
    board.stacks = deal(cards);
    return board;
}

void turnUpKingTop(Board& board) {
    auto& kings = board.stacks[kKingStack];
    if (!kings.empty()) kings.back().faceUp = true;
}

int stackOf(const Board& board, int deckIndex) {
    for (int i = 0; i < kStacks; ++i)
        for (const Card& card : board.stacks[static_cast<std::size_t>(i)])
            if (card.deckIndex == deckIndex) return i;
    return -1;
}

bool canPick(const Board& board, int deckIndex) {
    const int stack = stackOf(board, deckIndex);
    if (stack < 0) return false;
    for (const Card& card : board.stacks[static_cast<std::size_t>(stack)])
        if (card.deckIndex == deckIndex) return card.faceUp && !card.placed;
    // Not reached for a card that stackOf has found; it satisfies the return type.
    return false;
}

std::optional<Placement> placeCard(Board& board, int source, int destination, int deckIndex, float bonus) {
    const int from = stackOf(board, deckIndex);
    if (from < 0 || destination < 0 || destination >= kStacks) return std::nullopt;
    // The card is copied because place rearranges the lists it lives in. The flags are set on the
    // copy, after the last refusal.
    Card card;
    for (const Card& c : board.stacks[static_cast<std::size_t>(from)])
        if (c.deckIndex == deckIndex) card = c;
    if (!placementAllowed(card.value, destination)) return std::nullopt;
    card.placed = true;
    card.faceUp = true;
    place(board.stacks, source, destination, card);
    Placement result;
    // A placed card is never turned again: only the fourth King can leave one on top, and that
    // ends the game.
    auto& target = board.stacks[static_cast<std::size_t>(destination)];
    if (!target.empty() && !target.back().faceUp) {
        target.back().faceUp = true;
        result.turnedUp = true;
    }
    auto& suits = board.suits[static_cast<std::size_t>(destination)];
    // The suit is added before anything is counted, so the fourth card gives 4, completes the
    // stack and is seen by both the score and endOf.
    suits.push_back(card.suit);
    result.suits = static_cast<int>(suits.size());
    result.stackComplete = result.suits == kSuitsPerStack;
    ++board.moves;
    board.score += placementScore(bonus, card.value, result.suits);
    result.end = endOf(board);
    return result;
}

End endOf(const Board& board) {
    std::array<int, kStacks> counts{};
    for (int i = 0; i < kStacks; ++i) counts[static_cast<std::size_t>(i)] = static_cast<int>(board.suits[static_cast<std::size_t>(i)].size());
    return endOf(counts);
}

}  // namespace clock_rules
