// Buttons, panels, icons and the parts of toggles and sliders.
#include "families.h"

#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace artgen {
namespace {

const Color kWhite = hex(0xffffff);
const Color kTrack = hex(0xd3dae3);

struct ButtonColour {
    const char* name;
    Color base;
};

const std::vector<ButtonColour>& buttonColours() {
    static const std::vector<ButtonColour> colours{
        {"green", hex(0x3cb95a)}, {"blue", hex(0x2f86e0)}, {"red", hex(0xe24a4a)},
        {"orange", hex(0xf59a23)}, {"grey", hex(0x8e98a6)},
    };
    return colours;
}

void fill(cairo_t* cr, const Color& c) {
    setColor(cr, c);
    cairo_fill(cr);
}

// A raised face: a darker lip under a body with a soft vertical gradient and a gloss on top.
// `shape(dy)` builds the body's outline moved down by dy; the lip is the same outline lower down.
void raisedFace(cairo_t* cr, const Color& base, double bodyTop, double bodyBottom, double lip,
                const std::function<void(double dy)>& shape) {
    shape(lip);
    fill(cr, shade(base, -0.28));
    shape(0);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, bodyTop, 0, bodyBottom);
    addStop(g, 0, shade(base, 0.14));
    addStop(g, 1, shade(base, -0.06));
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    // Gloss over the upper half, clipped to the body.
    cairo_save(cr);
    shape(0);
    cairo_clip(cr);
    cairo_pattern_t* gloss = cairo_pattern_create_linear(0, bodyTop, 0, (bodyTop + bodyBottom) / 2);
    addStop(gloss, 0, hex(0xffffff, 0.22));
    addStop(gloss, 1, hex(0xffffff, 0.0));
    cairo_rectangle(cr, -1000, bodyTop, 3000, (bodyBottom - bodyTop) / 2);
    cairo_set_source(cr, gloss);
    cairo_fill(cr);
    cairo_pattern_destroy(gloss);
    cairo_restore(cr);
}

void drawPillButton(ArtWriter& out, const ButtonColour& colour) {
    const int w = 400, h = 120, lip = 8;
    Canvas canvas(w, h);
    cairo_t* cr = canvas.cr();
    raisedFace(cr, colour.base, 0, h - lip, lip, [&](double dy) {
        roundedRect(cr, 0, dy, w, h - lip, (h - lip) / 2.0);
    });
    out.write(canvas, std::string("buttons/button_") + colour.name + ".png", true);
}

void drawRoundButton(ArtWriter& out, const ButtonColour& colour) {
    const int size = 120, lip = 6;
    Canvas canvas(size, size);
    cairo_t* cr = canvas.cr();
    const double r = (size - lip) / 2.0;
    raisedFace(cr, colour.base, 0, size - lip, lip, [&](double dy) { circle(cr, size / 2.0, r + dy, r); });
    out.write(canvas, std::string("buttons/round_") + colour.name + ".png", true);
}

// ---- Panels (nine-slice, slice 60 px) ----

void drawDialogPanel(ArtWriter& out) {
    const int size = 240;
    const double inset = 24, radius = 32;
    Canvas canvas(size, size);
    softShadow(canvas, hex(0x0b1a2a, 0.30), 0, 6, 14, [&](cairo_t* cr) {
        roundedRect(cr, inset, inset, size - 2 * inset, size - 2 * inset, radius);
    });
    cairo_t* cr = canvas.cr();
    roundedRect(cr, inset, inset, size - 2 * inset, size - 2 * inset, radius);
    fill(cr, kWhite);
    roundedRect(cr, inset + 0.5, inset + 0.5, size - 2 * inset - 1, size - 2 * inset - 1, radius - 0.5);
    cairo_set_line_width(cr, 1);
    setColor(cr, hex(0xdfe4ea));
    cairo_stroke(cr);
    out.write(canvas, "panels/dialog.png", true);
}

void drawDarkPanel(ArtWriter& out) {
    const int size = 240;
    Canvas canvas(size, size);
    cairo_t* cr = canvas.cr();
    roundedRect(cr, 0, 0, size, size, 40);
    fill(cr, hex(0x121824, 0.82));
    roundedRect(cr, 1, 1, size - 2, size - 2, 39);
    cairo_set_line_width(cr, 2);
    setColor(cr, hex(0xffffff, 0.08));
    cairo_stroke(cr);
    out.write(canvas, "panels/dark.png", true);
}

