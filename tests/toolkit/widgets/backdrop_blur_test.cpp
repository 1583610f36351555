/*
 * Checks that a backdrop blur changes the pixels painted below it, inside its own box and nowhere
 * else, and that its child stays sharp on top. The scene is a stack with fine stripes at the
 * bottom and the widget under test laid over a fixed rectangle. Rendering the same scene without
 * that widget gives reference pixels, which are then compared one by one with the blurred
 * rendering.
 */
#include "toolkit/widgets/backdrop_blur.h"

#include <gtest/gtest.h>

#include <vector>

#include "toolkit/painting/canvas.h"
#include "toolkit/testing/widget_tester.h"
#include "toolkit/widgets/basic.h"

namespace tk {
namespace {

constexpr Size kWindow{100, 60};
constexpr Rect kGlass = Rect::fromLTWH(20, 10, 40, 40);

// Black and white stripes, two pixels wide: any blur turns them grey.
class Stripes : public CustomPainter {
public:
    void paint(Canvas& canvas, Size size) const override {
        // The period is 4: x 0 and 1 are black, 2 and 3 stay unpainted and show the background.
        for (double x = 0; x < size.width; x += 4) {
            canvas.fillRect(Rect::fromLTWH(x, 0, 2, size.height), colors::black);
        }
    }
    bool shouldRepaint(const CustomPainter&) const override { return false; }
};

WidgetPtr scene(WidgetPtr glass) {
    std::vector<WidgetPtr> layers{
        Positioned::fill(std::make_shared<CustomPaint>(std::make_shared<Stripes>()))};
    // Without a glass widget the stack holds the stripes alone, which is the reference picture.
    if (glass) {
        layers.push_back(std::make_shared<Positioned>(PositionedEdges{.left = kGlass.left,
                                                                      .top = kGlass.top,
                                                                      .width = kGlass.width(),
                                                                      .height = kGlass.height()},
                                                      std::move(glass)));
    }
    return std::make_shared<Stack>(std::move(layers));
}

// Reads the window row by row, so pixel (x, y) lands at index y * 100 + x; (20, 10) is at 1020.
std::vector<uint32_t> pixels(const WidgetTester& tester) {
    std::vector<uint32_t> all;
    for (int y = 0; y < int(kWindow.height); ++y) {
        for (int x = 0; x < int(kWindow.width); ++x) {
            all.push_back(tester.pixel(x, y));
        }
    }
    return all;
}

TEST(BackdropBlur, BlursWhatLiesBelowOnlyInsideItsBox) {
    WidgetTester sharp(kWindow);
    sharp.pumpWidget(scene(nullptr));
    const std::vector<uint32_t> reference = pixels(sharp);

    struct Case {
        const char* name;
        WidgetPtr glass;
        bool blurs;
    };
    const Case cases[] = {
        {"sigma 2", std::make_shared<BackdropBlur>(2.0), true},
        {"clipped, sigma 1", std::make_shared<ClipRect>(std::make_shared<BackdropBlur>(1.0)), true},
        {"sigma 0", std::make_shared<BackdropBlur>(0.0), false},
    };
    for (const Case& c : cases) {
        WidgetTester tester(kWindow);
        tester.pumpWidget(scene(c.glass));
        const std::vector<uint32_t> blurred = pixels(tester);
        int changedInside = 0;
        for (int y = 0; y < int(kWindow.height); ++y) {
            for (int x = 0; x < int(kWindow.width); ++x) {
                const size_t i = size_t(y) * size_t(kWindow.width) + size_t(x);
                // Testing the pixel's centre settles the edges: column 59 has its centre at 59.5
                // and is inside, column 60 at 60.5 is outside.
                if (!kGlass.contains({x + 0.5, y + 0.5})) {
                    // A fatal assertion ends the test at the first stray pixel instead of listing
                    // thousands.
                    ASSERT_EQ(blurred[i], reference[i])
                        << c.name << ": outside at " << x << "," << y;
                } else if (blurred[i] != reference[i]) {
                    ++changedInside;
                }
            }
        }
        // The glass covers 40 * 40 = 1600 pixels, and a real blur must change every one of them.
        const int inside = int(kGlass.width() * kGlass.height());
        EXPECT_EQ(changedInside, c.blurs ? inside : 0) << c.name;
    }
}

TEST(BackdropBlur, PaintsItsChildOverTheBlur) {
    WidgetTester tester(kWindow);
    tester.pumpWidget(scene(std::make_shared<BackdropBlur>(
        2.0, std::make_shared<Center>(std::make_shared<SizedBox>(
                 10.0, 10.0,
                 std::make_shared<DecoratedBox>(BoxDecoration{.color = Color(0xFFFF0000)}))))));
    // The 10 x 10 child is centred in the glass, so it spans x 35 to 45 and y 25 to 35. This point
    // is its middle; (25, 30) below is glass without child.
    EXPECT_EQ(tester.pixel(40, 30), 0xFFFF0000u);
    const uint32_t beside = tester.pixel(25, 30);
    EXPECT_TRUE(beside != 0xFF000000u && beside != 0xFFFFFFFFu) << "grey from the blur";
}

TEST(BackdropBlur, RejectsASigmaItCannotApply) {
    EXPECT_THROW(BackdropBlur{-1}, ArgumentError);
    EXPECT_THROW(BackdropBlur{kInfinity}, ArgumentError);
}

}  // namespace
}  // namespace tk
