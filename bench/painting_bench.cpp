// Costs of the painting engine in a frame of 1600 x 1000 physical pixels: the
// backdrop blur, labels, and a web page frame scaled into the window.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "toolkit/painting/cairo_canvas.h"
#include "toolkit/painting/gaussian_blur.h"
#include "toolkit/painting/text_layout.h"

namespace {

using tk::Color;
using tk::OffscreenSurface;
using tk::Rect;

constexpr int kWidth = 1600;
constexpr int kHeight = 1000;

// Something with edges to blur: a grid of coloured tiles.
void paintScene(OffscreenSurface& surface) {
    for (int y = 0; y < kHeight; y += 50) {
        for (int x = 0; x < kWidth; x += 50) {
            const uint32_t shade = uint32_t(x * 7 + y * 13) & 0xff;
            surface.canvas().fillRect(Rect::fromLTWH(x, y, 50, 50),
                                      Color(0xFF000000 | shade << 16 | (255 - shade)));
        }
    }
}

// blurRect over 800 x 600, sigma in the first argument: the blur itself plus
// the composite that keeps the clip.
void BM_BlurRect(benchmark::State& state) {
    OffscreenSurface surface(kWidth, kHeight);
    paintScene(surface);
    const double sigma = double(state.range(0));
    for (auto _ : state) {
        surface.canvas().blurRect(Rect::fromLTWH(100, 100, 800, 600), sigma);
    }
    state.SetItemsProcessed(state.iterations() * 800 * 600);
}
BENCHMARK(BM_BlurRect)->Arg(1)->Arg(5)->Arg(20)->Unit(benchmark::kMillisecond);

// The filter alone on the same block, for comparison with the composite.
void BM_GaussianBlur(benchmark::State& state) {
    std::vector<uint32_t> pixels(800 * 600);
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = (i / 37) % 2 ? 0xFFFFFFFF : 0xFF000000;
    const double sigma = double(state.range(0));
    for (auto _ : state) {
        tk::gaussianBlur(pixels.data(), 800, pixels.data(), 800, 800, 600, sigma);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_GaussianBlur)->Arg(1)->Arg(5)->Unit(benchmark::kMillisecond);

std::string labelText(int i) {
    return "Child " + std::to_string(i);
}

// 200 labels laid out beforehand, drawn each frame.
void BM_DrawLabels(benchmark::State& state) {
    OffscreenSurface surface(kWidth, kHeight);
    std::vector<std::unique_ptr<tk::TextLayout>> labels;
    for (int i = 0; i < 200; ++i) {
        labels.push_back(
            std::make_unique<tk::TextLayout>(labelText(i), tk::TextStyle{.fontSize = 13.0}));
    }
    for (auto _ : state) {
        for (int i = 0; i < 200; ++i) {
            surface.canvas().drawText(*labels[i], {double(i % 10) * 150, double(i / 10) * 40});
        }
    }
}
BENCHMARK(BM_DrawLabels)->Unit(benchmark::kMillisecond);

// 200 labels made anew each frame, as a rebuild does: the shaped lines come
// from the cache after the first frame.
void BM_LayoutLabels(benchmark::State& state) {
    for (auto _ : state) {
        for (int i = 0; i < 200; ++i) {
            benchmark::DoNotOptimize(tk::TextLayout(labelText(i), {.fontSize = 13.0}).size());
        }
    }
}
BENCHMARK(BM_LayoutLabels)->Unit(benchmark::kMillisecond);

// The same with texts never seen before: shaping each one.
void BM_LayoutNewLabels(benchmark::State& state) {
    int serial = 0;
    for (auto _ : state) {
        for (int i = 0; i < 200; ++i) {
            benchmark::DoNotOptimize(
                tk::TextLayout(labelText(++serial), {.fontSize = 13.0}).size());
        }
    }
}
BENCHMARK(BM_LayoutNewLabels)->Unit(benchmark::kMillisecond);

// A 1024 x 768 frame scaled to fill the 1600 x 1000 window.
void BM_DrawImage(benchmark::State& state) {
    OffscreenSurface surface(kWidth, kHeight);
    auto pixels = std::make_shared<std::vector<uint32_t>>(1024 * 768);
    for (size_t i = 0; i < pixels->size(); ++i)
        (*pixels)[i] = 0xFF000000 | uint32_t(i * 2654435761u >> 8);
    const tk::Image image{.width = 1024, .height = 768, .stride = 1024, .pixels = pixels};
    for (auto _ : state) {
        surface.canvas().drawImage(image, Rect::fromLTWH(0, 0, kWidth, kHeight));
    }
}
BENCHMARK(BM_DrawImage)->Unit(benchmark::kMillisecond);

}  // namespace
