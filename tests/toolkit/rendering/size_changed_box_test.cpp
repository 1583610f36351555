/*
 * Lays out one box at a run of sizes, each compared with the size the step before it left, while
 * the calls add up over the steps.
 */
#include "toolkit/rendering/size_changed_box.h"

#include <gtest/gtest.h>

namespace tk {
namespace {

TEST(RenderSizeChangedWithCallback, CallsBackOnlyWhenALayoutChangedItsSize) {
    int calls = 0;
    RenderSizeChangedWithCallback box([&] { ++calls; });
    struct Step {
        Size size;
        int expectedCalls;
        const char* what;
    };
    for (const Step& step : {
             Step{{10, 10}, 0, "the first layout"},
             Step{{10, 10}, 0, "a layout to the same size"},
             Step{{20, 10}, 1, "a wider box"},
             Step{{20, 10}, 1, "the wider box again"},
             Step{{10, 10}, 2, "back to the first size"},
         }) {
        // A clean box given equal constraints would skip its layout, and the repeated sizes would
        // then test nothing.
        box.markNeedsLayout();
        box.layout(BoxConstraints::tight(step.size));
        EXPECT_EQ(calls, step.expectedCalls) << step.what;
    }
}

}  // namespace
}  // namespace tk
