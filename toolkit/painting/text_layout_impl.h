#pragma once

#include <pango/pango.h>

#include <memory>

#include "toolkit/painting/text_layout.h"

// The Pango side of a TextLayout, for the painting engine's own sources.

namespace tk {

struct PangoLayoutDeleter {
    void operator()(PangoLayout* layout) const { g_object_unref(layout); }
};

// A line shaped by Pango, shared by the layouts of the same text, font and
// width limit; never changed after it has been measured.
struct ShapedLine {
    std::unique_ptr<PangoLayout, PangoLayoutDeleter> layout;
    Size size;
    double baseline = 0;
    bool ellipsized = false;
    Rect ink;
};

struct TextLayout::Impl {
    std::string text;
    TextStyle style;
    std::shared_ptr<const ShapedLine> line;
};

}  // namespace tk
