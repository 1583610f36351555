/*
 * Checks how TextLayout measures, cuts, wraps and draws text, how it maps between byte indices and
 * caret positions, and how preloadFonts() fits in. Exact sizes, such as 45 by 17 for "Child 3" at
 * size 13, depend on the default font; most other expectations compare one layout with another.
 * Drawing tests paint on an OffscreenSurface and read its pixels back. The preload tests that lay
 * out text or exit early run in child processes, which report through their exit code.
 */
#include "toolkit/painting/text_layout.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "tests/toolkit/painting/pixel_helpers.h"
#include "toolkit/core/errors.h"
#include "toolkit/painting/cairo_canvas.h"

namespace tk {
namespace {

TEST(TextLayout, DefaultStyleIsDejaVuSans14Black) {
    const TextStyle style = TextLayout("x", TextStyle{}).style();
    EXPECT_EQ(style, defaultTextStyle());
    EXPECT_EQ(style.fontFamily, "DejaVu Sans");
    EXPECT_EQ(style.fontSize, 14.0);
    EXPECT_EQ(style.color, colors::black);
    EXPECT_EQ(style.fontWeight, FontWeight::normal);

    const TextLayout own("x", {.inherit = false, .fontSize = 20.0});
    EXPECT_EQ(own.style().fontFamily, "DejaVu Sans")
        << "unset fields fall back even without inherit";
    EXPECT_EQ(own.style().fontSize, 20.0);
}

TEST(TextLayout, MeasuresOneLine) {
    const TextLayout label("Child 3", {.fontSize = 13.0});
    EXPECT_EQ(label.size(), (Size{45, 17}));
    EXPECT_EQ(label.baseline(), 13);
    EXPECT_FALSE(label.isEllipsized());
    EXPECT_GT(label.inkRect().top, 0) << "the ink starts below the ascent of the line";
    // One pixel of slack below the baseline, for round letters and antialiased edges that dip
    // under it.
    EXPECT_LE(label.inkRect().bottom, label.baseline() + 1) << "no descenders in \"Child 3\"";

    const double bigger = TextLayout("Child 3", {.fontSize = 26.0}).size().width;
    // Twice 45 is 90, so 88 to 92 passes; glyph advances need not scale exactly with the font
    // size.
    EXPECT_NEAR(bigger, 2 * label.size().width, 2);
    EXPECT_GT(
        TextLayout("Child 3", {.fontSize = 13.0, .fontWeight = FontWeight::bold}).size().width,
        label.size().width);
    EXPECT_EQ(TextLayout("", {.fontSize = 13.0}).size(), (Size{0, 17})) << "empty text has a line";
}

TEST(TextLayout, LineBreaksStayOnOneLine) {
    const double line = TextLayout("ab", {}).size().height;
    // Three real lines would be about three times as high; staying under 1.5 shows that the
    // default options keep the text on one line.
    EXPECT_LT(TextLayout("a\nb\nc", {}).size().height, 1.5 * line);
}

TEST(TextLayout, EllipsizesAtTheEndWhenWiderThanTheLimit) {
    const std::string text = "A label far too long for its tab";
    const double natural = TextLayout(text, {}).size().width;

    const TextLayout cut(text, {}, {.maxWidth = 80});
    EXPECT_TRUE(cut.isEllipsized());
    EXPECT_LE(cut.size().width, 80);
    // The lower bound catches a cut that throws away nearly all the text and leaves little but the
    // ellipsis.
    EXPECT_GT(cut.size().width, 40);
    EXPECT_EQ(cut.text(), text) << "the text itself is kept";

    const TextLayout roomy(text, {}, {.maxWidth = natural + 1});
    EXPECT_FALSE(roomy.isEllipsized());
    EXPECT_EQ(roomy.size().width, natural);

    const TextLayout whole(text, {}, {.maxWidth = 80, .ellipsis = false});
    EXPECT_FALSE(whole.isEllipsized());
    EXPECT_EQ(whole.size().width, natural) << "without an ellipsis the line overflows";
}

TEST(TextLayout, WrapsAtWordBoundariesOntoAsManyLinesAsAllowed) {
    const std::string text = "WebView has requested permission 'WebviewPermissionKind.geoLocation'";
    const double line = TextLayout("ab", {}).size().height;
    // The longest piece without a space. A limit just above its width gives it a line of its own
    // and leaves the words before it on the first line.
    const double word = TextLayout("'WebviewPermissionKind.geoLocation'", {}).size().width;
    struct Case {
        std::string what;
        std::optional<int> maxLines;
        double maxWidth;
        int lines;
        bool ellipsized;
    };
    // No maxLines value means no limit on lines. At 120 the last word is wider than a line, so it
    // has to be split too, or the width check below would fail.
    const std::vector<Case> cases = {
        {"unbounded", std::nullopt, word + 10, 2, false},
        {"unbounded and narrow", std::nullopt, 120, 6, false},
        {"two of five", 2, 120, 2, true},
        {"one, as a label", 1, word + 10, 1, true},
        {"room enough", 3, 2000, 1, false},
    };
    for (const Case& c : cases) {
        // maxLines is always passed here, because leaving it out means one line, not unlimited
        // lines.
        const TextLayout layout(text, {}, {.maxWidth = c.maxWidth, .maxLines = c.maxLines});
        EXPECT_EQ(layout.isEllipsized(), c.ellipsized) << c.what;
        EXPECT_NEAR(layout.size().height, c.lines * line, 1) << c.what;
        EXPECT_LE(layout.size().width, c.maxWidth) << c.what;
    }
    // The widest line of the unbounded layout is the whole last word: the
    // break came at the space before it, not inside the word.
    const TextLayout wrapped(text, {}, {.maxWidth = word + 10, .maxLines = std::nullopt});
    EXPECT_NEAR(wrapped.size().width, word, 1);
    EXPECT_THROW(TextLayout(text, {}, {.maxWidth = 100, .maxLines = 0}), ArgumentError);
}

TEST(TextLayout, CaretPositionsRoundTripOverMultiByteCharacters) {
    const std::string text = "Grüße, 20 € ✓!";
    const TextLayout layout(text, {});
    std::optional<size_t> previous;
    // Runs up to and including text.size(), since the caret may also stand after the last
    // character.
    for (size_t index = 0; index <= text.size(); ++index) {
        // UTF-8 continuation bytes have the form 10xxxxxx. The "ü" takes bytes 2 and 3, so index 2
        // is a valid caret position and index 3 must throw.
        if (index < text.size() && (static_cast<unsigned char>(text[index]) & 0xc0) == 0x80) {
            EXPECT_THROW(layout.caretX(index), ArgumentError) << "inside a character at " << index;
            continue;
        }
        const double x = layout.caretX(index);
        EXPECT_EQ(layout.indexForX(x), index);
        if (previous) {
            // Either side of the middle of the character before the caret.
            const double middle = (layout.caretX(*previous) + x) / 2;
            // With carets at 10 and 20 the middle is 15: x = 14.5 must give the earlier index and
            // x = 15.5 the later one, as a click picks the nearer side of a character.
            EXPECT_LT(layout.caretX(*previous), x) << "carets move right at " << index;
            EXPECT_EQ(layout.indexForX(middle - 0.5), *previous) << "left half before " << index;
            EXPECT_EQ(layout.indexForX(middle + 0.5), index) << "right half before " << index;
        }
        previous = index;
    }
    EXPECT_EQ(layout.caretX(0), 0);
    EXPECT_EQ(layout.caretX(text.size()), layout.size().width);
    // Positions outside the line clamp to its ends, while an index past the end throws.
    EXPECT_EQ(layout.indexForX(-10), 0u);
    EXPECT_EQ(layout.indexForX(1e9), text.size());
    EXPECT_THROW(layout.caretX(text.size() + 1), RangeError);
}

TEST(TextLayout, RejectsBadInput) {
    // The byte 0xff never occurs in valid UTF-8.
    EXPECT_THROW(TextLayout("\xff", {}), ArgumentError);
    // The explicit length keeps the NUL in the string; built from the bare literal it would end at
    // "a" and be valid.
    EXPECT_THROW(TextLayout(std::string("a\0b", 3), {}), ArgumentError);
    EXPECT_THROW(TextLayout("a", {.fontSize = 0.0}), ArgumentError);
    EXPECT_THROW(TextLayout("a", {}, {.maxWidth = -1}), ArgumentError);
}

TEST(TextLayout, MovesKeepTheLine) {
    TextLayout first("Child 3", {.fontSize = 13.0});
    TextLayout moved(std::move(first));
    EXPECT_EQ(moved.text(), "Child 3");
    EXPECT_EQ(moved.size(), (Size{45, 17}));
}

// Layouts of the same text may share their shaped line; their colours must
// stay their own.
TEST(TextLayout, DrawsInItsOwnColourAtItsTopLeft) {
    const TextLayout red("Child 3", {.color = Color(0xFFFF0000), .fontSize = 13.0});
    const TextLayout blue("Child 3", {.color = Color(0xFF0000FF), .fontSize = 13.0});
    OffscreenSurface surface(120, 30);
    surface.canvas().drawText(red, {5, 5});
    // Red starts at 5 and is 45 wide, so it ends near 50. Column 60 therefore separates the two
    // inks, which the loop below relies on.
    surface.canvas().drawText(blue, {60, 5});

    int redInk = 0, blueInk = 0;
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 120; ++x) {
            const test::Channels c = test::channels(surface.pixel(x, y));
            if (c.a == 0)
                continue;
            // Channels are premultiplied, so a soft edge lowers alpha and the text's own channel
            // together and leaves the others at 0. Any green would mean a wrong colour or subpixel
            // antialiasing.
            EXPECT_EQ(c.g, 0);
            (x < 60 ? redInk : blueInk) += 1;
            EXPECT_EQ(x < 60 ? c.b : c.r, 0) << x << ", " << y;
        }
    }
    // Without a minimum of ink, a blank surface would pass the loop above.
    EXPECT_GT(redInk, 50);
    EXPECT_GT(blueInk, 50);

