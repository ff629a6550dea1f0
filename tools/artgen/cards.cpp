// Card faces, card backs and the pieces the tables lay cards on.
#include "families.h"
#include "suits.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace artgen {
namespace {

const Color kBorder = hex(0xc3c9d2);
const Color kGold = hex(0xe2ac2f);
const Color kGoldLight = hex(0xf8d877);
const Color kGoldDark = hex(0xb07a16);
const Color kSkin = hex(0xf7d3b2);
const Color kSkinShade = hex(0xe3ae8a);
const Color kInk = hex(0x2b2930);

std::string rankText(int rank) {
    switch (rank) {
        case 1: return "A";
        case 11: return "J";
        case 12: return "Q";
        case 13: return "K";
        default: return std::to_string(rank);
    }
}

// White card with rounded corners and a thin grey border.
void cardBlank(cairo_t* cr, const Color& face) {
    roundedRect(cr, 0, 0, kCardWidth, kCardHeight, kCardRadius);
    setColor(cr, kBorder);
    cairo_fill(cr);
    roundedRect(cr, 1.5, 1.5, kCardWidth - 3, kCardHeight - 3, kCardRadius - 1.5);
    setColor(cr, face);
    cairo_fill(cr);
}

// Runs `draw` twice: as given and turned half round about the card's centre.
void twice(cairo_t* cr, const std::function<void()>& draw) {
    draw();
    cairo_save(cr);
    cairo_translate(cr, kCardWidth / 2.0, kCardHeight / 2.0);
    cairo_rotate(cr, M_PI);
    cairo_translate(cr, -kCardWidth / 2.0, -kCardHeight / 2.0);
    draw();
    cairo_restore(cr);
}

void cornerIndices(cairo_t* cr, int rank, Suit suit) {
    twice(cr, [&] {
        setColor(cr, suitColor(suit));
        centredText(cr, rankText(rank), 21, 45, 37, 30);
        drawSuit(cr, suit, 21, 64, 22);
    });
}

// A pip, upside down on the lower half as printed cards have them.
void pip(cairo_t* cr, Suit suit, double x, double y, bool flipped, double height) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    if (flipped) cairo_rotate(cr, M_PI);
    drawSuit(cr, suit, 0, 0, height);
    cairo_restore(cr);
}

struct PipSpot {
    int column;  // -1 left, 0 middle, 1 right
    double row;  // 0 top row .. 1 bottom row
};

std::vector<PipSpot> pipLayout(int rank) {
    const double third = 1.0 / 3, twoThirds = 2.0 / 3;
    auto sides = [](std::vector<double> rows) {
        std::vector<PipSpot> spots;
        for (double r : rows) {
            spots.push_back({-1, r});
            spots.push_back({1, r});
        }
        return spots;
    };
    std::vector<PipSpot> spots;
    switch (rank) {
        case 2: spots = {{0, 0}, {0, 1}}; break;
        case 3: spots = {{0, 0}, {0, 0.5}, {0, 1}}; break;
        case 4: spots = sides({0, 1}); break;
        case 5: spots = sides({0, 1}); spots.push_back({0, 0.5}); break;
        case 6: spots = sides({0, 0.5, 1}); break;
        case 7: spots = sides({0, 0.5, 1}); spots.push_back({0, 0.25}); break;
        case 8: spots = sides({0, 0.5, 1}); spots.push_back({0, 0.25}); spots.push_back({0, 0.75}); break;
        case 9: spots = sides({0, third, twoThirds, 1}); spots.push_back({0, 0.5}); break;
        case 10:
            spots = sides({0, third, twoThirds, 1});
            spots.push_back({0, 1.0 / 6});
            spots.push_back({0, 5.0 / 6});
            break;
        default: break;
    }
    return spots;
}

