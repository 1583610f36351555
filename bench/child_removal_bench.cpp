// Removing every child of a parent at once: 16,000 labels (each depends on
// the inherited text style) or 16,000 plain boxes leave a column in one frame.
// A quarter as many show whether the cost grows linearly.
//
// The time is what the user waits for: from the new widget to the presented
// frame, that is the build that discards the children (deactivating,
// disposing, unmounting and freeing their elements), layout, paint and
// present. The render boxes that left are freed after the frame, in slices
// run as tasks of their own; the counters give that work apart:
// teardown_ms, its total per removal (mean), and longest_slice_ms, the
// longest slice seen in any iteration. Frame plus teardown is all the work.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "toolkit/rendering/deferred_teardown.h"
#include "toolkit/testing/widget_tester.h"
#include "toolkit/widgets/basic.h"
#include "toolkit/widgets/binding.h"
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

double millisecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

void removeAll(benchmark::State& state, const std::function<WidgetPtr(int)>& child) {
    WidgetTester tester({1600, 1000});
    WidgetsBinding& binding = tester.binding();
    DeferredTeardown& teardown = binding.buildOwner().teardown();
    const WidgetPtr full = column(int(state.range(0)), child);
    const WidgetPtr empty = column(0, child);
    double teardownTotal = 0;
    double longestSlice = 0;
    for (auto _ : state) {
        state.PauseTiming();
        tester.pumpWidget(full);
        state.ResumeTiming();
        binding.runApp(empty);
        binding.drawFrame();
        state.PauseTiming();
        // The slices the binding has posted, run and timed one by one; the
        // posted tasks then find nothing left.
        for (bool more = true; more;) {
            const auto start = std::chrono::steady_clock::now();
            more = teardown.releaseSlice(WidgetsBinding::kTeardownSlice);
            const double slice = millisecondsSince(start);
            teardownTotal += slice;
            longestSlice = std::max(longestSlice, slice);
        }
        tester.pump();
        state.ResumeTiming();
    }
    state.counters["teardown_ms"] =
        benchmark::Counter(teardownTotal, benchmark::Counter::kAvgIterations);
    state.counters["longest_slice_ms"] = longestSlice;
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
