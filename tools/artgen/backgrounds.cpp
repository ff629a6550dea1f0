// Full-screen backgrounds: the five table themes and the title screen.
#include "families.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace artgen {
namespace {

constexpr int W = kScreenWidth;
constexpr int H = kScreenHeight;
// The backgrounds are soft gradients, drawn at half the screen's size and shown scaled up: a
// quarter of the texture memory for the same look. Drawing code works in screen units.
constexpr int kShrink = 2;

// A canvas of the stored size whose cairo context draws in screen units.
struct ScreenCanvas {
    Canvas canvas{W / kShrink, H / kShrink};
    ScreenCanvas() { cairo_scale(canvas.cr(), 1.0 / kShrink, 1.0 / kShrink); }
};

double smoothstep(double e0, double e1, double x) {
    const double t = std::clamp((x - e0) / (e1 - e0), 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

// Sets every pixel of an opaque canvas from a colour function of the pixel centre.
void paintPixels(Canvas& canvas, const std::function<Color(double x, double y)>& colorAt) {
    cairo_surface_flush(canvas.surface());
    std::uint8_t* data = cairo_image_surface_get_data(canvas.surface());
    const int stride = cairo_image_surface_get_stride(canvas.surface());
    for (int y = 0; y < canvas.height(); ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        for (int x = 0; x < canvas.width(); ++x) {
            const Color c = colorAt((x + 0.5) * kShrink, (y + 0.5) * kShrink);
            auto channel = [](double v) { return static_cast<std::uint32_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
            row[x] = 0xff000000u | channel(c.r) << 16 | channel(c.g) << 8 | channel(c.b);
        }
    }
    cairo_surface_mark_dirty(canvas.surface());
}

// Smooth value noise in [0, 1] on a lattice of the given cell size, summed over octaves.
class ValueNoise {
public:
    explicit ValueNoise(std::uint64_t seed) : seed_(seed) {}

    double at(double x, double y) const {
        const double fx = std::floor(x), fy = std::floor(y);
        const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
        const double tx = smoothstep(0, 1, x - fx), ty = smoothstep(0, 1, y - fy);
        const double a = lattice(ix, iy), b = lattice(ix + 1, iy);
        const double c = lattice(ix, iy + 1), d = lattice(ix + 1, iy + 1);
        return (a + (b - a) * tx) * (1 - ty) + (c + (d - c) * tx) * ty;
    }

    double fbm(double x, double y, double cell, int octaves) const {
        double sum = 0, weight = 0.5, total = 0;
        for (int i = 0; i < octaves; ++i) {
            sum += weight * at(x / cell + i * 17.3, y / cell + i * 31.7);
            total += weight;
            cell /= 2;
            weight /= 2;
        }
        return sum / total;
    }

private:
    double lattice(int x, int y) const {
        Random r(seed_ ^ (static_cast<std::uint64_t>(static_cast<std::uint32_t>(x)) << 32) ^ static_cast<std::uint32_t>(y));
        return r.uniform();
    }

    std::uint64_t seed_;
};

// Distance from the screen's optical centre, 0 in the middle to about 1 in the corners.
double radial(double x, double y, double cx = W / 2.0, double cy = H * 0.45) {
    return std::hypot((x - cx) / (W * 0.75), (y - cy) / (H * 0.62));
}

// A felt-like surface: a radial gradient, darker towards the corners, with a faint fibrous grain.
void feltLike(ArtWriter& out, const std::string& name, const Color& centre, const Color& edge, double vignette,
              double grain, std::uint64_t seed) {
    ScreenCanvas screen;
    Canvas& canvas = screen.canvas;
    const ValueNoise noise(seed);
    paintPixels(canvas, [&](double x, double y) {
        const double t = std::min(1.2, radial(x, y));
        Color c = mix(centre, edge, smoothstep(0, 1.1, t));
        c = shade(c, -vignette * t * t);
        const double fibre = (noise.fbm(x, y, 6, 3) - 0.5) * grain;
        return shade(c, fibre);
    });
    canvas.addNoise(seed + 1, 3);
    out.write(canvas, "backgrounds/" + name + ".png", true);
}

void drawMetaballs(ArtWriter& out) {
    struct Ball {
        double x, y, r;
    };
    Random random(0x6d657461);
    std::vector<Ball> balls;
    for (int i = 0; i < 10; ++i)
        balls.push_back({random.range(-80, W + 80), random.range(-80, H + 80), random.range(150, 300)});
    ScreenCanvas screen;
    Canvas& canvas = screen.canvas;
    const Color top = hex(0x2a1c66), bottom = hex(0x12286e);
    const Color blobTop = hex(0x8a62ff), blobBottom = hex(0x3f9bff);
    paintPixels(canvas, [&](double x, double y) {
        const double v = y / H;
        Color c = mix(top, bottom, v);
        double field = 0;
        for (const Ball& b : balls) {
            const double d2 = (x - b.x) * (x - b.x) + (y - b.y) * (y - b.y);
            field += b.r * b.r / std::max(d2, 1.0);
        }
        const Color blob = mix(blobTop, blobBottom, v);
        c = mix(c, blob, 0.28 * smoothstep(0.2, 1.0, field));    // halo
        c = mix(c, blob, 0.55 * smoothstep(0.85, 1.25, field));  // body with a soft rim
        c = mix(c, shade(blob, 0.3), 0.25 * smoothstep(1.6, 3.0, field));
        return shade(c, -0.25 * std::pow(std::min(1.2, radial(x, y)), 2));
    });
    canvas.addNoise(0x6d657462, 2);
    out.write(canvas, "backgrounds/metaballs.png", true);
}

void drawSpace(ArtWriter& out) {
    ScreenCanvas screen;
    Canvas& canvas = screen.canvas;
    const ValueNoise cloud(0x6e6562), tint(0x74696e);
    const Color top = hex(0x0c1640), bottom = hex(0x040818);
    const Color purple = hex(0x7a3fb8), teal = hex(0x2290b8);
    paintPixels(canvas, [&](double x, double y) {
        Color c = mix(top, bottom, y / H);
        // A faint nebula drifting across the upper middle of the screen.
        const double band = std::exp(-std::pow((y - H * 0.42 + 0.25 * (x - W / 2.0)) / (H * 0.22), 2));
        const double density = smoothstep(0.42, 0.8, cloud.fbm(x, y, 420, 5)) * band;
        const Color gas = mix(purple, teal, smoothstep(0.3, 0.7, tint.fbm(x, y, 600, 3)));
        c = mix(c, gas, 0.5 * density);
        return c;
    });
    cairo_t* cr = canvas.cr();
    Random random(0x7374617273);
    for (int i = 0; i < 900; ++i) {
        const double x = random.range(0, W), y = random.range(0, H);
        const double r = 0.5 * kShrink + std::pow(random.uniform(), 3) * 1.3;
        circle(cr, x, y, r);
        setColor(cr, hex(random.uniform() < 0.2 ? 0xcfe0ff : 0xffffff, random.range(0.35, 1.0)));
        cairo_fill(cr);
    }
    // A few bright stars with a halo and a sparkle.
    for (int i = 0; i < 24; ++i) {
        const double x = random.range(30, W - 30), y = random.range(30, H - 30);
        const double size = random.range(8, 18);
        cairo_pattern_t* halo = cairo_pattern_create_radial(x, y, 0, x, y, size);
        addStop(halo, 0, hex(0xffffff, 0.8));
        addStop(halo, 0.25, hex(0xcfe0ff, 0.3));
        addStop(halo, 1, hex(0xcfe0ff, 0.0));
        circle(cr, x, y, size);
        cairo_set_source(cr, halo);
        cairo_fill(cr);
        cairo_pattern_destroy(halo);
        cairo_move_to(cr, x - size * 1.4, y);
        cairo_line_to(cr, x + size * 1.4, y);
        cairo_move_to(cr, x, y - size * 1.4);
        cairo_line_to(cr, x, y + size * 1.4);
        cairo_set_line_width(cr, 1);
        setColor(cr, hex(0xffffff, 0.35));
        cairo_stroke(cr);
        circle(cr, x, y, 1.8);
        setColor(cr, hex(0xffffff));
        cairo_fill(cr);
    }
    out.write(canvas, "backgrounds/space.png", true);
}

}  // namespace

void drawBackgrounds(ArtWriter& out) {
    feltLike(out, "default", hex(0x2e8f55), hex(0x175231), 0.35, 0.06, 0x66656c74);
    feltLike(out, "light", hex(0x9db4ca), hex(0x7690aa), 0.12, 0.03, 0x6c696768);
    feltLike(out, "dark", hex(0x2d333d), hex(0x111418), 0.3, 0.05, 0x6461726b);
    drawMetaballs(out);
    drawSpace(out);
}

}  // namespace artgen
