/*
 * Checks and holds the look of the bar, and hands it to a RenderLinearProgress when that is
 * created and on each later update.
 */
#include "toolkit/controls/progress_indicator.h"

#include <cmath>

#include "toolkit/core/errors.h"
#include "toolkit/rendering/progress_bar.h"

namespace tk {

// The period is declared in both classes; this stops the build if they drift apart.
static_assert(LinearProgressIndicator::kPeriod == RenderLinearProgress::kPeriod);

LinearProgressIndicator::LinearProgressIndicator(Color color, Color backgroundColor,
                                                 double minHeight, KeyPtr key)
    : RenderObjectWidget(std::move(key), nullptr),
      color(color),
      backgroundColor(backgroundColor),
      minHeight(minHeight) {
    // Written as a negation so that NaN, which fails any comparison, is rejected too; 0 passes.
    if (!(minHeight >= 0) || !std::isfinite(minHeight)) {
        throw ArgumentError(
            "LinearProgressIndicator height must be a finite number not less than 0");
    }
}

RenderBoxPtr LinearProgressIndicator::createRenderObject(BuildContext&) const {
    return std::make_shared<RenderLinearProgress>(
        LinearProgressLook{color, backgroundColor, minHeight});
}

void LinearProgressIndicator::updateRenderObject(BuildContext&, RenderBox& renderObject) const {
    static_cast<RenderLinearProgress&>(renderObject)
        .setLook(LinearProgressLook{color, backgroundColor, minHeight});
}

}  // namespace tk
