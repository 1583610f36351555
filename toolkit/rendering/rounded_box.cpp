/*
 * Paints a colour inside a rounded clip, then the children, either within that clip or after it is
 * undone.
 */
#include "toolkit/rendering/rounded_box.h"

#include "toolkit/painting/canvas.h"

namespace tk {

RenderRoundedBox::RenderRoundedBox(Color color, double radius, bool clipsChild)
    : _color(color), _radius(radius), _clipsChild(clipsChild) {}

void RenderRoundedBox::configure(Color color, double radius, bool clipsChild) {
    if (color == _color && radius == _radius && clipsChild == _clipsChild) {
        return;
    }
    _color = color;
    _radius = radius;
    _clipsChild = clipsChild;
    // A repaint is enough, since none of the three values enters the layout.
    markNeedsPaint();
}

void RenderRoundedBox::paint(Canvas& canvas, Offset offset) {
    const Rect shape = Rect::fromOffsetSize(offset, size());
    canvas.save();
    canvas.clipRRect(shape, _radius);
    if (_color.alpha() > 0) {
        canvas.fillRect(shape, _color);
    }
    if (_clipsChild) {
        paintChildren(canvas, offset);
    }
    // Undoing the clip first lets unclipped children draw over the corners.
    canvas.restore();
    if (!_clipsChild) {
        paintChildren(canvas, offset);
    }
}

}  // namespace tk
