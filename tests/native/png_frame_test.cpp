#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "native/frame_decoder.h"
#include "native/testing/png_encoding.h"

namespace native {
namespace {

using testing::encodeBase64Png;

TEST(PngFrame, PixelsArrivePremultipliedInArgbWords) {
    struct Case {
        std::vector<uint8_t> rgba;
        uint32_t argb;
    };
    const std::vector<Case> cases = {
        {{255, 0, 0, 255}, 0xFFFF0000},    // red stays red: channels in their places
        {{0x12, 0x34, 0x56, 255}, 0xFF123456},
        {{255, 128, 0, 128}, 0x80804000},  // half covered: each channel halved, rounded
        {{200, 100, 50, 0}, 0x00000000},   // nothing covered is nothing at all
        {{255, 255, 255, 1}, 0x01010101},
    };
    // One row per case, of two pixels, so that rows and widths both count.
    std::vector<uint8_t> image;
    for (size_t i = 0; i < cases.size(); ++i) {
        for (int twice = 0; twice < 2; ++twice) {
            image.insert(image.end(), cases[i].rgba.begin(), cases[i].rgba.end());
        }
    }
    const auto frame = decodePngFrame(encodeBase64Png(image, 2, int(cases.size())));
    ASSERT_TRUE(frame);
    ASSERT_EQ(frame->width, 2);
    ASSERT_EQ(frame->height, int(cases.size()));
    for (size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(frame->pixels[i * 2], cases[i].argb) << "row " << i;
        EXPECT_EQ(frame->pixels[i * 2 + 1], cases[i].argb) << "row " << i;
    }
}

TEST(PngFrame, WhatIsNotAWholePngOfAllowedSizeIsRefused) {
    const std::string good = encodeBase64Png(std::vector<uint8_t>(64 * 64 * 4, 90), 64, 64);
    std::string truncated = good.substr(0, good.size() / 2);
    truncated.resize(truncated.size() / 4 * 4);
    const std::string tooWide =
        encodeBase64Png(std::vector<uint8_t>(size_t(kMaxFrameSide + 1) * 4, 0), kMaxFrameSide + 1, 1);
    const struct {
        const char* what;
        std::string data;
    } cases[] = {
        {"empty", ""},
        {"not base64", "not*base64!"},
        {"base64 of text", "aGVsbG8gd29ybGQh"},
        {"cut in the middle", truncated},
        {"wider than frames may be", tooWide},
    };
    ASSERT_TRUE(decodePngFrame(good)) << "the whole picture is refused too";
    for (const auto& c : cases) {
        EXPECT_FALSE(decodePngFrame(c.data)) << c.what;
    }
}

}  // namespace
}  // namespace native
