/*
 * Lays out a label and two buttons in a row under different limits and checks where they land and
 * whether they are shown. A flexible first child gives up width until nothing is left; past that
 * the row hides it and packs the buttons against the right edge, hiding one that has no room.
 * Without a flexible first child the row overflows to the left instead. Visibility is read from
 * the parent data the layout leaves on each child, so a tree has to be pumped before it is asked
 * for.
 */
#include "tabs/flow_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "toolkit/testing/widget_tester.h"
#include "toolkit/widgets/basic.h"
#include "toolkit/widgets/text.h"

namespace tabs {
namespace {

using tk::find::byKey;

const tk::KeyPtr kLabel = tk::makeValueKey(std::string("label"));
const tk::KeyPtr kFirstButton = tk::makeValueKey(std::string("first button"));
const tk::KeyPtr kSecondButton = tk::makeValueKey(std::string("second button"));
const tk::KeyPtr kRow = tk::makeValueKey(std::string("row"));

tk::WidgetPtr box(double width, double height, tk::KeyPtr key) {
    return std::make_shared<tk::SizedBox>(width, height, nullptr, std::move(key));
}

// A label 100 wide and 10 high, then two buttons 20 wide and 16 high.
tk::WidgetPtr row(bool firstChildFlexible, VerticalAlignment alignment = VerticalAlignment::top) {
    return std::make_shared<FlowLayout>(
        std::vector<tk::WidgetPtr>{box(100, 10, kLabel), box(20, 16, kFirstButton),
                                   box(20, 16, kSecondButton)},
        firstChildFlexible, alignment, kRow);
}

// The row under loose limits of the given width and height.
tk::WidgetPtr within(double width, double height, tk::WidgetPtr child) {
    // Aligning loosens the window's tight limits, so the row may be narrower than the width given
    // here, and its top left stays at the window's origin.
    return std::make_shared<tk::Align>(
        tk::Alignment::topLeft, std::make_shared<tk::ConstrainedBox>(
                                    tk::BoxConstraints(0, width, 0, height), std::move(child)));
}

bool visible(const tk::WidgetTester& tester, const tk::KeyPtr& key) {
    // The key has to name a direct child of the row, because the flag sits in the parent data that
    // the row gives its children.
    return tester.renderBoxOf(byKey(key)).parentDataAs<FlowLayoutParentData>().visible;
}

TEST(FlowLayout, TheLabelGivesUpWidthFirstAndVanishesWhenTheButtonsDoNotFit) {
    struct Case {
        const char* name;
        double maxWidth;
        bool labelVisible;
        tk::Rect label;  // checked only when visible
        tk::Rect firstButton;
        bool firstButtonVisible;
        tk::Rect secondButton;
        // The row shrinks to its content when that fits, as with 140 in 200; otherwise it takes
        // the full width offered.
        double rowWidth;
    };
    // The buttons need 40, so at 90 the label gets 50, and at 40 it gets 0 yet still counts as
    // visible. At 30 the buttons start at 30 - 40 = -10, and at 20 the first one would span -20 to
    // 0, entirely outside the row. A label that is cut also takes the row's height of 16 instead
    // of its own 10.
    const Case cases[] = {
        {"everything fits", 200, true, tk::Rect::fromLTWH(0, 0, 100, 10),
         tk::Rect::fromLTWH(100, 0, 20, 16), true, tk::Rect::fromLTWH(120, 0, 20, 16), 140},
        {"the label is cut to the width the buttons leave", 90, true,
         tk::Rect::fromLTWH(0, 0, 50, 16), tk::Rect::fromLTWH(50, 0, 20, 16), true,
         tk::Rect::fromLTWH(70, 0, 20, 16), 90},
        {"the buttons alone fill the row", 40, true, tk::Rect::fromLTWH(0, 0, 0, 16),
         tk::Rect::fromLTWH(0, 0, 20, 16), true, tk::Rect::fromLTWH(20, 0, 20, 16), 40},
        {"the buttons do not fit: the label goes, the buttons stay at the right edge",
         30,
         false,
         {},
         tk::Rect::fromLTWH(-10, 0, 20, 16),
         true,
         tk::Rect::fromLTWH(10, 0, 20, 16),
         30},
        {"a button with no room on the left is hidden too",
         20,
         false,
         {},
         {},
         false,
         tk::Rect::fromLTWH(0, 0, 20, 16),
         20},
    };
    for (const Case& c : cases) {
        tk::WidgetTester tester({300, 100});
        tester.pumpWidget(within(c.maxWidth, 100, row(true)));
        EXPECT_EQ(visible(tester, kLabel), c.labelVisible) << c.name;
        if (c.labelVisible) {
            EXPECT_EQ(tester.rectOf(byKey(kLabel)), c.label) << c.name;
        }
        EXPECT_EQ(visible(tester, kFirstButton), c.firstButtonVisible) << c.name;
        if (c.firstButtonVisible) {
            EXPECT_EQ(tester.rectOf(byKey(kFirstButton)), c.firstButton) << c.name;
        }
        EXPECT_TRUE(visible(tester, kSecondButton)) << c.name;
        EXPECT_EQ(tester.rectOf(byKey(kSecondButton)), c.secondButton) << c.name;
        EXPECT_EQ(tester.sizeOf(byKey(kRow)), (tk::Size{c.rowWidth, 16})) << c.name;
        // Overflow is an expected state of this layout and must not be reported as an error.
        EXPECT_TRUE(tester.errors().empty()) << c.name;
    }
}

// One tester sees both widths, so the flag cleared at 30 has to be set again at 200.
TEST(FlowLayout, ALabelComesBackWhenTheRowWidensAgain) {
    tk::WidgetTester tester({300, 100});
    tester.pumpWidget(within(30, 100, row(true)));
    ASSERT_FALSE(visible(tester, kLabel));
    tester.pumpWidget(within(200, 100, row(true)));
    EXPECT_TRUE(visible(tester, kLabel));
    EXPECT_EQ(tester.rectOf(byKey(kLabel)), tk::Rect::fromLTWH(0, 0, 100, 10));
}

TEST(FlowLayout, WithoutAFlexibleFirstChildEveryChildKeepsItsWidth) {
    tk::WidgetTester tester({300, 100});
    tester.pumpWidget(within(90, 100, row(false)));
    // The children need 140 in 90, so the first one starts at 90 - 140 = -50 and the last one ends
    // exactly at 90.
    EXPECT_EQ(tester.rectOf(byKey(kLabel)), tk::Rect::fromLTWH(-50, 0, 100, 10))
        << "an overflowing row packs against its right edge instead of cutting its first child";
    EXPECT_EQ(tester.rectOf(byKey(kSecondButton)), tk::Rect::fromLTWH(70, 0, 20, 16));
    EXPECT_EQ(tester.sizeOf(byKey(kRow)), (tk::Size{90, 16}));

    tester.pumpWidget(within(200, 100, row(false)));
    EXPECT_EQ(tester.rectOf(byKey(kLabel)), tk::Rect::fromLTWH(0, 0, 100, 10));
    EXPECT_EQ(tester.sizeOf(byKey(kRow)), (tk::Size{140, 16}));
}

TEST(FlowLayout, ChildrenAlignWithinTheHeightLimitOfTheRow) {
    struct Case {
        VerticalAlignment alignment;
        double labelTop;
        double buttonTop;
    };
    // The row is 24 high. A label of 10 leaves 14, which puts it at 7 in the centre and 14 at the
    // bottom; a button of 16 leaves 8, giving 4 and 8.
    const Case cases[] = {
        {VerticalAlignment::top, 0, 0},
        {VerticalAlignment::center, 7, 4},
        {VerticalAlignment::bottom, 14, 8},
    };
    for (const Case& c : cases) {
        tk::WidgetTester tester({300, 100});
        // A tight height, as the tabs area gives on its final pass.
        tester.pumpWidget(within(
            200, 100, std::make_shared<tk::SizedBox>(std::nullopt, 24.0, row(true, c.alignment))));
        EXPECT_EQ(tester.topLeftOf(byKey(kLabel)), (tk::Offset{0, c.labelTop}))
            << toString(c.alignment);
        EXPECT_EQ(tester.topLeftOf(byKey(kFirstButton)), (tk::Offset{100, c.buttonTop}))
            << toString(c.alignment);
    }
}

TEST(FlowLayout, HiddenChildrenAreNeitherPaintedNorHit) {
    const tk::Color labelColor(0xFFFF0000);
    tk::WidgetTester tester({300, 100});
    const auto tree = [&](double maxWidth) {
        return within(
            maxWidth, 100,
            std::make_shared<FlowLayout>(
                std::vector<tk::WidgetPtr>{
                    std::make_shared<tk::SizedBox>(
                        100.0, 20.0,
                        std::make_shared<tk::DecoratedBox>(tk::BoxDecoration{.color = labelColor}),
                        kLabel),
                    box(20, 20, kFirstButton)},
                true, VerticalAlignment::top, kRow));
    };
    tester.pumpWidget(tree(200));
    ASSERT_EQ(tester.pixel(5, 5), labelColor.value);
    tk::HitTestResult shown;
    EXPECT_TRUE(tester.renderBoxOf(byKey(kRow)).hitTest(shown, {5, 5}));

    // The button needs 20 of the 10 offered, so the label goes, but its old place still covers (5,
    // 5). The button is an empty box that neither paints nor answers a hit, so a red pixel or a
    // hit here could come only from the label.
    tester.pumpWidget(tree(10));
    ASSERT_FALSE(visible(tester, kLabel));
    EXPECT_NE(tester.pixel(5, 5), labelColor.value) << "a hidden label keeps its last offset";
    tk::HitTestResult hidden;
    EXPECT_FALSE(tester.renderBoxOf(byKey(kRow)).hitTest(hidden, {5, 5}))
        << "the hidden label was hit";
}

}  // namespace
}  // namespace tabs
