#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace native::testing {

// RGBA bytes (straight alpha, width * height * 4 of them) as the engine sends
// a frame: a base64 PNG.
std::string encodeBase64Png(const std::vector<uint8_t>& rgba, int width, int height);

// A base64 PNG decoded whole by libspng's own conversion to straight RGBA
// bytes, as a reference apart from the frame decoder; nothing when it fails.
struct RgbaImage {
    std::vector<uint8_t> bytes;
    int width = 0;
    int height = 0;
};
std::optional<RgbaImage> decodeBase64PngToRgba(const std::string& base64Png);

}  // namespace native::testing
