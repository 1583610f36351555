/*
 * Pins the outline of the restore icon command by command: a start point, two lines and a close.
 */
#include "dock/docking_icons.h"

#include <gtest/gtest.h>

namespace dock {
namespace {

TEST(DockingIcons, RestoreIsARightTriangleWithTheRightAngleAtTheLowerLeft) {
    // Not square, so that a swapped axis shows.
    const tk::Path path = DockingIcons::restore({20, 10});
    EXPECT_EQ(path.fillType, tk::PathFillType::nonZero);
    using Verb = tk::Path::Verb;
    // For a 20 by 10 size the legs are 10 wide and 5 high, meeting at (6, 7.5).
    const std::vector<std::pair<Verb, tk::Offset>> expected{
        {Verb::moveTo, {6, 2.5}}, {Verb::lineTo, {6, 7.5}}, {Verb::lineTo, {16, 7.5}}};
    // One more for the close. It must be an ASSERT, as the loop indexes the commands.
    ASSERT_EQ(path.commands().size(), expected.size() + 1);
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(path.commands()[i].verb, expected[i].first) << "command " << i;
        EXPECT_DOUBLE_EQ(path.commands()[i].points[0].dx, expected[i].second.dx) << "command " << i;
        EXPECT_DOUBLE_EQ(path.commands()[i].points[0].dy, expected[i].second.dy) << "command " << i;
    }
    EXPECT_EQ(path.commands().back().verb, Verb::close);
}

}  // namespace
}  // namespace dock
