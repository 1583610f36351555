#pragma once

#include <vector>

#include "split/area.h"

namespace split {

// Pixel sizes of the panes for one extent along the split axis, kept so that
// layout passes with the same pane count and extent, and every step of a
// divider drag, reuse them instead of recomputing them from the weights.
struct SizesCache {
    static constexpr double dividerThickness = 10;

    // Every area needs a weight (fixWeights sets them); throws
    // tk::ArgumentError otherwise. No rounding: when fullSize is smaller than
    // the dividers, areasSize and every size are negative.
    SizesCache(const std::vector<Area>& areas, double fullSize);

    int childrenCount;
    double fullSize;
    // The extent left for the panes once the dividers are taken out.
    double areasSize;
    std::vector<double> sizes;
    std::vector<double> minimalSizes;
};

}  // namespace split
