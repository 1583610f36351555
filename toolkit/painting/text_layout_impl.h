#pragma once

#include <pango/pango.h>

#include <memory>

#include "toolkit/painting/text_layout.h"

// The Pango side of a TextLayout, for the painting engine's own sources.

namespace tk {

struct PangoLayoutDeleter {
    void operator()(PangoLayout* layout) const { g_object_unref(layout); }
};

struct LineMetrics {
    Size size;
    double baseline = 0;
    bool ellipsized = false;
    Rect ink;
};

// A line shaped by Pango, shared by the layouts of the same text, font and
// width limit; never changed after it has been measured.
struct ShapedLine {
    std::unique_ptr<PangoLayout, PangoLayoutDeleter> layout;
    LineMetrics metrics;
};

// A layout keeps only what measuring found. The Pango objects of a line
// (layout, runs, glyphs, attributes) stay in the text engine's cache, which
// bounds how many live at once: thousands of labels holding their own would
// make every label slow to free, and most labels are never painted.
struct TextLayout::Impl {
    std::string text;
    TextStyle style;
    double maxWidth;  // kInfinity: no limit, no ellipsis
    int maxLines;     // 0: as many as the text needs
    LineMetrics metrics;
};

// The shaped line of layout, from the cache or shaped again when the cache
// has let it go. Shaping is deterministic: the metrics are the layout's.
std::shared_ptr<const ShapedLine> shapedLine(const TextLayout& layout);

}  // namespace tk
