/*
 * Renders icons through a widget tester and checks them by their rectangle and their pixels. An
 * icon is wrapped in a keyed box at the centre of a small window, so the tests find that box first
 * and look at pixels relative to it. Path and glyph icons must take the same square for the same
 * size, and both refuse an unusable size.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "tabs/icon_provider.h"
#include "tabs/tabbed_view_icons.h"
#include "toolkit/core/errors.h"
#include "toolkit/testing/widget_tester.h"
#include "toolkit/widgets/basic.h"
#include "toolkit/controls/icon.h"

namespace tabs {
namespace {

constexpr tk::Color kRed{0xFFFF0000};
constexpr tk::Size kWindow{100, 100};

// Shows the icon centred in the window, its box findable by kIconBox.
const tk::KeyPtr kIconBox = std::make_shared<tk::ValueKey<std::string>>("icon");

// Centring lets the icon take its own size instead of filling the window, and padding without
// insets fits tightly around it, so the keyed box has the icon's rectangle.
void pumpCentred(tk::WidgetTester& tester, const tk::WidgetPtr& icon) {
    tester.pumpWidget(std::make_shared<tk::Center>(
        std::make_shared<tk::Padding>(tk::EdgeInsets{}, icon, kIconBox)));
}

// Coordinates are cut down to whole pixels: a 14 wide icon starts at 43, so a height fraction of
// 0.45 lands on 49.3 and reads row 49.
bool isRed(const tk::WidgetTester& tester, double x, double y) {
    return tester.pixel(int(x), int(y)) == kRed.value;
}

TEST(BuildIcon, APathIconFillsItsFigureBuiltForTheSquare) {
    for (double size : {14.0, 40.0}) {
        tk::WidgetTester tester(kWindow);
        pumpCentred(tester, IconProvider::path(TabbedViewIcons::menu).buildIcon(kRed, size));
        const tk::Rect square = tester.rectOf(tk::find::byKey(kIconBox));
        ASSERT_EQ(square.size(), (tk::Size{size, size})) << "size " << size;
        const auto at = [&](double fx, double fy) {
            return isRed(tester, square.left + fx * size, square.top + fy * size);
        };
        // The triangle's corners lie at the fractions (0.15, 0.35), (0.85, 0.35) and (0.5, 0.7).
        // This probe is inside; the next three fall above, below and to the left of it.
        EXPECT_TRUE(at(0.5, 0.45)) << "inside the triangle, size " << size;
        EXPECT_FALSE(at(0.5, 0.25)) << "above the triangle, size " << size;
        EXPECT_FALSE(at(0.5, 0.8)) << "below the apex, size " << size;
        EXPECT_FALSE(at(0.1, 0.4)) << "left of the triangle, size " << size;
    }
}

TEST(BuildIcon, AGlyphIconIsTheToolkitsIconInTheColour) {
    tk::WidgetTester tester(kWindow);
    pumpCentred(tester, IconProvider::data(tk::icons::refresh).buildIcon(kRed, 24));
    const auto& icon =
        static_cast<const tk::Icon&>(tester.findOne(tk::find::byType<tk::Icon>()).widget());
    EXPECT_EQ(icon.icon, tk::icons::refresh);
    EXPECT_EQ(icon.color, kRed);
    const tk::Rect square = tester.rectOf(tk::find::byKey(kIconBox));
    int red = 0;
    for (int y = int(square.top); y < int(square.bottom); ++y) {
        for (int x = int(square.left); x < int(square.right); ++x) {
            red += isRed(tester, x, y) ? 1 : 0;
        }
    }
    // A low count proves paint in the right colour without tying the test to the glyph's exact
    // shape.
    EXPECT_GT(red, 10) << "the glyph is painted in the colour";
}

TEST(BuildIcon, GlyphAndPathOfOneSizeTakeTheSameSquare) {
    // A 24 square centred in 100 starts at (100 - 24) / 2 = 38, and in 30 it starts at 3.
    const std::vector<tk::Size> boxes = {{100, 100}, {30, 30}};
    for (const tk::Size box : boxes) {
        std::vector<tk::Rect> squares;
        for (const IconProvider& provider :
             {IconProvider::data(tk::icons::refresh), IconProvider::path(TabbedViewIcons::close)}) {
            tk::WidgetTester tester(box);
            pumpCentred(tester, provider.buildIcon(kRed, 24));
            squares.push_back(tester.rectOf(tk::find::byKey(kIconBox)));
        }
        EXPECT_EQ(squares[0], squares[1]) << "in a box " << box.width << " wide";
        EXPECT_EQ(squares[0],
                  tk::Rect::fromLTWH((box.width - 24) / 2, (box.height - 24) / 2, 24, 24));
    }
}

TEST(BuildIcon, RefusesASizeThatIsNegativeOrNotFinite) {
    for (const IconProvider& provider :
         {IconProvider::data(tk::icons::refresh), IconProvider::path(TabbedViewIcons::menu)}) {
        for (double size : {-1.0, std::numeric_limits<double>::infinity(),
                            std::numeric_limits<double>::quiet_NaN()}) {
            EXPECT_THROW(provider.buildIcon(kRed, size), tk::ArgumentError) << size;
        }
    }
}

}  // namespace
}  // namespace tabs
