// What small changes cost over a workspace-sized window: 1,000 decorated
// boxes and 200 labels at 1600 x 1000, with a progress bar, a texture view
// or a dialog over a blurred backdrop on top.

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "toolkit/controls/progress_indicator.h"
#include "toolkit/testing/widget_tester.h"
#include "toolkit/widgets/backdrop_blur.h"
#include "toolkit/widgets/basic.h"
#include "toolkit/widgets/text.h"
#include "toolkit/widgets/texture.h"

namespace tk {
namespace {

constexpr Size kWindow{1600, 1000};
constexpr int kRows = 20;
constexpr int kColumns = 50;
constexpr int kLabelEvery = 5;
constexpr int kTextureWidth = 1024;
constexpr int kTextureHeight = 768;
const Duration kRefresh = std::chrono::duration_cast<Duration>(Window::kDefaultRefreshInterval);

WidgetPtr busyPage() {
    const BorderSide side{.color = Color(0xFF607D8B), .width = 1};
    std::vector<WidgetPtr> rows;
    for (int r = 0; r < kRows; ++r) {
        std::vector<WidgetPtr> cells;
        for (int c = 0; c < kColumns; ++c) {
            const int index = r * kColumns + c;
            WidgetPtr label =
                index % kLabelEvery == 0
                    ? std::make_shared<Padding>(EdgeInsets::all(2),
                                                std::make_shared<Text>(std::to_string(index)))
                    : nullptr;
            cells.push_back(std::make_shared<Expanded>(std::make_shared<DecoratedBox>(
                BoxDecoration{.color = Color(0xFFE0E0E0), .border = Border::all(side)},
                std::move(label))));
        }
        rows.push_back(std::make_shared<Expanded>(std::make_shared<Row>(
            std::move(cells), MainAxisAlignment::start, CrossAxisAlignment::stretch)));
    }
    return std::make_shared<DefaultTextStyle>(
        TextStyle{.fontSize = 11.0},
        std::make_shared<Column>(std::move(rows), MainAxisAlignment::start,
                                 CrossAxisAlignment::stretch));
}

WidgetPtr at(Rect rect, WidgetPtr child) {
    return std::make_shared<Positioned>(
        PositionedEdges{
            .left = rect.left, .top = rect.top, .width = rect.width(), .height = rect.height()},
        std::move(child));
}

WidgetPtr over(std::vector<WidgetPtr> layers) {
    return std::make_shared<Stack>(std::move(layers), Alignment::topLeft, StackFit::expand);
}

WidgetPtr bar() {
    return at(Rect::fromLTWH(300, 120, 1024, 4), std::make_shared<LinearProgressIndicator>());
}

WidgetPtr texture(int64_t id) {
    return at(Rect::fromLTWH(300, 124, kTextureWidth, kTextureHeight),
              std::make_shared<Texture>(id));
}

std::vector<uint32_t> textureFrame(uint32_t shade) {
    return std::vector<uint32_t>(size_t(kTextureWidth) * kTextureHeight, 0xFF000000 | shade);
}

double presentedArea(WidgetTester& tester) {
    double area = 0;
    for (const Rect& r : tester.window().lastPresentedRects()) {
        area += r.width() * r.height();
    }
    return area;
}

// One tick of an indeterminate progress bar: its frame, from the frame
// callback to the present.
void BM_ProgressTick(benchmark::State& state) {
    WidgetTester tester(kWindow);
    tester.pumpWidget(over({busyPage(), bar()}));
    tester.pump(kRefresh);
    for (auto _ : state) {
        tester.pump(kRefresh);
    }
    state.counters["presented_px"] = presentedArea(tester);
}
BENCHMARK(BM_ProgressTick)->Unit(benchmark::kMillisecond)->Repetitions(3);

// A 1024 x 768 texture frame, from publishing to presented.
void BM_TextureFrame(benchmark::State& state) {
    WidgetTester tester(kWindow);
    const int64_t id = tester.binding().textures().registerTexture();
    tester.pumpWidget(over({busyPage(), texture(id)}));
    uint32_t shade = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<uint32_t> pixels = textureFrame(++shade & 0xFF);
        state.ResumeTiming();
        tester.binding().textures().publishFrame(id, std::move(pixels), kTextureWidth,
                                                 kTextureHeight, kTextureWidth);
        tester.pump(kRefresh);
    }
    state.counters["presented_px"] = presentedArea(tester);
}
BENCHMARK(BM_TextureFrame)->Unit(benchmark::kMillisecond)->Repetitions(3);

// A loading browser panel: the bar and a texture at 30 frames a second.
// One iteration is one second of it; its time over 1 s is the share of a
// core it takes (core_percent). Producing the frames is not counted.
void BM_LoadingPanelSecond(benchmark::State& state) {
    WidgetTester tester(kWindow);
    const int64_t id = tester.binding().textures().registerTexture();
    tester.pumpWidget(over({busyPage(), bar(), texture(id)}));
    const Duration frameGap = std::chrono::microseconds(33'333);
    uint32_t shade = 0;
    const int before = tester.binding().paintedFrameCount();
    for (auto _ : state) {
        for (int i = 0; i < 30; ++i) {
            state.PauseTiming();
            std::vector<uint32_t> pixels = textureFrame(++shade & 0xFF);
            state.ResumeTiming();
            tester.binding().textures().publishFrame(id, std::move(pixels), kTextureWidth,
                                                     kTextureHeight, kTextureWidth);
            tester.loop().advance(frameGap);
        }
    }
    const double seconds = double(state.iterations());
    state.counters["frames_per_s"] = (tester.binding().paintedFrameCount() - before) / seconds;
}
BENCHMARK(BM_LoadingPanelSecond)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(3);

// A bar in a dialog over a page blurred behind it: a tick must not blur the
// page again.
void BM_ProgressTickOverBlur(benchmark::State& state) {
    WidgetTester tester(kWindow);
    const WidgetPtr dialog = at(Rect::fromLTWH(288, 116, kTextureWidth, kTextureHeight),
                                std::make_shared<BackdropBlur>(
                                    4.0, over({at(Rect::fromLTWH(12, 300, 1000, 4),
                                                  std::make_shared<LinearProgressIndicator>())})));
    tester.pumpWidget(over({busyPage(), dialog}));
    tester.pump(kRefresh);
    for (auto _ : state) {
        tester.pump(kRefresh);
    }
    state.counters["presented_px"] = presentedArea(tester);
}
BENCHMARK(BM_ProgressTickOverBlur)->Unit(benchmark::kMillisecond)->Repetitions(3);

}  // namespace
}  // namespace tk
