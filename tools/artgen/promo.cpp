// The cross-promotion panel's art: for every app of assets/promo/apps.json an icon
// ("promo/<id>_icon.png") and its screenshots ("promo/<id>_1.png" ...), each a small picture in
// the app's colour.
#include "families.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <fstream>
#include <stdexcept>
#include <string>

namespace artgen {
namespace {

constexpr int kIcon = 160;
constexpr int kShotWidth = 180, kShotHeight = 300;

std::string initials(const std::string& name) {
    std::string out;
    bool start = true;
    for (char c : name) {
        if (start && c != ' ') out += c;
        start = c == ' ';
    }
    return out.substr(0, 2);
}

void drawAppIcon(ArtWriter& out, const std::string& id, const std::string& name, const Color& base) {
    Canvas canvas(kIcon, kIcon);
    cairo_t* cr = canvas.cr();
    roundedRect(cr, 4, 4, kIcon - 8, kIcon - 8, 30);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, kIcon);
    addStop(g, 0, shade(base, 0.25));
    addStop(g, 1, shade(base, -0.25));
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    setColor(cr, hex(0xffffff));
    centredText(cr, initials(name), kIcon / 2.0, kIcon * 0.64, 64, kIcon - 30);
    out.write(canvas, "promo/" + id + "_icon.png");
}

// Three kinds of picture, so the rotation is easy to follow: tiles, bubbles and stripes.
void drawScreenshot(ArtWriter& out, const std::string& id, const std::string& name, const Color& base, int index,
                    std::uint64_t seed) {
    Canvas canvas(kShotWidth, kShotHeight);
    cairo_t* cr = canvas.cr();
    roundedRect(cr, 0, 0, kShotWidth, kShotHeight, 16);
    setColor(cr, shade(base, -0.45));
    cairo_fill(cr);
    Random random(seed);
    const Color light = shade(base, 0.35);
    switch (index % 3) {
    case 0:
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 4; ++x) {
                roundedRect(cr, 14 + x * 40, 70 + y * 40, 32, 32, 6);
                setColor(cr, mix(base, light, random.uniform()));
                cairo_fill(cr);
            }
        break;
    case 1:
        for (int i = 0; i < 14; ++i) {
            circle(cr, random.range(20, kShotWidth - 20), random.range(80, kShotHeight - 30), random.range(8, 26));
            setColor(cr, withAlpha(mix(base, light, random.uniform()), 0.85));
            cairo_fill(cr);
        }
        break;
    default:
        for (int i = 0; i < 6; ++i) {
            cairo_rectangle(cr, 0, 70 + i * 36, kShotWidth, 18);
            setColor(cr, mix(base, light, i / 6.0));
            cairo_fill(cr);
        }
        break;
    }
    setColor(cr, hex(0xffffff));
    centredText(cr, name, kShotWidth / 2.0, 44, 22, kShotWidth - 20);
    out.write(canvas, "promo/" + id + "_" + std::to_string(index + 1) + ".png");
}

}  // namespace

void drawPromo(ArtWriter& out) {
    std::ifstream file(CARDGAMES_PROMO_APPS);
    if (!file) throw std::runtime_error(std::string("cannot read ") + CARDGAMES_PROMO_APPS);
    const nlohmann::json list = nlohmann::json::parse(file);
    std::uint64_t seed = 11;
    for (const auto& app : list.at("apps")) {
        const std::string id = app.at("id"), name = app.at("name");
        const Color base = hex(static_cast<std::uint32_t>(std::stoul(app.at("colour").get<std::string>(), nullptr, 16)));
        drawAppIcon(out, id, name, base);
        const int shots = app.at("screenshots");
        for (int i = 0; i < shots; ++i) drawScreenshot(out, id, name, base, i, seed++);
    }
}

}  // namespace artgen
