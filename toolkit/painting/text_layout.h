#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/core/geometry.h"
#include "toolkit/painting/text_style.h"

namespace tk {

// text with each byte that does not belong to valid UTF-8, and each NUL,
// replaced by U+FFFD, so that text from anywhere can be shown.
std::string toValidUtf8(std::string_view text);

// The style of text that sets nothing itself: DejaVu Sans, 14 px, black.
TextStyle defaultTextStyle();

// Starts loading the fonts of styles (unset fields as in defaultTextStyle())
// on another thread, so that a program's first layouts need not wait for
// fontconfig and the font files: call it before work that does not need
// text, such as opening a window. The first layout waits for the loading to
// end. Does nothing once text has been laid out, or while fonts load.
void preloadFonts(std::vector<TextStyle> styles);

// One line of shaped text (Pango underneath). Built from a fully resolved
// style; unset fields fall back to defaultTextStyle(). Immutable.
//
// Sizes are absolute pixels, metrics are hinted to whole logical pixels so
// that a layout measures the same at every device pixel ratio. A layout keeps
// its measurements only; the shaped line lives in a small cache that layouts
// of the same text, font and width limit share, and is shaped again when a
// paint or a caret query needs it after the cache let it go.
// A one-line layout (the default) shows line breaks in the text as glyphs;
// one of several lines wraps at word boundaries within its maximum width
// (inside a word only where the word alone is wider) and breaks at line
// breaks. UI thread only: all layouts share one Pango context.
class TextLayout {
public:
    struct Options {
        // Wider text is cut at the end with an ellipsis; none: no limit.
        std::optional<double> maxWidth;
        bool ellipsis = true;
        // Lines of text that wraps within maxWidth, the last cut with an
        // ellipsis when the text needs more; none: as many as it needs.
        // ArgumentError when not positive.
        std::optional<int> maxLines = 1;
    };

    TextLayout(std::string text, const TextStyle& style, Options options);
    TextLayout(std::string text, const TextStyle& style);
    ~TextLayout();
    TextLayout(const TextLayout&) = delete;
    TextLayout& operator=(const TextLayout&) = delete;
    TextLayout(TextLayout&&) noexcept;
    TextLayout& operator=(TextLayout&&) noexcept;

    const std::string& text() const;
    // The style in effect: every field set.
    const TextStyle& style() const;
    // The logical box of the laid-out lines (after ellipsizing).
    Size size() const;
    // Of the first line.
    double baseline() const;
    bool isEllipsized() const;
    // The box that the glyphs actually cover, relative to the layout's
    // top-left; empty for blank text.
    Rect inkRect() const;

    // x of the caret before the byte offset index (0 .. text().size()).
    double caretX(size_t index) const;
    // The byte offset of the caret nearest to x.
    size_t indexForX(double x) const;

    // For the canvas implementation.
    struct Impl;
    const Impl& impl() const { return *_impl; }

private:
    std::unique_ptr<Impl> _impl;
};

}  // namespace tk