void pips(cairo_t* cr, int rank, Suit suit) {
    const double columnX[3] = {61, 90, 119};
    const double top = 44, bottom = 208;
    for (const PipSpot& spot : pipLayout(rank)) {
        const double y = top + (bottom - top) * spot.row;
        pip(cr, suit, columnX[spot.column + 1], y, spot.row > 0.5, 33);
    }
}

void ace(cairo_t* cr, Suit suit) {
    const double cx = kCardWidth / 2.0, cy = kCardHeight / 2.0;
    // A faint ring behind the symbol gives the ace its own character.
    circle(cr, cx, cy, 58);
    setColor(cr, withAlpha(suitColor(suit), 0.07));
    cairo_fill(cr);
    circle(cr, cx, cy, 58);
    cairo_set_line_width(cr, 1.5);
    setColor(cr, withAlpha(kGold, 0.8));
    cairo_stroke(cr);
    drawSuit(cr, suit, cx, cy + 1, suit == Suit::Diamonds ? 86 : 78);
}

// ---- Court cards: a stylised bust in a framed panel ----

// Panel geometry, in card pixels.
constexpr double kPanelX = 39, kPanelY = 26, kPanelW = 102, kPanelH = 200;
constexpr double kFigureScale = 1.22;

Color robeColor(Suit suit) { return isRed(suit) ? hex(0xd62d3a) : hex(0x2e3748); }
// Jewels are red on red suits; black jewels would read as holes, so black suits wear sapphires.
Color jewelColor(Suit suit) { return isRed(suit) ? hex(0xd62d3a) : hex(0x3f7be0); }

void panelBackground(cairo_t* cr, Suit suit) {
    const bool red = isRed(suit);
    cairo_pattern_t* bg = cairo_pattern_create_linear(0, 0, 0, kPanelH);
    addStop(bg, 0, red ? hex(0xfff4f1) : hex(0xf1f5fa));
    addStop(bg, 1, red ? hex(0xf8dcd6) : hex(0xd9e1ec));
    cairo_rectangle(cr, 0, 0, kPanelW, kPanelH);
    cairo_set_source(cr, bg);
    cairo_fill(cr);
    cairo_pattern_destroy(bg);
    // Soft rays behind the head.
    const double hx = kPanelW / 2, hy = 91;
    for (int i = 0; i < 24; i += 2) {
        const double a0 = i * M_PI / 12, a1 = (i + 1) * M_PI / 12;
        cairo_move_to(cr, hx, hy);
        cairo_line_to(cr, hx + 300 * std::cos(a0), hy + 300 * std::sin(a0));
        cairo_line_to(cr, hx + 300 * std::cos(a1), hy + 300 * std::sin(a1));
        cairo_close_path(cr);
    }
    setColor(cr, withAlpha(suitColor(suit), 0.06));
    cairo_fill(cr);
}

void ellipse(cairo_t* cr, double cx, double cy, double rx, double ry) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_close_path(cr);
    cairo_restore(cr);
}

void fill(cairo_t* cr, const Color& c) {
    setColor(cr, c);
    cairo_fill(cr);
}

void robe(cairo_t* cr, Suit suit) {
    const Color base = robeColor(suit);
    auto shoulders = [&] {
        cairo_move_to(cr, -2, kPanelH + 2);
        cairo_line_to(cr, -2, 170);
        cairo_curve_to(cr, 2, 150, 18, 140, 36, 138);
        cairo_line_to(cr, 64, 138);
        cairo_curve_to(cr, 82, 140, 98, 150, 102, 170);
        cairo_line_to(cr, 102, kPanelH + 2);
        cairo_close_path(cr);
    };
    shoulders();
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 138, 0, kPanelH);
    addStop(g, 0, shade(base, 0.12));
    addStop(g, 1, shade(base, -0.18));
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    // Gold trim along the shoulders.
    cairo_move_to(cr, 0, 168);
    cairo_curve_to(cr, 4, 152, 18, 143, 36, 141);
    cairo_move_to(cr, 64, 141);
    cairo_curve_to(cr, 82, 143, 96, 152, 100, 168);
    cairo_set_line_width(cr, 3);
    setColor(cr, kGold);
    cairo_stroke(cr);
    // Collar opening with a gold edge, and the suit on the chest.
    cairo_move_to(cr, 36, 138);
    cairo_line_to(cr, 50, 166);
    cairo_line_to(cr, 64, 138);
    cairo_close_path(cr);
    fill(cr, hex(0xfff7e6));
    cairo_move_to(cr, 35, 137);
    cairo_line_to(cr, 50, 167);
    cairo_line_to(cr, 65, 137);
    cairo_set_line_width(cr, 3);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    setColor(cr, kGold);
    cairo_stroke(cr);
    circle(cr, 50, 182, 11);
    fill(cr, kGoldLight);
    suitPath(cr, suit, 50, 182, 13);
    fill(cr, suitColor(suit));
}

