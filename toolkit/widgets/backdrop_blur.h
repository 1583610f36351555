#pragma once

#include "toolkit/widgets/render_object_widget.h"

namespace tk {

// Blurs, inside its own bounds, what was painted before it (everything
// below it in the stacking order), then paints its child over the blur.
// Within a ClipRect, or any narrower clip, only the clipped part is blurred.
// It takes its child's size (the smallest size allowed without a child).
// The blur is kept while nothing beneath it changes: a child that animates
// over a still backdrop does not blur it again every frame.
class BackdropBlur : public RenderObjectWidget {
public:
    // sigma is the Gaussian's standard deviation in logical pixels, in both
    // directions; 0 leaves the backdrop sharp. Throws ArgumentError when it
    // is negative or not finite.
    explicit BackdropBlur(double sigma, WidgetPtr child = nullptr, KeyPtr key = nullptr);
    RenderBoxPtr createRenderObject(BuildContext& context) const override;
    void updateRenderObject(BuildContext& context, RenderBox& renderObject) const override;

    const double sigma;
};

}  // namespace tk
