/*
 * Pumps small widget trees into a test window and checks where layout puts a keyed box, when
 * layout or a builder runs again, and which mistakes are reported as errors. Each test owns a
 * tester, pumps a tree, then reads rectangles, sizes, pixels or errors back from it. Two helper
 * types make layout observable: a render box that hands its child constraints carrying an extra
 * flag, and a delegate that counts its own layouts. Those tests pump several trees into one
 * tester, so their steps depend on order: each expectation builds on the run or paint counts left
 * by the step before.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/toolkit/rendering/flagged_constraints.h"
#include "toolkit/painting/text_layout.h"
#include "toolkit/testing/widget_tester.h"
#include "toolkit/widgets/basic.h"
#include "toolkit/widgets/layout_builder.h"
#include "toolkit/widgets/text.h"

namespace tk {
namespace {

using test::FlaggedConstraints;

// Marks the box a test measures. A tree should carry it on one widget, since the lookups by key
// expect a single match.
const KeyPtr kTarget = makeValueKey(std::string("target"));

// The size is a wish that tight constraints override: pumped directly into a 100x100 window, a
// 10x10 box comes out as 100x100.
WidgetPtr box(double width, double height, KeyPtr key = nullptr) {
    return std::make_shared<SizedBox>(width, height, nullptr, std::move(key));
}

// Loosens the window's tight constraints so that the child keeps its own size, and puts it at the
// origin, which lets expected rectangles be read as plain offsets.
WidgetPtr topLeft(WidgetPtr child) {
    return std::make_shared<Align>(Alignment::topLeft, std::move(child));
}

TEST(Layout, BasicWidgetsPlaceTheirChildren) {
    struct Case {
        const char* name;
        WidgetPtr tree;
        Rect expected;
    };
    // Expected values follow from the 100x100 window. Right and bottom edges: 100 - 5 - 10 = 85.
    // Expanded: 100 - 20 - 30 = 50 wide, centred at (100 - 10) / 2 = 45. Flex 1 to 3: the target
    // starts at 25 and is 75 wide. Space between: the 70 left over makes two gaps of 35, so the
    // second box starts at 10 + 35 = 45. The width factor case puts the key on the Center itself:
    // 2 x 10 = 20 wide, full height.
    const Case cases[] = {
        {"padding",
         topLeft(std::make_shared<Padding>(EdgeInsets{1, 2, 3, 4}, box(10, 10, kTarget))),
         Rect::fromLTWH(1, 2, 10, 10)},
        {"align", std::make_shared<Align>(Alignment::bottomRight, box(10, 10, kTarget)),
         Rect::fromLTWH(90, 90, 10, 10)},
        {"center with a width factor",
         topLeft(std::make_shared<Center>(box(10, 10), 2.0, std::nullopt, kTarget)),
         Rect::fromLTWH(0, 0, 20, 100)},
        {"constrained box",
         topLeft(std::make_shared<ConstrainedBox>(BoxConstraints(40, kInfinity, 0, kInfinity),
                                                  box(10, 10, kTarget))),
         Rect::fromLTWH(0, 0, 40, 10)},
        {"positioned at the right and bottom",
         std::make_shared<Stack>(std::vector<WidgetPtr>{std::make_shared<Positioned>(
             PositionedEdges{.right = 5, .bottom = 5, .width = 10, .height = 10},
             SizedBox::expand(), kTarget)}),
         Rect::fromLTWH(85, 85, 10, 10)},
        {"positioned on all edges",
         std::make_shared<Stack>(std::vector<WidgetPtr>{std::make_shared<Positioned>(
             PositionedEdges{.left = 10, .top = 10, .right = 10, .bottom = 10}, SizedBox::expand(),
             kTarget)}),
         Rect::fromLTWH(10, 10, 80, 80)},
        {"stack alignment of a child that is not positioned",
         topLeft(std::make_shared<Stack>(std::vector<WidgetPtr>{box(40, 40), box(10, 10, kTarget)},
                                         Alignment::center)),
         Rect::fromLTWH(15, 15, 10, 10)},
        {"expanded takes the space left in a row",
         std::make_shared<Row>(
             std::vector<WidgetPtr>{box(20, 10),
                                    std::make_shared<Expanded>(std::make_shared<SizedBox>(
                                        std::nullopt, 10.0, nullptr, kTarget)),
                                    box(30, 10)}),
         Rect::fromLTWH(20, 45, 50, 10)},
        {"flex factors share the space",
         std::make_shared<Row>(std::vector<WidgetPtr>{
             std::make_shared<Expanded>(SizedBox::expand()),
             std::make_shared<Expanded>(
                 std::make_shared<SizedBox>(std::nullopt, 10.0, nullptr, kTarget), 3)}),
         Rect::fromLTWH(25, 45, 75, 10)},
        {"space between in a column",
         std::make_shared<Column>(
             std::vector<WidgetPtr>{box(10, 10), box(10, 10, kTarget), box(10, 10)},
             MainAxisAlignment::spaceBetween, CrossAxisAlignment::start),
         Rect::fromLTWH(0, 45, 10, 10)},
        {"stretch across a column",
         std::make_shared<Column>(std::vector<WidgetPtr>{std::make_shared<SizedBox>(
                                      std::nullopt, 10.0, nullptr, kTarget)},
                                  MainAxisAlignment::end, CrossAxisAlignment::stretch),
         Rect::fromLTWH(0, 90, 100, 10)},
    };
    for (const Case& c : cases) {
        // A new tester for each case keeps the errors and element state of one tree out of the
        // next.
        WidgetTester tester({100, 100});
        tester.pumpWidget(c.tree);
        EXPECT_EQ(tester.rectOf(find::byKey(kTarget)), c.expected) << c.name;
        EXPECT_TRUE(tester.errors().empty()) << c.name;
    }
}

// Passes its child constraints that can differ in the flag while all four limits stay equal, which
// shows whether the flag takes part in the comparison that lets a child skip layout.
class RenderFlagged : public RenderBox {
public:
    explicit RenderFlagged(bool flag) : _flag(flag) {}
    void setFlag(bool flag) {
        // An unchanged flag must not request layout, or the test could not tell a skipped builder
        // from one that ran for equal constraints.
        if (flag != _flag) {
            _flag = flag;
            markNeedsLayout();
        }
    }

protected:
    void performLayout() override {
        // Loosened so that the child can be smaller than the window. A child is required, as the
        // pointer is used unchecked.
        child()->layout(FlaggedConstraints(constraints().loosen(), _flag), true);
        // Takes all the space offered, whatever the child's size, so the incoming constraints have
        // to be bounded.
        setSize(constraints().biggest());
    }

private:
    bool _flag;
};

// Lays its only child out with flagged constraints.
class Flagged : public RenderObjectWidget {
public:
    Flagged(bool flag, WidgetPtr child)
        : RenderObjectWidget(nullptr, std::move(child)), flag(flag) {}
    RenderBoxPtr createRenderObject(BuildContext&) const override {
        return std::make_shared<RenderFlagged>(flag);
    }
    void updateRenderObject(BuildContext&, RenderBox& box) const override {
        // The cast holds because createRenderObject makes no other type. The render box outlives
        // the widget that made it, so a new flag has to be pushed into it here.
        static_cast<RenderFlagged&>(box).setFlag(flag);
    }
    const bool flag;
};

// Four builder runs are expected in all: at width 100, again when the flag is set, again at width
// 80, and once more for a new widget under unchanged constraints.
TEST(Layout, ALayoutBuilderRunsWhenItsConstraintsOrItsWidgetChange) {
    WidgetTester tester({100, 100});
    std::vector<std::string> runs;
    const auto builder = [&runs](BuildContext&, const BoxConstraints& constraints) {
        // Finds the flag only if the constraints arrive as their derived type; a copy into the
        // base type would give null here and log the width alone.
        const auto* flagged = dynamic_cast<const FlaggedConstraints*>(&constraints);
        runs.push_back(std::to_string(int(constraints.maxWidth)) +
                       (flagged != nullptr && flagged->flag ? " flagged" : ""));
        // Half the width makes the result depend on the constraints of the latest run: 100 gives
        // 50, 80 gives 40.
        return box(constraints.maxWidth / 2, 10, kTarget);
    };
    // Shared by the first pumps so that the widget stays identical and the constraints are the one
    // thing that can trigger a run.
    const WidgetPtr layoutBuilder = std::make_shared<LayoutBuilder>(builder);

    tester.pumpWidget(std::make_shared<Flagged>(false, layoutBuilder));
    EXPECT_EQ(runs, (std::vector<std::string>{"100"}));
    EXPECT_EQ(tester.sizeOf(find::byKey(kTarget)), (Size{50, 10})) << "built during layout";

    tester.pumpWidget(std::make_shared<Flagged>(false, layoutBuilder));
    EXPECT_EQ(runs.size(), 1u) << "equal constraints, same widget";

    tester.pumpWidget(std::make_shared<Flagged>(true, layoutBuilder));
    EXPECT_EQ(runs.back(), "100 flagged") << "only the flag differs";

    tester.window().resize({80, 100});
    tester.pump();
    EXPECT_EQ(runs.back(), "80 flagged");
    EXPECT_EQ(tester.sizeOf(find::byKey(kTarget)), (Size{40, 10}));

    tester.pumpWidget(std::make_shared<Flagged>(true, std::make_shared<LayoutBuilder>(builder)));
    EXPECT_EQ(runs.size(), 4u) << "a new widget runs the builder with equal constraints";
    EXPECT_TRUE(tester.errors().empty());
}

// Stacks child 1 over child 2, with a gap between them.
class TwoRows : public MultiChildLayoutDelegate {
public:
    // The counter belongs to the test and must outlive the delegate. It is a pointer because each
    // pump makes a new delegate and the count has to span them all.
    TwoRows(double gap, int* layouts) : gap(gap), layouts(layouts) {}
    void performLayout(Size size) override {
        ++*layouts;
        // Child 1 must go first: its width is fixed but its height is its own choice, and child 2
        // gets what remains.
        const Size top = layoutChild(1, BoxConstraints(size.width, size.width, 0, size.height));
        positionChild(1, {0, 0});
        // With height 100, a top of 20 and a gap of 5, child 2 gets 75. The clamp covers a top and
        // gap that exceed the height, where the difference would be negative.
        layoutChild(
            2, BoxConstraints::tight({size.width, std::max(0.0, size.height - top.height - gap)}));
        positionChild(2, {0, top.height + gap});
    }
    // The gap is the one field that affects placement, so the counter is left out. The cast
    // requires the old delegate to be of this type too.
    bool shouldRelayout(const MultiChildLayoutDelegate& old) const override {
        return static_cast<const TwoRows&>(old).gap != gap;
    }
    const double gap;
    int* const layouts;
};

TEST(Layout, ACustomMultiChildLayoutPlacesChildrenByIdAndRelayoutsOnlyWhenAsked) {
    WidgetTester tester({100, 100});
    int layouts = 0;
    const KeyPtr content = makeValueKey(std::string("content"));
    // Builds new widgets and a new delegate on every call, so a skipped layout comes from
    // shouldRelayout and equal child constraints, not from reusing the same objects.
    const auto tree = [&](double gap, Color color) {
        // Children listed in the other order: ids, not positions, decide.
        return std::make_shared<CustomMultiChildLayout>(
            std::make_shared<TwoRows>(gap, &layouts),
            std::vector<WidgetPtr>{
                std::make_shared<LayoutId>(2, std::make_shared<DecoratedBox>(
                                                  BoxDecoration{.color = color}, nullptr, content)),
                std::make_shared<LayoutId>(1, box(100, 20))});
    };
    tester.pumpWidget(tree(5, colors::black));
    EXPECT_EQ(tester.rectOf(find::byKey(content)), Rect::fromLTWH(0, 25, 100, 75));
    EXPECT_EQ(layouts, 1);
    const int painted = tester.binding().paintedFrameCount();

    tester.pumpWidget(tree(5, colors::black));
    EXPECT_EQ(layouts, 1) << "an equal delegate and equal children need no layout";
    EXPECT_EQ(tester.binding().paintedFrameCount(), painted) << "nor a paint";

    tester.pumpWidget(tree(5, Color(0xFF00FF00)));
    EXPECT_EQ(layouts, 1) << "a new colour is painted, not laid out";
    EXPECT_EQ(tester.binding().paintedFrameCount(), painted + 1);
    // The point (50, 50) lies inside the content, which covers y from 25 to 100.
    EXPECT_EQ(tester.pixel(50, 50), 0xFF00FF00u);

    // The larger gap moves the content to 20 + 10 = 30 and leaves it 100 - 30 = 70 high.
    tester.pumpWidget(tree(10, Color(0xFF00FF00)));
    EXPECT_EQ(layouts, 2);
    EXPECT_EQ(tester.rectOf(find::byKey(content)), Rect::fromLTWH(0, 30, 100, 70));
}

TEST(Layout, AChildWithoutAnIdIsReportedAndTheAppGoesOn) {
    WidgetTester tester({100, 100});
    int layouts = 0;
    tester.pumpWidget(std::make_shared<CustomMultiChildLayout>(
        std::make_shared<TwoRows>(0, &layouts), std::vector<WidgetPtr>{box(10, 10)}));
    // Stops the test here if there is no error, since the next check indexes the list.
    ASSERT_EQ(tester.errors().size(), 1u);
    EXPECT_EQ(tester.takeErrors()[0].message,
              "Every child of a custom multi-child layout needs an id.");

    // Pumped into the same tester to show that it still lays out after the error. The box fills
    // the window because the root constraints are tight.
    tester.pumpWidget(box(10, 10, kTarget));
    EXPECT_EQ(tester.sizeOf(find::byKey(kTarget)), (Size{100, 100}));
    EXPECT_TRUE(tester.errors().empty());
}

TEST(Layout, APositionedOutsideAStackIsReported) {
    WidgetTester tester({100, 100});
    tester.pumpWidget(
        topLeft(std::make_shared<Positioned>(PositionedEdges{.left = 1}, box(10, 10))));
    ASSERT_EQ(tester.errors().size(), 1u);
    // Looks for the widget's name alone, so the rest of the message can be reworded freely.
    EXPECT_NE(tester.errors()[0].message.find("Positioned"), std::string::npos);
}

TEST(Layout, TextWithInvalidUtf8ShowsReplacementCharacters) {
    struct Case {
        const char* name;
        std::string text;
        std::string shown;
    };
    const std::string replacement = "\xEF\xBF\xBD";
    // The NUL case passes a length of 3 because a string built from the bare literal would end at
    // the NUL and hold just "a".
    const Case cases[] = {
        {"a character cut short", "ab\xC3", "ab" + replacement},
        {"a stray continuation byte", "a\x80z", "a" + replacement + "z"},
        {"a NUL character", std::string("a\0b", 3), "a" + replacement + "b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WidgetTester tester({200, 50});
        tester.pumpWidget(topLeft(std::make_shared<Text>(c.text)));
        EXPECT_TRUE(tester.errors().empty());
        // The lookup uses the raw text, while the size is compared with a separate layout of the
        // expected text. Without topLeft the window would force its own size on the widget.
        const Size size = tester.sizeOf(find::text(c.text));
        // Rules out a match between two empty layouts.
        EXPECT_GT(size.width, 0);
        EXPECT_EQ(size, TextLayout(c.shown, defaultTextStyle()).size());
    }
}

}  // namespace
}  // namespace tk
