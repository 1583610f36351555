#include "toolkit/rendering/editable_line.h"

#include <algorithm>
#include <cmath>

#include "toolkit/painting/canvas.h"
#include "toolkit/painting/text_layout.h"

namespace tk {

RenderEditableLine::RenderEditableLine(Content content) : _content(std::move(content)) {}

RenderEditableLine::~RenderEditableLine() = default;

void RenderEditableLine::setContent(Content content) {
    if (content == _content) {
        return;
    }
    // A moved caret may slide the line, which layout decides; focus and the
    // blinking only change what is painted.
    const bool relayout = content.text != _content.text || content.hintText != _content.hintText ||
                          content.style != _content.style ||
                          content.selection != _content.selection;
    _content = std::move(content);
    if (relayout) {
        markNeedsLayout();
    } else {
        markNeedsPaint();
    }
}

void RenderEditableLine::performLayout() {
    // Shaped lines are cached by the text engine, so making the layouts anew
    // costs little and keeps them in step with the content.
    _text = std::make_unique<TextLayout>(_content.text, _content.style);
    _hint.reset();
    double contentWidth = _text->size().width;
    if (_content.text.empty() && !_content.hintText.empty()) {
        TextStyle hintStyle = _content.style;
        hintStyle.color = kHintColor;
        _hint = std::make_unique<TextLayout>(_content.hintText, hintStyle);
        contentWidth = _hint->size().width;
    }
    const double lineHeight = _text->size().height;
    const double width =
        constraints().hasBoundedWidth() ? constraints().maxWidth : contentWidth + kCaretWidth;
    setSize(constraints().constrain({width, lineHeight}));
    // Whole pixels keep the glyphs and the caret crisp.
    _lineTop = std::round((size().height - lineHeight) / 2);
    _scrollToCaret();
}

void RenderEditableLine::_scrollToCaret() {
    const double caretX = _text->caretX(_content.selection.extent);
    // The caret must fit beside the last character, so the line may slide
    // that much further than its text is wide.
    const double room = std::max(0.0, size().width - kCaretWidth);
    _scrollOffset = std::clamp(_scrollOffset, caretX - room, caretX);
    const double maxScroll = std::max(0.0, _text->size().width + kCaretWidth - size().width);
    _scrollOffset = std::clamp(_scrollOffset, 0.0, maxScroll);
}

size_t RenderEditableLine::offsetAt(Offset position) const {
    return _text ? _text->indexForX(position.dx + _scrollOffset) : 0;
}

Rect RenderEditableLine::caretRect() const {
    if (!_text) {
        return {};
    }
    const double x = std::round(_text->caretX(_content.selection.extent) - _scrollOffset);
    return Rect::fromLTWH(x, _lineTop, kCaretWidth, _text->size().height);
}

void RenderEditableLine::paint(Canvas& canvas, Offset offset) {
    if (!_text) {
        return;
    }
    canvas.save();
    canvas.clipRect(Rect::fromOffsetSize(offset, size()));
    const Offset origin = offset + Offset{-_scrollOffset, _lineTop};
    const TextSelection& selection = _content.selection;
    if (_content.focused && !selection.isCollapsed()) {
        // In mixed-direction text the start may lie right of the end.
        const double a = _text->caretX(selection.start());
        const double b = _text->caretX(selection.end());
        canvas.fillRect(Rect{origin.dx + std::min(a, b), origin.dy, origin.dx + std::max(a, b),
                             origin.dy + _text->size().height},
                        kSelectionColor);
    }
    canvas.drawText(_hint ? *_hint : *_text, origin);
    if (_content.focused && _content.caretVisible) {
        canvas.fillRect(caretRect().shift(offset), *_content.style.color);
    }
    canvas.restore();
}

}  // namespace tk
