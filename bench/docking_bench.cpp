// Frames of the docking workspace in a 1600 x 1000 headless window: the
// application's own six panels, and generated workspaces of 50 to 1000 panels
// in nested rows, columns and tab groups. Each measured step includes the
// layout change, the rebuild of the docking view, layout and paint.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/my_app.h"
#include "dock/docking.h"
#include "dock/layout/docking_layout.h"
#include "toolkit/testing/widget_tester.h"
#include "toolkit/widgets/basic.h"
#include "toolkit/widgets/text.h"

namespace {

using dock::DockingArea;
using dock::DockingItem;
using dock::DockingLayout;
using dock::DockingTabs;
using dock::DropPosition;

constexpr tk::Size kWindow{1600, 1000};

std::shared_ptr<DockingLayout> shownLayout(tk::WidgetTester& tester) {
    const auto& docking = static_cast<const dock::Docking&>(
        tester.findOne(tk::find::byType<dock::Docking>()).widget());
    return docking.layout;
}

std::shared_ptr<DockingItem> findItem(const DockingLayout& layout, const std::string& name) {
    for (const auto& area : layout.layoutAreas()) {
        auto item = std::dynamic_pointer_cast<DockingItem>(area);
        if (item && item->name == name) {
            return item;
        }
    }
    return nullptr;
}

std::vector<std::shared_ptr<DockingTabs>> groupsOf(const DockingLayout& layout) {
    std::vector<std::shared_ptr<DockingTabs>> groups;
    for (const auto& area : layout.layoutAreas()) {
        if (auto group = std::dynamic_pointer_cast<DockingTabs>(area)) {
            groups.push_back(std::move(group));
        }
    }
    return groups;
}

struct Workspace {
    Workspace() {
        tester.pumpWidget(std::make_shared<app::MyApp>());
        layout = shownLayout(tester);
    }