void drawWhite(ArtWriter& out) {
    Canvas canvas(16, 16);
    cairo_set_source_rgb(canvas.cr(), 1, 1, 1);
    cairo_paint(canvas.cr());
    out.write(canvas, "panels/white.png", true);
}

// ---- Icons: 96 px, white on transparent, bold strokes with round ends ----

constexpr int kIcon = 96;
constexpr double kStroke = 10;

void strokeWhite(cairo_t* cr, double width = kStroke) {
    cairo_set_line_width(cr, width);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    setColor(cr, kWhite);
    cairo_stroke(cr);
}

// Fills the path and strokes it thinly with round joins, which softens every corner.
void fillRounded(cairo_t* cr, double corner = 6) {
    setColor(cr, kWhite);
    cairo_fill_preserve(cr);
    strokeWhite(cr, corner);
}

void iconPause(cairo_t* cr) {
    roundedRect(cr, 24, 18, 17, 60, 5);
    roundedRect(cr, 55, 18, 17, 60, 5);
    fill(cr, kWhite);
}

void iconSettings(cairo_t* cr) {
    const double cx = 48, cy = 48, outer = 43, root = 33;
    const int teeth = 8;
    for (int i = 0; i < teeth; ++i) {
        const double a = i * 2 * M_PI / teeth;
        const double tip = 0.16, base = 0.27;  // half-widths in radians
        auto at = [&](double angle, double r) { return std::pair{cx + r * std::cos(angle), cy + r * std::sin(angle)}; };
        auto [x0, y0] = at(a - base, root);
        auto [x1, y1] = at(a - tip, outer);
        auto [x2, y2] = at(a + tip, outer);
        if (i == 0) cairo_move_to(cr, x0, y0);
        else cairo_line_to(cr, x0, y0);
        cairo_line_to(cr, x1, y1);
        cairo_line_to(cr, x2, y2);
        cairo_arc(cr, cx, cy, root, a + base, a + 2 * M_PI / teeth - base);
    }
    cairo_close_path(cr);
    setColor(cr, kWhite);
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 4);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
    // Punch the axle hole out.
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    circle(cr, cx, cy, 14);
    cairo_fill(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
}

void iconHome(cairo_t* cr) {
    cairo_move_to(cr, 48, 14);
    cairo_line_to(cr, 86, 48);
    cairo_line_to(cr, 76, 48);
    cairo_line_to(cr, 76, 82);
    cairo_line_to(cr, 57, 82);
    cairo_line_to(cr, 57, 62);
    cairo_line_to(cr, 39, 62);
    cairo_line_to(cr, 39, 82);
    cairo_line_to(cr, 20, 82);
    cairo_line_to(cr, 20, 48);
    cairo_line_to(cr, 10, 48);
    cairo_close_path(cr);
    fillRounded(cr, 6);
}

void speaker(cairo_t* cr) {
    cairo_move_to(cr, 12, 36);
    cairo_line_to(cr, 28, 36);
    cairo_line_to(cr, 48, 18);
    cairo_line_to(cr, 48, 78);
    cairo_line_to(cr, 28, 60);
    cairo_line_to(cr, 12, 60);
    cairo_close_path(cr);
    fillRounded(cr, 6);
}

void iconSoundOn(cairo_t* cr) {
    speaker(cr);
    for (double r : {14.0, 28.0}) {
        cairo_new_sub_path(cr);
        cairo_arc(cr, 50, 48, r, -0.85, 0.85);
        strokeWhite(cr, 8);
    }
}

void iconSoundOff(cairo_t* cr) {
    speaker(cr);
    cairo_move_to(cr, 62, 36);
    cairo_line_to(cr, 86, 60);
    cairo_move_to(cr, 86, 36);
    cairo_line_to(cr, 62, 60);
    strokeWhite(cr, 9);
}

void iconHelp(cairo_t* cr) {
    setColor(cr, kWhite);
    centredText(cr, "?", 48, 80, 86);
}

void iconBack(cairo_t* cr) {
    // A return arrow: along the top, round the bend, back underneath.
    cairo_move_to(cr, 22, 36);
    cairo_line_to(cr, 60, 36);
    cairo_arc(cr, 60, 56, 20, -M_PI / 2, M_PI / 2);
    cairo_line_to(cr, 38, 76);
    strokeWhite(cr);
    cairo_move_to(cr, 38, 20);
    cairo_line_to(cr, 22, 36);
    cairo_line_to(cr, 38, 52);
    strokeWhite(cr);
}

