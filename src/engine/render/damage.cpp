/*
 * Pixel-rectangle arithmetic and a short list of damaged areas built on it. covering() turns a
 * float box into a pixel rectangle clipped to the target, and add() merges each new rectangle with
 * those it meets. The stored rectangles therefore never overlap or touch, and there are at most
 * kMaxRects of them.
 */
#include "engine/render/damage.h"

#include <algorithm>
#include <cmath>

namespace engine {

bool PixelRect::overlapsOrTouches(const PixelRect& o) const {
    return x <= o.xMax() && o.x <= xMax() && y <= o.yMax() && o.y <= yMax();
}

bool PixelRect::contains(const PixelRect& o) const {
    return o.x >= x && o.y >= y && o.xMax() <= xMax() && o.yMax() <= yMax();
}

PixelRect PixelRect::united(const PixelRect& o) const {
    if (empty()) return o;
    if (o.empty()) return *this;
    const int x0 = std::min(x, o.x), y0 = std::min(y, o.y);
    return {x0, y0, std::max(xMax(), o.xMax()) - x0, std::max(yMax(), o.yMax()) - y0};
}

PixelRect PixelRect::intersected(const PixelRect& o) const {
    const int x0 = std::max(x, o.x), y0 = std::max(y, o.y);
    const int x1 = std::min(xMax(), o.xMax()), y1 = std::min(yMax(), o.yMax());
    if (x1 <= x0 || y1 <= y0) return {};
    return {x0, y0, x1 - x0, y1 - y0};
}

PixelRect PixelRect::covering(const Rect& box, int width, int height) {
    // The negated comparisons also catch a NaN size, which would pass a plain "< 0" test.
    if (!(box.width >= 0) || !(box.height >= 0) || !std::isfinite(box.x) || !std::isfinite(box.y) ||
        !std::isfinite(box.xMax()) || !std::isfinite(box.yMax()))
        return {0, 0, width, height};  // nothing sensible to bound: all of it
    // Clamps before the cast, since converting a float outside int's range is undefined.
    const auto clampTo = [](float v, int hi) { return static_cast<int>(std::clamp(v, 0.0f, static_cast<float>(hi))); };
    // One spare pixel on each side: 2.3 to 5.2 becomes 1 to 7, so width 6.
    const int x0 = clampTo(std::floor(box.x) - 1, width), x1 = clampTo(std::ceil(box.xMax()) + 1, width);
    const int y0 = clampTo(std::floor(box.y) - 1, height), y1 = clampTo(std::ceil(box.yMax()) + 1, height);
    if (x1 <= x0 || y1 <= y0) return {};
    return {x0, y0, x1 - x0, y1 - y0};
}

void DamageRegion::add(PixelRect rect) {
    if (rect.empty()) return;
    // Merge until the new box meets none of the others.
    for (bool merged = true; merged;) {
        merged = false;
        for (auto it = rects_.begin(); it != rects_.end(); ++it) {
            if (it->overlapsOrTouches(rect)) {
                // The grown box may now reach rectangles already passed over, so the scan
                // restarts; erase() also invalidates the iterator.
                rect = rect.united(*it);
                rects_.erase(it);
                merged = true;
                break;
            }
        }
    }
    rects_.push_back(rect);
    // Past the limit, one box around everything replaces the list: more pixels covered, none lost.
    if (rects_.size() > kMaxRects) {
        PixelRect all;
        for (const auto& r : rects_) all = all.united(r);
        rects_.assign(1, all);
    }
}

void DamageRegion::add(const DamageRegion& other) {
    for (const auto& r : other.rects_) add(r);
}

std::int64_t DamageRegion::area() const {
    // A plain sum counts no pixel twice because the rectangles are disjoint.
    std::int64_t sum = 0;
    for (const auto& r : rects_) sum += r.area();
    return sum;
}

}  // namespace engine
