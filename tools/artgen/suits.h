#pragma once
// The four suit symbols as vector paths, and the colours they are printed in.
#include "canvas.h"

#include <array>
#include <string>

namespace artgen {

enum class Suit { Hearts, Diamonds, Clubs, Spades };

inline constexpr std::array<Suit, 4> kSuits{Suit::Hearts, Suit::Diamonds, Suit::Clubs, Suit::Spades};

// "hearts", "diamonds", "clubs", "spades": the prefix of the face names.
std::string suitName(Suit suit);
// "heart", "diamond", "club", "spade": the suffix of the suit icons.
std::string suitSingular(Suit suit);
bool isRed(Suit suit);
Color suitColor(Suit suit);

// Adds the suit's outline to the current path, centred on (cx, cy), `height` tall; the width
// follows the symbol's own proportions (close to its height). Fill with the non-zero rule.
void suitPath(cairo_t* cr, Suit suit, double cx, double cy, double height);

// Fills the suit in its colour.
void drawSuit(cairo_t* cr, Suit suit, double cx, double cy, double height);

}  // namespace artgen
