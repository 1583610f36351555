#pragma once

#include <memory>
#include <optional>
#include <string>

#include "toolkit/core/geometry.h"
#include "toolkit/painting/text_style.h"

namespace tk {

// The style of text that sets nothing itself: DejaVu Sans, 14 px, black.
TextStyle defaultTextStyle();

// One line of shaped text (Pango underneath). Built from a fully resolved
// style; unset fields fall back to defaultTextStyle(). Immutable.
class TextLayout {
public:
    struct Options {
        // Wider text is cut at the end with an ellipsis; none: no limit.
        std::optional<double> maxWidth;
        bool ellipsis = true;
    };

    TextLayout(std::string text, const TextStyle& style, Options options);
    TextLayout(std::string text, const TextStyle& style);
    ~TextLayout();
    TextLayout(const TextLayout&) = delete;
    TextLayout& operator=(const TextLayout&) = delete;

    const std::string& text() const;
    // The logical box of the laid-out line (after ellipsizing).
    Size size() const;
    double baseline() const;
    bool isEllipsized() const;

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
