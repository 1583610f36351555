/*
 * Checks an image and its destination before drawing; emptiness is tested first, so an empty image
 * returns false whatever its stride.
 */
#include "toolkit/painting/image.h"

#include <cmath>
#include <string>

#include "toolkit/core/errors.h"

namespace tk {

bool drawsAnything(const Image& image, const Rect& dst) {
    if (image.isEmpty() || dst.isEmpty()) {
        return false;
    }
    if (!std::isfinite(dst.width()) || !std::isfinite(dst.height())) {
        throw ArgumentError("Image destination must be finite: " + dst.toString());
    }
    // The last row counts in full: 10 x 5 at stride 12 needs 60 pixels. Multiplying as size_t
    // avoids int overflow.
    if (image.stride < image.width || image.pixels->size() < size_t(image.stride) * image.height) {
        throw ArgumentError("Image pixels do not cover " + std::to_string(image.width) + " x " +
                            std::to_string(image.height) + " at stride " +
                            std::to_string(image.stride));
    }
    return true;
}

}  // namespace tk
