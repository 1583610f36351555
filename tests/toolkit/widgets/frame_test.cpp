/*
 * Checks how much work a frame does and when frames happen at all: what is painted and presented
 * for a small change, that an idle window stays idle, and that a new pixel ratio reaches every
 * layer. The tests pump a page with a texture and either a progress bar or a card on it, move time
 * forward, and compare the painted frame count, the last presented rectangles and single pixels.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <vector>

#include "toolkit/controls/progress_indicator.h"
#include "toolkit/rendering/layer.h"
#include "toolkit/testing/widget_tester.h"
#include "toolkit/widgets/basic.h"
#include "toolkit/widgets/offstage.h"
#include "toolkit/widgets/texture.h"

namespace tk {
namespace {

using std::chrono::milliseconds;

// The three areas do not overlap, so a presented rectangle tells which widget caused it. The point
// 300, 200, used as a sample of the bare page, lies outside them all.
constexpr Rect kBar = Rect::fromLTWH(10, 10, 200, 4);
constexpr Rect kTexture = Rect::fromLTWH(20, 40, 64, 48);
constexpr Rect kCard = Rect::fromLTWH(250, 40, 100, 50);

WidgetPtr at(Rect rect, WidgetPtr child) {
    return std::make_shared<Positioned>(
        PositionedEdges{
            .left = rect.left, .top = rect.top, .width = rect.width(), .height = rect.height()},
        std::move(child));
}

// A grey page with a progress bar and a texture view on it; the bar can be
// put offstage.
WidgetPtr page(int64_t textureId, bool barShown = true) {
    return std::make_shared<Stack>(
        std::vector<WidgetPtr>{
            std::make_shared<DecoratedBox>(BoxDecoration{.color = Color(0xFF9E9E9E)}),
            at(kBar,
               std::make_shared<Offstage>(!barShown, std::make_shared<LinearProgressIndicator>())),
            at(kTexture, std::make_shared<Texture>(textureId)),
        },
        Alignment::topLeft, StackFit::expand);
}

class FrameTest : public ::testing::Test {
protected:
    // A running total that includes the frames of pumpWidget, so tests take it beforehand and
    // compare differences.
    int frames() { return tester.binding().paintedFrameCount(); }
    // All four pixels have one colour, so any point of the texture shows it however far the image
    // is stretched.
    void publish(uint32_t color) {
        tester.binding().textures().publishFrame(texture, std::vector<uint32_t>(4, color), 2, 2, 2);
    }

    // Must stay ahead of texture, whose initializer registers it with this tester; members are
    // initialized in the order they are declared.
    WidgetTester tester{{400, 300}};
    const int64_t texture = tester.binding().textures().registerTexture();
};

TEST_F(FrameTest, AProgressTickPaintsAndPresentsOnlyTheBar) {
    tester.pumpWidget(page(texture));
    const int before = frames();
    // From here on this local hides the function page for the rest of the test.
    const uint32_t page = tester.pixel(300, 200);

    tester.pump(Duration(Window::kDefaultRefreshInterval));
    EXPECT_EQ(frames(), before + 1);
    EXPECT_EQ(tester.window().lastPresentedRects(), std::vector<Rect>{kBar});
    EXPECT_EQ(tester.pixel(300, 200), page);
}

TEST_F(FrameTest, ATextureFramePaintsAndPresentsOnlyTheTexture) {
    // The bar is offstage, since its animation would otherwise add its own rectangle to those
    // presented.
    tester.pumpWidget(page(texture, false));
    publish(0xFF00FF00);
    tester.pump();
    EXPECT_EQ(tester.window().lastPresentedRects(), std::vector<Rect>{kTexture});
    EXPECT_EQ(tester.pixel(50, 60), 0xFF00FF00u);

    // A second colour shows that a later frame replaces the first and is again presented alone.
    publish(0xFFFF0000);
    tester.pump();
    EXPECT_EQ(tester.window().lastPresentedRects(), std::vector<Rect>{kTexture});
    EXPECT_EQ(tester.pixel(50, 60), 0xFFFF0000u);
}

TEST_F(FrameTest, AnOffstageBarAndAnIdleWindowScheduleNothing) {
    tester.pumpWidget(page(texture, false));
    const int before = frames();
    tester.pump(milliseconds(500));
    EXPECT_EQ(frames(), before) << "an offstage bar still asks for frames";
    EXPECT_FALSE(tester.binding().hasScheduledFrame());
    EXPECT_EQ(tester.loop().activeTimerCount(), 0u);

    tester.pumpWidget(page(texture, true));
    // At 60 Hz, 160 ms hold nine whole refreshes. The tenth frame is that of pumpWidget, which
    // counts because before was taken ahead of it.
    tester.pump(milliseconds(160));
    EXPECT_GE(frames(), before + 10) << "shown again, it animates again";
}

TEST_F(FrameTest, WorkArrivingBetweenRefreshesSharesOneFramePerRefresh) {
    tester.pumpWidget(page(texture));
    const int before = frames();
    // Texture frames at 30 per second and a timer at 100 per second beside
    // a 60 Hz animation: one second of them.
    int ticks = 0;
    const TimerId timer = tester.loop().startTimer(
        milliseconds(10),
        [&] {
            ++ticks;
            tester.binding().scheduleFrame();
        },
        true);
    for (int i = 0; i < 30; ++i) {
        publish(i % 2 == 0 ? 0xFF00FF00 : 0xFF0000FF);
        // Thirty steps of 33333 microseconds make 999990, just short of a second, so the 10 ms
        // timer is sure of only 99 ticks.
        tester.loop().advance(std::chrono::microseconds(33333));
    }
    // The callback refers to the local ticks, while the loop belongs to the fixture and outlives
    // this body.
    tester.loop().cancelTimer(timer);
    EXPECT_GE(ticks, 99);
    // Served one by one, the requests would come to far more than 61 frames: about 99 from the
    // timer and 30 from the texture, besides the animation's 60.
    EXPECT_LE(frames() - before, 61) << "more than one frame per refresh";
    EXPECT_GE(frames() - before, 55) << "the animation lost frames";
}

// The texture page with a blue card of its own layer instead of the bar;
// the card can be put offstage.
WidgetPtr cardPage(int64_t textureId, bool cardShown) {
    return std::make_shared<Stack>(
        std::vector<WidgetPtr>{
            std::make_shared<DecoratedBox>(BoxDecoration{.color = Color(0xFF9E9E9E)}),
            at(kCard,
               std::make_shared<Offstage>(
                   !cardShown, std::make_shared<RepaintBoundary>(std::make_shared<DecoratedBox>(
                                   BoxDecoration{.color = Color(0xFF0000FF)})))),
            at(kTexture, std::make_shared<Texture>(textureId)),
        },
        Alignment::topLeft, StackFit::expand);
}

// The desktop's scale changes while the window is open: the next frame is
// drawn at the new ratio, the layers kept from before among it, and a layer
// that was not shown at the time is painted at the new ratio once it is.
TEST_F(FrameTest, ANewDevicePixelRatioDrawsEverythingAtIt) {
    tester.pumpWidget(cardPage(texture, true));
    publish(0xFF00FF00);
    tester.pump();
    // Hides the card before the ratio changes, so its layer was last painted at the old one.
    tester.pumpWidget(cardPage(texture, false));
    const uint32_t grey = tester.pixel(300, 200);
    int told = 0;
    tester.binding().devicePixelRatioChanges().addListener([&] { ++told; });

    tester.window().setDevicePixelRatio(2);
    EXPECT_TRUE(tester.binding().hasScheduledFrame());
    tester.pump();
    EXPECT_EQ(told, 1);
    // Presented rectangles stay in logical units, 400 by 300, while the pixels read below are
    // counted at the new ratio, 800 by 600.
    EXPECT_EQ(tester.window().lastPresentedRects(),
              std::vector<Rect>{Rect::fromLTWH(0, 0, 400, 300)});
    const Layer* textureLayer = tester.renderBoxOf(find::byType<Texture>()).layer();
    ASSERT_NE(textureLayer, nullptr);
    // The texture's 64 by 48 at ratio 2.
    EXPECT_EQ(textureLayer->width(), 128);
    EXPECT_EQ(textureLayer->height(), 96);
    tester.pumpWidget(cardPage(texture, true));

    struct Pixel {
        int x, y;
        uint32_t color;
    };
    // At twice the pixels: the texture covers 40 to 168 across and 80 to 176
    // down, the card 500 to 700 and 80 to 180.
    const Pixel pixels[] = {
        {40, 80, 0xFF00FF00}, {167, 175, 0xFF00FF00}, {39, 80, grey},
        {168, 175, grey},     {500, 80, 0xFF0000FF},  {699, 179, 0xFF0000FF},
        {700, 179, grey},     {699, 180, grey},       {799, 599, grey},
    };
    // The points sit on either side of an edge: the texture ends at (20 + 64) * 2 = 168, so 167 is
    // green and 168 is grey. An area drawn at the wrong scale or shifted by a pixel fails at one
    // of them.
    for (const auto& [x, y, color] : pixels) {
        EXPECT_EQ(tester.pixel(x, y), color) << "at " << x << ", " << y;
    }

    tester.window().setDevicePixelRatio(2);
    tester.pump();
    EXPECT_EQ(told, 1) << "the same ratio again is no change";
}

TEST_F(FrameTest, FrameCallbacksRunOnceWithTheFrameTimeStamp) {
    tester.pumpWidget(SizedBox::shrink());
    std::vector<Duration> stamps;
    tester.binding().scheduleFrameCallback([&](Duration stamp) { stamps.push_back(stamp); });
    const FrameCallbackId cancelled = tester.binding().scheduleFrameCallback(
        [&](Duration) { ADD_FAILURE() << "a cancelled callback ran"; });
    tester.binding().cancelFrameCallback(cancelled);
    // The two pumps cover several refreshes, so a callback that stayed registered would leave more
    // than one stamp.
    tester.pump(milliseconds(40));
    tester.pump(milliseconds(40));
    ASSERT_EQ(stamps.size(), 1u);
    EXPECT_EQ(stamps[0], Duration(Window::kDefaultRefreshInterval))
        << "the frame comes one refresh after the first one, at time 0";
}

}  // namespace
}  // namespace tk
