#include "toolkit/rendering/error_box.h"

#include <cmath>

#include "toolkit/painting/canvas.h"

namespace tk {

void paintErrorBox(Canvas& canvas, Rect rect) {
    canvas.fillRect(rect, kErrorBoxColor);
}

Size errorBoxSize(const BoxConstraints& constraints) {
    const Size biggest = constraints.biggest();
    const Size smallest = constraints.smallest();
    // Each axis decides alone: unbounded width with height up to 50 gives the smallest width and
    // height 50.
    return {std::isfinite(biggest.width) ? biggest.width : smallest.width,
            std::isfinite(biggest.height) ? biggest.height : smallest.height};
}

void RenderErrorBox::performLayout() {
    setSize(errorBoxSize(constraints()));
}

void RenderErrorBox::paint(Canvas& canvas, Offset offset) {
    paintErrorBox(canvas, Rect::fromOffsetSize(offset, size()));
}

}  // namespace tk
