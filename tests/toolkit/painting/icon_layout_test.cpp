/*
 * Checks how an IconLayout places a glyph in its square, both through its text layout and origin
 * and through the ink it paints. Icon fonts with square glyphs are drawn at the corner; for other
 * faces the ink itself is centred. The last test covers the text and style handed to the text
 * layout and the rejected arguments.
 */
#include "toolkit/painting/icon_layout.h"

#include <gtest/gtest.h>

#include "tests/toolkit/painting/pixel_helpers.h"
#include "toolkit/core/errors.h"
#include "toolkit/painting/cairo_canvas.h"

namespace tk {
namespace {

// The ink painted for icon at size s in the square at (10, 10) of a surface
// with room around it.
Rect paintedIcon(const IconData& icon, double size) {
    // The 10 px margin on each side lets ink that leaves the square show up in the bounds instead
    // of being cut off by the surface.
    OffscreenSurface surface(int(size) + 20, int(size) + 20);
    IconLayout(icon, size, colors::black).paint(surface.canvas(), {10, 10});
    return test::paintedBounds(surface);
}

TEST(IconLayout, MaterialGlyphsFillTheirSquare) {
    for (const IconData& icon : {icons::webAsset, icons::refresh}) {
        for (double size : {16.0, 24.0, 48.0}) {
            const IconLayout layout(icon, size, colors::black);
            EXPECT_EQ(layout.textLayout().size(), (Size{size, size})) << icon.codePoint;
            EXPECT_EQ(layout.origin(), Offset{}) << "drawn at the square's corner";

            const Rect ink = paintedIcon(icon, size);
            const Rect square = Rect::fromLTWH(10, 10, size, size);
            // Intersecting with the square changes nothing exactly when the ink lies within it.
            EXPECT_EQ(ink.intersect(square), ink) << "inside the square at " << size;
            EXPECT_GT(ink.width(), size / 2) << "a glyph, not a dot, at " << size;
            EXPECT_NEAR(ink.center().dx, square.center().dx, size / 8) << size;
            EXPECT_NEAR(ink.center().dy, square.center().dy, size / 8) << size;
        }
    }
}

TEST(IconLayout, CentresTheInkWhenTheFaceIsNotSquare) {
    const IconData letter{'M', "DejaVu Sans"};
    const IconLayout layout(letter, 24, colors::black);
    // This guards the premise: if the letter's layout were square, the centring would not be
    // exercised. The square's centre is 10 + 24 / 2 = 22.
    ASSERT_NE(layout.textLayout().size(), (Size{24, 24}));
    const Rect ink = paintedIcon(letter, 24);
    EXPECT_NEAR(ink.center().dx, 22, 1);
    EXPECT_NEAR(ink.center().dy, 22, 1);
}

TEST(IconLayout, UsesTheUtf8OfTheCodePointAndTheColour) {
    const IconLayout layout(icons::refresh, 24, Color(0xFF00FF00));
    // These three bytes are U+E5D5 in UTF-8. Below, 0xD800 is a surrogate and 0x110000 lies just
    // past the last code point, so neither can be encoded.
    EXPECT_EQ(layout.textLayout().text(), "\xee\x97\x95");
    EXPECT_EQ(layout.textLayout().style().fontFamily, "Material Icons");
    EXPECT_EQ(layout.textLayout().style().color, Color(0xFF00FF00));
    EXPECT_THROW(IconLayout(IconData{0xD800}, 24, colors::black), ArgumentError);
    EXPECT_THROW(IconLayout(IconData{0x110000}, 24, colors::black), ArgumentError);
    EXPECT_THROW(IconLayout(icons::refresh, 0, colors::black), ArgumentError);
}

}  // namespace
}  // namespace tk
