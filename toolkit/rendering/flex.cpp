/*
 * Lays children out along one axis in two measuring passes and one placing pass. Children without
 * flex are measured first, because what they leave over is what the flexible ones share. Only when
 * all sizes are known does the box fix its own size, and the alignment then turns the remaining
 * space into gaps and offsets. The code works in main and cross lengths, translated from width and
 * height by the direction.
 */
#include "toolkit/rendering/flex.h"

#include <algorithm>

namespace tk {

void RenderFlex::setConfig(Config config) {
    if (_config == config) {
        return;
    }
    _config = config;
    markNeedsLayout();
}

void RenderFlex::setupParentData(RenderBox& child) {
    ensureParentData<FlexParentData>(child);
}

double RenderFlex::_main(Size size) const {
    return _config.direction == Axis::horizontal ? size.width : size.height;
}

double RenderFlex::_cross(Size size) const {
    return _config.direction == Axis::horizontal ? size.height : size.width;
}

// Stretching makes the cross axis tight by raising its minimum to the maximum. With an unbounded
// cross axis that would demand an infinite child, so there children keep their own cross size.
BoxConstraints RenderFlex::_childConstraints(double minMain, double maxMain) const {
    const BoxConstraints& c = constraints();
    const bool horizontal = _config.direction == Axis::horizontal;
    const double maxCross = horizontal ? c.maxHeight : c.maxWidth;
    const bool stretch =
        _config.crossAxisAlignment == CrossAxisAlignment::stretch && maxCross < kInfinity;
    const double minCross = stretch ? maxCross : 0;
    return horizontal ? BoxConstraints(minMain, maxMain, minCross, maxCross)
                      : BoxConstraints(minCross, maxCross, minMain, maxMain);
}

void RenderFlex::performLayout() {
    const BoxConstraints& c = constraints();
    const bool horizontal = _config.direction == Axis::horizontal;
    const double maxMain = horizontal ? c.maxWidth : c.maxHeight;
    const bool canFlex = maxMain < kInfinity;

    int totalFlex = 0;
    double allocated = 0;
    double crossSize = 0;
    for (const RenderBoxPtr& child : children()) {
        // Without a bound on the main axis there is no free space to share, so flexible children
        // are sized by their content here and totalFlex stays 0, which skips the second pass.
        const int flex = canFlex ? child->parentDataAs<FlexParentData>().flex : 0;
        if (flex > 0) {
            totalFlex += flex;
            continue;
        }
        child->layout(_childConstraints(0, kInfinity), true);
        allocated += _main(child->size());
        crossSize = std::max(crossSize, _cross(child->size()));
    }
    if (totalFlex > 0) {
        // With 300 available and 60 taken, flex factors 1 and 2 get 80 and 160. When the fixed
        // children already overflow, the shares are 0 rather than negative.
        const double perFlex = std::max(0.0, maxMain - allocated) / totalFlex;
        for (const RenderBoxPtr& child : children()) {
            const auto& data = child->parentDataAs<FlexParentData>();
            if (data.flex <= 0) {
                continue;
            }
            const double share = perFlex * data.flex;
            // What a loose child leaves of its share is not offered to the others; it counts as
            // free space for the alignment below.
            child->layout(_childConstraints(data.fit == FlexFit::tight ? share : 0, share), true);
            allocated += _main(child->size());
            crossSize = std::max(crossSize, _cross(child->size()));
        }
    }

    const double idealMain =
        _config.mainAxisSize == MainAxisSize::max && canFlex ? maxMain : allocated;
    const Size ownSize =
        horizontal ? c.constrain({idealMain, crossSize}) : c.constrain({crossSize, idealMain});
    setSize(ownSize);

    const double mainSize = _main(ownSize);
    // Children that overflow leave no free space: they are then packed from the start and run past
    // the end.
    const double free = std::max(0.0, mainSize - allocated);
    const double count = double(children().size());
    double leading = 0;
    double between = 0;
    // For three children and 60 free, spaceBetween puts 30 between them, spaceAround 20 between
    // and 10 at the ends, and spaceEvenly 15 everywhere. The count checks avoid dividing by zero;
    // a single child under spaceBetween stays at the start.
    switch (_config.mainAxisAlignment) {
        case MainAxisAlignment::start:
            break;
        case MainAxisAlignment::end:
            leading = free;
            break;
        case MainAxisAlignment::center:
            leading = free / 2;
            break;
        case MainAxisAlignment::spaceBetween:
            between = count > 1 ? free / (count - 1) : 0;
            break;
        case MainAxisAlignment::spaceAround:
            between = count > 0 ? free / count : 0;
            leading = between / 2;
            break;
        case MainAxisAlignment::spaceEvenly:
            between = count > 0 ? free / (count + 1) : 0;
            leading = between;
            break;
    }

    const double ownCross = _cross(ownSize);
    double position = leading;
    for (const RenderBoxPtr& child : children()) {
        const double childCross = _cross(child->size());
        double cross = 0;
        switch (_config.crossAxisAlignment) {
            case CrossAxisAlignment::start:
            case CrossAxisAlignment::stretch:
                break;
            case CrossAxisAlignment::end:
                cross = ownCross - childCross;
                break;
            case CrossAxisAlignment::center:
                cross = (ownCross - childCross) / 2;
                break;
        }
        child->parentData().offset = horizontal ? Offset{position, cross} : Offset{cross, position};
        position += _main(child->size()) + between;
    }
}

}  // namespace tk