    tk::WidgetTester tester{kWindow};
    std::shared_ptr<DockingLayout> layout;
};

// The application from nothing to its first painted frame, in a headless
// window of the program's default size: what the program does between its
// window opening and the workspace showing.
void BM_StartToFirstFrame(benchmark::State& state) {
    for (auto _ : state) {
        auto tester = std::make_unique<tk::WidgetTester>(tk::Size{1280, 800});
        tester->pumpWidget(std::make_shared<app::MyApp>());
        state.PauseTiming();
        tester.reset();
        state.ResumeTiming();
    }
}

BENCHMARK(BM_StartToFirstFrame)->Unit(benchmark::kMillisecond)->Repetitions(5);

// restore() always notifies: the docking view is rebuilt as it stands.
void BM_InitialWorkspaceFrame(benchmark::State& state) {
    Workspace workspace;
    for (auto _ : state) {
        workspace.layout->restore();
        workspace.tester.pump();
    }
}
BENCHMARK(BM_InitialWorkspaceFrame)->Unit(benchmark::kMillisecond)->Repetitions(5);

// Panel 4 goes to the left of panel 6 and, in the next iteration, back into
// its group: every iteration is one move.
void BM_MovePanelNextToAnother(benchmark::State& state) {
    Workspace workspace;
    DockingLayout& layout = *workspace.layout;
    bool inGroup = true;
    for (auto _ : state) {
        auto four = findItem(layout, "4");
        if (inGroup) {
            layout.moveItem(four, DropPosition::left, findItem(layout, "6"));
        } else {
            layout.moveItem(four, DropPosition::center, groupsOf(layout).front());
        }
        inGroup = !inGroup;
        workspace.tester.pump();
    }
}
BENCHMARK(BM_MovePanelNextToAnother)->Unit(benchmark::kMillisecond)->Repetitions(5);

// Maximizing panel 3 and restoring the workspace alternate: each iteration is
// one of them.
void BM_MaximizeOrRestore(benchmark::State& state) {
    Workspace workspace;
    DockingLayout& layout = *workspace.layout;
    auto three = findItem(layout, "3");
    for (auto _ : state) {
        if (layout.maximizedArea()) {
            layout.restore();
        } else {
            layout.maximizeDockingItem(three);
        }
        workspace.tester.pump();
    }
}
BENCHMARK(BM_MaximizeOrRestore)->Unit(benchmark::kMillisecond)->Repetitions(5);

// Press and move on tab 4: the drag starts and every panel and group is
// rebuilt inside its drop zones. The release (outside every zone) is not timed.
void BM_DragStart(benchmark::State& state) {
    Workspace workspace;
    tk::WidgetTester& tester = workspace.tester;
    const tk::Offset tab = tester.centerOf(tk::find::text("4"));
    for (auto _ : state) {
        tester.down(tab);
        tester.moveTo(tab + tk::Offset{30, 0});
        state.PauseTiming();
        tester.moveTo({kWindow.width - 2, kWindow.height - 2});
        tester.up();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_DragStart)->Unit(benchmark::kMillisecond)->Repetitions(5);

// Tab groups of two panels, p0 and p1, p2 and p3, ..., in rows and columns
// nested in turn, three areas to a split. Twice the panels make twice the
// groups and about twice the splits, so that the cost of a size is a cost
// per panel; only the depth grows, by a level for three times the panels.
// (Splitting the panels themselves by three left groups of two or three and
// lone panels in proportions that changed from size to size; the tab strip of
// a lone panel, whose buttons area is empty, is laid out again at every
// rebuild, and a group's is not.)
std::shared_ptr<DockingArea> group(int& next) {
    std::vector<std::shared_ptr<DockingItem>> items;
    for (int i = 0; i < 2; ++i) {
        // Appended, not prepended: GCC 12 at -O3 warns about the latter
        // with a false -Wrestrict.
        const std::string name = std::string("p").append(std::to_string(next++));
        items.push_back(std::make_shared<DockingItem>(
            std::make_shared<tk::Center>(
                std::make_shared<tk::Text>(std::string("Child ").append(name))),
            name));
    }
    return std::make_shared<DockingTabs>(std::move(items));
}

std::shared_ptr<DockingArea> nested(int& next, int groups, bool row) {
    if (groups == 1) {
        return group(next);
    }
    const int parts = std::min(groups, 3);
    std::vector<std::shared_ptr<DockingArea>> children;
    for (int part = 0, left = groups; part < parts; ++part) {
        const int size = left / (parts - part);
        children.push_back(nested(next, size, !row));
        left -= size;
    }
    if (row) {
        return std::make_shared<dock::DockingRow>(children);
    }
    return std::make_shared<dock::DockingColumn>(children);
}

struct BigWorkspace {
    explicit BigWorkspace(int panels) {
        int next = 0;
        layout = std::make_shared<DockingLayout>(nested(next, panels / 2, true));
        tester.pumpWidget(std::make_shared<dock::Docking>(layout, true, true, true));
    }

    tk::WidgetTester tester{kWindow};
    std::shared_ptr<DockingLayout> layout;
};

// The big workspace's sizes, to see how its cost grows.
void growthFrom50To1000Panels(benchmark::internal::Benchmark* runs) {
    runs->Unit(benchmark::kMillisecond)
        ->Arg(50)
        ->Arg(100)
        ->Arg(200)
        ->Arg(400)
        ->Arg(1000)
        ->Complexity(benchmark::oN);
}

// p0 goes to the left of the last group, or back into the first group.
void moveP0(DockingLayout& layout, bool toLastGroup) {
    auto p0 = findItem(layout, "p0");
    const auto groups = groupsOf(layout);
    if (toLastGroup) {
        layout.moveItem(p0, DropPosition::left, groups.back());
    } else {
        layout.moveItem(p0, DropPosition::center, groups.front());
    }
}

// p0 goes to the left of the last group and, in the next iteration, back into
// the first group.
void BM_BigWorkspaceMove(benchmark::State& state) {
    BigWorkspace workspace(static_cast<int>(state.range(0)));
    DockingLayout& layout = *workspace.layout;
    bool inFirstGroup = true;
    for (auto _ : state) {
        moveP0(layout, inFirstGroup);
        inFirstGroup = !inFirstGroup;
        workspace.tester.pump();
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_BigWorkspaceMove)->Apply(growthFrom50To1000Panels);

// Maximizing p1 and restoring the workspace alternate.
void BM_BigWorkspaceMaximizeOrRestore(benchmark::State& state) {
    BigWorkspace workspace(static_cast<int>(state.range(0)));
    DockingLayout& layout = *workspace.layout;
    auto p1 = findItem(layout, "p1");
    for (auto _ : state) {
        if (layout.maximizedArea()) {
            layout.restore();
        } else {
            layout.maximizeDockingItem(p1);
        }
        workspace.tester.pump();
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_BigWorkspaceMaximizeOrRestore)->Apply(growthFrom50To1000Panels);

void BM_BigWorkspaceRebuild(benchmark::State& state) {
    BigWorkspace workspace(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        workspace.layout->restore();
        workspace.tester.pump();
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_BigWorkspaceRebuild)->Apply(growthFrom50To1000Panels);

double residentKilobytes() {
    std::ifstream statm("/proc/self/statm");
    double pages = 0;
    double resident = 0;
    statm >> pages >> resident;
    return resident * double(sysconf(_SC_PAGESIZE)) / 1024;
}

// What a workspace holds once shown and after a move there and back, as the
// growth of the resident memory while it is made (rss_growth_kb): the
// difference between two sizes divided by the difference of their panels is
// the memory of a panel. Run each size in a process of its own
// (--benchmark_filter=BM_BigWorkspaceMemory/500/): memory freed by earlier
// benchmarks stays with the process and would be used again.
void BM_BigWorkspaceMemory(benchmark::State& state) {
    for (auto _ : state) {
        const double before = residentKilobytes();
        BigWorkspace workspace(static_cast<int>(state.range(0)));
        DockingLayout& layout = *workspace.layout;
        for (const bool toLastGroup : {true, false}) {
            moveP0(layout, toLastGroup);
            workspace.tester.pump();
        }
        state.counters["rss_growth_kb"] = residentKilobytes() - before;
    }
}
BENCHMARK(BM_BigWorkspaceMemory)->Arg(500)->Arg(1000)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
