/*
 * Turns weights into pixel sizes: the dividers between the panes come off the extent first, and
 * each weight then takes its share of what is left.
 */
#include "split/sizes_cache.h"

#include "toolkit/core/errors.h"

namespace split {

SizesCache::SizesCache(const std::vector<Area>& areas, double fullSize)
    : childrenCount(static_cast<int>(areas.size())),
      fullSize(fullSize),
      areasSize(fullSize - (childrenCount - 1) * dividerThickness) {
    sizes.reserve(areas.size());
    minimalSizes.reserve(areas.size());
    for (const Area& area : areas) {
        if (!area.weight()) {
            throw tk::ArgumentError("Every area needs a weight; call fixWeights first.");
        }
        // Three areas in an extent of 320 leave 300, so a weight of 0.5 becomes 150.
        sizes.push_back(*area.weight() * areasSize);
        minimalSizes.push_back(0);
    }
}

}  // namespace split
