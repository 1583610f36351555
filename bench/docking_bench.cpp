// Frames of the docking workspace in a 1600 x 1000 headless window: the
// application's own six panels, and generated workspaces of 50 to 400 panels
// in nested rows, columns and tab groups. Each measured step includes the
// layout change, the rebuild of the docking view, layout and paint.

#include <benchmark/benchmark.h>

#include <algorithm>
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
void growthFrom50To400Panels(benchmark::internal::Benchmark* runs) {
    runs->Unit(benchmark::kMillisecond)
        ->Arg(50)
        ->Arg(100)
        ->Arg(200)
        ->Arg(400)
        ->Complexity(benchmark::oN);
}

// p0 goes to the left of the last group and, in the next iteration, back into
// the first group.
void BM_BigWorkspaceMove(benchmark::State& state) {
    BigWorkspace workspace(static_cast<int>(state.range(0)));
    DockingLayout& layout = *workspace.layout;
    bool inFirstGroup = true;
    for (auto _ : state) {
        auto p0 = findItem(layout, "p0");
        const auto groups = groupsOf(layout);
        if (inFirstGroup) {
            layout.moveItem(p0, DropPosition::left, groups.back());
        } else {
            layout.moveItem(p0, DropPosition::center, groups.front());
        }
        inFirstGroup = !inFirstGroup;
        workspace.tester.pump();
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_BigWorkspaceMove)->Apply(growthFrom50To400Panels);

void BM_BigWorkspaceRebuild(benchmark::State& state) {
    BigWorkspace workspace(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        workspace.layout->restore();
        workspace.tester.pump();
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_BigWorkspaceRebuild)->Apply(growthFrom50To400Panels);

}  // namespace
