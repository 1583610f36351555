#include "native/page_gone_frame.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace native {
namespace {

// The frame covers the view at its ratio, and says something: dark text
// lies across its middle on the background.
TEST(PageGoneFrame, CoversTheViewAtItsRatioWithTextInTheMiddle) {
    for (const double ratio : {1.0, 2.0}) {
        const PageGoneFrame frame = paintPageGoneFrame({400, 300}, ratio);
        ASSERT_EQ(frame.width, int(400 * ratio)) << ratio;
        ASSERT_EQ(frame.height, int(300 * ratio)) << ratio;
        ASSERT_EQ(frame.pixels.size(), size_t(frame.width) * size_t(frame.height));
        EXPECT_EQ(frame.pixels.front(), kPageGoneBackground);
        const auto middle = frame.pixels.begin() + ptrdiff_t(frame.width) * (frame.height / 2);
        const auto dark =
            std::count_if(frame.pixels.begin() + ptrdiff_t(frame.width) * frame.height / 3,
                          middle + ptrdiff_t(frame.width) * frame.height / 6,
                          [](uint32_t pixel) { return (pixel & 0xFF) < 0x80; });
        EXPECT_GT(dark, 100) << "no text at " << ratio;
    }
}

}  // namespace
}  // namespace native
