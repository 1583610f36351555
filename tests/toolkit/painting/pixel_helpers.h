#pragma once

#include <cstdint>

#include "toolkit/core/geometry.h"
#include "toolkit/painting/cairo_canvas.h"

namespace tk::test {

// The premultiplied channels of an ARGB32 pixel.
struct Channels {
    int a, r, g, b;
};

inline Channels channels(uint32_t pixel) {
    return {int(pixel >> 24), int(pixel >> 16 & 0xff), int(pixel >> 8 & 0xff), int(pixel & 0xff)};
}

inline int alphaAt(const OffscreenSurface& surface, int x, int y) {
    return channels(surface.pixel(x, y)).a;
}

// The smallest box of physical pixels holding every pixel with some alpha;
// empty when nothing has been painted.
inline Rect paintedBounds(const OffscreenSurface& surface) {
    Rect bounds{kInfinity, kInfinity, -kInfinity, -kInfinity};
    for (int y = 0; y < surface.height(); ++y) {
        for (int x = 0; x < surface.width(); ++x) {
            if (alphaAt(surface, x, y) > 0)
                bounds = bounds.expandToInclude(Rect::fromLTWH(x, y, 1, 1));
        }
    }
    return bounds.isEmpty() ? Rect{} : bounds;
}

}  // namespace tk::test
