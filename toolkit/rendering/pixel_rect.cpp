/*
 * Rounds rectangles of doubles to whole pixels and intersects, unites and collects the results.
 * The three roundings differ only in which way each edge goes, and all clamp before casting to
 * int. An empty intersection becomes the zero rectangle, which a union ignores; the disjoint list
 * builds on both.
 */
#include "toolkit/rendering/pixel_rect.h"

#include <algorithm>
#include <cmath>

namespace tk {
namespace {

// Far enough for any window, small enough for int arithmetic.
constexpr double kPixelLimit = 0x1p29;

// Compared, not std::fmin and std::fmax, which are calls for every drawing;
// not a number goes to the lower limit, as with those.
int clampToPixels(double v) {
    // Negated so that not a number, which fails every comparison, returns here and never reaches
    // the cast below, where it would be undefined.
    if (!(v > -kPixelLimit)) {
        return int(-kPixelLimit);
    }
    return int(v < kPixelLimit ? v : kPixelLimit);
}

}  // namespace

PixelRect PixelRect::outward(const Rect& rect) {
    return {clampToPixels(std::floor(rect.left)), clampToPixels(std::floor(rect.top)),
            clampToPixels(std::ceil(rect.right)), clampToPixels(std::ceil(rect.bottom))};
}

PixelRect PixelRect::nearest(const Rect& rect) {
    return {clampToPixels(std::round(rect.left)), clampToPixels(std::round(rect.top)),
            clampToPixels(std::round(rect.right)), clampToPixels(std::round(rect.bottom))};
}

PixelRect PixelRect::inward(const Rect& rect) {
    // Where no whole pixel fits, the edges cross: 0.2 and 0.8 give left 1 and right 0, which
    // isEmpty counts as empty.
    return {clampToPixels(std::ceil(rect.left)), clampToPixels(std::ceil(rect.top)),
            clampToPixels(std::floor(rect.right)), clampToPixels(std::floor(rect.bottom))};
}

PixelRect PixelRect::intersect(const PixelRect& o) const {
    PixelRect r{std::max(left, o.left), std::max(top, o.top), std::min(right, o.right),
                std::min(bottom, o.bottom)};
    return r.isEmpty() ? PixelRect{} : r;
}

PixelRect PixelRect::unite(const PixelRect& o) const {
    if (o.isEmpty()) {
        return *this;
    }
    if (isEmpty()) {
        return o;
    }
    return {std::min(left, o.left), std::min(top, o.top), std::max(right, o.right),
            std::max(bottom, o.bottom)};
}

PackedPixelRect::PackedPixelRect(const PixelRect& rect) {
    const auto pack = [](int v) { return int16_t(std::clamp(v, -kMost, kMost)); };
    left = pack(rect.left);
    top = pack(rect.top);
    right = pack(rect.right);
    bottom = pack(rect.bottom);
}

void DisjointRects::add(PixelRect rect) {
    rect = rect.intersect(_bounds);
    if (rect.isEmpty()) {
        return;
    }
    for (size_t i = 0; i < _rects.size();) {
        if (_rects[i].intersects(rect)) {
            rect = rect.unite(_rects[i]);
            _rects.erase(_rects.begin() + long(i));
            // The grown rect may overlap one already passed, so the scan starts over. With
            // (0,0,4,4) and (6,0,10,10) kept, (2,6,7,8) misses the first, merges with the second
            // into (2,0,10,10), and now meets the first.
            i = 0;
        } else {
            ++i;
        }
    }
    _rects.push_back(rect);
    if (_rects.size() > kMost) {
        PixelRect all;
        for (const PixelRect& r : _rects) {
            all = all.unite(r);
        }
        _rects = {all};
    }
}

bool DisjointRects::intersects(const PixelRect& rect) const {
    return std::any_of(_rects.begin(), _rects.end(),
                       [&](const PixelRect& r) { return r.intersects(rect); });
}

int DisjointRects::area() const {
    int area = 0;
    // A plain sum works because add keeps the rects disjoint, so no pixel counts twice.
    for (const PixelRect& r : _rects) {
        area += r.width() * r.height();
    }
    return area;
}

}  // namespace tk
