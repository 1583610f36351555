/*
 * Carries the blur strength into a RenderBackdropBlur, at creation and again on update, so the
 * same box lives on when the strength changes.
 */
#include "toolkit/widgets/backdrop_blur.h"

#include <cmath>

#include "toolkit/core/errors.h"
#include "toolkit/rendering/paint_effects.h"

namespace tk {

BackdropBlur::BackdropBlur(double sigma, WidgetPtr child, KeyPtr key)
    : RenderObjectWidget(std::move(key), std::move(child)), sigma(sigma) {
    // NaN fails every comparison, so the negated test catches it along with negatives; isfinite
    // then stops infinity.
    if (!(sigma >= 0) || !std::isfinite(sigma)) {
        throw ArgumentError("Blur sigma must be a finite number not less than 0");
    }
}

RenderBoxPtr BackdropBlur::createRenderObject(BuildContext&) const {
    return std::make_shared<RenderBackdropBlur>(sigma);
}

void BackdropBlur::updateRenderObject(BuildContext&, RenderBox& renderObject) const {
    static_cast<RenderBackdropBlur&>(renderObject).setSigma(sigma);
}

}  // namespace tk
