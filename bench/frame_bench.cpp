// Frames of a workspace-sized tree: 1,000 decorated boxes, 200 of them with a
// label, in a 1600 x 1000 headless window.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "toolkit/testing/widget_tester.h"
#include "toolkit/widgets/basic.h"
#include "toolkit/widgets/text.h"

namespace tk {
namespace {

constexpr int kRows = 20;
constexpr int kColumns = 50;  // 1,000 boxes
constexpr int kLabelEvery = 5;  // 200 labels

// shade changes every fill, which must be painted but not laid out again.
WidgetPtr scene(uint32_t shade, KeyPtr key = nullptr) {
    const BorderSide side{.color = Color(0xFF607D8B), .width = 1};
    std::vector<WidgetPtr> rows;
    for (int r = 0; r < kRows; ++r) {
        std::vector<WidgetPtr> cells;
        for (int c = 0; c < kColumns; ++c) {
            const int index = r * kColumns + c;
            WidgetPtr label = index % kLabelEvery == 0
                                  ? std::make_shared<Padding>(
                                        EdgeInsets::all(2), std::make_shared<Text>(std::to_string(index)))
                                  : nullptr;
            cells.push_back(std::make_shared<Expanded>(std::make_shared<DecoratedBox>(
                BoxDecoration{.color = Color(0xFFE0E0E0 | (shade & 0xFF)), .border = Border::all(side)},
                std::move(label))));
        }
        rows.push_back(std::make_shared<Expanded>(std::make_shared<Row>(
            std::move(cells), MainAxisAlignment::start, CrossAxisAlignment::stretch)));
    }
    return std::make_shared<DefaultTextStyle>(
        TextStyle{.fontSize = 11.0},
        std::make_shared<Column>(std::move(rows), MainAxisAlignment::start,
                                 CrossAxisAlignment::stretch, MainAxisSize::max, std::move(key)));
}

void reportPaints(benchmark::State& state, WidgetTester& tester, int before) {
    state.counters["paints_per_frame"] =
        double(tester.binding().paintedFrameCount() - before) / double(state.iterations());
}

// Everything from scratch: a new key at the root mounts a new tree, which
// is built, laid out and painted.
void BM_FrameFromScratch(benchmark::State& state) {
    WidgetTester tester({1600, 1000});
    tester.pumpWidget(scene(0));
    const int before = tester.binding().paintedFrameCount();
    int n = 0;
    for (auto _ : state) {
        tester.pumpWidget(scene(0, makeValueKey(++n)));
    }
    reportPaints(state, tester, before);
}
BENCHMARK(BM_FrameFromScratch)->Unit(benchmark::kMillisecond)->Repetitions(5);

// A new window size: no build, every box laid out and painted again.
void BM_FrameAfterResize(benchmark::State& state) {
    WidgetTester tester({1600, 1000});
    tester.pumpWidget(scene(0));
    const int before = tester.binding().paintedFrameCount();
    bool wide = false;
    for (auto _ : state) {
        wide = !wide;
        tester.window().resize({wide ? 1601.0 : 1600.0, 1000});
        tester.pump();
    }
    reportPaints(state, tester, before);
}
BENCHMARK(BM_FrameAfterResize)->Unit(benchmark::kMillisecond)->Repetitions(5);

// New widgets with new fills: every element is updated, nothing is laid
// out, the frame is painted.
void BM_FrameWithNewColours(benchmark::State& state) {
    WidgetTester tester({1600, 1000});
    tester.pumpWidget(scene(0));
    const int before = tester.binding().paintedFrameCount();
    uint32_t shade = 0;
    for (auto _ : state) {
        tester.pumpWidget(scene(++shade));
    }
    reportPaints(state, tester, before);
}
BENCHMARK(BM_FrameWithNewColours)->Unit(benchmark::kMillisecond)->Repetitions(5);

// New but equal widgets: every element is updated, and layout and paint
// are skipped (paints_per_frame is 0).
void BM_RebuildWithoutChanges(benchmark::State& state) {
    WidgetTester tester({1600, 1000});
    tester.pumpWidget(scene(0));
    const int before = tester.binding().paintedFrameCount();
    for (auto _ : state) {
        tester.pumpWidget(scene(0));
    }
    reportPaints(state, tester, before);
}
BENCHMARK(BM_RebuildWithoutChanges)->Unit(benchmark::kMillisecond)->Repetitions(5);

}  // namespace
}  // namespace tk
