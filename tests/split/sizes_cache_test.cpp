/*
 * Checks how a full size is split among weighted areas: a divider of thickness 10 is taken out
 * between neighbours and the rest is shared by weight. The table runs from ample sizes down to
 * zero, where the shares turn negative, and a second test covers an area with no weight.
 */
#include "split/sizes_cache.h"

#include <gtest/gtest.h>

#include <vector>

#include "toolkit/core/errors.h"

namespace split {
namespace {

std::vector<Area> areasOf(const std::vector<double>& weights) {
    std::vector<Area> areas;
    for (double weight : weights) {
        areas.push_back(Area({.weight = weight}));
    }
    return areas;
}

struct SizesCase {
    std::vector<double> weights;
    double fullSize;
    double areasSize;
    std::vector<double> sizes;
};

TEST(SizesCache, TakesTheDividersOutAndSharesTheRestByWeight) {
    // Three areas have two dividers, so 420 leaves 400 and a weight of 0.25 gets 100. At 15 the
    // same areas share -5, which gives -1.25.
    const std::vector<SizesCase> cases = {
        {{0.25, 0.25, 0.5}, 420, 400, {100, 100, 200}},
        {{0.5, 0.5}, 301, 291, {145.5, 145.5}},
        {{1}, 75, 75, {75}},
        // Smaller than the dividers: nothing is clamped.
        {{0.25, 0.25, 0.5}, 15, -5, {-1.25, -1.25, -2.5}},
        {{0.5, 0.5}, 0, -10, {-5, -5}},
    };
    for (const SizesCase& c : cases) {
        const SizesCache cache(areasOf(c.weights), c.fullSize);
        EXPECT_EQ(cache.childrenCount, static_cast<int>(c.weights.size()));
        EXPECT_EQ(cache.fullSize, c.fullSize);
        EXPECT_EQ(cache.areasSize, c.areasSize) << "full size " << c.fullSize;
        EXPECT_EQ(cache.sizes, c.sizes) << "full size " << c.fullSize;
        EXPECT_EQ(cache.minimalSizes, std::vector<double>(c.weights.size(), 0));
        EXPECT_EQ(cache.dividerThickness, 10);
    }
}

TEST(SizesCache, RejectsAnAreaWithoutWeight) {
    const std::vector<Area> areas = {Area({.weight = 0.5}), Area()};
    EXPECT_THROW(SizesCache(areas, 100), tk::ArgumentError);
}

}  // namespace
}  // namespace split
