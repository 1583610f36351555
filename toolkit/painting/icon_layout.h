#pragma once

#include "toolkit/core/color.h"
#include "toolkit/core/geometry.h"
#include "toolkit/painting/icon_data.h"
#include "toolkit/painting/text_layout.h"

namespace tk {

class Canvas;

// An icon font glyph laid out to fill a size x size square: a TextLayout of
// its own (ordinary text in an icon face shows unknown glyphs) whose text is
// the UTF-8 of the code point, at an absolute font size of `size`.
//
// Icon faces such as Material Icons give every glyph an em-square logical box
// (advance and line height both equal to the size), with the design's padding
// inside it, so the layout is drawn at the square's corner. When the logical
// box is not that square (another face, a fallback font), the glyph's ink is
// centred in the square instead.
class IconLayout {
public:
    IconLayout(const IconData& icon, double size, Color color);

    double size() const { return _size; }
    const TextLayout& textLayout() const { return _layout; }
    // Where the text layout goes, relative to the square's top-left.
    Offset origin() const { return _origin; }

    void paint(Canvas& canvas, Offset squareTopLeft) const;

private:
    double _size;
    TextLayout _layout;
    Offset _origin;
};

}  // namespace tk