void face(cairo_t* cr, double cy, bool lashes, const Color& lips) {
    // Neck, ears, head.
    cairo_rectangle(cr, 42, cy + 14, 16, 30);
    fill(cr, kSkinShade);
    ellipse(cr, 29.5, cy + 2, 4, 6);
    ellipse(cr, 70.5, cy + 2, 4, 6);
    fill(cr, kSkinShade);
    ellipse(cr, 50, cy, 20, 24);
    fill(cr, kSkin);
    // Eyes, brows, nose, cheeks.
    circle(cr, 42, cy, 2.4);
    circle(cr, 58, cy, 2.4);
    fill(cr, kInk);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, 1.6);
    setColor(cr, kInk);
    cairo_move_to(cr, 38, cy - 6);
    cairo_curve_to(cr, 40, cy - 8, 44, cy - 8, 46, cy - 6.5);
    cairo_move_to(cr, 54, cy - 6.5);
    cairo_curve_to(cr, 56, cy - 8, 60, cy - 8, 62, cy - 6);
    cairo_stroke(cr);
    if (lashes) {
        cairo_set_line_width(cr, 1.2);
        cairo_move_to(cr, 39.5, cy - 1.5);
        cairo_line_to(cr, 37.5, cy - 3);
        cairo_move_to(cr, 60.5, cy - 1.5);
        cairo_line_to(cr, 62.5, cy - 3);
        cairo_stroke(cr);
    }
    cairo_set_line_width(cr, 1.6);
    setColor(cr, kSkinShade);
    cairo_move_to(cr, 50.5, cy + 2);
    cairo_line_to(cr, 48.5, cy + 9);
    cairo_line_to(cr, 51, cy + 10);
    cairo_stroke(cr);
    circle(cr, 37, cy + 9, 4);
    circle(cr, 63, cy + 9, 4);
    fill(cr, hex(0xf29a9a, 0.45));
    // Mouth.
    cairo_set_line_width(cr, 2.2);
    setColor(cr, lips);
    cairo_move_to(cr, 45, cy + 14);
    cairo_curve_to(cr, 47.5, cy + 17, 52.5, cy + 17, 55, cy + 14);
    cairo_stroke(cr);
}

void gem(cairo_t* cr, double x, double y, double r, const Color& c) {
    circle(cr, x, y, r);
    fill(cr, c);
    circle(cr, x - r * 0.35, y - r * 0.35, r * 0.35);
    fill(cr, hex(0xffffff, 0.7));
}

