/*
 * Checks that looking up the theme without one in the tree gives a shared default object, and that
 * theme data refuses a divider thickness not above zero.
 */
#include "split/theme.h"

#include <gtest/gtest.h>

#include <limits>

#include "toolkit/core/errors.h"
#include "toolkit/testing/widget_tester.h"
#include "toolkit/widgets/basic.h"

namespace split {
namespace {

TEST(MultiSplitViewThemeTest, EveryPlaceSharesTheDefaultThemeWithTenPixelDividers) {
    tk::WidgetTester tester;
    tester.pumpWidget(tk::SizedBox::expand());
    tk::Element& element = tester.findOne(tk::find::byType<tk::SizedBox>());
    const MultiSplitViewThemeData& theme = MultiSplitViewTheme::of(element);
    EXPECT_EQ(theme.dividerThickness(), 10);
    // Addresses are compared, since equal values could also come from two copies.
    EXPECT_EQ(&MultiSplitViewTheme::of(element), &theme);
}

TEST(MultiSplitViewThemeTest, RefusesADividerThicknessThatIsNotPositive) {
    // NaN compares false with 0 both ways, so a test for thickness <= 0 alone would accept it.
    for (double thickness : {0.0, -0.0, -1.0, std::numeric_limits<double>::quiet_NaN()}) {
        SCOPED_TRACE(thickness);
        try {
            MultiSplitViewThemeData theme(thickness);
            ADD_FAILURE() << "accepted";
        } catch (const tk::Exception& error) {
            EXPECT_STREQ(error.what(), "The thickness of the divider must be positive.");
        }
    }
    EXPECT_EQ(MultiSplitViewThemeData(0.5).dividerThickness(), 0.5);
}

}  // namespace
}  // namespace split
