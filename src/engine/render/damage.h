#pragma once
// The parts of the render target a frame has to draw again: a few pixel rectangles that never
// overlap, so each pixel in them is drawn exactly once. Rectangles that touch or overlap are merged
// into their bounding box; past a handful the whole lot becomes one box.
#include "engine/math.h"

#include <cstdint>
#include <vector>

namespace engine {

struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;  // target pixels, origin top left

    constexpr bool operator==(const PixelRect&) const = default;
    constexpr bool empty() const { return width <= 0 || height <= 0; }
    constexpr std::int64_t area() const { return empty() ? 0 : std::int64_t{width} * height; }
    constexpr int xMax() const { return x + width; }
    constexpr int yMax() const { return y + height; }
    bool overlapsOrTouches(const PixelRect& o) const;
    bool contains(const PixelRect& o) const;
    PixelRect united(const PixelRect& o) const;
    PixelRect intersected(const PixelRect& o) const;

    // The whole pixels a box of screen coordinates reaches into, one more all round (filtering and
    // the rasteriser's edge rules can touch a neighbour), cut to a target of width x height.
    static PixelRect covering(const Rect& box, int width, int height);
};

class DamageRegion {
public:
    static constexpr std::size_t kMaxRects = 8;

    void clear() { rects_.clear(); }
    void add(PixelRect rect);
    void add(const DamageRegion& other);
    bool empty() const { return rects_.empty(); }
    std::int64_t area() const;
    const std::vector<PixelRect>& rects() const { return rects_; }

private:
    std::vector<PixelRect> rects_;
};

}  // namespace engine
