#include "toolkit/painting/gaussian_blur.h"

#include <algorithm>
#include <cmath>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tk {
namespace {

// The four channels of one pixel, filtered together in one SIMD register.
typedef float Channels __attribute__((vector_size(16)));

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

// Compilers turn the portable conversions into a byte at a time; the SSE2
// forms (every x86-64 has them) take a few instructions.
Channels toChannels(uint32_t pixel) {
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i bytes = _mm_cvtsi32_si128(int(pixel));
    return _mm_cvtepi32_ps(_mm_unpacklo_epi16(_mm_unpacklo_epi8(bytes, zero), zero));
#else
    return Channels{float(pixel & 0xff), float(pixel >> 8 & 0xff), float(pixel >> 16 & 0xff),
                    float(pixel >> 24)};
#endif
}

// Rounded to the nearest value and saturated to 0 .. 255.
uint32_t toPixel(Channels c) {
#if defined(__SSE2__)
    const __m128i ints = _mm_cvtps_epi32(c);
    const __m128i words = _mm_packs_epi32(ints, ints);
    return uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(words, words)));
#else
    uint32_t pixel = 0;
    for (int i = 0; i < 4; ++i) {
        pixel |= uint32_t(std::clamp(std::lround(c[i]), 0L, 255L)) << (8 * i);
    }
    return pixel;
#endif
}

// Lines are filtered in groups of G, interleaved pixel by pixel: cell
// (i, k) of a group buffer is pixel i of line k. The running sums of the
// lines are independent, so the processor overlaps them instead of waiting
// on one long chain of additions; the transposed writes of neighbouring
// lines also land side by side.
//
// A line lives at [reach, reach + length) of its buffer; the reach cells on
// each side repeat the end pixels, which extends the edges.
template <int G>
void padEnds(Channels* group, int length, int reach) {
    for (int i = 0; i < reach; ++i) {
        for (int k = 0; k < G; ++k) {
            group[i * G + k] = group[reach * G + k];
            group[(reach + length + i) * G + k] = group[(reach + length - 1) * G + k];
        }
    }
}

template <int G>
void load(const uint32_t* in, size_t inLine, int inStep, int length, Channels* group, int reach) {
    for (int i = 0; i < length; ++i) {
        for (int k = 0; k < G; ++k) {
            group[(reach + i) * G + k] = toChannels(in[k * inLine + size_t(i) * inStep]);
        }
    }
    padEnds<G>(group, length, reach);
}

template <int G>
void store(const Channels* group, int reach, int length, uint32_t* out, size_t outLine,
           int outStep) {
    for (int i = 0; i < length; ++i) {
        for (int k = 0; k < G; ++k) {
            out[k * outLine + size_t(i) * outStep] = toPixel(group[(reach + i) * G + k]);
        }
    }
}

// One running-sum pass: the cost per pixel does not depend on the radius.
template <int G>
void boxPass(const Channels* in, Channels* out, int length, const ExtendedBox& box) {
    // Locals, so that the weights stay in registers while out is written.
    const int reach = box.reach();
    const float endWeight = box.endWeight, scale = box.scale;
    Channels sum[G] = {};
    for (int i = 1; i <= 2 * box.radius + 1; ++i) {
        for (int k = 0; k < G; ++k)
            sum[k] += in[i * G + k];
    }
    for (int i = 0; i < length; ++i) {
        const Channels* enter = in + (i + 2 * reach) * G;
        for (int k = 0; k < G; ++k) {
            out[(reach + i) * G + k] = (sum[k] + (in[i * G + k] + enter[k]) * endWeight) * scale;
            sum[k] += enter[k] - in[(i + 1) * G + k];
        }
    }
    padEnds<G>(out, length, reach);
}

template <int G>
void blurGroup(const uint32_t* in, size_t inLine, int inStep, uint32_t* out, size_t outLine,
               int outStep, int length, const ExtendedBox& box) {
    thread_local std::vector<Channels> a, b;
    const int reach = box.reach();
    a.resize((size_t(length) + 2 * reach) * G);
    b.resize(a.size());
    load<G>(in, inLine, inStep, length, a.data(), reach);
    for (int pass = 0; pass < kPasses; ++pass) {
        boxPass<G>(a.data(), b.data(), length, box);
        std::swap(a, b);
    }
    store<G>(a.data(), reach, length, out, outLine, outStep);
}

// Blurs `count` lines of `length` pixels. Line l starts at in + l * inLine
// (pixels inStep apart) and goes to out + l * outLine (pixels outStep apart).
void blurLines(const uint32_t* in, size_t inLine, int inStep, uint32_t* out, size_t outLine,
               int outStep, int count, int length, const ExtendedBox& box) {
    constexpr int kGroup = 4;
    int l = 0;
    for (; l + kGroup <= count; l += kGroup) {
        blurGroup<kGroup>(in + l * inLine, inLine, inStep, out + l * outLine, outLine, outStep,
                          length, box);
    }
    for (; l < count; ++l) {
        blurGroup<1>(in + l * inLine, inLine, inStep, out + l * outLine, outLine, outStep, length,
                     box);
    }
}

}  // namespace

void gaussianBlur(const uint32_t* src, int srcStride, uint32_t* dst, int dstStride, int width,
                  int height, double sigma) {
    if (width <= 0 || height <= 0 || !(sigma > 0))
        return;
    // Bounds the work and the line buffers, which grow with sigma.
    constexpr double kMaxSigma = 16384;
    const ExtendedBox box = extendedBoxFor(std::min(sigma, kMaxSigma));
    // The rows are written transposed so that the columns can be filtered as
    // contiguous lines too; the scattered writes stay within a few cached rows.
    thread_local std::vector<uint32_t> transposed;
    transposed.resize(size_t(width) * height);
    blurLines(src, srcStride, 1, transposed.data(), 1, height, height, width, box);
    blurLines(transposed.data(), height, 1, dst, 1, dstStride, width, height, box);
}

}  // namespace tk
