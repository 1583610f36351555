#pragma once

#include <cstdint>
#include <vector>

#include "toolkit/core/geometry.h"

namespace tk {

// Whole physical pixels [left, right) x [top, bottom).
struct PixelRect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    static PixelRect outward(const Rect& rect);
    static PixelRect nearest(const Rect& rect);
    // The whole pixels inside rect.
    static PixelRect inward(const Rect& rect);

    int width() const { return right - left; }
    int height() const { return bottom - top; }
    bool isEmpty() const { return left >= right || top >= bottom; }
    PixelRect intersect(const PixelRect& o) const;
    // The smallest rect holding both; an empty rect adds nothing.
    PixelRect unite(const PixelRect& o) const;
    bool intersects(const PixelRect& o) const { return !intersect(o).isEmpty(); }
    bool contains(const PixelRect& o) const { return o.isEmpty() || intersect(o) == o; }
    PixelRect shift(int dx, int dy) const { return {left + dx, top + dy, right + dx, bottom + dy}; }
    Rect toRect() const { return {double(left), double(top), double(right), double(bottom)}; }
    bool operator==(const PixelRect&) const = default;
};

// A PixelRect in 16 bits a side, for what every box keeps: a layer no
// bigger than 32767 pixels a side holds it whole.
struct PackedPixelRect {
    int16_t left = 0;
    int16_t top = 0;
    int16_t right = 0;
    int16_t bottom = 0;

    static constexpr int kMost = INT16_MAX;

    PackedPixelRect() = default;
    explicit PackedPixelRect(const PixelRect& rect);
    PixelRect unpacked() const { return {left, top, right, bottom}; }
};

// Disjoint rectangles within bounds: one that overlaps another merges with
// it; past a few, all merge into one, as more cost more in bookkeeping (and
// in presenting) than the pixels between them.
class DisjointRects {
public:
    explicit DisjointRects(PixelRect bounds) : _bounds(bounds) {}

    void add(PixelRect rect);
    bool intersects(const PixelRect& rect) const;
    const std::vector<PixelRect>& rects() const { return _rects; }
    int area() const;

private:
    static constexpr size_t kMost = 8;

    PixelRect _bounds;
    std::vector<PixelRect> _rects;
};

}  // namespace tk
