/*
 * Checks that Area keeps its four optional values as given and throws for the first one that is
 * NaN, infinite or negative. The rejections are a table of values and exact messages, so the order
 * of the checks and the way numbers are written are both fixed here.
 */
#include "split/area.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "toolkit/core/errors.h"

namespace split {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

TEST(Area, KeepsEveryGivenValue) {
    const Area area({.size = 1, .weight = 0.25, .minimalWeight = 0.125, .minimalSize = 3});
    EXPECT_EQ(area.size(), 1);
    EXPECT_EQ(area.weight(), 0.25);
    EXPECT_EQ(area.minimalWeight(), 0.125);
    EXPECT_EQ(area.minimalSize(), 3);

    const Area unset;
    // An optional in a condition tells whether it is set, not whether its value is zero.
    EXPECT_FALSE(unset.size() || unset.weight() || unset.minimalWeight() || unset.minimalSize());
}

TEST(Area, AcceptsZeroAndNegativeZero) {
    const Area zero({.weight = 0.0});
    const Area negativeZero({.weight = -0.0});
    EXPECT_EQ(zero.weight(), 0.0);
    ASSERT_TRUE(negativeZero.weight());
    // The two zeros compare equal, so only the sign bit shows that -0.0 was stored unchanged and
    // not turned into 0.0.
    EXPECT_TRUE(std::signbit(*negativeZero.weight()));
}

// Fields not named in a row stay unset, so a row fails on the values it names.
struct InvalidCase {
    Area::Values values;
    std::string message;
};

TEST(Area, RejectsTheFirstInvalidValueWithItsExactMessage) {
    // Whole numbers keep a ".0" and others use the shortest digits that identify the value, as in
    // -0.3333333333333333. Very small and very large ones switch to an exponent of at least two
    // digits, as in -1e-07. Infinity is reported as such whatever its sign, so that check comes
    // before the one for negative values.
    const std::vector<InvalidCase> cases = {
        {{.weight = kNaN}, "weight cannot be NaN"},
        {{.weight = kInfinity}, "weight cannot be Infinite"},
        {{.weight = -kInfinity}, "weight cannot be Infinite"},
        {{.weight = -1}, "weight cannot be negative: -1.0"},
        {{.weight = -0.25}, "weight cannot be negative: -0.25"},
        {{.weight = -100}, "weight cannot be negative: -100.0"},
        {{.weight = -0.1}, "weight cannot be negative: -0.1"},
        {{.weight = -1.0 / 3}, "weight cannot be negative: -0.3333333333333333"},
        {{.weight = -1e-7}, "weight cannot be negative: -1e-07"},
        {{.weight = -1e21}, "weight cannot be negative: -1e+21"},
        {{.weight = -std::numeric_limits<double>::denorm_min()},
         "weight cannot be negative: -5e-324"},
        {{.size = -2}, "size cannot be negative: -2.0"},
        {{.minimalWeight = kNaN}, "minimalWeight cannot be NaN"},
        {{.minimalSize = kInfinity}, "minimalSize cannot be Infinite"},
        // Checked in the order size, weight, minimalWeight, minimalSize.
        {{.size = kNaN, .weight = -1}, "size cannot be NaN"},
        {{.weight = -1, .minimalWeight = kNaN}, "weight cannot be negative: -1.0"},
        {{.weight = 0.5, .minimalWeight = -3, .minimalSize = kNaN},
         "minimalWeight cannot be negative: -3.0"},
        {{.weight = 0.5, .minimalSize = -0.5}, "minimalSize cannot be negative: -0.5"},
    };
    for (const InvalidCase& c : cases) {
        try {
            Area area(c.values);
            ADD_FAILURE() << "accepted, expected: " << c.message;
        } catch (const tk::Exception& error) {
            EXPECT_EQ(error.message(), c.message);
            // A plain exception, not an argument or state error.
            EXPECT_EQ(dynamic_cast<const tk::ArgumentError*>(&error), nullptr) << c.message;
            EXPECT_EQ(dynamic_cast<const tk::StateError*>(&error), nullptr) << c.message;
        }
    }
}

}  // namespace
}  // namespace split
