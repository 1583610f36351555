/*
 * Checks gaussianBlur on raw premultiplied pixel blocks, without a canvas. The width of the blur
 * is measured from a blurred step, and other tests cover symmetry between the axes, extension of
 * the edges, valid premultiplied results and the limits of the written block. Source and
 * destination each have their own stride and may be the same buffer, as several tests rely on.
 */
#include "toolkit/painting/gaussian_blur.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace tk {
namespace {

// Opaque black left of x = width / 2, transparent from there on.
std::vector<uint32_t> step(int width, int height) {
    std::vector<uint32_t> pixels(size_t(width) * height, 0);
    for (int y = 0; y < height; ++y) {
        std::fill_n(pixels.begin() + y * width, width / 2, 0xFF000000u);
    }
    return pixels;
}

// The standard deviation of a blurred step's slope along row y: the blur's own.
double measuredSigma(const std::vector<uint32_t>& pixels, int width, int y) {
    double mass = 0, mean = 0, moment = 0;
    for (int x = 0; x + 1 < width; ++x) {
        // Converting the first alpha to double keeps a rise between neighbours negative; unsigned
        // subtraction would wrap to a huge value.
        const double slope =
            double(pixels[y * width + x] >> 24) - (pixels[y * width + x + 1] >> 24);
        mass += slope;
        mean += slope * x;
        moment += slope * x * x;
    }
    mean /= mass;
    return std::sqrt(moment / mass - mean * mean);
}

TEST(GaussianBlur, HasTheRequestedSigma) {
    for (double sigma : {0.5, 0.8, 1.0, 1.41, 2.5, 5.0, 12.3, 30.0}) {
        // The step sits at 200, more than six of the largest sigmas from either end, so the whole
        // slope fits in the row. The tolerance grows with sigma, from 0.03 at 0.5 to 0.62 at 30.
        const int width = 400;
        std::vector<uint32_t> pixels = step(width, 3);
        gaussianBlur(pixels.data(), width, pixels.data(), width, width, 3, sigma);
        EXPECT_NEAR(measuredSigma(pixels, width, 1), sigma, 0.02 * sigma + 0.02)
            << "sigma " << sigma;
    }
}

TEST(GaussianBlur, BlursBothAxesAlike) {
    const int size = 101;
    std::vector<uint32_t> dot(size * size, 0);
    dot[50 * size + 50] = 0xFFFFFFFF;
    std::vector<uint32_t> blurred(size * size);
    gaussianBlur(dot.data(), size, blurred.data(), size, size, size, 2);
    for (int d = 1; d <= 6; ++d) {
        EXPECT_EQ(blurred[50 * size + 50 + d], blurred[(50 + d) * size + 50]) << "distance " << d;
        EXPECT_EQ(blurred[50 * size + 50 - d], blurred[(50 - d) * size + 50]) << "distance " << d;
    }
    EXPECT_GT(blurred[50 * size + 50] >> 24, blurred[50 * size + 52] >> 24);
    EXPECT_EQ(dot[50 * size + 50], 0xFFFFFFFFu) << "the source is left alone";
}

TEST(GaussianBlur, KeepsUniformBlocksAndPremultipliedPixelsValid) {
    const int width = 37, height = 23, stride = 40;
    std::vector<uint32_t> uniform(stride * height, 0x80402010);
    gaussianBlur(uniform.data(), stride, uniform.data(), stride, width, height, 7);
    for (uint32_t pixel : uniform)
        EXPECT_EQ(pixel, 0x80402010u) << "edges extend, nothing fades";

    // Stripes of differently translucent colours: every result channel must
    // stay at or under its alpha.
    std::vector<uint32_t> stripes(stride * height);
    for (int i = 0; i < stride * height; ++i) {
        // Red equals alpha in both colours, so rounding the channels differently by a single unit
        // would already break the limit. The stride is no multiple of the six-pixel pattern, so
        // the stripes also vary down the columns.
        stripes[i] = (i / 3) % 2 ? 0xFFFF8000u : 0x20200000u;
    }
    gaussianBlur(stripes.data(), stride, stripes.data(), stride, width, height, 1.3);
    for (uint32_t pixel : stripes) {
        const uint32_t alpha = pixel >> 24;
        EXPECT_LE(pixel >> 16 & 0xff, alpha);
        EXPECT_LE(pixel >> 8 & 0xff, alpha);
        EXPECT_LE(pixel & 0xff, alpha);
    }
}

TEST(GaussianBlur, AHugeSigmaAveragesTheEdges) {
    std::vector<uint32_t> pixels = step(6, 1);
    // With the edges extended without end, half the weight falls on 255 and half on 0, giving
    // 127.5 everywhere. The extreme sigma also has to pass through without overflowing.
    gaussianBlur(pixels.data(), 6, pixels.data(), 6, 6, 1, 1e300);
    for (uint32_t pixel : pixels)
        EXPECT_NEAR(double(pixel >> 24), 127.5, 1);
}

TEST(GaussianBlur, WritesOnlyTheBlockInTheDestination) {
    const int stride = 8;
    std::vector<uint32_t> src = step(stride, 4);
    std::vector<uint32_t> dst(stride * 4, 0x11111111);
    // The block is 6 x 2 and starts at (1, 1). The source has no colour, only alpha, so a blurred
    // pixel cannot happen to equal the marker 0x11111111, and a marker that remains proves the
    // pixel was not written.
    gaussianBlur(src.data() + stride + 1, stride, dst.data() + stride + 1, stride, 6, 2, 1);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < stride; ++x) {
            const bool inside = y >= 1 && y < 3 && x >= 1 && x < 7;
            EXPECT_EQ(dst[y * stride + x] == 0x11111111u, !inside) << x << ", " << y;
        }
    }
}

}  // namespace
}  // namespace tk
