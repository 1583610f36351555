#pragma once

#include <optional>

#include "toolkit/core/color.h"
#include "toolkit/rendering/painting_boxes.h"

namespace tk {

// Fills the box with rounded corners of cornerRadius or, without one, fills
// the circle inscribed in the box, centred. A transparent colour paints
// nothing. Hits anywhere in the box.
class FilledShapePainter : public CustomPainter {
public:
    FilledShapePainter(Color color, std::optional<double> cornerRadius)
        : _color(color), _cornerRadius(cornerRadius) {}

    void paint(Canvas& canvas, Size size) const override;
    bool shouldRepaint(const CustomPainter& old) const override;

private:
    Color _color;
    std::optional<double> _cornerRadius;
};

}  // namespace tk
