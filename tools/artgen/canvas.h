#pragma once
// Drawing helpers shared by every art family: an owned cairo surface, the palette, rounded shapes,
// blurred soft shadows, seeded noise, and the writer that files each image under its sprite name.
#include <cairo.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace artgen {

struct Color {
    double r = 0, g = 0, b = 0, a = 1;
};

// 0xRRGGBB with an optional alpha.
Color hex(std::uint32_t rgb, double alpha = 1.0);
// Linear mix: t = 0 gives a, t = 1 gives b.
Color mix(const Color& a, const Color& b, double t);
// Towards white (amount > 0) or black (amount < 0).
Color shade(const Color& c, double amount);
Color withAlpha(const Color& c, double alpha);

void setColor(cairo_t* cr, const Color& c);
void addStop(cairo_pattern_t* pattern, double offset, const Color& c);

// An ARGB32 image surface with its context; cairo keeps colours premultiplied inside.
class Canvas {
public:
    Canvas(int width, int height);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    cairo_t* cr() const { return cr_; }
    cairo_surface_t* surface() const { return surface_; }
    int width() const { return width_; }
    int height() const { return height_; }

    // Box-blurs every channel three times (close to a gaussian of the given radius).
    void blur(int radius);
    // Adds signed grey noise of the given amplitude (0..255 scale); colours stay within each alpha.
    void addNoise(std::uint64_t seed, double amplitude);

private:
    int width_;
    int height_;
    cairo_surface_t* surface_;
    cairo_t* cr_;
};

// Path builders; they leave the path in the context for the caller to fill, stroke or clip.
void roundedRect(cairo_t* cr, double x, double y, double w, double h, double radius);
void circle(cairo_t* cr, double cx, double cy, double radius);

// Paints the path that `shape(cairo_t*)` builds as a blurred, offset shadow. The shadow is drawn in
// its own layer so the blur never touches what is already on the canvas.
template <typename Shape>
void softShadow(Canvas& canvas, const Color& color, double dx, double dy, int blurRadius, Shape shape) {
    Canvas layer(canvas.width(), canvas.height());
    cairo_t* lc = layer.cr();
    cairo_translate(lc, dx, dy);
    shape(lc);
    setColor(lc, color);
    cairo_fill(lc);
    layer.blur(blurRadius);
    cairo_set_source_surface(canvas.cr(), layer.surface(), 0, 0);
    cairo_paint(canvas.cr());
}

// Text in DejaVu Sans Bold, horizontally centred on its ink, baseline at `baseline`. The text is
// squeezed horizontally when its ink would be wider than maxWidth (maxWidth <= 0: never).
void centredText(cairo_t* cr, const std::string& text, double cx, double baseline, double size,
                 double maxWidth = 0);

// Deterministic pseudo-random numbers for noise and scattered decorations.
class Random {
public:
    explicit Random(std::uint64_t seed) : state_(seed) {}
    std::uint64_t next();
    double uniform();  // [0, 1)
    double range(double lo, double hi) { return lo + (hi - lo) * uniform(); }

private:
    std::uint64_t state_;
};

// Writes one atlas's images into the staging folder under their sprite names; finish() then writes
// the list "<atlas>.txt" naming them for the packer. The list is written last, through a rename, so
// it only exists once every image it names is complete.
class ArtWriter {
public:
    ArtWriter(std::filesystem::path root, std::string atlas);

    // untrimmed: the packer keeps the image's transparent border (nine-slice geometry depends on it).
    void write(const Canvas& canvas, const std::string& name, bool untrimmed = false);
    void finish() const;
    int count() const { return static_cast<int>(lines_.size()); }

private:
    std::filesystem::path root_;
    std::string atlas_;
    std::vector<std::string> lines_;
};

}  // namespace artgen
