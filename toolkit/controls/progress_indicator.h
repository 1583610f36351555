#pragma once

#include <chrono>

#include "toolkit/core/color.h"
#include "toolkit/widgets/render_object_widget.h"

namespace tk {

// An indeterminate progress bar: a thin track as wide as its box with a bar
// that keeps sweeping across it, growing from the left and shrinking into
// the right once per period. It animates one step per frame while it is
// shown, and asks for no frames when it is not (removed, offstage).
class LinearProgressIndicator : public RenderObjectWidget {
public:
    static constexpr std::chrono::milliseconds kPeriod{1800};

    // Throws ArgumentError for a height that is negative or not finite.
    explicit LinearProgressIndicator(Color color = Color(0xFF1976D2),
                                     Color backgroundColor = Color(0xFFBBDEFB),
                                     double minHeight = 4, KeyPtr key = nullptr);
    RenderBoxPtr createRenderObject(BuildContext& context) const override;
    void updateRenderObject(BuildContext& context, RenderBox& renderObject) const override;

    const Color color;
    const Color backgroundColor;
    const double minHeight;
};

}  // namespace tk
