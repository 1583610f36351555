/*
 * Packs four 8-bit channels into one 32-bit integer and takes them apart again by shift and mask.
 * All but toString is constexpr, so the named colours are compile-time constants.
 */
#pragma once

#include <cstdint>
#include <string>

namespace tk {

// A colour as 0xAARRGGBB.
struct Color {
    uint32_t value = 0;

    constexpr Color() = default;
    constexpr explicit Color(uint32_t argb) : value(argb) {}
    // Each channel keeps its low 8 bits, so values outside 0..255 wrap instead of being clamped:
    // 256 becomes 0 and -1 becomes 255. The cast to uint32_t comes before the shift so that an
    // alpha of 128 or more does not run into the sign bit of an int.
    static constexpr Color fromARGB(int a, int r, int g, int b) {
        return Color((uint32_t(a & 0xff) << 24) | (uint32_t(r & 0xff) << 16) |
                     (uint32_t(g & 0xff) << 8) | uint32_t(b & 0xff));
    }

    constexpr int alpha() const { return int(value >> 24 & 0xff); }
    constexpr int red() const { return int(value >> 16 & 0xff); }
    constexpr int green() const { return int(value >> 8 & 0xff); }
    constexpr int blue() const { return int(value & 0xff); }
    constexpr double opacity() const { return alpha() / 255.0; }
    constexpr Color withAlpha(int a) const { return fromARGB(a, red(), green(), blue()); }

    constexpr bool operator==(const Color&) const = default;
    std::string toString() const;
};

namespace colors {
inline constexpr Color transparent{0x00000000};
inline constexpr Color black{0xFF000000};
inline constexpr Color white{0xFFFFFFFF};
inline constexpr Color grey50{0xFFFAFAFA};
inline constexpr Color grey200{0xFFEEEEEE};
inline constexpr Color grey300{0xFFE0E0E0};
inline constexpr Color grey400{0xFFBDBDBD};
inline constexpr Color grey900{0xFF212121};
// What the window shows where the application paints nothing.
inline constexpr Color windowBackground = white;
}  // namespace colors

}  // namespace tk