void king(cairo_t* cr, Suit suit) {
    const double cy = 107;
    const Color hair = hex(0xe4ded4), hairShade = hex(0xc9c1b4);
    face(cr, cy, false, hex(0x9b4a3c));
    // Hair over the ears, running down into the beard.
    ellipse(cr, 30, cy - 3, 7, 15);
    ellipse(cr, 70, cy - 3, 7, 15);
    fill(cr, hair);
    // Beard around the chin, moustache over the mouth.
    cairo_move_to(cr, 30, cy + 2);
    cairo_curve_to(cr, 30, cy + 28, 40, cy + 40, 50, cy + 42);
    cairo_curve_to(cr, 60, cy + 40, 70, cy + 28, 70, cy + 2);
    cairo_curve_to(cr, 66, cy + 14, 60, cy + 19, 50, cy + 19);
    cairo_curve_to(cr, 40, cy + 19, 34, cy + 14, 30, cy + 2);
    cairo_close_path(cr);
    fill(cr, hair);
    cairo_move_to(cr, 50, cy + 12);
    cairo_curve_to(cr, 44, cy + 9, 37, cy + 12, 36, cy + 17);
    cairo_curve_to(cr, 42, cy + 16, 46, cy + 16, 50, cy + 15);
    cairo_curve_to(cr, 54, cy + 16, 58, cy + 16, 64, cy + 17);
    cairo_curve_to(cr, 63, cy + 12, 56, cy + 9, 50, cy + 12);
    cairo_close_path(cr);
    fill(cr, hairShade);
    // Crown: a band with three points, gold balls on the tips and jewels in the suit colour.
    const double band = cy - 22;
    cairo_move_to(cr, 28, band + 8);
    cairo_line_to(cr, 26, band - 22);
    cairo_line_to(cr, 39, band - 8);
    cairo_line_to(cr, 50, band - 28);
    cairo_line_to(cr, 61, band - 8);
    cairo_line_to(cr, 74, band - 22);
    cairo_line_to(cr, 72, band + 8);
    cairo_close_path(cr);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, band - 28, 0, band + 8);
    addStop(g, 0, kGoldLight);
    addStop(g, 1, kGold);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    cairo_set_line_width(cr, 1.5);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    setColor(cr, kGoldDark);
    cairo_stroke(cr);
    roundedRect(cr, 27, band - 1, 46, 10, 3);
    fill(cr, kGold);
    roundedRect(cr, 27, band - 1, 46, 10, 3);
    setColor(cr, kGoldDark);
    cairo_stroke(cr);
    for (double x : {26.0, 74.0}) {
        circle(cr, x, band - 22, 3.5);
        fill(cr, kGoldLight);
    }
    circle(cr, 50, band - 28, 4);
    fill(cr, kGoldLight);
    gem(cr, 38, band + 4, 2.8, jewelColor(suit));
    gem(cr, 50, band + 4, 3.2, jewelColor(suit));
    gem(cr, 62, band + 4, 2.8, jewelColor(suit));
}

void queen(cairo_t* cr, Suit suit) {
    const double cy = 105;
    const Color hair = hex(0x7a4631), hairShade = hex(0x5e3424);
    // Long hair behind the head, falling onto the shoulders.
    ellipse(cr, 50, cy + 4, 28, 34);
    ellipse(cr, 28, cy + 36, 9, 18);
    ellipse(cr, 72, cy + 36, 9, 18);
    fill(cr, hairShade);
    face(cr, cy, true, hex(0xcc3344));
    // Fringe swept over the forehead.
    cairo_move_to(cr, 29, cy - 2);
    cairo_curve_to(cr, 28, cy - 22, 40, cy - 27, 50, cy - 26);
    cairo_curve_to(cr, 62, cy - 27, 72, cy - 22, 71, cy - 2);
    cairo_curve_to(cr, 66, cy - 12, 58, cy - 16, 50, cy - 13);
    cairo_curve_to(cr, 42, cy - 16, 34, cy - 12, 29, cy - 2);
    cairo_close_path(cr);
    fill(cr, hair);
    // Earrings.
    circle(cr, 29.5, cy + 10, 2.6);
    circle(cr, 70.5, cy + 10, 2.6);
    fill(cr, kGold);
    // Tiara: a slim band rising to a point, one jewel at its peak.
    const double band = cy - 21;
    cairo_move_to(cr, 31, band + 5);
    cairo_curve_to(cr, 38, band - 1, 44, band - 4, 50, band - 16);
    cairo_curve_to(cr, 56, band - 4, 62, band - 1, 69, band + 5);
    cairo_curve_to(cr, 62, band + 2, 56, band + 1, 50, band + 1);
    cairo_curve_to(cr, 44, band + 1, 38, band + 2, 31, band + 5);
    cairo_close_path(cr);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, band - 16, 0, band + 5);
    addStop(g, 0, kGoldLight);
    addStop(g, 1, kGold);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    cairo_set_line_width(cr, 1.2);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    setColor(cr, kGoldDark);
    cairo_stroke(cr);
    gem(cr, 50, band - 5, 3.4, jewelColor(suit));
    for (double x : {38.0, 62.0}) {
        circle(cr, x, band + 1.5, 1.8);
        fill(cr, kGoldLight);
    }
}

