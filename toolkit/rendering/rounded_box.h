#pragma once

#include "toolkit/core/color.h"
#include "toolkit/rendering/render_box.h"

namespace tk {

// A flat panel with rounded corners behind its child, sized like the child.
// The child may be cut to the rounded shape (anti-aliased), so that square
// content does not stick out at the corners.
class RenderRoundedBox : public RenderBox {
public:
    RenderRoundedBox(Color color, double radius, bool clipsChild);

    void configure(Color color, double radius, bool clipsChild);
    void paint(Canvas& canvas, Offset offset) override;

private:
    Color _color;  // may be transparent
    double _radius;
    bool _clipsChild;
};

}  // namespace tk
