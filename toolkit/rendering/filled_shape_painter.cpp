/*
 * Paints one flat colour through a rounded clip, and asks for a repaint only when the colour, the
 * radius or the kind of painter changes.
 */
#include "toolkit/rendering/filled_shape_painter.h"

#include <algorithm>

#include "toolkit/painting/canvas.h"

namespace tk {

void FilledShapePainter::paint(Canvas& canvas, Size size) const {
    if (_color.alpha() == 0) {
        return;
    }
    const double diameter = std::min(size.width, size.height);
    const Rect shape = _cornerRadius
                           ? Rect::fromLTWH(0, 0, size.width, size.height)
                           : Rect::fromLTWH((size.width - diameter) / 2,
                                            (size.height - diameter) / 2, diameter, diameter);
    canvas.save();
    // Half the side as radius turns the square into a circle: a 40 x 20 box gives a square at x 10
    // with radius 10.
    canvas.clipRRect(shape, _cornerRadius.value_or(diameter / 2));
    canvas.fillRect(shape, _color);
    canvas.restore();
}

bool FilledShapePainter::shouldRepaint(const CustomPainter& old) const {
    const auto* previous = dynamic_cast<const FilledShapePainter*>(&old);
    return previous == nullptr || previous->_color != _color ||
           previous->_cornerRadius != _cornerRadius;
}

}  // namespace tk
