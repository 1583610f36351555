/*
 * Checks the layout, invalidation and painting of RenderIcon, each on a box laid out directly
 * without a parent. Painting is judged by the bounds of the pixels drawn on an offscreen surface.
 */
#include "toolkit/rendering/icon_box.h"

#include <gtest/gtest.h>

#include "tests/toolkit/painting/pixel_helpers.h"
#include "toolkit/painting/cairo_canvas.h"

namespace tk {
namespace {

TEST(RenderIcon, TakesItsSquareWithinTheConstraints) {
    struct Case {
        const char* name;
        Size max;
        bool tight;
        Size expected;
    };
    // Each side is limited on its own: a maximum width of 10 gives 10 x 24, not a smaller square.
    for (const Case& c : {
             Case{"loose", {100, 100}, false, {24, 24}},
             Case{"tight and bigger", {40, 30}, true, {40, 30}},
             Case{"too narrow", {10, 100}, false, {10, 24}},
         }) {
        RenderIcon icon(icons::refresh, 24, colors::black);
        icon.layout(c.tight ? BoxConstraints::tight(c.max) : BoxConstraints::loose(c.max));
        EXPECT_EQ(icon.size(), c.expected) << c.name;
    }
}

TEST(RenderIcon, ANewSizeIsLaidOutAgainAndANewColourOnlyPainted) {
    RenderIcon icon(icons::refresh, 24, colors::black);
    icon.layout(BoxConstraints::loose({100, 100}));
    // The glyph and size stay the same, so the finished layout remains valid and only paint is
    // due.
    icon.configure(icons::refresh, 24, colors::white);
    EXPECT_FALSE(icon.needsLayout());
    EXPECT_TRUE(icon.needsPaint());
    icon.configure(icons::refresh, 32, colors::white);
    ASSERT_TRUE(icon.needsLayout());
    icon.layout(BoxConstraints::loose({100, 100}));
    EXPECT_EQ(icon.size(), (Size{32, 32}));
}

// The glyph's ink in a box of the given size.
Rect inkIn(Size box) {
    RenderIcon icon(icons::refresh, 24, colors::black);
    icon.layout(BoxConstraints::tight(box));
    // The surface is exactly as big as the box and the icon is painted at its origin, so the
    // bounds are in box coordinates.
    OffscreenSurface surface(int(box.width), int(box.height));
    icon.paint(surface.canvas(), {});
    return test::paintedBounds(surface);
}

TEST(RenderIcon, CentresTheGlyphInABiggerBox) {
    const Rect own = inkIn({24, 24});
    ASSERT_FALSE(own.isEmpty()) << "the icon font draws the glyph";
    // The spare room is halved on each axis: (64 - 24) / 2 = 20 and (44 - 24) / 2 = 10. Both are
    // whole pixels, so the ink moves without changing and the bounds can be compared exactly.
    EXPECT_EQ(inkIn({64, 44}), own.shift({20, 10}));
}

}  // namespace
}  // namespace tk
