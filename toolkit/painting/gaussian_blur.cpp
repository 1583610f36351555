#include "toolkit/painting/gaussian_blur.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace tk {
namespace {

// The four channels of one pixel, filtered together in one SIMD register.
typedef float Channels __attribute__((vector_size(16)));
typedef uint32_t ChannelBits __attribute__((vector_size(16)));
typedef int32_t ChannelInts __attribute__((vector_size(16)));

constexpr int kPasses = 3;

// Weights 1 from -radius to radius and endWeight at -(radius + 1) and
// radius + 1, normalized by scale.
struct ExtendedBox {
    int radius;
    float endWeight;
    float scale;

    int reach() const { return radius + 1; }
};

ExtendedBox extendedBoxFor(double sigma) {
    const double variance = sigma * sigma / kPasses;
    // The widest plain box whose variance r(r + 1) / 3 does not exceed the
    // target; the end taps make up the rest.
    int r = int(std::floor((std::sqrt(1 + 12 * variance) - 1) / 2));
    while ((r + 1) * (r + 2) / 3.0 <= variance)
        ++r;
    while (r > 0 && r * (r + 1) / 3.0 > variance)
        --r;
    const double endWeight =
        (2 * r + 1) * (variance - r * (r + 1) / 3.0) / (2 * ((r + 1) * (r + 1) - variance));
    return {r, float(endWeight), float(1 / (2 * r + 1 + 2 * endWeight))};
}

// A line lives at [reach, reach + length) of its buffer; the reach cells on
// each side repeat the end pixels, which extends the edges.
void padEnds(Channels* line, int length, int reach) {
    std::fill(line, line + reach, line[reach]);
    std::fill(line + reach + length, line + 2 * reach + length, line[reach + length - 1]);
}

void load(const uint32_t* pixels, int step, int length, Channels* line, int reach) {
    for (int i = 0; i < length; ++i) {
        const uint32_t p = pixels[size_t(i) * step];
        const ChannelBits bits = (ChannelBits{p, p, p, p} >> ChannelBits{0, 8, 16, 24}) & 0xff;
        line[reach + i] = __builtin_convertvector(bits, Channels);
    }
    padEnds(line, length, reach);
}

void store(const Channels* line, int reach, int length, uint32_t* pixels, int step) {
    for (int i = 0; i < length; ++i) {
        Channels c = line[reach + i] + 0.5f;
        c = c < 255.5f ? c : 255.5f;
        const ChannelInts v = __builtin_convertvector(c, ChannelInts);
        pixels[size_t(i) * step] =
            uint32_t(v[0]) | uint32_t(v[1]) << 8 | uint32_t(v[2]) << 16 | uint32_t(v[3]) << 24;
    }
}

// One running-sum pass: the cost per pixel does not depend on the radius.
void boxPass(const Channels* in, Channels* out, int length, const ExtendedBox& box) {
    const int reach = box.reach();
    Channels sum = {0, 0, 0, 0};
    for (int i = 1; i <= 2 * box.radius + 1; ++i)
        sum += in[i];
    for (int i = 0; i < length; ++i) {
        out[reach + i] = (sum + (in[i] + in[i + 2 * reach]) * box.endWeight) * box.scale;
        sum += in[i + 2 * reach] - in[i + 1];
    }
    padEnds(out, length, reach);
}

// Blurs `count` lines of `length` pixels. Line l starts at in + l * inLine
// (pixels inStep apart) and goes to out + l * outLine (pixels outStep apart).
void blurLines(const uint32_t* in, size_t inLine, int inStep, uint32_t* out, size_t outLine,
               int outStep, int count, int length, const ExtendedBox& box) {
    thread_local std::vector<Channels> a, b;
    const int reach = box.reach();
    a.resize(size_t(length) + 2 * reach);
    b.resize(a.size());
    for (int l = 0; l < count; ++l) {
        load(in + l * inLine, inStep, length, a.data(), reach);
        for (int pass = 0; pass < kPasses; ++pass) {
            boxPass(a.data(), b.data(), length, box);
            std::swap(a, b);
        }
        store(a.data(), reach, length, out + l * outLine, outStep);
    }
}

}  // namespace

void gaussianBlur(const uint32_t* src, int srcStride, uint32_t* dst, int dstStride, int width,
                  int height, double sigma) {
    if (width <= 0 || height <= 0 || !(sigma > 0))
        return;
    const ExtendedBox box = extendedBoxFor(sigma);
    // The rows are written transposed so that the columns can be filtered as
    // contiguous lines too; the scattered writes stay within a few cached rows.
    thread_local std::vector<uint32_t> transposed;
    transposed.resize(size_t(width) * height);
    blurLines(src, srcStride, 1, transposed.data(), 1, height, height, width, box);
    blurLines(transposed.data(), height, 1, dst, 1, dstStride, width, height, box);
}

}  // namespace tk
