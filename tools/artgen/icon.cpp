// The window's icon: two fanned cards, a spade and a heart, on a rounded felt-green tile.
#include "families.h"
#include "suits.h"

#include <cmath>

namespace artgen {
namespace {

constexpr int kIconSize = 128;

void card(cairo_t* cr, double cx, double cy, double turn, Suit suit) {
    constexpr double w = 52, h = 74;
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, turn);
    roundedRect(cr, -w / 2, -h / 2, w, h, 6);
    setColor(cr, hex(0x9aa4a0));
    cairo_fill(cr);
    roundedRect(cr, -w / 2 + 1.5, -h / 2 + 1.5, w - 3, h - 3, 5);
    setColor(cr, hex(0xffffff));
    cairo_fill(cr);
    drawSuit(cr, suit, 0, 0, 32);
    cairo_restore(cr);
}

}  // namespace

void drawIcon(ArtWriter& out) {
    Canvas canvas(kIconSize, kIconSize);
    cairo_t* cr = canvas.cr();
    roundedRect(cr, 4, 4, kIconSize - 8, kIconSize - 8, 22);
    cairo_pattern_t* felt = cairo_pattern_create_radial(64, 56, 8, 64, 64, 80);
    addStop(felt, 0, hex(0x2e8b57));
    addStop(felt, 1, hex(0x145c34));
    cairo_set_source(cr, felt);
    cairo_fill(cr);
    cairo_pattern_destroy(felt);
    softShadow(canvas, hex(0x000000, 0.35), 0, 3, 3, [](cairo_t* c) {
        roundedRect(c, 26, 28, 52, 74, 6);
        roundedRect(c, 50, 28, 52, 74, 6);
    });
    card(cr, 50, 66, -0.26, Suit::Spades);
    card(cr, 78, 64, 0.22, Suit::Hearts);
    out.write(canvas, "icons/window.png");
}

}  // namespace artgen
