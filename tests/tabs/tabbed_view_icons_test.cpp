/*
 * Checks the vector icons point by point: a helper walks the path's commands against the expected
 * polygons, each a move, then lines, then a close. The icons are functions from a box size to a
 * path, with corners placed at fractions of the box, so a wide box and a square one together pin
 * down the fractions.
 */
#include "tabs/tabbed_view_icons.h"

#include <gtest/gtest.h>

#include <vector>

#include "tabs/icon_provider.h"

namespace tabs {
namespace {

using Figure = std::vector<tk::Offset>;

// Checks that the path is exactly the given closed polygons, in order.
void expectFigures(const tk::Path& path, const std::vector<Figure>& figures) {
    // The two bars of the close icon run in the same direction, so their crossing has winding 2
    // and stays filled; an even-odd fill would leave a hole there.
    EXPECT_EQ(path.fillType, tk::PathFillType::nonZero);
    size_t at = 0;
    const auto& commands = path.commands();
    for (size_t f = 0; f < figures.size(); ++f) {
        for (size_t p = 0; p < figures[f].size(); ++p, ++at) {
            // Has to come before the reads below: a failed assertion returns from the helper and
            // so prevents a read past the end.
            ASSERT_LT(at, commands.size()) << "figure " << f << " point " << p;
            const tk::Path::Verb verb = p == 0 ? tk::Path::Verb::moveTo : tk::Path::Verb::lineTo;
            EXPECT_EQ(commands[at].verb, verb) << "figure " << f << " point " << p;
            EXPECT_DOUBLE_EQ(commands[at].points[0].dx, figures[f][p].dx)
                << "figure " << f << " point " << p;
            EXPECT_DOUBLE_EQ(commands[at].points[0].dy, figures[f][p].dy)
                << "figure " << f << " point " << p;
        }
        ASSERT_LT(at, commands.size()) << "figure " << f << " is not closed";
        EXPECT_EQ(commands[at++].verb, tk::Path::Verb::close) << "figure " << f;
    }
    EXPECT_EQ(at, commands.size()) << "unexpected commands after the last figure";
}

// A box that is not square shows whether each fraction scales the right axis.
constexpr tk::Size kWideBox{20, 10};

TEST(TabbedViewIcons, CloseIsTwoBarsCrossing) {
    // The first corner is 0.25 of 20 and 0.2 of 10, giving (5, 2); swapped axes would give (2.5,
    // 4).
    expectFigures(TabbedViewIcons::close(kWideBox),
                  {{{5, 2}, {16, 7.5}, {15, 8}, {4, 2.5}}, {{15, 2}, {16, 2.5}, {5, 8}, {4, 7.5}}});
}

TEST(TabbedViewIcons, MenuIsATrianglePointingDown) {
    expectFigures(TabbedViewIcons::menu(kWideBox), {{{3, 3.5}, {17, 3.5}, {10, 7}}});
}

TEST(TabbedViewIcons, PointsAreFractionsOfTheIconBox) {
    const tk::Size box{14, 14};
    const tk::Path close = TabbedViewIcons::close(box);
    EXPECT_DOUBLE_EQ(close.commands().front().points[0].dx, 0.25 * 14);
    EXPECT_DOUBLE_EQ(close.commands().front().points[0].dy, 0.2 * 14);
    // The last command is the close, so the second bar's final corner is the one before it.
    const tk::Path::Command& lastOfSecondBar = close.commands()[close.commands().size() - 2];
    EXPECT_DOUBLE_EQ(lastOfSecondBar.points[0].dx, 0.2 * 14);
    EXPECT_DOUBLE_EQ(lastOfSecondBar.points[0].dy, 0.75 * 14);

    const tk::Path menu = TabbedViewIcons::menu(box);
    EXPECT_EQ(menu.bounds(), (tk::Rect{0.15 * 14, 0.35 * 14, 0.85 * 14, 0.7 * 14}));
}

TEST(TabbedViewIcons, ServeAsPathIcons) {
    const IconProvider icon = IconProvider::path(TabbedViewIcons::menu);
    EXPECT_EQ(icon.pathBuilder()(kWideBox), TabbedViewIcons::menu(kWideBox));
}

}  // namespace
}  // namespace tabs
