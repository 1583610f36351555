/*
 * Pumps a linear progress indicator, moves the clock on by fixed steps and reads the window's
 * pixels to find where its bar is. Other checks cover its size, the timer it holds while in the
 * tree, and the heights it refuses.
 */
#include "toolkit/controls/progress_indicator.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>

#include "toolkit/testing/widget_tester.h"
#include "toolkit/widgets/basic.h"

namespace tk {
namespace {

using std::chrono::milliseconds;

// Bar and track differ in all three channels. A pixel that mixes them at the bar's ends equals
// neither and does not count as bar.
constexpr Color kBar{0xFF0000FF};
constexpr Color kTrack{0xFFFFFF00};
constexpr double kWidth = 200;

WidgetPtr indicator(double height = 4) {
    // The Align lets the box be 200 wide in a 300 wide window. The height is left open, so it is
    // the indicator that decides it.
    return std::make_shared<Align>(
        Alignment::topLeft,
        std::make_shared<SizedBox>(
            kWidth, std::nullopt, std::make_shared<LinearProgressIndicator>(kBar, kTrack, height)));
}

// Both ends are inclusive: a bar of one pixel has first equal to last.
struct Span {
    int first;
    int last;
    bool operator==(const Span&) const = default;
};

// The pixels of the bar's colour along the track's middle line, which must
// be one piece; null when there are none.
std::optional<Span> barOf(const WidgetTester& tester) {
    std::optional<Span> span;
    bool ended = false;
    for (int x = 0; x < int(kWidth); ++x) {
        if (tester.pixel(x, 2) != kBar.value) {
            // Set by the first other pixel after a bar pixel. With bar pixels at 1, 2 and 4, the
            // span grows to 1..2, x = 3 sets ended, and x = 4 fails the check.
            ended = span.has_value();
            continue;
        }
        EXPECT_FALSE(ended) << "the bar is in two pieces at " << x;
        span = Span{span ? span->first : x, x};
    }
    return span;
}

TEST(LinearProgressIndicator, TakesTheWidthItIsGivenAndItsHeight) {
    WidgetTester tester({300, 100});
    for (double height : {4.0, 7.0}) {
        tester.pumpWidget(indicator(height));
        EXPECT_EQ(tester.sizeOf(find::byType<LinearProgressIndicator>()), (Size{kWidth, height}));
    }
    // The last height pumped was 7, so y = 2 is on the track and y = 8 is below it.
    EXPECT_EQ(tester.pixel(1, 2), kTrack.value) << "the track at the start, before any bar";
    EXPECT_EQ(tester.pixel(1, 8), 0xFFFFFFFFu) << "below the track";
}

TEST(LinearProgressIndicator, TheBarSweepsAcrossWithTheClockAndRepeats) {
    WidgetTester tester({300, 100});
    tester.pumpWidget(indicator());
    EXPECT_FALSE(barOf(tester)) << "at the start the bar has no length";

    // Ticks come every 16 ms; these times are ticks, and 3600 ms is two periods.
    tester.pump(milliseconds(480));
    const std::optional<Span> early = barOf(tester);
    tester.pump(milliseconds(480));
    const std::optional<Span> later = barOf(tester);
    ASSERT_TRUE(early && later);
    EXPECT_GT(later->first, early->first) << "the tail moves right";
    EXPECT_GT(later->last, early->last) << "the head moves right";
    EXPECT_EQ(tester.pixel(0, 2), kTrack.value) << "the track shows left of the bar";

    // The clock stands at 960 ms here; 3120 more make 4080, which is 480 + 3600, the time of the
    // early reading.
    tester.pump(milliseconds(3600 - 480));
    EXPECT_EQ(barOf(tester), early) << "two periods later the bar is where it was";
}

TEST(LinearProgressIndicator, LeavesNoTimerBehindWhenRemoved) {
    WidgetTester tester({300, 100});
    // The count is compared with this one and not with zero, so timers the tester itself may hold
    // do not matter.
    const size_t before = tester.loop().activeTimerCount();
    tester.pumpWidget(indicator());
    EXPECT_EQ(tester.loop().activeTimerCount(), before + 1);
    tester.pump(milliseconds(100));

    tester.pumpWidget(SizedBox::shrink());
    EXPECT_EQ(tester.loop().activeTimerCount(), before);
    // Taken after the removal has been pumped, so a full second without a new frame shows that
    // nothing goes on animating.
    const int frames = tester.binding().paintedFrameCount();
    tester.pump(milliseconds(1000));
    EXPECT_EQ(tester.binding().paintedFrameCount(), frames) << "no frames without the bar";
}

TEST(LinearProgressIndicator, RejectsAHeightItCannotDraw) {
    EXPECT_THROW(LinearProgressIndicator(kBar, kTrack, -1), ArgumentError);
    EXPECT_THROW(LinearProgressIndicator(kBar, kTrack, kInfinity), ArgumentError);
}

}  // namespace
}  // namespace tk
