/*
 * Lays out a stack in two passes. Children that are not positioned come first and settle the
 * stack's size; the second pass lays out the positioned ones against that size and gives every
 * child its offset, kept in its parent data.
 */
#include "toolkit/rendering/stack.h"

#include <algorithm>

namespace tk {

void RenderStack::setAlignment(Alignment alignment) {
    if (_alignment == alignment) {
        return;
    }
    _alignment = alignment;
    markNeedsLayout();
}

void RenderStack::setFit(StackFit fit) {
    if (_fit == fit) {
        return;
    }
    _fit = fit;
    markNeedsLayout();
}

void RenderStack::setupParentData(RenderBox& child) {
    ensureParentData<StackParentData>(child);
}

void RenderStack::performLayout() {
    const BoxConstraints& c = constraints();
    const BoxConstraints inner =
        _fit == StackFit::expand ? BoxConstraints::tight(c.biggest()) : c.loosen();
    bool hasFlowing = false;
    // Starts at the minimum and grows on each axis separately: children of 100 by 20 and 40 by 60
    // need 100 by 60.
    Size flowing{c.minWidth, c.minHeight};
    for (const RenderBoxPtr& child : children()) {
        if (child->parentDataAs<StackParentData>().isPositioned()) {
            continue;
        }
        hasFlowing = true;
        child->layout(inner, true);
        flowing.width = std::max(flowing.width, child->size().width);
        flowing.height = std::max(flowing.height, child->size().height);
    }
    setSize(hasFlowing ? c.constrain(flowing) : c.biggest());
    for (const RenderBoxPtr& child : children()) {
        auto& data = child->parentDataAs<StackParentData>();
        if (data.isPositioned()) {
            _layoutPositioned(*child, data);
        } else {
            data.offset = _alignment.inscribe(size(), child->size());
        }
    }
}

void RenderStack::_layoutPositioned(RenderBox& child, const StackParentData& data) {
    BoxConstraints childConstraints;
    if (data.left && data.right) {
        // Two opposite edges win over an explicit width: in a stack 200 wide, left 30 and right 50
        // leave 120. Edges that overlap give 0 instead of a negative width.
        const double w = std::max(0.0, size().width - *data.right - *data.left);
        childConstraints.minWidth = childConstraints.maxWidth = w;
    } else if (data.width) {
        childConstraints.minWidth = childConstraints.maxWidth = *data.width;
    }
    if (data.top && data.bottom) {
        const double h = std::max(0.0, size().height - *data.bottom - *data.top);
        childConstraints.minHeight = childConstraints.maxHeight = h;
    } else if (data.height) {
        childConstraints.minHeight = childConstraints.maxHeight = *data.height;
    }
    child.layout(childConstraints, true);
    // Depends on the child's size, so it must follow the layout. Each axis uses it only when
    // neither of its edges is set.
    const Offset aligned = _alignment.inscribe(size(), child.size());
    // The left edge wins over the right. With only right set to 10, a child 50 wide in a stack 200
    // wide starts at 140.
    const double x = data.left    ? *data.left
                     : data.right ? size().width - *data.right - child.size().width
                                  : aligned.dx;
    const double y = data.top      ? *data.top
                     : data.bottom ? size().height - *data.bottom - child.size().height
                                   : aligned.dy;
    child.parentData().offset = {x, y};
}

}  // namespace tk
