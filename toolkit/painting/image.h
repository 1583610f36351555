#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "toolkit/core/geometry.h"

namespace tk {

// Pixels in Cairo's ARGB32 layout: premultiplied alpha, one native-endian
// uint32_t per pixel, rows stride pixels apart. Shared and immutable once
// published, so a frame can be drawn while the next one is being decoded.
struct Image {
    int width = 0;
    int height = 0;
    int stride = 0;  // in pixels
    std::shared_ptr<const std::vector<uint32_t>> pixels;
    // Every pixel's alpha is 255: nothing beneath the image shows through.
    bool opaque = false;

    bool isEmpty() const { return width <= 0 || height <= 0 || !pixels; }
};

// Whether drawing image into dst draws anything. Throws ArgumentError for a
// destination that is not finite or pixels that do not cover the image, so
// that the paint that made the mistake is the one that fails.
bool drawsAnything(const Image& image, const Rect& dst);

}  // namespace tk