void jack(cairo_t* cr, Suit suit) {
    const double cy = 107;
    const Color hair = hex(0xa8692f);
    // Short hair showing below the cap.
    ellipse(cr, 31, cy - 4, 7, 12);
    ellipse(cr, 69, cy - 4, 7, 12);
    fill(cr, hair);
    face(cr, cy, false, hex(0x9b4a3c));
    cairo_move_to(cr, 30, cy - 4);
    cairo_curve_to(cr, 30, cy - 18, 40, cy - 24, 50, cy - 24);
    cairo_curve_to(cr, 60, cy - 24, 70, cy - 18, 70, cy - 4);
    cairo_curve_to(cr, 62, cy - 14, 44, cy - 14, 30, cy - 4);
    cairo_close_path(cr);
    fill(cr, hair);
    // Cap: a soft beret in the suit colour with a gold band and a feather.
    const double capY = cy - 24;
    cairo_move_to(cr, 70, capY - 4);
    cairo_curve_to(cr, 80, capY - 18, 86, capY - 30, 84, capY - 40);
    cairo_curve_to(cr, 78, capY - 30, 72, capY - 20, 66, capY - 8);
    cairo_close_path(cr);
    fill(cr, hex(0xfdfaf2));
    cairo_move_to(cr, 69, capY - 6);
    cairo_curve_to(cr, 76, capY - 18, 81, capY - 28, 84, capY - 40);
    cairo_set_line_width(cr, 1.2);
    setColor(cr, kGold);
    cairo_stroke(cr);
    cairo_save(cr);
    cairo_translate(cr, 49, capY - 5);
    cairo_rotate(cr, -0.12);
    ellipse(cr, 0, 0, 30, 12);
    cairo_restore(cr);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, capY - 17, 0, capY + 7);
    addStop(g, 0, shade(robeColor(suit), 0.2));
    addStop(g, 1, shade(robeColor(suit), -0.15));
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    roundedRect(cr, 27, capY + 1, 46, 8, 4);
    fill(cr, kGold);
    gem(cr, 50, capY + 5, 2.8, isRed(suit) ? hex(0x2f7de0) : hex(0xd62d3a));
}

void court(cairo_t* cr, int rank, Suit suit) {
    cairo_save(cr);
    cairo_translate(cr, kPanelX, kPanelY);
    roundedRect(cr, 0, 0, kPanelW, kPanelH, 8);
    cairo_save(cr);
    cairo_clip(cr);
    panelBackground(cr, suit);
    // The figure is drawn on a 100 x 196 grid and enlarged about the panel's bottom centre, so the
    // head fills the panel and the shoulders run off its sides.
    cairo_translate(cr, kPanelW / 2, kPanelH);
    cairo_scale(cr, kFigureScale, kFigureScale);
    cairo_translate(cr, -50, -196);
    robe(cr, suit);
    if (rank == 13) king(cr, suit);
    else if (rank == 12) queen(cr, suit);
    else jack(cr, suit);
    cairo_restore(cr);
    // Double frame: gold outside, a thin suit-coloured line inside.
    roundedRect(cr, 0, 0, kPanelW, kPanelH, 8);
    cairo_set_line_width(cr, 3);
    setColor(cr, kGold);
    cairo_stroke(cr);
    roundedRect(cr, 3.5, 3.5, kPanelW - 7, kPanelH - 7, 5);
    cairo_set_line_width(cr, 1);
    setColor(cr, withAlpha(suitColor(suit), 0.6));
    cairo_stroke(cr);
    cairo_restore(cr);
}

