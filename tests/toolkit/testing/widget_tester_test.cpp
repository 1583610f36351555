/*
 * Checks the test harness itself: its finders and geometry queries, its store of reported errors,
 * and its rendering to pixels and to a PNG file. A test builds its own tester, pumps a small
 * widget tree of known sizes into it and compares what the tester reads back with positions worked
 * out by hand. The two helper functions and the painter at file scope supply trees whose layout
 * and colours are easy to predict.
 */
#include "toolkit/testing/widget_tester.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "toolkit/painting/canvas.h"
#include "toolkit/widgets/basic.h"
#include "toolkit/widgets/text.h"

namespace tk {
namespace {

// The key goes on the SizedBox, not on the Text, so a lookup by key yields the fixed 60 x 20 box
// whatever the font measures.
WidgetPtr labelled(const std::string& text, KeyPtr key) {
    return std::make_shared<SizedBox>(60.0, 20.0, std::make_shared<Text>(text), std::move(key));
}

TEST(WidgetTester, FindsByKeyTypeAndTextAndReadsGeometry) {
    WidgetTester tester({200, 100});
    const KeyPtr first = makeValueKey(1);
    const KeyPtr second = makeValueKey(2);
    tester.pumpWidget(std::make_shared<Row>(
        std::vector<WidgetPtr>{labelled("one", first), labelled("two", second)},
        MainAxisAlignment::start, CrossAxisAlignment::start));

    EXPECT_EQ(tester.findAll(find::byType<Text>()).size(), 2u);
    EXPECT_EQ(tester.findAll(find::text("two")).size(), 1u);
    EXPECT_FALSE(tester.exists(find::text("three")));
    EXPECT_EQ(tester.rectOf(find::byKey(second)), Rect::fromLTWH(60, 0, 60, 20));
    EXPECT_EQ(tester.topLeftOf(find::text("two")), (Offset{60, 0}));
    // findOne wants exactly one match, so both two and none must throw.
    EXPECT_THROW(tester.findOne(find::byType<Text>()), StateError) << "two matches";
    EXPECT_THROW(tester.findOne(find::text("three")), StateError) << "no match";
}

TEST(WidgetTester, CollectsReportedErrorsUntilTaken) {
    WidgetTester tester;
    reportError(std::make_exception_ptr(StateError("first")), "in a test");
    ASSERT_EQ(tester.errors().size(), 1u);
    EXPECT_EQ(tester.errors()[0].message, "first");
    EXPECT_EQ(tester.takeErrors().size(), 1u);
    EXPECT_TRUE(tester.errors().empty());
}

// A filled triangle across the whole box.
class Triangle : public CustomPainter {
public:
    void paint(Canvas& canvas, Size size) const override {
        Path path;
        path.moveTo(0, size.height);
        path.lineTo(size.width / 2, 0);
        path.lineTo(size.width, size.height);
        path.close();
        canvas.fillPath(path, Color(0xFF2E7D32));
    }
    bool shouldRepaint(const CustomPainter&) const override { return false; }
};

WidgetPtr panel(const std::string& label, Color fill) {
    const BorderSide side{.color = Color(0xFF37474F), .width = 2};
    return std::make_shared<Expanded>(std::make_shared<DecoratedBox>(
        BoxDecoration{.color = fill, .border = Border::all(side)},
        std::make_shared<Padding>(EdgeInsets::all(6), std::make_shared<Text>(label))));
}

TEST(WidgetTester, WritesTheFrameAsPng) {
    // At scale 2 the 240 x 120 window is 480 x 240 physical pixels, and pixel() below takes
    // physical coordinates.
    WidgetTester tester({240, 120}, 2.0);
    tester.pumpWidget(std::make_shared<DefaultTextStyle>(
        TextStyle{.fontSize = 13.0},
        std::make_shared<Column>(std::vector<WidgetPtr>{
            std::make_shared<SizedBox>(
                std::nullopt, 40.0,
                std::make_shared<Row>(
                    std::vector<WidgetPtr>{
                        panel("Child 1", Color(0xFFE3F2FD)),
                        panel("A label far too long for its panel", Color(0xFFFFF3E0))},
                    MainAxisAlignment::start, CrossAxisAlignment::stretch)),
            std::make_shared<Expanded>(std::make_shared<ClipRect>(std::make_shared<CustomPaint>(
                std::make_shared<Triangle>(), nullptr, Size{240, 200}))),
        })));
    const std::string path = testing::TempDir() + "widget_tester_scene.png";
    tester.writePng(path);

    std::ifstream file(path, std::ios::binary);
    char signature[8] = {};
    file.read(signature, sizeof signature);
    // Bytes 1 to 3 of a PNG file spell its name. If the file could not be read, the array stays
    // zeroed and this fails.
    EXPECT_EQ(std::string(signature + 1, 3), "PNG");
    EXPECT_EQ(tester.pixel(2, 2), 0xFF37474Fu) << "the border, in physical pixels";
    EXPECT_EQ(tester.pixel(20, 60), 0xFFE3F2FDu) << "the fill inside the border";
    // Physical (240, 230) is logical (120, 115), on the triangle's axis and far below its apex at
    // y 40.
    EXPECT_EQ(tester.pixel(240, 230), 0xFF2E7D32u) << "the triangle";
    // Logical (2, 42) lies just under the 40 high row, where the triangle is still narrow around x
    // 120.
    EXPECT_EQ(tester.pixel(4, 84), 0xFFFFFFFFu) << "beside the triangle";
    // Setting KEEP_PNG in the environment leaves the picture behind for viewing.
    if (std::getenv("KEEP_PNG") == nullptr) {
        std::remove(path.c_str());
    }
}

}  // namespace
}  // namespace tk
