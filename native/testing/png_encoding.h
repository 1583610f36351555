#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace native::testing {

// How a test PNG is laid out; numbers as the PNG header has them.
struct PngShape {
    // 0 grey, 2 RGB, 3 palette, 4 grey and alpha, 6 RGBA.
    uint8_t colorType = 6;
    uint8_t bitDepth = 8;
    bool interlaced = false;
    // The filters the encoder may choose from, as libspng's
    // SPNG_FILTER_CHOICE bits (0 for its default, all of them).
    int filters = 0;
    // With colorType 2: the colour that stands for transparent.
    std::optional<uint32_t> colorKey;  // 0xRRGGBB
};

// samples laid out as the shape says (host-endian words for 16 bits; a
// palette shape gets a palette of 256 colours of its own) as PNG bytes.
std::vector<uint8_t> encodePng(const std::vector<uint8_t>& samples, int width, int height,
                               const PngShape& shape);

// RGBA bytes (straight alpha, width * height * 4 of them) as the engine sends
// a frame: a base64 PNG.
std::string encodeBase64Png(const std::vector<uint8_t>& rgba, int width, int height);

// A PNG decoded whole by libspng's own conversion to straight RGBA bytes, as
// a reference apart from the frame decoder (which, like this, leaves
// checksums unchecked); nothing when it fails.
struct RgbaImage {
    std::vector<uint8_t> bytes;
    int width = 0;
    int height = 0;
};
std::optional<RgbaImage> decodePngToRgba(std::span<const uint8_t> png);
std::optional<RgbaImage> decodeBase64PngToRgba(const std::string& base64Png);

}  // namespace native::testing