void drawFace(ArtWriter& out, Suit suit, int rank) {
    Canvas canvas(kCardWidth, kCardHeight);
    cairo_t* cr = canvas.cr();
    cardBlank(cr, hex(0xffffff));
    if (rank == 1) ace(cr, suit);
    else if (rank >= 11) court(cr, rank, suit);
    else pips(cr, rank, suit);
    cornerIndices(cr, rank, suit);
    out.write(canvas, "cards/" + suitName(suit) + "_" + std::to_string(rank) + ".png");
}

// ---- Backs: a pattern inside a white margin ----

constexpr double kBackInset = 10;

using Pattern = std::function<void(cairo_t*, double x, double y, double w, double h)>;

void latticePattern(cairo_t* cr, double x, double y, double w, double h) {
    cairo_rectangle(cr, x, y, w, h);
    cairo_pattern_t* g = cairo_pattern_create_radial(x + w / 2, y + h / 2, 10, x + w / 2, y + h / 2, h * 0.7);
    addStop(g, 0, hex(0x3b7ff0));
    addStop(g, 1, hex(0x1f52b8));
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    const double cx = x + w / 2, cy = y + h / 2, step = 18;
    for (double d = -20 * step; d <= 20 * step; d += step) {
        cairo_move_to(cr, cx + d - 200, cy - 200);
        cairo_line_to(cr, cx + d + 200, cy + 200);
        cairo_move_to(cr, cx + d + 200, cy - 200);
        cairo_line_to(cr, cx + d - 200, cy + 200);
    }
    cairo_set_line_width(cr, 2.5);
    setColor(cr, hex(0x8fb5ff, 0.55));
    cairo_stroke(cr);
    for (double i = -20; i <= 20; ++i)
        for (double j = -20; j <= 20; ++j)
            if ((static_cast<int>(i + j) & 1) == 0) circle(cr, cx + i * step / 2, cy + j * step / 2, 2);
    fill(cr, hex(0xffffff, 0.8));
}

void diamondPattern(cairo_t* cr, double x, double y, double w, double h) {
    cairo_rectangle(cr, x, y, w, h);
    fill(cr, hex(0xb8283a));
    const double dw = 32, dh = 44, cx = x + w / 2, cy = y + h / 2;
    for (int i = -4; i <= 4; ++i)
        for (int j = -4; j <= 4; ++j) {
            const double px = cx + i * dw, py = cy + j * dh;
            cairo_move_to(cr, px, py - dh / 2);
            cairo_line_to(cr, px + dw / 2, py);
            cairo_line_to(cr, px, py + dh / 2);
            cairo_line_to(cr, px - dw / 2, py);
            cairo_close_path(cr);
        }
    fill(cr, hex(0xdc4457));
    for (double d = -400; d <= 400; d += dw) {
        cairo_move_to(cr, cx + d - dw / 2 * 10, cy - dh / 2 * 10);
        cairo_line_to(cr, cx + d + dw / 2 * 10, cy + dh / 2 * 10);
        cairo_move_to(cr, cx + d + dw / 2 * 10, cy - dh / 2 * 10);
        cairo_line_to(cr, cx + d - dw / 2 * 10, cy + dh / 2 * 10);
    }
    const double dash[] = {3, 4};
    cairo_set_dash(cr, dash, 2, 0);
    cairo_set_line_width(cr, 1.2);
    setColor(cr, hex(0xffffff, 0.45));
    cairo_stroke(cr);
    cairo_set_dash(cr, nullptr, 0, 0);
    for (int i = -4; i <= 4; ++i)
        for (int j = -4; j <= 4; ++j) {
            circle(cr, cx + (i + 0.5) * dw, cy + (j + 0.5) * dh, 2.2);
        }
    fill(cr, hex(0xffe1a8, 0.9));
}