    OffscreenSurface alone(60, 30);
    alone.canvas().drawText(red, {5, 5});
    const Rect ink = test::paintedBounds(alone);
    // inkRect() is relative to the layout's top left, so it is shifted by the point the text was
    // drawn at.
    const Rect expected = red.inkRect().shift({5, 5});
    EXPECT_NEAR(ink.left, expected.left, 1);
    EXPECT_NEAR(ink.top, expected.top, 1);
    EXPECT_NEAR(ink.right, expected.right, 1);
    EXPECT_NEAR(ink.bottom, expected.bottom, 1);
}

// A layout keeps its measurements, not its shaped line: once the cache has
// let the line go, drawing and caret queries shape it again, with the same
// width limit.
TEST(TextLayout, DrawsAndPlacesTheCaretAsBeforeOnceTheCacheLetItsLineGo) {
    const TextLayout cut("Grüße aus dem Arbeitsbereich", {}, {.maxWidth = 90});
    ASSERT_TRUE(cut.isEllipsized());
    const auto draw = [&] {
        OffscreenSurface surface(120, 24);
        surface.canvas().drawText(cut, {2, 2});
        std::vector<uint32_t> pixels;
        for (int y = 0; y < surface.height(); ++y)
            for (int x = 0; x < surface.width(); ++x)
                pixels.push_back(surface.pixel(x, y));
        return pixels;
    };
    const auto carets = [&] {
        // Byte 4 is the start of "ß" and byte 7 the space after "Grüße", as "ü" and "ß" take two
        // bytes each. The index is converted to double only to fit in the same vector.
        return std::vector<double>{cut.caretX(4), cut.caretX(7), double(cut.indexForX(30))};
    };
    const std::vector<uint32_t> drawn = draw();
    const std::vector<double> placed = carets();

    // Far more other lines than the cache keeps.
    for (int i = 0; i < 5000; ++i) {
        // Each text differs, so no two of these layouts can share a shaped line.
        TextLayout("line " + std::to_string(i), {});
    }
    // Pixel for pixel: shaping again without the limit of 90 would draw the text uncut and change
    // the picture.
    EXPECT_EQ(draw(), drawn) << "drawn again, still cut with an ellipsis";
    EXPECT_EQ(carets(), placed);
}

