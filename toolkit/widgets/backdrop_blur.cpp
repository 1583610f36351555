#include "toolkit/widgets/backdrop_blur.h"

#include <cmath>

#include "toolkit/core/errors.h"
#include "toolkit/painting/canvas.h"

namespace tk {
namespace {

class RenderBackdropBlur : public RenderBox {
public:
    explicit RenderBackdropBlur(double sigma) : _sigma(sigma) {}

    void setSigma(double sigma) {
        if (sigma != _sigma) {
            _sigma = sigma;
            markNeedsPaint();
        }
    }

    void paint(Canvas& canvas, Offset offset) override {
        canvas.blurRect(Rect::fromOffsetSize(offset, size()), _sigma);
        paintChildren(canvas, offset);
    }

private:
    double _sigma;
};

}  // namespace

BackdropBlur::BackdropBlur(double sigma, WidgetPtr child, KeyPtr key)
    : RenderObjectWidget(std::move(key), {std::move(child)}), sigma(sigma) {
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
