// Removing every child of a parent at once: 16,000 labels (each depends on
// the inherited text style) or 16,000 plain boxes leave a column in one frame.
// A quarter as many show whether the cost grows linearly.

#include <benchmark/benchmark.h>

#include <functional>
#include <string>
#include <vector>

#include "toolkit/testing/widget_tester.h"
#include "toolkit/widgets/basic.h"
#include "toolkit/widgets/text.h"

namespace tk {
namespace {

WidgetPtr column(int count, const std::function<WidgetPtr(int)>& child) {
    std::vector<WidgetPtr> children;
    children.reserve(count);
    for (int i = 0; i < count; ++i) {
        children.push_back(child(i));
    }
    return std::make_shared<DefaultTextStyle>(
        TextStyle{.fontSize = 11.0},
        std::make_shared<Column>(std::move(children), MainAxisAlignment::start,
                                 CrossAxisAlignment::start));
}

// Each iteration times only the frame that removes the children.
void removeAll(benchmark::State& state, const std::function<WidgetPtr(int)>& child) {
    WidgetTester tester({1600, 1000});
    const WidgetPtr full = column(int(state.range(0)), child);
    const WidgetPtr empty = column(0, child);
    for (auto _ : state) {
        state.PauseTiming();
        tester.pumpWidget(full);
        state.ResumeTiming();
        tester.pumpWidget(empty);
    }
}

void BM_RemoveLabels(benchmark::State& state) {
    removeAll(state, [](int i) { return std::make_shared<Text>(std::to_string(i)); });
}
BENCHMARK(BM_RemoveLabels)
    ->Arg(4'000)
    ->Arg(16'000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->Repetitions(3);

void BM_RemovePlainBoxes(benchmark::State& state) {
    removeAll(state, [](int) { return std::make_shared<SizedBox>(4.0, 4.0); });
}
BENCHMARK(BM_RemovePlainBoxes)
    ->Arg(4'000)
    ->Arg(16'000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->Repetitions(3);

}  // namespace
}  // namespace tk
