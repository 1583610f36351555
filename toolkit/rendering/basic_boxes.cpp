/*
 * Sizes boxes around an optional child. Constraints go down to the child, its size comes back, and
 * the box derives its own size from it; padding and alignment then store the child's offset in its
 * parent data. The setters request a layout only when a value really changes.
 */
#include "toolkit/rendering/basic_boxes.h"

namespace tk {
namespace {

// Lays the child out with childConstraints and answers its size, or answers
// the empty size when there is no child.
Size layoutChildIfAny(RenderBox* child, const BoxConstraints& childConstraints) {
    if (child == nullptr) {
        return {0, 0};
    }
    child->layout(childConstraints, true);
    return child->size();
}

}  // namespace

void RenderConstrainedBox::setAdditionalConstraints(const BoxConstraints& additional) {
    if (_additional.equals(additional)) {
        return;
    }
    _additional = additional;
    markNeedsLayout();
}

void RenderConstrainedBox::performLayout() {
    // The parent's limits win: with at most 100 allowed, an additional width of 150 becomes 100.
    // Without a child, the box takes the smallest size permitted.
    const BoxConstraints enforced = _additional.enforce(constraints());
    setSize(enforced.constrain(layoutChildIfAny(child(), enforced)));
}

void RenderPadding::setPadding(const EdgeInsets& padding) {
    if (_padding == padding) {
        return;
    }
    _padding = padding;
    markNeedsLayout();
}

void RenderPadding::performLayout() {
    const Size inner = layoutChildIfAny(child(), constraints().deflate(_padding));
    if (child() != nullptr) {
        child()->parentData().offset = _padding.topLeft();
    }
    // With insets of 10 left and right, a child 50 wide gives 70, which the parent's limits may
    // still alter.
    setSize(constraints().constrain(
        {inner.width + _padding.horizontal(), inner.height + _padding.vertical()}));
}

RenderAlign::RenderAlign(Alignment alignment, std::optional<double> widthFactor,
                         std::optional<double> heightFactor)
    : _alignment(alignment), _widthFactor(widthFactor), _heightFactor(heightFactor) {}

void RenderAlign::setAlignment(Alignment alignment) {
    if (_alignment == alignment) {
        return;
    }
    _alignment = alignment;
    markNeedsLayout();
}

void RenderAlign::setFactors(std::optional<double> widthFactor,
                             std::optional<double> heightFactor) {
    if (_widthFactor == widthFactor && _heightFactor == heightFactor) {
        return;
    }
    _widthFactor = widthFactor;
    _heightFactor = heightFactor;
    markNeedsLayout();
}

void RenderAlign::performLayout() {
    const BoxConstraints& c = constraints();
    const bool shrinkWidth = _widthFactor.has_value() || !c.hasBoundedWidth();
    const bool shrinkHeight = _heightFactor.has_value() || !c.hasBoundedHeight();
    const Size inner = layoutChildIfAny(child(), c.loosen());
    // Infinity is cut to the maximum by constrain. For a maximum of 200 and a child 60 wide, no
    // factor gives 200, a factor of 1.5 gives 90. The size must be set before inscribe reads it.
    setSize(c.constrain({shrinkWidth ? inner.width * _widthFactor.value_or(1) : kInfinity,
                         shrinkHeight ? inner.height * _heightFactor.value_or(1) : kInfinity}));
    if (child() != nullptr) {
        child()->parentData().offset = _alignment.inscribe(size(), inner);
    }
}

void RenderLayoutBuilder::markNeedsBuild() {
    _needsBuild = true;
    markNeedsChildLayout();
}

void RenderLayoutBuilder::performLayout() {
    if (_needsBuild || !_lastBuilt || !_lastBuilt->equals(constraints())) {
        _lastBuilt = constraints().clone();
        // Cleared before the callback runs, so that a build requested from inside it is not lost.
        _needsBuild = false;
        if (_callback) {
            _callback(constraints());
        }
    }
    RenderBox::performLayout();
}

}  // namespace tk
