/*
 * Checks three value types of the painting library without drawing: how a text style fills its
 * gaps, when a border side counts as visible, and what a path records.
 */
#include <gtest/gtest.h>

#include "toolkit/painting/border.h"
#include "toolkit/painting/path.h"
#include "toolkit/painting/text_style.h"

namespace tk {
namespace {

TEST(TextStyle, InheritsUnsetFieldsFromTheSurroundingStyle) {
    const TextStyle surrounding{.color = colors::black, .fontSize = 14.0, .fontFamily = "DejaVu Sans"};
    const TextStyle own{.color = colors::grey900, .fontSize = 13.0};
    const TextStyle resolved = own.resolve(surrounding);
    EXPECT_EQ(resolved.color, colors::grey900);
    EXPECT_EQ(resolved.fontSize, 13.0);
    EXPECT_EQ(resolved.fontFamily, "DejaVu Sans");

    // With inherit off nothing is borrowed: the family stays unset although the surrounding style
    // has one.
    const TextStyle standalone{.inherit = false, .fontSize = 10.0};
    EXPECT_FALSE(standalone.resolve(surrounding).fontFamily.has_value());
}

TEST(BorderSide, VisibleOnlyWhenSolidAndWide) {
    EXPECT_TRUE(BorderSide{}.isVisible());
    EXPECT_FALSE(BorderSide::none().isVisible());
    EXPECT_FALSE((BorderSide{colors::black, 0.0, BorderStyle::solid}).isVisible());
}

TEST(Path, RecordsFiguresAndBounds) {
    Path path;
    path.moveTo(1, 2);
    path.lineTo(5, 2);
    path.cubicTo(6, 0, 7, 9, 3, 3);
    path.close();
    ASSERT_EQ(path.commands().size(), 4u);
    EXPECT_EQ(path.commands()[2].points[2], (Offset{3, 3}));
    // Bounds take in the control points, not just the curve: (7, 9) sets the right and bottom
    // edges.
    EXPECT_EQ(path.bounds(), (Rect{1, 0, 7, 9}));
}

}  // namespace
}  // namespace tk
