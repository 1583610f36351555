/*
 * Paints small scenes through a CairoCanvas and checks the resulting pixels, either one by one or
 * as the bounding box of everything painted. Most tests draw on an OffscreenSurface, which starts
 * out transparent, so a pixel value of 0 means nothing was painted there. Drawing calls take
 * logical coordinates, which pass through the current translation and then the device pixel ratio,
 * while pixels are read back in device coordinates. Translation and clip are canvas state that
 * later calls inherit until a matching restore, so the order of calls matters within each test.
 */
#include "toolkit/painting/cairo_canvas.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "tests/toolkit/painting/pixel_helpers.h"
#include "toolkit/core/errors.h"

namespace tk {
namespace {

using test::alphaAt;
using test::channels;

// Both colours have full alpha, so premultiplying leaves them as they are and the same constant
// serves as the paint colour and as the expected pixel.
constexpr uint32_t kOpaqueRed = 0xFFFF0000;
constexpr uint32_t kOpaqueBlue = 0xFF0000FF;

// Color takes straight ARGB, but the surface stores premultiplied values: red becomes 255 * 128 /
// 255 = 128, which is 0x80. Rects are half-open, so a right edge at 8 leaves column 8 unpainted.
TEST(CairoCanvas, FillRectStoresPremultipliedColour) {
    OffscreenSurface surface(10, 10);
    surface.canvas().fillRect({2, 2, 8, 8}, Color(0x80FF0000));
    const test::Channels inside = channels(surface.pixel(5, 5));
    EXPECT_EQ(inside.a, 0x80);
    EXPECT_EQ(inside.r, 0x80) << "red is premultiplied by its alpha";
    EXPECT_EQ(inside.g, 0);
    EXPECT_EQ(surface.pixel(1, 5), 0u) << "left of the rect";
    EXPECT_EQ(surface.pixel(8, 5), 0u) << "the right edge is outside";
}

// The left edge at 2.5 covers half of column 2, so its alpha is about 255 * 0.5 = 127.5. The
// tolerance of 2 leaves room for rounding in the rasteriser.
TEST(CairoCanvas, FillRectCoversHalfAPixelOnAFractionalEdge) {
    OffscreenSurface surface(10, 10);
    surface.canvas().fillRect({2.5, 0, 10, 10}, colors::black);
    EXPECT_NEAR(alphaAt(surface, 2, 5), 128, 2);
    EXPECT_EQ(alphaAt(surface, 3, 5), 255);
}

TEST(CairoCanvas, ClipRectKeepsPaintInside) {
    OffscreenSurface surface(20, 20);
    surface.canvas().clipRect({5, 5, 15, 10});
    surface.canvas().fillRect({0, 0, 20, 20}, colors::black);
    EXPECT_EQ(test::paintedBounds(surface), (Rect{5, 5, 15, 10}));
}

// Infinite edges are legal for clips and fills, where they amount to the surface's own bounds. An
// image is different: stretching one pixel over an infinite width has no finite scale, so
// drawImage has to refuse it.
TEST(CairoCanvas, UnboundedRectsCoverEverything) {
    OffscreenSurface surface(10, 10);
    surface.canvas().clipRect({-kInfinity, -kInfinity, kInfinity, kInfinity});
    surface.canvas().fillRect({0, -kInfinity, kInfinity, kInfinity}, colors::black);
    EXPECT_EQ(test::paintedBounds(surface), (Rect{0, 0, 10, 10}));
    EXPECT_THROW(
        surface.canvas().drawImage(Image{1, 1, 1, std::make_shared<std::vector<uint32_t>>(1)},
                                   {0, 0, kInfinity, 1}),
        ArgumentError);
}

TEST(CairoCanvas, AClipOutsideTheSurfaceHidesEverything) {
    OffscreenSurface surface(10, 10);
    surface.canvas().clipRect({20, 20, 30, 30});
    surface.canvas().fillRect({0, 0, 10, 10}, colors::black);
    // An empty Rect is what paintedBounds reports when no pixel was painted.
    EXPECT_EQ(test::paintedBounds(surface), Rect{});
}

TEST(CairoCanvas, RoundedClipIsAntiAliasedOnTheArc) {
    OffscreenSurface surface(40, 40);
    surface.canvas().clipRRect({0, 0, 40, 40}, 10);
    surface.canvas().fillRect({0, 0, 40, 40}, colors::black);
    // The arc's centre is (10, 10) and its radius 10. Even the innermost corner of pixel (1, 1),
    // at (2, 2), is 8 * sqrt(2) = 11.3 away and so outside. The outermost corner of pixel (3, 3),
    // at (3, 3), is 7 * sqrt(2) = 9.9 away, so that pixel is fully covered.
    EXPECT_EQ(alphaAt(surface, 0, 0), 0) << "outside the corner arc";
    EXPECT_EQ(alphaAt(surface, 1, 1), 0);
    // Pixel (2, 2) straddles the arc around (10, 10): its corner (3, 3) is
    // inside, its corner (2, 2) outside.
    EXPECT_GT(alphaAt(surface, 2, 2), 0);
    EXPECT_LT(alphaAt(surface, 2, 2), 255);
    EXPECT_EQ(alphaAt(surface, 3, 3), 255);
    EXPECT_EQ(alphaAt(surface, 20, 0), 255) << "straight edges are not rounded";
    EXPECT_EQ(alphaAt(surface, 39, 39), 0);
}

TEST(CairoCanvas, RoundedClipRadiusIsLimitedToHalfTheShorterSide) {
    OffscreenSurface surface(40, 20);
    // The radius of 100 is cut to 20 / 2 = 10. The caps are then centred at x = 10 and x = 30,
    // which leaves the top edge straight between them. A negative radius is an error and is not
    // clamped to 0.
    surface.canvas().clipRRect({0, 0, 40, 20}, 100);
    surface.canvas().fillRect({0, 0, 40, 20}, colors::black);
    EXPECT_EQ(alphaAt(surface, 20, 0), 255) << "a pill: the top edge between the caps is straight";
    EXPECT_EQ(alphaAt(surface, 20, 10), 255);
    EXPECT_EQ(alphaAt(surface, 0, 0), 0);
    EXPECT_THROW(surface.canvas().clipRRect({0, 0, 10, 10}, -1), ArgumentError);
}

TEST(CairoCanvas, PathFillTypeDecidesAboutOverlaps) {
    // Two squares wound the same way, the smaller inside the larger.
    struct Case {
        PathFillType fillType;
        int centreAlpha;
    };
    // The centre lies inside both squares, so its winding number is 2. That is not zero, so
    // nonZero fills it, but it is even, so evenOdd leaves a hole. Pixel (5, 5) lies inside one
    // square and is filled under either rule.
    for (const Case& c : {Case{PathFillType::nonZero, 255}, Case{PathFillType::evenOdd, 0}}) {
        OffscreenSurface surface(30, 30);
        Path path;
        path.addRect({0, 0, 30, 30});
        path.addRect({10, 10, 20, 20});
        path.fillType = c.fillType;
        surface.canvas().fillPath(path, colors::black);
        EXPECT_EQ(alphaAt(surface, 15, 15), c.centreAlpha) << int(c.fillType);
        EXPECT_EQ(alphaAt(surface, 5, 5), 255) << int(c.fillType);
    }
}

TEST(CairoCanvas, FillsCurvesAndStrokesPaths) {
    OffscreenSurface surface(40, 40);
    Path curve;
    curve.moveTo(0, 40);
    // At t = 0.5 the curve reaches x = (3 * 40 + 40) / 8 = 20 and y = (40 + 40) / 8 = 10, the top
    // of the arch. Pixel (20, 30) is therefore well inside, and (2, 2) lies above the curve.
    curve.cubicTo(0, 0, 40, 0, 40, 40);
    curve.close();
    surface.canvas().fillPath(curve, colors::black);
    EXPECT_EQ(alphaAt(surface, 20, 30), 255) << "under the arch";
    EXPECT_EQ(alphaAt(surface, 2, 2), 0) << "outside the arch";

    Path line;
    // With the line at y = 5.5, a 3 px stroke spans 5.5 - 1.5 = 4 to 5.5 + 1.5 = 7. It ends on
    // whole pixels, so the bounds can be compared exactly.
    line.moveTo(0, 5.5);
    line.lineTo(40, 5.5);
    OffscreenSurface stroked(40, 12);
    stroked.canvas().strokePath(line, colors::black, 3);
    EXPECT_EQ(test::paintedBounds(stroked), (Rect{0, 4, 40, 7})) << "3 px centred on y = 5.5";
    EXPECT_THROW(stroked.canvas().strokePath(line, colors::black, -1), ArgumentError);
}

TEST(CairoCanvas, RestoreUndoesTranslationAndClip) {
    OffscreenSurface surface(30, 30);
    CairoCanvas& canvas = surface.canvas();
    canvas.save();
    canvas.translate({10, 10});
    // The clip is given in translated coordinates and covers 10 to 15 on the surface. The red fill
    // would reach 30, so pixel (16, 16) stays empty because of the clip and not because the fill
    // ends there.
    canvas.clipRect({0, 0, 5, 5});
    canvas.fillRect({0, 0, 20, 20}, Color(kOpaqueRed));
    canvas.restore();
    canvas.fillRect({0, 0, 5, 5}, Color(kOpaqueBlue));

    EXPECT_EQ(surface.pixel(12, 12), kOpaqueRed) << "translated";
    EXPECT_EQ(surface.pixel(16, 16), 0u) << "clipped";
    EXPECT_EQ(surface.pixel(2, 2), kOpaqueBlue) << "after restore the origin is back";
}

// Opaque fills on whole pixels skip Cairo; a path fill always goes through
// it. Both must leave the same pixels, whatever the scale, offset and clips.
TEST(CairoCanvas, RectFillsMatchCairosPixelsUnderAnyClip) {
    // One scene, drawn once with fillRect and once as a path. The clip and the fill are both in
    // logical pixels and are moved by offset before the ratio scales them.
    struct Case {
        const char* name;
        double ratio;
        Offset offset;
        Rect clip;
        double clipRadius;  // < 0: no clip; 0: a plain rect clip
        Rect fill;
        uint32_t colour;
    };
    // Whether edges land on whole pixels is decided after translation and scaling. At ratio 2 with
    // offset 1.5, a fill from x = 0 to 7 covers (0 + 1.5) * 2 = 3 to (7 + 1.5) * 2 = 17, which is
    // whole. At ratio 1.25, a fill from 1 to 10 covers 1.25 to 12.5, which is not.
    const Case cases[] = {
        {"whole pixels, unclipped", 1, {3, 4}, {}, -1, {2, 2, 20, 9}, kOpaqueRed},
        {"whole pixels, clipped", 1, {0, 0}, {5, 5, 12, 30}, 0, {0, 0, 40, 40}, kOpaqueRed},
        {"fractional fill", 1, {0, 0}, {}, -1, {2.5, 2, 20.25, 9.75}, kOpaqueRed},
        {"fractional clip", 1, {0, 0}, {4.5, 4.5, 12.5, 30}, 0, {0, 0, 40, 40}, kOpaqueRed},
        {"scaled to whole pixels", 2, {1.5, 0}, {2, 2, 10, 10}, 0, {0, 0.5, 7, 9}, kOpaqueRed},
        {"scaled to fractions", 1.25, {0, 0}, {}, -1, {1, 1, 10, 10}, kOpaqueRed},
        {"fractional scaled clip", 1.25, {0.5, 0}, {1, 1, 9, 9}, 0, {0, 0, 20, 20}, kOpaqueRed},
        {"rounded clip", 1, {0, 0}, {2, 2, 30, 30}, 6, {0, 0, 40, 40}, kOpaqueRed},
        {"translucent colour", 1, {0, 0}, {}, -1, {2, 2, 20, 9}, 0x80FF0000},
        {"outside the surface", 1, {0, 0}, {}, -1, {-10, -10, 100, 100}, kOpaqueRed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OffscreenSurface direct(48, 48, c.ratio);
        OffscreenSurface viaCairo(48, 48, c.ratio);
        for (OffscreenSurface* surface : {&direct, &viaCairo}) {
            CairoCanvas& canvas = surface->canvas();
            // A translucent blue ground makes the comparison cover blending as well: partly
            // covered edge pixels and the translucent fill must mix with existing paint in the
            // same way on both surfaces.
            canvas.fillRect({0, 0, 48, 48}, Color(0x400000FF));
            canvas.save();
            canvas.translate(c.offset);
            if (c.clipRadius == 0)
                canvas.clipRect(c.clip);
            else if (c.clipRadius > 0)
                canvas.clipRRect(c.clip, c.clipRadius);
            if (surface == &direct) {
                canvas.fillRect(c.fill, Color(c.colour));
            } else {
                Path path;
                path.addRect(c.fill);
                canvas.fillPath(path, Color(c.colour));
            }
            canvas.restore();
            // The clip is gone after restore, for both.
            canvas.fillRect({0, 40, 48, 48}, Color(kOpaqueBlue));
        }
        for (int y = 0; y < 48; ++y) {
            for (int x = 0; x < 48; ++x) {
                // ASSERT leaves the test at the first differing pixel, which avoids thousands of
                // follow-up messages but also means that later cases do not run.
                ASSERT_EQ(direct.pixel(x, y), viaCairo.pixel(x, y)) << "at " << x << ", " << y;
            }
        }
    }
}

TEST(CairoCanvas, NestedTranslationsAdd) {
    OffscreenSurface surface(30, 30);
    CairoCanvas& canvas = surface.canvas();
    // This translation is made before save, so it is part of the saved state. The inner one adds
    // to it, which puts the unit square at (5 + 5, 0 + 10) = (10, 10).
    canvas.translate({5, 0});
    canvas.save();
    canvas.translate({5, 10});
    canvas.fillRect({0, 0, 1, 1}, colors::black);
    canvas.restore();
    EXPECT_EQ(test::paintedBounds(surface), (Rect{10, 10, 11, 11}));
}

TEST(CairoCanvas, RestoreWithoutSaveIsAStateErrorAndHarmless) {
    OffscreenSurface surface(10, 10);
    // The unmatched restore must be caught before it damages the canvas state, since the fill that
    // follows still has to work.
    EXPECT_THROW(surface.canvas().restore(), StateError);
    surface.canvas().fillRect({0, 0, 10, 10}, colors::black);
    EXPECT_EQ(alphaAt(surface, 5, 5), 255) << "the canvas still paints";
}

TEST(CairoCanvas, RejectsBadConstructionArguments) {
    uint32_t pixels[4] = {};
    // The arguments after the pixels are width, height, stride in pixels and device pixel ratio.
    // In turn the calls pass no pixels, no width, a stride shorter than the width, a zero ratio
    // and a ratio that is not a number.
    EXPECT_THROW(CairoCanvas(nullptr, 2, 2, 2, 1), ArgumentError);
    EXPECT_THROW(CairoCanvas(pixels, 0, 2, 2, 1), ArgumentError);
    EXPECT_THROW(CairoCanvas(pixels, 2, 2, 1, 1), ArgumentError);
    EXPECT_THROW(CairoCanvas(pixels, 2, 2, 2, 0), ArgumentError);
    EXPECT_THROW(CairoCanvas(pixels, 2, 2, 2, std::nan("")), ArgumentError);
    EXPECT_THROW(OffscreenSurface(1 << 16, 1), ArgumentError) << "beyond Cairo's limits";
}

TEST(CairoCanvas, PaintsIntoCallerPixelsWithAStride) {
    // Three rows of four entries, of which the canvas is told to use three. The fourth keeps the
    // marker value unless a row is painted past its width.
    std::vector<uint32_t> pixels(4 * 3, 0x12345678);
    {
        // The canvas paints straight into this buffer, so the vector has to outlive it. The inner
        // scope destroys the canvas before the pixels are read.
        CairoCanvas canvas(pixels.data(), 3, 3, 4, 1);
        canvas.fillRect({0, 0, 3, 3}, colors::white);
    }
    for (int y = 0; y < 3; ++y) {
        EXPECT_EQ(pixels[y * 4 + 2], 0xFFFFFFFFu);
        EXPECT_EQ(pixels[y * 4 + 3], 0x12345678u) << "the padding of row " << y;
    }
}

TEST(CairoCanvas, ScalesLogicalPixelsByTheDevicePixelRatio) {
    OffscreenSurface surface(40, 40, 2.0);
    EXPECT_EQ(surface.canvas().devicePixelRatio(), 2.0);
    // Translation is in logical pixels too: the rect's edges become (4 + 1) * 2 = 10 and (14 + 1)
    // * 2 = 30.
    surface.canvas().translate({1, 1});
    surface.canvas().fillRect({4, 4, 14, 14}, colors::black);
    EXPECT_EQ(test::paintedBounds(surface), (Rect{10, 10, 30, 30}));
}

// A 2 x 2 image stored with a stride of 3. The third entry of each row is transparent padding,
// which would show up as faded or shifted colours if drawing ignored the stride.
Image quadrants() {
    // Red, green / blue, white.
    auto pixels = std::make_shared<std::vector<uint32_t>>(
        std::vector<uint32_t>{0xFFFF0000, 0xFF00FF00, 0, 0xFF0000FF, 0xFFFFFFFF, 0});
    return {.width = 2, .height = 2, .stride = 3, .pixels = pixels};
}

TEST(CairoCanvas, DrawImageScalesIntoTheDestination) {
    OffscreenSurface surface(40, 40);
    // Each source pixel grows to 10 x 10, with its centre at 15 or 25. Colours blend between those
    // centres, so x = 13 and x = 27 are pure while x = 20 is a mix. Beyond the outer centres the
    // edge colour is repeated.
    surface.canvas().drawImage(quadrants(), {10, 10, 30, 30});
    EXPECT_EQ(test::paintedBounds(surface), (Rect{10, 10, 30, 30}));
    EXPECT_EQ(surface.pixel(10, 10), 0xFFFF0000u) << "edges repeat instead of fading out";
    EXPECT_EQ(surface.pixel(13, 13), 0xFFFF0000u);
    EXPECT_EQ(surface.pixel(27, 13), 0xFF00FF00u);
    EXPECT_EQ(surface.pixel(13, 27), 0xFF0000FFu);
    EXPECT_EQ(surface.pixel(29, 29), 0xFFFFFFFFu);
    const test::Channels seam = channels(surface.pixel(20, 13));
    EXPECT_GT(seam.r, 0) << "interpolated between red and green";
    EXPECT_GT(seam.g, 0) << "interpolated between red and green";
}

TEST(CairoCanvas, DrawImageRejectsPixelsThatDoNotCoverTheImage) {
    OffscreenSurface surface(4, 4);
    Image image = quadrants();
    // Three rows at a stride of 3 need more than the six entries that exist, so drawing must
    // refuse instead of reading past the vector. An image without any pixels is allowed and does
    // nothing.
    image.height = 3;
    EXPECT_THROW(surface.canvas().drawImage(image, {0, 0, 4, 4}), ArgumentError);
    surface.canvas().drawImage(Image{}, {0, 0, 4, 4});
    EXPECT_EQ(test::paintedBounds(surface), Rect{}) << "an empty image draws nothing";
}

// A vertical edge: black left of x = 50 logical pixels, white from there on,
// on a surface of 100 x 10 logical pixels.
void paintEdge(OffscreenSurface& surface) {
    surface.canvas().fillRect({0, 0, 100, 10}, colors::white);
    surface.canvas().fillRect({0, 0, 50, 10}, colors::black);
}

// The edge scene is pure black and white, so the green channel alone gives the grey level. Row 5
// exists at each ratio used here.
int greyAt(const OffscreenSurface& surface, int x) {
    return channels(surface.pixel(x, 5)).g;
}

TEST(CairoCanvas, BlurSpreadsAnEdgeByTheRequestedSigma) {
    struct Case {
        double sigma;
        double devicePixelRatio;
    };
    for (const Case& c : {Case{1, 1}, Case{5, 1}, Case{2, 2}, Case{0.5, 3}}) {
        OffscreenSurface surface(int(100 * c.devicePixelRatio), int(10 * c.devicePixelRatio),
                                 c.devicePixelRatio);
        paintEdge(surface);
        // The rect's sides are 30 logical pixels from the edge, at least six sigmas in each case,
        // so what the blur does at its borders cannot disturb the values measured around the edge.
        surface.canvas().blurRect({20, 0, 80, 10}, c.sigma);

        // Sigma is given in logical pixels and measured in device pixels, so 0.5 at ratio 3
        // becomes 1.5. For sigma 1 at ratio 1, pixel 50 has its centre half a sigma past the edge
        // and should hold about 255 * 0.69 = 176.
        const double sigma = c.sigma * c.devicePixelRatio;
        const double edge = 50 * c.devicePixelRatio;
        for (int x = int(edge - 3 * sigma); x <= int(edge + 3 * sigma); ++x) {
            // Pixel x holds the Gaussian's integral up to its centre.
            const double expected = 255 * 0.5 * std::erfc((edge - x - 0.5) / (sigma * M_SQRT2));
            EXPECT_NEAR(greyAt(surface, x), expected, 4)
                << "x = " << x << ", sigma " << c.sigma << " at ratio " << c.devicePixelRatio;
        }
        EXPECT_EQ(surface.pixel(int(20 * c.devicePixelRatio) - 1, 5), 0xFF000000u)
            << "left of the rect";
        EXPECT_EQ(surface.pixel(int(80 * c.devicePixelRatio), 5), 0xFFFFFFFFu)
            << "right of the rect";
    }
}

TEST(CairoCanvas, BlurReadsOnlyInsideTheClip) {
    OffscreenSurface surface(100, 10);
    paintEdge(surface);
    // The clip starts exactly at the white half. If the blur sampled the black pixels next to it,
    // pixel 50 would turn grey.
    surface.canvas().clipRect({50, 0, 100, 10});
    surface.canvas().blurRect({0, 0, 100, 10}, 4);
    EXPECT_EQ(surface.pixel(49, 5), 0xFF000000u) << "outside the clip";
    EXPECT_EQ(surface.pixel(50, 5), 0xFFFFFFFFu) << "the black outside the clip does not bleed in";
}

TEST(CairoCanvas, BlurHonoursARoundedClip) {
    // An edge at y = 4 that runs through the rounded corners; pixels (0, 3)
    // and (0, 4) lie wholly outside the corner arc around (10, 10).
    OffscreenSurface surface(40, 40);
    surface.canvas().fillRect({0, 0, 40, 40}, colors::white);
    surface.canvas().fillRect({0, 0, 40, 4}, colors::black);
    surface.canvas().clipRRect({0, 0, 40, 40}, 10);
    // The edge runs into the corners, so a blur written back through the clip's bounding box and
    // not its arc would turn pixels (0, 3) and (0, 4) grey.
    surface.canvas().blurRect({0, 0, 40, 40}, 2);
    EXPECT_EQ(surface.pixel(0, 3), 0xFF000000u) << "outside the corner";
    EXPECT_EQ(surface.pixel(0, 4), 0xFFFFFFFFu) << "outside the corner";
    EXPECT_GT(channels(surface.pixel(20, 3)).g, 0) << "inside, next to the edge";
    EXPECT_LT(channels(surface.pixel(20, 4)).g, 255) << "inside, next to the edge";
}

TEST(CairoCanvas, BlurOfZeroChangesNothingAndANegativeSigmaIsRejected) {
    OffscreenSurface surface(100, 10);
    paintEdge(surface);
    // Sigma 0 is valid and leaves the step sharp between pixels 49 and 50; negative and infinite
    // values are errors.
    surface.canvas().blurRect({0, 0, 100, 10}, 0);
    EXPECT_EQ(greyAt(surface, 49), 0);
    EXPECT_EQ(greyAt(surface, 50), 255);
    EXPECT_THROW(surface.canvas().blurRect({0, 0, 100, 10}, -1), ArgumentError);
    EXPECT_THROW(surface.canvas().blurRect({0, 0, 100, 10}, INFINITY), ArgumentError);
}

TEST(CairoCanvas, WritesAPngThatReadsBack) {
    OffscreenSurface surface(16, 8);
    surface.canvas().fillRect({0, 0, 8, 8}, Color(kOpaqueRed));
    const std::string path = ::testing::TempDir() + "cairo_canvas_test.png";
    surface.writePng(path);

    cairo_surface_t* png = cairo_image_surface_create_from_png(path.c_str());
    // A failed load still returns a surface object, but one without pixel data, so the status has
    // to be checked before anything is read.
    ASSERT_EQ(cairo_surface_status(png), CAIRO_STATUS_SUCCESS);
    EXPECT_EQ(cairo_image_surface_get_width(png), 16);
    EXPECT_EQ(cairo_image_surface_get_height(png), 8);
    // Reading just the first row avoids dealing with Cairo's stride. The pointer belongs to the
    // surface, so the surface is destroyed after the last read.
    const auto* row = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(png));
    EXPECT_EQ(row[0], kOpaqueRed);
    EXPECT_EQ(row[15], 0u);
    cairo_surface_destroy(png);
    std::filesystem::remove(path);

    EXPECT_THROW(surface.writePng("/nonexistent-folder/out.png"), Exception);
}

}  // namespace
}  // namespace tk
