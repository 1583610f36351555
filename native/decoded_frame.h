#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace native {

// One decoded frame: premultiplied ARGB32 (BGRA bytes in memory on this
// little-endian machine), width pixels per row.
struct DecodedFrame {
    std::vector<uint32_t> pixels;
    int width = 0;
    int height = 0;
    // Every pixel's alpha is 255, as in a PNG without an alpha channel.
    bool opaque = false;
};

// Why some bytes gave no frame.
struct FrameError {
    std::string reason;
};

using FrameOrError = std::variant<DecodedFrame, FrameError>;

// Frames larger than this on either side are refused rather than allocated.
inline constexpr int kMaxFrameSide = 8192;

// One pixel of straight alpha as a premultiplied ARGB32 word, rounded to the
// nearest. Frames of a page are opaque nearly everywhere: those pixels only
// move their channels.
inline uint32_t premultipliedArgb(uint32_t red, uint32_t green, uint32_t blue, uint32_t alpha) {
    if (alpha != 255) {
        red = (red * alpha + 127) / 255;
        green = (green * alpha + 127) / 255;
        blue = (blue * alpha + 127) / 255;
    }
    return alpha << 24 | red << 16 | green << 8 | blue;
}

}  // namespace native