void ringPattern(cairo_t* cr, double x, double y, double w, double h) {
    cairo_rectangle(cr, x, y, w, h);
    fill(cr, hex(0x9c2480));
    const double cx = x + w / 2, cy = y + h / 2;
    for (int i = 16; i >= 1; --i) {
        circle(cr, cx, cy, i * 9.0);
        setColor(cr, (i & 1) ? hex(0xb8329a) : hex(0x9c2480));
        cairo_fill(cr);
    }
    for (int i = 1; i <= 16; ++i) {
        circle(cr, cx, cy, i * 9.0 - 4.5);
    }
    cairo_set_line_width(cr, 1);
    setColor(cr, hex(0xffffff, 0.25));
    cairo_stroke(cr);
    circle(cr, cx, cy, 14);
    fill(cr, hex(0xffffff, 0.9));
    suitPath(cr, Suit::Hearts, cx, cy + 0.5, 14);
    fill(cr, hex(0xb8329a));
}

void starShape(cairo_t* cr, double cx, double cy, double outer, double inner, double turn) {
    for (int i = 0; i < 10; ++i) {
        const double a = turn - M_PI / 2 + i * M_PI / 5;
        const double r = (i & 1) ? inner : outer;
        if (i == 0) cairo_move_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
        else cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
    }
    cairo_close_path(cr);
}

void starPattern(cairo_t* cr, double x, double y, double w, double h) {
    cairo_rectangle(cr, x, y, w, h);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, y, 0, y + h);
    addStop(g, 0, hex(0x2c3547));
    addStop(g, 1, hex(0x1a202c));
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    const double step = 28;
    for (int row = 0; row * step <= h + step; ++row)
        for (int col = -1; col * step <= w + step; ++col) {
            const double sx = x + col * step + ((row & 1) ? step / 2 : 0) + 4;
            const double sy = y + row * step + 6;
            starShape(cr, sx, sy, 7, 3, 0);
            fill(cr, hex(0xe8c35e, 0.9));
            circle(cr, sx + step / 2, sy + step / 2 - 2, 1.4);
            fill(cr, hex(0xffffff, 0.5));
        }
}

void wavePattern(cairo_t* cr, double x, double y, double w, double h) {
    cairo_rectangle(cr, x, y, w, h);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, y, 0, y + h);
    addStop(g, 0, hex(0xf1f6fb));
    addStop(g, 1, hex(0xdbe6f1));
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    const double spacing = 14, wavelength = 40, amplitude = 5;
    for (int i = -1; i * spacing <= h + spacing; ++i) {
        const double base = y + i * spacing;
        const double phase = (i & 1) ? M_PI : 0;
        for (double px = x - 2; px <= x + w + 2; px += 2) {
            const double py = base + amplitude * std::sin(phase + 2 * M_PI * (px - x) / wavelength);
            if (px <= x - 2) cairo_move_to(cr, px, py);
            else cairo_line_to(cr, px, py);
        }
        cairo_set_line_width(cr, (i % 3 == 0) ? 3 : 1.8);
        setColor(cr, (i % 3 == 0) ? hex(0x6f95c0) : hex(0x9fbbd8));
        cairo_stroke(cr);
    }
}

