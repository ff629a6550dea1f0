#include "canvas.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <stdexcept>

namespace artgen {

Color hex(std::uint32_t rgb, double alpha) {
    return {((rgb >> 16) & 0xff) / 255.0, ((rgb >> 8) & 0xff) / 255.0, (rgb & 0xff) / 255.0, alpha};
}

Color mix(const Color& a, const Color& b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

Color shade(const Color& c, double amount) {
    const Color target = amount >= 0 ? Color{1, 1, 1, c.a} : Color{0, 0, 0, c.a};
    return mix(c, target, std::fabs(amount));
}

Color withAlpha(const Color& c, double alpha) { return {c.r, c.g, c.b, alpha}; }

void setColor(cairo_t* cr, const Color& c) { cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a); }

void addStop(cairo_pattern_t* pattern, double offset, const Color& c) {
    cairo_pattern_add_color_stop_rgba(pattern, offset, c.r, c.g, c.b, c.a);
}

Canvas::Canvas(int width, int height)
    : width_(width),
      height_(height),
      surface_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)),
      cr_(cairo_create(surface_)) {
    if (cairo_surface_status(surface_) != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error("cannot create a " + std::to_string(width) + "x" + std::to_string(height) + " surface");
    cairo_set_antialias(cr_, CAIRO_ANTIALIAS_BEST);
}

Canvas::~Canvas() {
    cairo_destroy(cr_);
    cairo_surface_destroy(surface_);
}

namespace {

// One box-blur pass along a line of `count` samples, `stride` bytes apart, for one channel.
void boxLine(std::uint8_t* line, int count, int stride, int radius, std::vector<int>& scratch) {
    scratch.resize(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) scratch[static_cast<std::size_t>(i)] = line[static_cast<std::ptrdiff_t>(i) * stride];
    const int window = 2 * radius + 1;
    auto at = [&](int i) { return scratch[static_cast<std::size_t>(std::clamp(i, 0, count - 1))]; };
    int sum = 0;
    for (int i = -radius; i <= radius; ++i) sum += at(i);
    for (int i = 0; i < count; ++i) {
        line[static_cast<std::ptrdiff_t>(i) * stride] = static_cast<std::uint8_t>((sum + window / 2) / window);
        sum += at(i + radius + 1) - at(i - radius);
    }
}

}  // namespace

void Canvas::blur(int radius) {
    if (radius <= 0) return;
    cairo_surface_flush(surface_);
    std::uint8_t* data = cairo_image_surface_get_data(surface_);
    const int stride = cairo_image_surface_get_stride(surface_);
    // Three box passes approximate a gaussian whose visible spread is about the radius.
    const int passRadius = std::max(1, radius / 2);
    std::vector<int> scratch;
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < height_; ++y)
            for (int c = 0; c < 4; ++c) boxLine(data + static_cast<std::ptrdiff_t>(y) * stride + c, width_, 4, passRadius, scratch);
        for (int x = 0; x < width_; ++x)
            for (int c = 0; c < 4; ++c) boxLine(data + static_cast<std::ptrdiff_t>(x) * 4 + c, height_, stride, passRadius, scratch);
    }
    cairo_surface_mark_dirty(surface_);
}

void Canvas::addNoise(std::uint64_t seed, double amplitude) {
    cairo_surface_flush(surface_);
    std::uint8_t* data = cairo_image_surface_get_data(surface_);
    const int stride = cairo_image_surface_get_stride(surface_);
    Random random(seed);
    for (int y = 0; y < height_; ++y) {
        std::uint8_t* row = data + static_cast<std::ptrdiff_t>(y) * stride;
        for (int x = 0; x < width_; ++x) {
            std::uint8_t* px = row + x * 4;  // B, G, R, A in memory on little-endian
            const int delta = static_cast<int>(std::lround((random.uniform() * 2 - 1) * amplitude));
            const int alpha = px[3];
            for (int c = 0; c < 3; ++c) px[c] = static_cast<std::uint8_t>(std::clamp(px[c] + delta, 0, alpha));
        }
    }
    cairo_surface_mark_dirty(surface_);
}

void roundedRect(cairo_t* cr, double x, double y, double w, double h, double radius) {
    radius = std::min({radius, w / 2, h / 2});
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - radius, y + radius, radius, -M_PI / 2, 0);
    cairo_arc(cr, x + w - radius, y + h - radius, radius, 0, M_PI / 2);
    cairo_arc(cr, x + radius, y + h - radius, radius, M_PI / 2, M_PI);
    cairo_arc(cr, x + radius, y + radius, radius, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

void circle(cairo_t* cr, double cx, double cy, double radius) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, cy, radius, 0, 2 * M_PI);
    cairo_close_path(cr);
}

void centredText(cairo_t* cr, const std::string& text, double cx, double baseline, double size, double maxWidth) {
    cairo_save(cr);
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t ext;
    cairo_text_extents(cr, text.c_str(), &ext);
    const double squeeze = (maxWidth > 0 && ext.width > maxWidth) ? maxWidth / ext.width : 1.0;
    cairo_translate(cr, cx, baseline);
    cairo_scale(cr, squeeze, 1.0);
    cairo_move_to(cr, -(ext.x_bearing + ext.width / 2), 0);
    cairo_text_path(cr, text.c_str());
    cairo_restore(cr);
    cairo_fill(cr);
}

std::uint64_t Random::next() {
    // splitmix64: tiny, fast and the same on every platform.
    std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

double Random::uniform() { return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0); }

ArtWriter::ArtWriter(std::filesystem::path root, std::string atlas) : root_(std::move(root)), atlas_(std::move(atlas)) {}

void ArtWriter::write(const Canvas& canvas, const std::string& name, bool untrimmed) {
    const std::filesystem::path path = root_ / name;
    std::filesystem::create_directories(path.parent_path());
    cairo_surface_flush(canvas.surface());
    if (cairo_surface_write_to_png(canvas.surface(), path.c_str()) != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error("cannot write " + path.string());
    lines_.push_back(untrimmed ? name + " untrimmed" : name);
}

void ArtWriter::finish() const {
    const std::filesystem::path path = root_ / (atlas_ + ".txt");
    const std::filesystem::path temporary = root_ / (atlas_ + ".txt.tmp");
    {
        std::ofstream out(temporary, std::ios::trunc);
        for (const auto& line : lines_) out << line << '\n';
        if (!out) throw std::runtime_error("cannot write " + temporary.string());
    }
    std::filesystem::rename(temporary, path);
}

}  // namespace artgen