void iconClose(cairo_t* cr) {
    cairo_move_to(cr, 24, 24);
    cairo_line_to(cr, 72, 72);
    cairo_move_to(cr, 72, 24);
    cairo_line_to(cr, 24, 72);
    strokeWhite(cr, 12);
}

void iconRefresh(cairo_t* cr) {
    const double cx = 48, cy = 50, r = 30;
    const double start = -M_PI / 2 + 0.55, end = start + 2 * M_PI - 1.25;
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, cy, r, start, end);
    strokeWhite(cr);
    // Arrowhead at the end of the sweep, pointing along it.
    const double px = cx + r * std::cos(end), py = cy + r * std::sin(end);
    const double tx = -std::sin(end), ty = std::cos(end);  // direction of travel
    const double nx = std::cos(end), ny = std::sin(end);   // outwards
    cairo_move_to(cr, px + tx * 16, py + ty * 16);
    cairo_line_to(cr, px + nx * 13 - tx * 4, py + ny * 13 - ty * 4);
    cairo_line_to(cr, px - nx * 13 - tx * 4, py - ny * 13 - ty * 4);
    cairo_close_path(cr);
    fillRounded(cr, 4);
}

// A bold arrow pointing up, turned a quarter at a time for the other directions.
void iconArrow(cairo_t* cr, int quarterTurns) {
    cairo_translate(cr, 48, 48);
    cairo_rotate(cr, quarterTurns * M_PI / 2);
    cairo_translate(cr, -48, -48);
    cairo_move_to(cr, 48, 12);
    cairo_line_to(cr, 84, 48);
    cairo_line_to(cr, 62, 48);
    cairo_line_to(cr, 62, 84);
    cairo_line_to(cr, 34, 84);
    cairo_line_to(cr, 34, 48);
    cairo_line_to(cr, 12, 48);
    cairo_close_path(cr);
    cairo_identity_matrix(cr);
    fillRounded(cr, 7);
}

void starPath(cairo_t* cr, double cx, double cy, double outer, double inner) {
    for (int i = 0; i < 10; ++i) {
        const double a = -M_PI / 2 + i * M_PI / 5;
        const double r = (i & 1) ? inner : outer;
        if (i == 0) cairo_move_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
        else cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
    }
    cairo_close_path(cr);
}

void iconStar(cairo_t* cr) {
    starPath(cr, 48, 51, 40, 17);
    fillRounded(cr, 7);
}

void iconTrophy(cairo_t* cr) {
    // Handles first, so the cup covers their inner ends.
    cairo_new_sub_path(cr);
    cairo_arc(cr, 28, 32, 12, M_PI / 2, 3 * M_PI / 2);
    cairo_new_sub_path(cr);
    cairo_arc_negative(cr, 68, 32, 12, M_PI / 2, -M_PI / 2);
    strokeWhite(cr, 6);
    cairo_move_to(cr, 26, 16);
    cairo_line_to(cr, 70, 16);
    cairo_line_to(cr, 70, 32);
    cairo_curve_to(cr, 70, 50, 60, 60, 48, 60);
    cairo_curve_to(cr, 36, 60, 26, 50, 26, 32);
    cairo_close_path(cr);
    fillRounded(cr, 4);
    cairo_rectangle(cr, 43, 58, 10, 14);
    fill(cr, kWhite);
    roundedRect(cr, 32, 70, 32, 8, 3);
    roundedRect(cr, 26, 78, 44, 8, 3);
    fill(cr, kWhite);
}

void iconCheck(cairo_t* cr) {
    cairo_move_to(cr, 20, 50);
    cairo_line_to(cr, 40, 70);
    cairo_line_to(cr, 78, 28);
    strokeWhite(cr, 13);
}

void drawIcon(ArtWriter& out, const std::string& name, const std::function<void(cairo_t*)>& draw) {
    Canvas canvas(kIcon, kIcon);
    draw(canvas.cr());
    out.write(canvas, "icons/" + name + ".png");
}

// ---- Widgets ----

