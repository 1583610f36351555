/*
 * Draws cards at the window's origin and reads single pixels to check their rounded clip, margin
 * and background. Because topLeft() puts the card at (0, 0), the pixel coordinates in the tests
 * are also coordinates within the card, margin included. The probes are picked on either side of
 * the corner arc or of the margin, so changing a radius, margin or size means working them out
 * again.
 */
#include "toolkit/controls/card.h"

#include <gtest/gtest.h>

#include "toolkit/testing/widget_tester.h"
#include "toolkit/widgets/basic.h"

namespace tk {
namespace {

constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kRed = 0xFFFF0000u;
constexpr uint32_t kBlue = 0xFF0000FFu;

WidgetPtr topLeft(WidgetPtr child) {
    return std::make_shared<Align>(Alignment::topLeft, std::move(child));
}

// The inner box has no child and takes its size from the SizedBox, giving a solid rectangle.
WidgetPtr filled(double width, double height, Color color) {
    return std::make_shared<SizedBox>(
        width, height, std::make_shared<DecoratedBox>(BoxDecoration{.color = color}));
}

TEST(Card, ClipsItsChildToTheRoundedShapeOnlyWhenAsked) {
    for (bool clips : {true, false}) {
        WidgetTester tester({200, 100});
        // With a transparent card and no margin, the red child starts at (0, 0), and white inside
        // its area can come only from the clip.
        tester.pumpWidget(topLeft(std::make_shared<Card>(
            filled(100, 60, Color(kRed)),
            CardStyle{
                .color = colors::transparent, .radius = 12, .margin = {}, .clipsChild = clips})));
        const char* name = clips ? "clipped" : "not clipped";
        // Pixel (2, 2) has its middle at 2.5, about 13.4 from the arc's centre at (12, 12), so a
        // radius of 12 cuts it off. Pixel (4, 4) below is about 10.6 away and stays red.
        for (const auto& [x, y] : {std::pair{0, 0}, {99, 0}, {0, 59}, {99, 59}, {2, 2}}) {
            EXPECT_EQ(tester.pixel(x, y), clips ? kWhite : kRed)
                << name << " corner " << x << "," << y;
        }
        for (const auto& [x, y] : {std::pair{50, 30}, {0, 30}, {50, 0}, {12, 12}, {4, 4}}) {
            EXPECT_EQ(tester.pixel(x, y), kRed) << name << " inside " << x << "," << y;
        }
        // Anti-aliased: the edge of the arc is a blend, not a step.
        if (clips) {
            // The arc runs through this pixel: its middle is about 12.3 from (12, 12), its nearest
            // corner about 11.7.
            const uint32_t edge = tester.pixel(1, 5);
            EXPECT_TRUE(edge != kWhite && edge != kRed) << std::hex << edge;
        }
        EXPECT_EQ(tester.pixel(100, 30), kWhite) << name << " right of the card";
    }
}

TEST(Card, PaintsItsColourInsideTheMarginBehindTheChild) {
    WidgetTester tester({200, 100});
    tester.pumpWidget(topLeft(std::make_shared<Card>(
        std::make_shared<Padding>(EdgeInsets::all(10), filled(20, 20, Color(kRed))),
        CardStyle{.color = Color(kBlue), .margin = EdgeInsets::all(8)})));
    // The child's 20, twice the padding of 10 and twice the margin of 8 make 56. Along an axis the
    // card starts at 8 and the child at 18.
    EXPECT_EQ(tester.sizeOf(find::byType<Card>()), (Size{56, 56}));
    EXPECT_EQ(tester.pixel(4, 20), kWhite) << "the margin";
    EXPECT_EQ(tester.pixel(12, 20), kBlue) << "the card";
    EXPECT_EQ(tester.pixel(28, 28), kRed) << "the child";
    EXPECT_NE(tester.pixel(8, 8), kBlue) << "the rounded corner";
}

TEST(Card, RejectsARadiusItCannotDraw) {
    // The constructor itself throws, before any layout or painting.
    EXPECT_THROW(Card(nullptr, {.radius = -1}), ArgumentError);
    EXPECT_THROW(Card(nullptr, {.radius = kInfinity}), ArgumentError);
}

}  // namespace
}  // namespace tk