TEST(TextLayout, MeasuresTheSameAndDrawsSharperAtAHigherPixelRatio) {
    const TextLayout label("Child 3", {.fontSize = 13.0});
    // Both surfaces cover the same 60 by 20 logical area; the second has twice the pixels each
    // way. paintedBounds() counts physical pixels, so its ink should come out twice as large.
    OffscreenSurface one(60, 20, 1), two(120, 40, 2);
    one.canvas().drawText(label, {});
    two.canvas().drawText(label, {});
    const Rect inkOne = test::paintedBounds(one), inkTwo = test::paintedBounds(two);
    EXPECT_NEAR(inkTwo.width(), 2 * inkOne.width(), 2);
    EXPECT_NEAR(inkTwo.height(), 2 * inkOne.height(), 2);
}

// Fonts load once per process: these run in a process of their own (the
// threadsafe style of death tests starts the test binary afresh).
[[noreturn]] void layOutAfterAPreload() {
    // Covers the style measured next, which must give the same 45 by 17 as without a preload.
    preloadFonts({{.fontSize = 13.0}, {.fontSize = 13.0, .fontWeight = FontWeight::bold}});
    const bool measured = TextLayout("Child 3", {.fontSize = 13.0}).size() == Size{45, 17};
    // Too late to help: fonts now load where text needs them.
    preloadFonts({{.fontSize = 20.0}});
    const bool bigger = TextLayout("Child 3", {.fontSize = 20.0}).size().width > 45;
    // The exit code carries the result, since a failed EXPECT in the child process would not reach
    // the parent.
    std::exit(measured && bigger ? 0 : 1);
}

[[noreturn]] void endWhileFontsLoad() {
    // Exits straight after asking for the fonts, with no layout in between that would wait for
    // them.
    preloadFonts({{}});
    std::exit(0);
}

TEST(PreloadFontsDeathTest, LayoutsWaitForThePreloadAndMeasureAsWithout) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(layOutAfterAPreload(), testing::ExitedWithCode(0), "");
    EXPECT_EXIT(endWhileFontsLoad(), testing::ExitedWithCode(0), "")
        << "a program that ends while fonts load ends cleanly";
}

TEST(PreloadFonts, RefusesAStyleThatCannotBeLaidOut) {
    // The bad style comes second, so checking only the first would miss it. The error comes out of
    // the call itself, not out of a later layout.
    EXPECT_THROW(preloadFonts({{}, {.fontSize = 0.0}}), ArgumentError);
}

}  // namespace
}  // namespace tk
