/*
 * Lays out one icon glyph at construction and remembers where it goes, so paint() only adds the
 * stored offset to the square's corner. A bad code point throws before the text layout is built.
 */
#include "toolkit/painting/icon_layout.h"

#include <cmath>

#include "toolkit/core/errors.h"
#include "toolkit/painting/canvas.h"

namespace tk {
namespace {

std::string utf8(uint32_t codePoint) {
    // Surrogates and values past 0x10FFFF have no UTF-8 form, and the branches below rely on their
    // absence.
    if (codePoint == 0 || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) {
        throw ArgumentError("Icon code point " + std::to_string(codePoint) +
                            " is not a Unicode character");
    }
    std::string text;
    if (codePoint < 0x80) {
        text += char(codePoint);
    } else if (codePoint < 0x800) {
        text += char(0xC0 | codePoint >> 6);
        text += char(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        // Each trailing byte carries six bits: 0xE5D5 becomes EE 97 95.
        text += char(0xE0 | codePoint >> 12);
        text += char(0x80 | (codePoint >> 6 & 0x3F));
        text += char(0x80 | (codePoint & 0x3F));
    } else {
        text += char(0xF0 | codePoint >> 18);
        text += char(0x80 | (codePoint >> 12 & 0x3F));
        text += char(0x80 | (codePoint >> 6 & 0x3F));
        text += char(0x80 | (codePoint & 0x3F));
    }
    return text;
}

// Half a pixel of difference is hinting, not another design.
bool fillsSquare(Size box, double size) {
    return std::abs(box.width - size) <= 0.5 && std::abs(box.height - size) <= 0.5;
}

}  // namespace

IconLayout::IconLayout(const IconData& icon, double size, Color color)
    : _size(size),
      _layout(utf8(icon.codePoint),
              {.inherit = false, .color = color, .fontSize = size, .fontFamily = icon.fontFamily}) {
    if (!fillsSquare(_layout.size(), size)) {
        // Moves the ink's centre onto the square's: with size 24 and ink centred at (10, 14), the
        // offset is (2, -2).
        _origin = Rect::fromLTWH(0, 0, size, size).center() - _layout.inkRect().center();
    }
}

void IconLayout::paint(Canvas& canvas, Offset squareTopLeft) const {
    canvas.drawText(_layout, squareTopLeft + _origin);
}

}  // namespace tk
