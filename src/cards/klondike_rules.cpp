#include "cards/klondike_rules.h"

#include "cards/card.h"
#include "cards/card_manager.h"

#include <algorithm>
#include <cmath>

namespace klondike {

int columnCountFor(float sliderValue) {
    int n = static_cast<int>(sliderValue);
    return std::clamp(n, kMinColumns, kMaxColumns);
}

Board deal(const std::vector<std::pair<int, Suit>>& deck, int columnCount) {
    std::vector<Card> records;
    records.reserve(deck.size());
    for (std::size_t i = 0; i < deck.size(); ++i)
        records.push_back(Card{deck[i].first, deck[i].second, static_cast<int>(i), false});
    Board board;
    board.columnCount = std::clamp(columnCount, kMinColumns, kMaxColumns);
    dealInto(records, board.columnCount, board.columns, board.stock);
    for (auto& column : board.columns)
        if (!column.empty()) column.back().faceUp = true;
    return board;
}

int drawCount(const std::optional<std::string>& cardsToDeal) { return cardsToDeal && *cardsToDeal == "0" ? 1 : 3; }

int draw(Board& board, int c) {
    int m = drawInto(board.stock, board.waste, c);
    for (auto& card : board.waste) card.faceUp = true;
    board.wasteShown = std::min(m, kWasteViews);
    return m;
}

void recycle(Board& board) {
    recycleInto(board.stock, board.waste);
    for (auto& card : board.stock) card.faceUp = false;
    board.wasteShown = 0;
}

std::optional<int> playableWasteIndex(const Board& board) {
    if (board.wasteShown <= 0) return std::nullopt;
    int index = static_cast<int>(board.waste.size()) - board.wasteShown;
    if (index < 0 || index >= static_cast<int>(board.waste.size())) return std::nullopt;
    return index;
}

std::optional<FoundationMatch> CanCardBeMovedAlongTop(const Card& card, const std::vector<Pile>& foundations) {
    for (int j = 0; j < static_cast<int>(foundations.size()); ++j) {
        const Pile& pile = foundations[j];
        if (pile.empty()) {
            if (card.value == 1) return FoundationMatch{j, true};
        } else if (pile.back().suit == card.suit && pile.back().value == card.value - 1) {
            return FoundationMatch{j, false};
        }
    }
    return std::nullopt;
}

std::optional<int> FindEmptyColumn(const std::vector<Pile>& columns, int columnCount) {
    int n = std::min(columnCount, static_cast<int>(columns.size()));
    for (int i = 0; i < n; ++i)
        if (columns[i].empty()) return i;
    return std::nullopt;
}

std::optional<int> CanMoveCardToColumn(const Card& card, const std::vector<Pile>& columns, int columnCount) {
    if (card.value == 13) return FindEmptyColumn(columns, columnCount);
    int n = std::min(columnCount, static_cast<int>(columns.size()));
    for (int i = 0; i < n; ++i) {
        if (columns[i].empty()) continue;
        const Card& top = columns[i].back();
        if (cards::isRed(top.suit) != cards::isRed(card.suit) && top.value == card.value + 1) return i;
    }
    return std::nullopt;
}

Move decideColumnTap(const Board& board, int column) {
    Move move;
    if (column < 0 || column >= board.columnCount || column >= static_cast<int>(board.columns.size())) return move;
    const Pile& pile = board.columns[column];
    if (pile.empty()) return move;
    if (auto f = CanCardBeMovedAlongTop(pile.back(), board.foundations)) {
        return Move{MoveKind::ColumnToFoundation, column, static_cast<int>(pile.size()) - 1, f->index, f->ace};
    }
    // The face-up run, deepest first.
    for (int k = 0; k < static_cast<int>(pile.size()); ++k) {
        if (!pile[k].faceUp) continue;
        if (auto target = CanMoveCardToColumn(pile[k], board.columns, board.columnCount))
            return Move{MoveKind::ColumnToColumn, column, k, *target, false};
    }
    return move;
}

Move decideWasteTap(const Board& board) {
    Move move;
    auto index = playableWasteIndex(board);
    if (!index) return move;
    const Card& card = board.waste[*index];
    if (auto f = CanCardBeMovedAlongTop(card, board.foundations))
        return Move{MoveKind::WasteToFoundation, -1, *index, f->index, f->ace};
    if (auto target = CanMoveCardToColumn(card, board.columns, board.columnCount))
        return Move{MoveKind::WasteToColumn, -1, *index, *target, false};
    return move;
}

Move decideFoundationTap(const Board& board, int foundation) {
    Move move;
    if (foundation < 0 || foundation >= static_cast<int>(board.foundations.size())) return move;
    const Pile& pile = board.foundations[foundation];
    if (pile.empty() || pile.back().value == 1) return move;
    if (auto target = CanMoveCardToColumn(pile.back(), board.columns, board.columnCount))
        return Move{MoveKind::FoundationToColumn, foundation, static_cast<int>(pile.size()) - 1, *target, false};
    return move;
}

void apply(Board& board, const Move& move, float& multiplier) {
    switch (move.kind) {
    case MoveKind::None:
        return;
    case MoveKind::ColumnToFoundation: {
        Pile& source = board.columns[move.source];
        Card card = source.back();
        source.pop_back();
        board.foundations[move.target].push_back(card);
        board.score += scoreToFoundation(card.value);
        return;
    }
    case MoveKind::ColumnToColumn: {
        Pile& source = board.columns[move.source];
        Pile& target = board.columns[move.target];
        target.insert(target.end(), source.begin() + move.position, source.end());
        source.erase(source.begin() + move.position, source.end());
        return;
    }
    case MoveKind::WasteToFoundation:
    case MoveKind::WasteToColumn: {
        Card card = board.waste[move.position];
        board.waste.erase(board.waste.begin() + move.position);
        board.wasteShown = std::max(0, board.wasteShown - 1);
        if (move.kind == MoveKind::WasteToFoundation) {
            board.foundations[move.target].push_back(card);
            board.score += scoreToFoundation(card.value);
        } else {
            board.columns[move.target].push_back(card);
            board.score += scoreWasteToColumn(multiplier, card.value);
            multiplier = kMultiplierAfterWasteMove;
        }
        return;
    }
    case MoveKind::FoundationToColumn: {
        Pile& source = board.foundations[move.source];
        Card card = source.back();
        source.pop_back();
        board.columns[move.target].push_back(card);
        board.score += scoreFoundationToColumn(card.value);
        return;
    }
    }
}

void turnUpTops(Board& board) {
    const int n = std::min(board.columnCount, static_cast<int>(board.columns.size()));
    for (int i = 0; i < n; ++i)
        if (!board.columns[i].empty()) board.columns[i].back().faceUp = true;
}

int scoreToFoundation(int value) { return value; }
int scoreWasteToColumn(float multiplier, int value) { return static_cast<int>(std::trunc(multiplier * value)); }
int scoreFoundationToColumn(int value) { return -value; }

float decayMultiplier(float multiplier, float step) {
    if (multiplier <= 1.0f) return multiplier;
    return std::max(1.0f, multiplier - step);
}

float columnSpacing(float offset, int count, float distance) {
    if (count > 0 && offset * count > distance) return distance / static_cast<float>(count);
    return offset;
}

bool isWon(const Board& board) {
    for (const auto& pile : board.foundations)
        if (pile.size() != 13) return false;
    return true;
}

std::string suitLetter(Suit suit) {
    switch (suit) {
    case Suit::Heart: return "H";
    case Suit::Diamond: return "D";
    case Suit::Club: return "C";
    case Suit::Spade: return "S";
    default: return "J";
    }
}

namespace {
std::string twoDigits(int n) { return cards::paddedNumber(n, 2); }

void dropLastComma(std::string& text) {
    if (!text.empty() && text.back() == ',') text.pop_back();
}
}  // namespace

std::string deckRecord(const std::vector<std::pair<int, Suit>>& deck) {
    std::string text;
    for (const auto& [value, suit] : deck) text += suitLetter(suit) + twoDigits(value) + ",";
    dropLastComma(text);
    return text;
}

std::string boardRecord(const Board& board) {
    std::string text = cards::paddedNumber(board.score, 5) + "," + cards::paddedNumber(board.moves, 5) + ",";
    for (int j = 0; j < static_cast<int>(board.foundations.size()); ++j)
        for (const Card& card : board.foundations[j]) text += "S" + std::to_string(j) + twoDigits(card.deckIndex) + "F,";
    int n = std::min(board.columnCount, static_cast<int>(board.columns.size()));
    for (int i = 0; i < n; ++i)
        for (const Card& card : board.columns[i])
            text += "C" + std::to_string(i) + twoDigits(card.deckIndex) + (card.faceUp ? "F," : "D,");
    for (const Card& card : board.waste) text += "D0" + twoDigits(card.deckIndex) + std::to_string(board.wasteShown) + ",";
    for (const Card& card : board.stock) text += "L0" + twoDigits(card.deckIndex) + "D,";
    dropLastComma(text);
    return text;
}

}  // namespace klondike
