/*
 * Implements boxes that draw something of their own, or set a clip, and then paint their children
 * on top. Their setters return early when the new value equals the stored one; otherwise they ask
 * for a repaint, or for a layout where the size may depend on the value. Canvas state changed
 * along the way is restored before paint returns.
 */
#include "toolkit/rendering/painting_boxes.h"

#include "toolkit/painting/canvas.h"

namespace tk {

void paintBoxDecoration(Canvas& canvas, const Rect& rect, const BoxDecoration& decoration) {
    if (decoration.color && decoration.color->alpha() > 0) {
        canvas.fillRect(rect, *decoration.color);
    }
    if (!decoration.border) {
        return;
    }
    const Border& border = *decoration.border;
    // An invisible side counts as 0, so the left and right sides then reach that edge.
    const double top = border.top.isVisible() ? border.top.width : 0;
    const double bottom = border.bottom.isVisible() ? border.bottom.width : 0;
    if (top > 0) {
        canvas.fillRect(Rect::fromLTWH(rect.left, rect.top, rect.width(), top), border.top.color);
    }
    if (bottom > 0) {
        canvas.fillRect(Rect::fromLTWH(rect.left, rect.bottom - bottom, rect.width(), bottom),
                        border.bottom.color);
    }
    // With a height of 20, a top of 2 and a bottom of 3, the sides are 15 high and start 2 below
    // the top edge. Leaving the corners to the top and bottom sides keeps a translucent color from
    // being blended twice there.
    const double sideHeight = rect.height() - top - bottom;
    if (sideHeight <= 0) {
        return;
    }
    if (border.left.isVisible()) {
        canvas.fillRect(Rect::fromLTWH(rect.left, rect.top + top, border.left.width, sideHeight),
                        border.left.color);
    }
    if (border.right.isVisible()) {
        canvas.fillRect(Rect::fromLTWH(rect.right - border.right.width, rect.top + top,
                                       border.right.width, sideHeight),
                        border.right.color);
    }
}

void RenderDecoratedBox::setDecoration(const BoxDecoration& decoration) {
    if (_decoration == decoration) {
        return;
    }
    _decoration = decoration;
    markNeedsPaint();
}

void RenderDecoratedBox::paint(Canvas& canvas, Offset offset) {
    paintBoxDecoration(canvas, Rect::fromOffsetSize(offset, size()), _decoration);
    paintChildren(canvas, offset);
}

bool RenderDecoratedBox::hitTestSelf(Offset) {
    // A fill counts by being set, not by being visible: a fully transparent color paints nothing
    // yet still takes hits.
    return _decoration.color.has_value() || _decoration.border.has_value();
}

void RenderWindowBackground::paint(Canvas& canvas, Offset offset) {
    canvas.fillRect(Rect::fromOffsetSize(offset, size()), colors::windowBackground);
    paintChildren(canvas, offset);
}

void RenderClipRect::paint(Canvas& canvas, Offset offset) {
    canvas.save();
    canvas.clipRect(Rect::fromOffsetSize(offset, size()));
    paintChildren(canvas, offset);
    canvas.restore();
}

bool CustomPainter::hitTest(Offset, Size) const {
    return true;
}

RenderCustomPaint::RenderCustomPaint(CustomPainterPtr painter, Size preferredSize)
    : _painter(std::move(painter)), _preferredSize(preferredSize) {}

void RenderCustomPaint::setPainter(CustomPainterPtr painter) {
    if (painter == _painter) {
        return;
    }
    // The comparison needs the old painter, so it runs before the replacement. When either painter
    // is null there is nothing to compare, and the box repaints.
    const bool repaint = !painter || !_painter || painter->shouldRepaint(*_painter);
    _painter = std::move(painter);
    if (repaint) {
        markNeedsPaint();
    }
}

void RenderCustomPaint::setPreferredSize(Size size) {
    if (_preferredSize == size) {
        return;
    }
    _preferredSize = size;
    markNeedsLayout();
}

void RenderCustomPaint::performLayout() {
    if (child() != nullptr) {
        RenderBox::performLayout();
    } else {
        setSize(constraints().constrain(_preferredSize));
    }
}

void RenderCustomPaint::paint(Canvas& canvas, Offset offset) {
    if (_painter) {
        canvas.save();
        // The painter draws from 0, 0. The translation is undone before the children paint, since
        // they are given the offset themselves and would be shifted twice.
        canvas.translate(offset);
        _painter->paint(canvas, size());
        canvas.restore();
    }
    paintChildren(canvas, offset);
}

bool RenderCustomPaint::hitTestSelf(Offset position) {
    return _painter && _painter->hitTest(position, size());
}

}  // namespace tk
