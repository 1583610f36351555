// A mouse press on the docking workspace in a 1600 x 1000 headless window,
// from the window's event to the last handler: hit testing and dispatch. The
// press lands on panel 6's content, which does nothing with it, so nothing
// is rebuilt in between.

#include <benchmark/benchmark.h>

#include <memory>

#include "app/my_app.h"
#include "dock/docking.h"
#include "dock/layout/docking_layout.h"
#include "toolkit/testing/widget_tester.h"

namespace {

constexpr tk::Size kWindow{1600, 1000};

struct Workspace {
    Workspace() {
        tester.pumpWidget(std::make_shared<app::MyApp>());
        target = tester.centerOf(tk::find::text("Child 6"));
    }

    void press() {
        for (const tk::PointerEventKind kind : {tk::PointerEventKind::down, tk::PointerEventKind::up}) {
            tester.binding().handlePointerEvent({.kind = kind,
                                                 .pointer = tk::WidgetTester::kMousePointer,
                                                 .buttons = tk::kPrimaryButton,
                                                 .position = target,
                                                 .localPosition = target});
        }
    }

    tk::WidgetTester tester{kWindow};
    tk::Offset target;
};

// Down and up where the screen shows what the tree holds.
void BM_PressOnPresentedWorkspace(benchmark::State& state) {
    Workspace workspace;
    for (auto _ : state) {
        workspace.press();
    }
}
BENCHMARK(BM_PressOnPresentedWorkspace)->Unit(benchmark::kMicrosecond)->Repetitions(5);

// A press that comes after the workspace was rebuilt but before that was
// drawn (a double click whose first click changed the layout): the tree is
// brought up to date first. Measured: the rebuild and the press; the frame
// that follows is not.
void BM_PressAfterAnUndrawnRebuild(benchmark::State& state) {
    Workspace workspace;
    const auto& docking = static_cast<const dock::Docking&>(
        workspace.tester.findOne(tk::find::byType<dock::Docking>()).widget());
    const std::shared_ptr<dock::DockingLayout> layout = docking.layout;
    for (auto _ : state) {
        layout->restore();
        workspace.press();
        state.PauseTiming();
        workspace.tester.pump();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PressAfterAnUndrawnRebuild)->Unit(benchmark::kMicrosecond)->Repetitions(5);

}  // namespace
