/*
 * Lays out a row by first measuring every child at its own width, then choosing from the summed
 * widths whether to place the children left to right, narrow a flexible first child, or pack
 * against the right edge. The pass leaves its outcome in each child's parent data as an offset and
 * a visible flag. Painting and hit testing skip children by that flag, so they rely on a finished
 * layout. The setters ask for a new layout only when a value really changes.
 */
#include "tabs/flow_layout.h"

#include <algorithm>

#include "toolkit/rendering/hit_test.h"

namespace tabs {
namespace {

FlowLayoutParentData& dataOf(tk::RenderBox& child) {
    return child.parentDataAs<FlowLayoutParentData>();
}

}  // namespace

RenderFlowLayout::RenderFlowLayout(bool firstChildFlexible, VerticalAlignment verticalAlignment)
    : _firstChildFlexible(firstChildFlexible), _verticalAlignment(verticalAlignment) {}

void RenderFlowLayout::setFirstChildFlexible(bool firstChildFlexible) {
    if (firstChildFlexible != _firstChildFlexible) {
        _firstChildFlexible = firstChildFlexible;
        markNeedsLayout();
    }
}

void RenderFlowLayout::setVerticalAlignment(VerticalAlignment verticalAlignment) {
    if (verticalAlignment != _verticalAlignment) {
        _verticalAlignment = verticalAlignment;
        markNeedsLayout();
    }
}

void RenderFlowLayout::setupParentData(tk::RenderBox& child) {
    // dataOf reads the parent data as this type, so each child must carry it before layout runs.
    ensureParentData<FlowLayoutParentData>(child);
}

double RenderFlowLayout::_y(double height) const {
    // Aligned within the height limit rather than the row's own height: the
    // tabs area lays a row out again with its final height as a tight limit,
    // and only then does the alignment show. Without a limit there is nothing
    // to align within but the row itself.
    const double space = constraints().hasBoundedHeight() ? constraints().maxHeight : height;
    switch (_verticalAlignment) {
        case VerticalAlignment::top:
            return 0;
        case VerticalAlignment::center:
            // With a limit of 30, a child 20 high lands at 5 here and at 10 for bottom.
            return (space - height) / 2;
        case VerticalAlignment::bottom:
            return space - height;
    }
    return 0;
}

void RenderFlowLayout::performLayout() {
    const double maxWidth = constraints().maxWidth;
    // Width is left open so that each child reports the width it wants; the height limit still
    // holds.
    const tk::BoxConstraints unbounded(0, tk::kInfinity, 0, constraints().maxHeight);
    double rowHeight = 0;
    double othersWidth = 0;
    for (const tk::RenderBoxPtr& child : children()) {
        // An earlier pass may have hidden the child, so the flag is reset before room is judged
        // again.
        dataOf(*child).visible = true;
        child->layout(unbounded, true);
        rowHeight = std::max(rowHeight, child->size().height);
        othersWidth += child->size().width;
    }
    const bool flexible = _firstChildFlexible && !children().empty();
    tk::RenderBox* const first = flexible ? children().front().get() : nullptr;
    if (first != nullptr) {
        // From here othersWidth counts only the children that cannot shrink.
        othersWidth -= first->size().width;
    }

    double rowWidth = maxWidth;
    if (othersWidth > maxWidth) {
        if (first != nullptr) {
            dataOf(*first).visible = false;
        }
        // A hidden first child is skipped, so it takes no room from the buttons.
        _packRight(flexible ? 1 : 0);
    } else {
        if (first != nullptr && first->size().width + othersWidth > maxWidth) {
            // In a row of 100, buttons totalling 40 leave a label of 80 at most 60. The tight
            // height keeps the row as high as first measured, even if the narrower label would now
            // want another height.
            first->layout(tk::BoxConstraints(0, maxWidth - othersWidth, rowHeight, rowHeight),
                          true);
        }
        rowWidth = _placeLeftToRight();
    }
    setSize(constraints().constrain({rowWidth, rowHeight}));
}

void RenderFlowLayout::_packRight(size_t first) {
    double x = constraints().maxWidth;
    for (size_t i = children().size(); i-- > first;) {
        tk::RenderBox& child = *children()[i];
        // A child is hidden only once no room is left; one that starts with some room may stick
        // out on the left. In a width of 50, children 20 wide land at 30, 10 and -10, and a fourth
        // is hidden.
        if (x <= 0) {
            dataOf(child).visible = false;
            continue;
        }
        const tk::Size size = child.size();
        child.parentData().offset = {x - size.width, _y(size.height)};
        x -= size.width;
    }
}

double RenderFlowLayout::_placeLeftToRight() {
    double x = 0;
    for (const tk::RenderBoxPtr& child : children()) {
        const tk::Size size = child->size();
        child->parentData().offset = {x, _y(size.height)};
        x += size.width;
    }
    return x;
}

void RenderFlowLayout::paint(tk::Canvas& canvas, tk::Offset offset) {
    for (const tk::RenderBoxPtr& child : children()) {
        if (dataOf(*child).visible) {
            paintChild(*child, canvas, offset);
        }
    }
}

bool RenderFlowLayout::hitTestChildren(tk::HitTestResult& result, tk::Offset position) {
    for (const tk::RenderBoxPtr& child : children()) {
        // A hidden child's offset is not updated by the pass that hides it, so testing it could
        // hit a stale place.
        if (dataOf(*child).visible && hitTestChild(*child, result, position)) {
            return true;
        }
    }
    return false;
}

FlowLayout::FlowLayout(std::vector<tk::WidgetPtr> children, bool firstChildFlexible,
                       VerticalAlignment verticalAlignment, tk::KeyPtr key)
    : tk::RenderObjectWidget(std::move(key), std::move(children)),
      firstChildFlexible(firstChildFlexible),
      verticalAlignment(verticalAlignment) {}

tk::RenderBoxPtr FlowLayout::createRenderObject(tk::BuildContext&) const {
    return std::make_shared<RenderFlowLayout>(firstChildFlexible, verticalAlignment);
}

void FlowLayout::updateRenderObject(tk::BuildContext&, tk::RenderBox& renderObject) const {
    // The cast holds because createRenderObject makes no other type.
    auto& flow = static_cast<RenderFlowLayout&>(renderObject);
    flow.setFirstChildFlexible(firstChildFlexible);
    flow.setVerticalAlignment(verticalAlignment);
}

}  // namespace tabs
