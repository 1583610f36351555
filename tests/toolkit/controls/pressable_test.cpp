/*
 * Pumps a pressable disabled and then enabled under a mouse that does not move in between, and
 * checks the window's cursor and the looks its builder was asked for.
 */
#include "toolkit/controls/pressable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "toolkit/testing/widget_tester.h"
#include "toolkit/widgets/basic.h"
#include "toolkit/widgets/pointer_widgets.h"

namespace tk {
namespace {

// A 40 x 40 pressable in the middle of a region that shows the move cursor;
// its builder logs what it hears.
WidgetPtr pressableInRegion(bool enabled, std::vector<std::string>& looks) {
    // An empty function is what makes the pressable disabled.
    std::function<void()> onTap;
    if (enabled) {
        onTap = [] {};
    }
    return std::make_shared<MouseRegion>(
        MouseRegionHandlers{.cursor = MouseCursor::move},
        std::make_shared<Center>(std::make_shared<SizedBox>(
            40, 40, std::make_shared<Pressable>(onTap, [&looks](bool hovered, bool pressed) {
                looks.push_back(std::string(hovered ? "hovered" : "plain") +
                                (pressed ? " pressed" : ""));
                return SizedBox::expand();
            }))));
}

TEST(Pressable, ADisabledOneLeavesTheCursorToWhatLiesBeneathAndShowsTheHoverOnceEnabled) {
    std::vector<std::string> looks;
    WidgetTester tester({200, 100});
    tester.pumpWidget(pressableInRegion(false, looks));
    tester.hover({100, 50});
    EXPECT_EQ(tester.window().cursor(), MouseCursor::move) << "disabled";

    // Drops the looks from the disabled phase, so the comparison below sees just what enabling
    // caused: one build, already hovered.
    looks.clear();
    // No mouse event follows, so the new cursor and the hover must come from the rebuild alone.
    tester.pumpWidget(pressableInRegion(true, looks));
    EXPECT_EQ(tester.window().cursor(), MouseCursor::click) << "enabled under the mouse";
    EXPECT_EQ(looks, std::vector<std::string>{"hovered"})
        << "the mouse was followed while disabled";
}

}  // namespace
}  // namespace tk