void drawBack(ArtWriter& out, const std::string& name, const Pattern& pattern, const Color& frame) {
    Canvas canvas(kCardWidth, kCardHeight);
    cairo_t* cr = canvas.cr();
    cardBlank(cr, hex(0xffffff));
    const double x = kBackInset, y = kBackInset, w = kCardWidth - 2 * kBackInset, h = kCardHeight - 2 * kBackInset;
    cairo_save(cr);
    roundedRect(cr, x, y, w, h, 8);
    cairo_clip(cr);
    pattern(cr, x, y, w, h);
    cairo_restore(cr);
    // An inner frame line and a soft edge on the pattern make the back read as printed.
    roundedRect(cr, x + 5, y + 5, w - 10, h - 10, 5);
    cairo_set_line_width(cr, 1.5);
    setColor(cr, frame);
    cairo_stroke(cr);
    roundedRect(cr, x, y, w, h, 8);
    cairo_set_line_width(cr, 1);
    setColor(cr, hex(0x000000, 0.18));
    cairo_stroke(cr);
    out.write(canvas, "cards/back_" + name + ".png");
}

// ---- Table pieces ----

void drawOutline(ArtWriter& out) {
    Canvas canvas(kCardWidth, kCardHeight);
    cairo_t* cr = canvas.cr();
    roundedRect(cr, 2, 2, kCardWidth - 4, kCardHeight - 4, kCardRadius - 2);
    setColor(cr, hex(0xffffff, 0.1));
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 4);
    setColor(cr, hex(0xffffff, 0.6));
    cairo_stroke(cr);
    out.write(canvas, "cards/outline.png", true);
}

void drawGlow(ArtWriter& out) {
    // The glow's image is 40 px wider and taller than a card; laid centred behind a card it shows a
    // warm halo of about 20 px around it.
    const int margin = 20;
    Canvas canvas(kCardWidth + 2 * margin, kCardHeight + 2 * margin);
    softShadow(canvas, hex(0xffe27a, 0.95), 0, 0, 14, [&](cairo_t* cr) {
        roundedRect(cr, margin - 5, margin - 5, kCardWidth + 10, kCardHeight + 10, kCardRadius + 5);
    });
    // Thin the middle out so the glow laid over a card tints it instead of hiding it.
    Canvas hole(canvas.width(), canvas.height());
    roundedRect(hole.cr(), margin + 8, margin + 8, kCardWidth - 16, kCardHeight - 16, kCardRadius);
    setColor(hole.cr(), hex(0x000000, 0.65));
    cairo_fill(hole.cr());
    hole.blur(10);
    cairo_set_operator(canvas.cr(), CAIRO_OPERATOR_DEST_OUT);
    cairo_set_source_surface(canvas.cr(), hole.surface(), 0, 0);
    cairo_paint(canvas.cr());
    out.write(canvas, "cards/glow.png", true);
}

void drawShadow(ArtWriter& out) {
    const int margin = 14;
    Canvas canvas(kCardWidth + 2 * margin, kCardHeight + 2 * margin);
    softShadow(canvas, hex(0x000000, 0.38), 0, 0, 9, [&](cairo_t* cr) {
        roundedRect(cr, margin, margin, kCardWidth, kCardHeight, kCardRadius);
    });
    out.write(canvas, "cards/shadow.png", true);
}

void drawSuitIcon(ArtWriter& out, Suit suit) {
    Canvas canvas(64, 64);
    drawSuit(canvas.cr(), suit, 32, 32, 56);
    out.write(canvas, "icons/suit_" + suitSingular(suit) + ".png");
}

}  // namespace

void drawCards(ArtWriter& out) {
    for (Suit suit : kSuits)
        for (int rank = 1; rank <= 13; ++rank) drawFace(out, suit, rank);
    drawBack(out, "blue", latticePattern, hex(0xffffff, 0.7));
    drawBack(out, "red", diamondPattern, hex(0xffffff, 0.7));
    drawBack(out, "magenta", ringPattern, hex(0xffffff, 0.6));
    drawBack(out, "dark", starPattern, hex(0xe8c35e, 0.8));
    drawBack(out, "light", wavePattern, hex(0x6f95c0, 0.8));
    drawOutline(out);
    drawGlow(out);
    drawShadow(out);
    for (Suit suit : kSuits) drawSuitIcon(out, suit);
}

}  // namespace artgen
