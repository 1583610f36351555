#include "toolkit/rendering/paragraph.h"

#include "toolkit/painting/canvas.h"
#include "toolkit/painting/text_layout.h"

namespace tk {

RenderParagraph::RenderParagraph(std::string text, TextStyle style, std::optional<int> maxLines)
    : _text(std::move(text)), _style(std::move(style)), _maxLines(maxLines) {}

RenderParagraph::~RenderParagraph() = default;

void RenderParagraph::setText(std::string text) {
    if (_text == text) {
        return;
    }
    _text = std::move(text);
    _layout.reset();
    markNeedsLayout();
}

void RenderParagraph::setStyle(TextStyle style) {
    if (_style == style) {
        return;
    }
    _style = std::move(style);
    _layout.reset();
    markNeedsLayout();
}

void RenderParagraph::setMaxLines(std::optional<int> maxLines) {
    if (_maxLines == maxLines) {
        return;
    }
    _maxLines = maxLines;
    _layout.reset();
    markNeedsLayout();
}

void RenderParagraph::performLayout() {
    const double maxWidth = constraints().maxWidth;
    // A line that fitted uncut stays valid under any limit it still fits in;
    // wrapped lines may wrap elsewhere under another.
    const bool reusable =
        _layout && (_layoutMaxWidth == maxWidth ||
                    (_maxLines == 1 && !_layout->isEllipsized() &&
                     _layout->size().width <= maxWidth));
    if (!reusable) {
        TextLayout::Options options{.maxLines = _maxLines};
        if (maxWidth < kInfinity) {
            options.maxWidth = maxWidth;
        }
        // Text from outside (a page title, a file name) may hold invalid
        // UTF-8; it shows with replacement characters instead of failing.
        _layout = std::make_unique<TextLayout>(toValidUtf8(_text), _style, options);
        _layoutMaxWidth = maxWidth;
    }
    setSize(constraints().constrain(_layout->size()));
}

bool RenderParagraph::isEllipsized() const {
    return _layout && _layout->isEllipsized();
}

void RenderParagraph::paint(Canvas& canvas, Offset offset) {
    if (_layout) {
        canvas.drawText(*_layout, offset);
    }
}

bool RenderParagraph::hitTestSelf(Offset) {
    return true;
}

}  // namespace tk
