#include "toolkit/testing/widget_tester.h"

#include <gtest/gtest.h>

#include "toolkit/widgets/basic.h"
#include "toolkit/widgets/text.h"

namespace tk {
namespace {

WidgetPtr labelled(const std::string& text, KeyPtr key) {
    return std::make_shared<SizedBox>(60.0, 20.0, std::make_shared<Text>(text), std::move(key));
}

TEST(WidgetTester, FindsByKeyTypeAndTextAndReadsGeometry) {
    WidgetTester tester({200, 100});
    const KeyPtr first = makeValueKey(1);
    const KeyPtr second = makeValueKey(2);
    tester.pumpWidget(std::make_shared<Row>(
        std::vector<WidgetPtr>{labelled("one", first), labelled("two", second)},
        MainAxisAlignment::start, CrossAxisAlignment::start));

    EXPECT_EQ(tester.findAll(find::byType<Text>()).size(), 2u);
    EXPECT_EQ(tester.findAll(find::text("two")).size(), 1u);
    EXPECT_FALSE(tester.exists(find::text("three")));
    EXPECT_EQ(tester.rectOf(find::byKey(second)), Rect::fromLTWH(60, 0, 60, 20));
    EXPECT_EQ(tester.topLeftOf(find::text("two")), (Offset{60, 0}));
    EXPECT_THROW(tester.findOne(find::byType<Text>()), StateError) << "two matches";
    EXPECT_THROW(tester.findOne(find::text("three")), StateError) << "no match";
}

TEST(WidgetTester, CollectsReportedErrorsUntilTaken) {
    WidgetTester tester;
    reportError(std::make_exception_ptr(StateError("first")), "in a test");
    ASSERT_EQ(tester.errors().size(), 1u);
    EXPECT_EQ(tester.errors()[0].message, "first");
    EXPECT_EQ(tester.takeErrors().size(), 1u);
    EXPECT_TRUE(tester.errors().empty());
}

}  // namespace
}  // namespace tk
