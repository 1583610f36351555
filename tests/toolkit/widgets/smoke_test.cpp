/*
 * Lays out and paints one small tree, a red box centred in a 200 x 100 window, and reads back its
 * geometry and pixels.
 */
#include <gtest/gtest.h>

#include "toolkit/testing/widget_tester.h"
#include "toolkit/widgets/basic.h"
#include "toolkit/widgets/text.h"

namespace tk {
namespace {

TEST(Smoke, PumpsASimpleTree) {
    WidgetTester tester({200, 100});
    auto key = makeValueKey(std::string("box"));
    tester.pumpWidget(std::make_shared<Center>(std::make_shared<SizedBox>(
        50.0, 20.0, std::make_shared<DecoratedBox>(BoxDecoration{.color = Color(0xFFFF0000)}),
        key)));
    EXPECT_EQ(tester.sizeOf(find::byKey(key)), (Size{50, 20}));
    // Centring gives (200 - 50) / 2 = 75 and (100 - 20) / 2 = 40.
    EXPECT_EQ(tester.topLeftOf(find::byKey(key)), (Offset{75, 40}));
    EXPECT_EQ(tester.pixel(100, 50), 0xFFFF0000u);
    EXPECT_EQ(tester.pixel(10, 10), 0xFFFFFFFFu);
    EXPECT_TRUE(tester.errors().empty());
}

}  // namespace
}  // namespace tk
