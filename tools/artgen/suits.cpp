#include "suits.h"

#include <cmath>

namespace artgen {

std::string suitName(Suit suit) {
    switch (suit) {
        case Suit::Hearts: return "hearts";
        case Suit::Diamonds: return "diamonds";
        case Suit::Clubs: return "clubs";
        case Suit::Spades: return "spades";
    }
    return {};
}

std::string suitSingular(Suit suit) {
    std::string name = suitName(suit);
    name.pop_back();
    return name;
}

bool isRed(Suit suit) { return suit == Suit::Hearts || suit == Suit::Diamonds; }

Color suitColor(Suit suit) { return isRed(suit) ? hex(0xd62d3a) : hex(0x1f2430); }

namespace {

// Every symbol is laid out in a 100 x 100 box, y down. All sub-paths wind the same way (clockwise
// on screen), so overlapping lobes and stems merge under the non-zero fill rule.

void heart(cairo_t* cr) {
    cairo_move_to(cr, 50, 94);
    cairo_curve_to(cr, 34, 80, 2, 58, 2, 31);
    cairo_curve_to(cr, 2, 14, 14, 4, 28, 4);
    cairo_curve_to(cr, 39, 4, 47, 11, 50, 21);
    cairo_curve_to(cr, 53, 11, 61, 4, 72, 4);
    cairo_curve_to(cr, 86, 4, 98, 14, 98, 31);
    cairo_curve_to(cr, 98, 58, 66, 80, 50, 94);
    cairo_close_path(cr);
}

void diamond(cairo_t* cr) {
    // Slightly concave sides read better than straight ones at small sizes.
    cairo_move_to(cr, 50, 2);
    cairo_curve_to(cr, 60, 20, 74, 38, 88, 50);
    cairo_curve_to(cr, 74, 62, 60, 80, 50, 98);
    cairo_curve_to(cr, 40, 80, 26, 62, 12, 50);
    cairo_curve_to(cr, 26, 38, 40, 20, 50, 2);
    cairo_close_path(cr);
}

// Flared stem shared by clubs and spades, from the body's centre down to the base line.
void stem(cairo_t* cr, double top) {
    cairo_move_to(cr, 53, top);
    cairo_curve_to(cr, 54, 80, 58, 90, 66, 97);
    cairo_line_to(cr, 34, 97);
    cairo_curve_to(cr, 42, 90, 46, 80, 47, top);
    cairo_close_path(cr);
}

void lobe(cairo_t* cr, double cx, double cy, double r) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    cairo_close_path(cr);
}

void club(cairo_t* cr) {
    lobe(cr, 50, 25, 21.5);
    lobe(cr, 26.5, 58, 21.5);
    lobe(cr, 73.5, 58, 21.5);
    lobe(cr, 50, 50, 14);  // fills the gap where the three lobes meet
    stem(cr, 56);
}

void spade(cairo_t* cr) {
    cairo_move_to(cr, 50, 2);
    cairo_curve_to(cr, 60, 20, 98, 36, 98, 60);
    cairo_curve_to(cr, 98, 75, 87, 84, 74, 84);
    cairo_curve_to(cr, 64, 84, 55, 78, 51, 71);
    cairo_line_to(cr, 49, 71);
    cairo_curve_to(cr, 45, 78, 36, 84, 26, 84);
    cairo_curve_to(cr, 13, 84, 2, 75, 2, 60);
    cairo_curve_to(cr, 2, 36, 40, 20, 50, 2);
    cairo_close_path(cr);
    stem(cr, 64);
}

}  // namespace

void suitPath(cairo_t* cr, Suit suit, double cx, double cy, double height) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, height / 96.0, height / 96.0);  // the symbols span about 96 of their 100 units
    cairo_translate(cr, -50, -50);
    switch (suit) {
        case Suit::Hearts: heart(cr); break;
        case Suit::Diamonds: diamond(cr); break;
        case Suit::Clubs: club(cr); break;
        case Suit::Spades: spade(cr); break;
    }
    cairo_restore(cr);  // the path keeps the coordinates it was built in
}

void drawSuit(cairo_t* cr, Suit suit, double cx, double cy, double height) {
    suitPath(cr, suit, cx, cy, height);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    setColor(cr, suitColor(suit));
    cairo_fill(cr);
}

}  // namespace artgen
