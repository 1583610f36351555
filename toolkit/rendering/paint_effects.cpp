/*
 * Implements a box that can hide its child while keeping it laid out, and one that blurs what lies
 * behind its child. Changing the hidden flag asks for layout, because the box's size depends on
 * it; changing the blur strength asks only for a repaint.
 */
#include "toolkit/rendering/paint_effects.h"

#include <cmath>

#include "toolkit/core/errors.h"
#include "toolkit/painting/canvas.h"

namespace tk {
namespace {

double checkedSigma(double sigma) {
    // The negated comparison also rejects NaN, for which sigma >= 0 is false.
    if (!(sigma >= 0) || !std::isfinite(sigma)) {
        throw ArgumentError("Blur sigma must be a finite number not less than 0");
    }
    return sigma;
}

}  // namespace

void RenderOffstage::setOffstage(bool offstage) {
    if (_offstage == offstage) {
        return;
    }
    _offstage = offstage;
    markNeedsLayout();
}

void RenderOffstage::paint(Canvas& canvas, Offset offset) {
    if (!_offstage) {
        RenderBox::paint(canvas, offset);
    }
}

bool RenderOffstage::hitTest(HitTestResult& result, Offset position) {
    return !_offstage && RenderBox::hitTest(result, position);
}

void RenderOffstage::performLayout() {
    // The child is laid out first; the size this gives the box is then replaced.
    RenderBox::performLayout();
    if (_offstage) {
        setSize(constraints().smallest());
    }
}

RenderBackdropBlur::RenderBackdropBlur(double sigma) : _sigma(checkedSigma(sigma)) {}

void RenderBackdropBlur::setSigma(double sigma) {
    if (checkedSigma(sigma) != _sigma) {
        _sigma = sigma;
        markNeedsPaint();
    }
}

void RenderBackdropBlur::paint(Canvas& canvas, Offset offset) {
    canvas.blurRect(Rect::fromOffsetSize(offset, size()), _sigma);
    paintChildren(canvas, offset);
}

}  // namespace tk
