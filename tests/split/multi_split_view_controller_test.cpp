/*
 * Tests how fixWeights fits a controller's area weights to a number of children: it drops or adds
 * areas, fills unset weights and scales down a sum that is too large. Results are compared
 * exactly, so the order of the floating-point steps matters as well as the formula. The remaining
 * tests cover what surrounds it: the controller copies its areas, changes them without notifying
 * listeners, hashes the weights in order and equals only itself.
 */
#include "split/multi_split_view_controller.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

#include "toolkit/core/errors.h"

namespace split {
namespace {

using Weights = std::vector<std::optional<double>>;

// A sum up to and including this counts as full. The value must match the limit fixWeights uses,
// since the tests below probe it to the last bit.
constexpr double kTolerance = 1.0000000000001;
constexpr std::nullopt_t unset = std::nullopt;

MultiSplitViewController controllerOf(const Weights& weights) {
    std::vector<Area> areas;
    for (const auto& weight : weights) {
        areas.push_back(Area({.weight = weight}));
    }
    return MultiSplitViewController(areas);
}

Weights weightsOf(const MultiSplitViewController& controller) {
    Weights weights;
    for (const Area& area : controller.areas()) {
        weights.push_back(area.weight());
    }
    return weights;
}

struct FixCase {
    Weights before;
    int childrenCount;
    Weights after;  // compared bit for bit
};

TEST(MultiSplitViewControllerFixWeights, GivesExactlyTheseWeights) {
    const std::vector<FixCase> cases = {
        {{}, 2, {0.5, 0.5}},
        {{unset, 0.3}, 2, {0.7, 0.3}},
        {{0.2, 0.2}, 2, {0.5, 0.5}},
        {{1, 1}, 2, {0.5, 0.5}},
        {{0.5, 0.5}, 3, {0.33333333333333337, 0.33333333333333337, 0.3333333333333333}},
        {{0.5, 0.5}, 4, {0.375, 0.375, 0.125, 0.125}},
        {{0.25, 0.25, 0.5}, 2, {0.5, 0.5}},
        {{0.5, 0.5}, 0, {}},
        // Further cases.
        {{0.5, 0.5}, -1, {}},
        {{}, 0, {}},
        {{0.5, 0.5}, 1, {1}},
        {{0.25, 0.25}, 3, {0.25, 0.25, 0.5}},
        {{unset, unset}, 2, {0.5, 0.5}},
        {{unset, 2}, 2, {0, 1}},
        {{0, 0}, 2, {0.5, 0.5}},
        {{0.25, 0.75}, 2, {0.25, 0.75}},
        // Scaled by taking the excess share off each weight, not by dividing by the sum.
        {{0.3, 5}, 2, {0.05660377358490565, 0.9433962264150946}},
        // Removed weights are summed from the last one backwards.
        {{0.1, 0.2, 0.4, 0.3}, 1, {1}},
        // A scaled set is not filled up again, though it now sums to just below 1.
        {{0.3, 1}, 2, {0.23076923076923075, 0.7692307692307692}},
    };
    for (const FixCase& c : cases) {
        MultiSplitViewController controller = controllerOf(c.before);
        controller.fixWeights(c.childrenCount);
        EXPECT_EQ(weightsOf(controller), c.after)
            << c.before.size() << " areas to " << c.childrenCount;
    }
}

TEST(MultiSplitViewControllerFixWeights, ScalesDownOnlyAboveTheTolerance) {
    // The next double above the limit, so no value lies between the two cases.
    const double justAbove = std::nextafter(kTolerance, 2.0);

    MultiSplitViewController atTolerance = controllerOf({kTolerance});
    atTolerance.fixWeights(1);
    EXPECT_EQ(weightsOf(atTolerance), Weights{kTolerance});

    MultiSplitViewController aboveTolerance = controllerOf({justAbove});
    aboveTolerance.fixWeights(1);
    const double scaled = *aboveTolerance.areas()[0].weight();
    // Being below the limit proves that scaling took place; the result may miss 1 by a rounding
    // error.
    EXPECT_LT(scaled, kTolerance);
    EXPECT_NEAR(scaled, 1, 1e-15);
}

TEST(MultiSplitViewControllerFixWeights, UnsetWeightGetsNothingWhenTheSumIsJustAboveOne) {
    // Within the tolerance the sum counts as full; a negative share would be
    // rejected as a weight.
    MultiSplitViewController controller = controllerOf({unset, 1.00000000000005});
    controller.fixWeights(2);
    EXPECT_EQ(weightsOf(controller), (Weights{0, 1.00000000000005}));
}

TEST(MultiSplitViewControllerFixWeights, NotANumberThrowsAndKeepsTheEarlierReplacements) {
    // The weights overflow to an infinite sum; scaling it down gives NaN.
    MultiSplitViewController controller = controllerOf({unset, 1e308, 1e308});
    try {
        controller.fixWeights(3);
        ADD_FAILURE() << "an infinite weight sum was accepted";
    } catch (const tk::Exception& error) {
        EXPECT_EQ(error.message(), "weight cannot be NaN");
    }
    // There is no rollback: the 0 written before the exception stays, and the other two weights
    // are untouched.
    EXPECT_EQ(weightsOf(controller), (Weights{0, 1e308, 1e308}));
}

TEST(MultiSplitViewController, ConstructionCopiesTheGivenAreas) {
    std::vector<Area> areas = {Area({.weight = 0.5}), Area({.weight = 0.5})};
    MultiSplitViewController controller(areas);
    areas.clear();
    EXPECT_EQ(weightsOf(controller), (Weights{0.5, 0.5}));
    EXPECT_TRUE(MultiSplitViewController().areas().empty());
}

TEST(MultiSplitViewController, AreasReflectLaterChanges) {
    MultiSplitViewController controller = controllerOf({0.5, 0.5});
    // The reference is to the list itself and is used after growth, so fixWeights must change that
    // list and not swap in another object. References to single areas would not survive a
    // reallocation.
    const std::vector<Area>& areas = controller.areas();
    controller.fixWeights(4);
    ASSERT_EQ(areas.size(), 4u);
    EXPECT_EQ(areas[0].weight(), 0.375);
}

TEST(MultiSplitViewController, NeverNotifies) {
    // These weights and counts pass through filling, scaling, adding and removing, so none of
    // those steps may call the listener.
    MultiSplitViewController controller = controllerOf({unset, 1, 1});
    int notifications = 0;
    controller.addListener([&] { ++notifications; });
    controller.fixWeights(5);
    controller.fixWeights(1);
    EXPECT_EQ(notifications, 0);
}

TEST(MultiSplitViewController, WeightsHashFollowsTheWeightsInOrder) {
    const MultiSplitViewController a = controllerOf({0.25, 0.75});
    const MultiSplitViewController b = controllerOf({0.25, 0.75});
    const MultiSplitViewController swapped = controllerOf({0.75, 0.25});
    EXPECT_EQ(a.weightsHashCode(), b.weightsHashCode());
    EXPECT_NE(a.weightsHashCode(), swapped.weightsHashCode());

    // Fixing turns {unset, 0.3} into {0.7, 0.3}, so the hash has to change; the view's tests rely
    // on weight changes being noticed.
    MultiSplitViewController growing = controllerOf({unset, 0.3});
    const std::size_t before = growing.weightsHashCode();
    growing.fixWeights(2);
    EXPECT_NE(growing.weightsHashCode(), before);
    const std::size_t fixed = growing.weightsHashCode();
    growing.fixWeights(2);  // already consistent: nothing changes
    EXPECT_EQ(growing.weightsHashCode(), fixed);
}

TEST(MultiSplitViewController, EqualsOnlyItself) {
    // Same weights on purpose: equality is about the object, unlike weightsHashCode, which is
    // equal for equal weights.
    MultiSplitViewController a = controllerOf({0.5, 0.5});
    const MultiSplitViewController b = controllerOf({0.5, 0.5});
    EXPECT_TRUE(a == a);
    EXPECT_FALSE(a == b);
    EXPECT_NE(a, b);

    // The identity of the list survives its growth, and so does the hash.
    const std::size_t hash = a.hashCode();
    a.fixWeights(7);
    EXPECT_EQ(a.hashCode(), hash);
}

}  // namespace
}  // namespace split
