/*
 * Checks that pixel storage keeps its contents at sizes around the huge page limit, aligns blocks
 * of a huge page or more, and survives resizing.
 */
#include "toolkit/painting/pixel_storage.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace tk {
namespace {

constexpr size_t kHugePage = size_t(2) << 20;

TEST(PixelStorage, HoldsPixelsOfEverySizeAndPutsLargeOnesOnHugePageBoundaries) {
    const struct {
        size_t pixels;
        const char* what;
    } cases[] = {
        {1, "a single pixel"},
        {kHugePage / 4 - 1, "just under a huge page"},
        {kHugePage / 4, "one huge page"},
        {1280 * 800, "a window whose tail takes a whole huge page"},
        {1600 * 1000, "a window whose tail stays in small pages"},
    };
    // At 4 bytes a pixel, 524287 pixels stop 4 bytes short of 2 MiB and skip the alignment check
    // below; 524288 just reach it.
    for (const auto& c : cases) {
        PixelStorage storage(c.pixels, 0xFF102030);
        // Every pixel is there, the last one included.
        storage.back() = 0xFFABCDEF;
        EXPECT_EQ(storage.front(), c.pixels == 1 ? 0xFFABCDEF : 0xFF102030) << c.what;
        EXPECT_EQ(storage.back(), 0xFFABCDEF) << c.what;
        if (c.pixels * sizeof(uint32_t) >= kHugePage) {
            EXPECT_EQ(reinterpret_cast<uintptr_t>(storage.data()) % kHugePage, 0u) << c.what;
        }
    }
}

TEST(PixelStorage, GrowsAndShrinksKeepingItsPixels) {
    PixelStorage storage(16, 7);
    storage.resize(1280 * 800, 9);
    EXPECT_EQ(storage[15], 7u);
    EXPECT_EQ(storage[16], 9u);
    // Shrinking may move the pixels to a smaller block, so the last one kept is read afterwards.
    storage.resize(8);
    storage.shrink_to_fit();
    EXPECT_EQ(storage[7], 7u);
}

}  // namespace
}  // namespace tk
