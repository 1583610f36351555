#pragma once

#include "toolkit/core/color.h"
#include "toolkit/rendering/render_box.h"

namespace tk {

class Canvas;

// What stands where a part of the tree failed to build, mount or lay out:
// a plain red rectangle, so that the failure shows where it happened while
// the rest of the window works on.
inline constexpr Color kErrorBoxColor{0xFFC62828};

void paintErrorBox(Canvas& canvas, Rect rect);

// As big as its constraints allow (as small as they allow along an unbounded
// axis); takes no pointer hits.
class RenderErrorBox : public RenderBox {
public:
    void paint(Canvas& canvas, Offset offset) override;

protected:
    void performLayout() override;
};

// The size a failed box takes under constraints.
Size errorBoxSize(const BoxConstraints& constraints);

}  // namespace tk
