// Frames of a tabbed view whose strip is far too narrow for its tabs, and the
// menu of the hidden tabs opened and closed.

#include <benchmark/benchmark.h>

#include <string>

#include "tabs/tab_button_widget.h"
#include "tabs/tabbed_view.h"
#include "tabs/tabs_area_layout.h"
#include "toolkit/rendering/basic_boxes.h"
#include "toolkit/testing/widget_tester.h"
#include "toolkit/widgets/text.h"

namespace tabs {
namespace {

constexpr double kStripWidth = 600;

std::shared_ptr<TabbedViewController> controllerWith(int count) {
    auto tabs = std::make_shared<TabList>();
    for (int i = 0; i < count; ++i) {
        const std::string text = "Tab " + std::to_string(i);
        tabs->push_back(std::make_shared<TabData>(
            text, i % 2 == 0, std::make_shared<tk::Text>("Content of " + text), std::nullopt));
    }
    return std::make_shared<TabbedViewController>(tabs);
}

void show(tk::WidgetTester& tester, int tabs) {
    tester.pumpWidget(std::make_shared<TabbedView>(TabbedView::Options{
        .controller = controllerWith(tabs),
        .draggableTabBuilder = [](int, const std::shared_ptr<TabData>&,
                                  tk::WidgetPtr tab) { return tab; },
    }));
}

// The layout pass of the strip alone, its tabs 50 x 25 and its buttons area
// 24 x 20, in a strip one pixel wider or narrower each time: every pass hides
// all tabs but the first eleven anew.
void BM_TabsAreaLayoutPass(benchmark::State& state) {
    const auto theme = TabbedViewThemeData::classic();
    RenderTabsAreaLayout strip(0, {theme, &theme->tabsArea}, std::make_shared<HiddenTabs>());
    for (int i = 0; i < state.range(0); ++i) {
        strip.addChild(
            std::make_shared<tk::RenderConstrainedBox>(tk::BoxConstraints::tightFor(50, 25)));
    }
    strip.addChild(
        std::make_shared<tk::RenderConstrainedBox>(tk::BoxConstraints::tightFor(24, 20)));
    bool wide = false;
    for (auto _ : state) {
        wide = !wide;
        strip.layout(tk::BoxConstraints(0, kStripWidth + (wide ? 1 : 0), 0, 100));
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_TabsAreaLayoutPass)
    ->Arg(50)
    ->Arg(250)
    ->Arg(1000)
    ->Unit(benchmark::kMicrosecond)
    ->Complexity(benchmark::oN);

// A window one pixel wider or narrower each time: the strip hides its tabs
// anew and the frame is painted; nothing is built but the buttons area.
void BM_TabbedViewFrame(benchmark::State& state) {
    tk::WidgetTester tester({kStripWidth, 400});
    show(tester, int(state.range(0)));
    bool wide = false;
    for (auto _ : state) {
        wide = !wide;
        tester.window().resize({kStripWidth + (wide ? 1 : 0), 400});
        tester.pump();
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_TabbedViewFrame)
    ->Arg(50)
    ->Arg(250)
    ->Arg(1000)
    ->Unit(benchmark::kMicrosecond)
    ->Complexity(benchmark::oN);

// The mouse moves from one shown tab to the next: the highlighted tab
// changes, so the strip builds all its tabs again, hidden ones included, lays
// them out and paints the frame.
void BM_TabbedViewHoverFrame(benchmark::State& state) {
    tk::WidgetTester tester({kStripWidth, 400});
    show(tester, int(state.range(0)));
    bool second = false;
    for (auto _ : state) {
        second = !second;
        tester.hover({second ? 100.0 : 160.0, 10});
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_TabbedViewHoverFrame)
    ->Arg(50)
    ->Arg(250)
    ->Arg(1000)
    ->Unit(benchmark::kMicrosecond)
    ->Complexity(benchmark::oN);

// A click on the menu button opens the menu of the hidden tabs, a click on
// the glass closes it; both frames are counted.
void BM_TabbedViewMenuOpenAndClose(benchmark::State& state) {
    tk::WidgetTester tester({kStripWidth, 400});
    show(tester, int(state.range(0)));
    // The buttons area comes after the tabs, and the menu button first in it.
    const tk::RenderBox* box =
        tester.findAll(tk::find::byType<TabButtonWidget>()).back()->findRenderObject();
    const tk::Offset button = box->localToGlobal({box->size().width / 2, box->size().height / 2});
    const int before = tester.binding().paintedFrameCount();
    for (auto _ : state) {
        tester.tap(button);
        tester.tap({10, 200});
    }
    state.counters["paints_per_iteration"] =
        double(tester.binding().paintedFrameCount() - before) / double(state.iterations());
}
BENCHMARK(BM_TabbedViewMenuOpenAndClose)->Arg(50)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tabs