void drawToggle(ArtWriter& out) {
    {
        const int w = 160, h = 80;
        Canvas canvas(w, h);
        cairo_t* cr = canvas.cr();
        roundedRect(cr, 0, 0, w, h, h / 2.0);
        fill(cr, kTrack);
        // A soft inner shadow along the top edge makes the track read as a groove.
        cairo_save(cr);
        roundedRect(cr, 0, 0, w, h, h / 2.0);
        cairo_clip(cr);
        roundedRect(cr, 1.5, 1.5, w - 3, h - 3, h / 2.0 - 1.5);
        cairo_set_line_width(cr, 3);
        setColor(cr, hex(0x000000, 0.10));
        cairo_stroke(cr);
        cairo_restore(cr);
        out.write(canvas, "widgets/toggle_track.png", true);
    }
    {
        const int size = 80;
        Canvas canvas(size, size);
        softShadow(canvas, hex(0x000000, 0.30), 0, 3, 6, [&](cairo_t* cr) { circle(cr, 40, 38, 31); });
        circle(canvas.cr(), 40, 38, 31);
        fill(canvas.cr(), kWhite);
        out.write(canvas, "widgets/toggle_knob.png", true);
    }
}

void drawSlider(ArtWriter& out) {
    {
        const int w = 400, h = 28;
        Canvas canvas(w, h);
        cairo_t* cr = canvas.cr();
        roundedRect(cr, 0, 0, w, h, h / 2.0);
        fill(cr, kTrack);
        roundedRect(cr, 1, 1, w - 2, h - 2, h / 2.0 - 1);
        cairo_set_line_width(cr, 2);
        setColor(cr, hex(0x000000, 0.08));
        cairo_stroke(cr);
        out.write(canvas, "widgets/slider_track.png", true);
    }
    {
        const int size = 80;
        Canvas canvas(size, size);
        softShadow(canvas, hex(0x000000, 0.30), 0, 3, 6, [&](cairo_t* cr) { circle(cr, 40, 38, 30); });
        cairo_t* cr = canvas.cr();
        circle(cr, 40, 38, 30);
        fill(cr, kWhite);
        circle(cr, 40, 38, 11);
        fill(cr, hex(0x3cb95a));
        out.write(canvas, "widgets/slider_knob.png", true);
    }
}

void drawMissingScreenshot(ArtWriter& out) {
    const int w = 300, h = 400;
    Canvas canvas(w, h);
    cairo_t* cr = canvas.cr();
    roundedRect(cr, 0, 0, w, h, 24);
    fill(cr, hex(0xc3cad3));
    roundedRect(cr, 2, 2, w - 4, h - 4, 22);
    fill(cr, hex(0xe3e8ee));
    // A picture frame with hills and a sun.
    const Color mark = hex(0xa8b2be);
    roundedRect(cr, 90, 160, 120, 90, 10);
    cairo_set_line_width(cr, 7);
    setColor(cr, mark);
    cairo_stroke(cr);
    cairo_move_to(cr, 100, 240);
    cairo_line_to(cr, 135, 198);
    cairo_line_to(cr, 158, 222);
    cairo_line_to(cr, 172, 208);
    cairo_line_to(cr, 200, 240);
    cairo_close_path(cr);
    fill(cr, mark);
    circle(cr, 178, 184, 9);
    fill(cr, mark);
    out.write(canvas, "buttons/missing_screenshot.png", true);
}

}  // namespace

void drawInterface(ArtWriter& out) {
    for (const ButtonColour& colour : buttonColours()) {
        drawPillButton(out, colour);
        drawRoundButton(out, colour);
    }
    drawDialogPanel(out);
    drawDarkPanel(out);
    drawWhite(out);

    drawIcon(out, "pause", iconPause);
    drawIcon(out, "settings", iconSettings);
    drawIcon(out, "home", iconHome);
    drawIcon(out, "sound_on", iconSoundOn);
    drawIcon(out, "sound_off", iconSoundOff);
    drawIcon(out, "help", iconHelp);
    drawIcon(out, "back", iconBack);
    drawIcon(out, "close", iconClose);
    drawIcon(out, "refresh", iconRefresh);
    drawIcon(out, "arrow_up", [](cairo_t* cr) { iconArrow(cr, 0); });
    drawIcon(out, "arrow_right", [](cairo_t* cr) { iconArrow(cr, 1); });
    drawIcon(out, "arrow_down", [](cairo_t* cr) { iconArrow(cr, 2); });
    drawIcon(out, "arrow_left", [](cairo_t* cr) { iconArrow(cr, 3); });
    drawIcon(out, "star", iconStar);
    drawIcon(out, "trophy", iconTrophy);
    drawIcon(out, "check", iconCheck);

    drawToggle(out);
    drawSlider(out);
    drawMissingScreenshot(out);
}

}  // namespace artgen
