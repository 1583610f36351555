// Structural changes of a docking layout rebuild the whole tree, so their cost
// should grow linearly with the number of areas.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "dock/layout/docking_layout.h"

namespace {

using dock::DockingArea;
using dock::DockingColumn;
using dock::DockingItem;
using dock::DockingLayout;
using dock::DockingRow;
using dock::DockingTabs;
using dock::DropArea;
using dock::DropPosition;

// A workspace of `panels` panels: rows and columns alternate with up to four
// children each; the leaves are panels standing alone and tab groups of two or three.
struct Workspace {
    explicit Workspace(int panels) : layout(std::make_unique<DockingLayout>(build(panels, 0))) {}

    std::shared_ptr<DockingArea> build(int panels, int depth) {
        if (panels == 1) {
            auto item = newItem();
            leaves.push_back(item);
            return item;
        }
        if (panels <= 3) {
            std::vector<std::shared_ptr<DockingItem>> tabs;
            for (int i = 0; i < panels; ++i) {
                tabs.push_back(newItem());
            }
            auto group = std::make_shared<DockingTabs>(tabs);
            leaves.push_back(group);
            return group;
        }
        // Below 12 panels, just enough parts that none exceeds three panels, so the children are
        // leaves; from 12 on, four parts that may divide again. 10 panels give (10 + 2) / 3 = 4
        // parts.
        const int parts = panels < 4 * 3 ? (panels + 2) / 3 : 4;
        std::vector<std::shared_ptr<DockingArea>> children;
        for (int part = 0; part < parts; ++part) {
            // The first parts take one panel more each until the remainder is used up, so the
            // shares add up to panels: 10 in 4 parts gives 3, 3, 2, 2.
            const int share = panels / parts + (part < panels % parts ? 1 : 0);
            children.push_back(build(share, depth + 1));
        }
        if (depth % 2 == 0) {
            return std::make_shared<DockingRow>(children);
        }
        return std::make_shared<DockingColumn>(children);
    }

    std::shared_ptr<DockingItem> newItem() {
        // The name is the item's index in items, since the size is read before the item is added.
        items.push_back(std::make_shared<DockingItem>(nullptr, std::to_string(items.size())));
        return items.back();
    }

    std::vector<std::shared_ptr<DockingItem>> items;
    // In build order; a tab group counts as one leaf, so 10 panels give 4 entries.
    std::vector<std::shared_ptr<DropArea>> leaves;
    // Declared last because its initializer runs build(), which fills items and leaves; they must
    // be constructed before it.
    std::unique_ptr<DockingLayout> layout;
};

// Times one change per iteration, each on a freshly built workspace, since a change leaves the
// layout altered. The complexity is fitted to the number of areas, rows, columns and groups
// included, counted on a throwaway workspace before timing starts.
template <typename Change>
void measure(benchmark::State& state, Change change) {
    const int panels = static_cast<int>(state.range(0));
    const auto areas = static_cast<int64_t>(Workspace(panels).layout->layoutAreas().size());
    state.SetComplexityN(areas);
    state.counters["areas"] = static_cast<double>(areas);
    std::unique_ptr<Workspace> workspace;
    for (auto _ : state) {
        state.PauseTiming();
        workspace = std::make_unique<Workspace>(panels);  // the previous one goes here too
        state.ResumeTiming();
        change(*workspace);
    }
}

void BM_MoveItem(benchmark::State& state) {
    measure(state, [](Workspace& workspace) {
        // A quarter and three quarters of the way through, so that source and target lie in
        // different leaves: with 10 panels, item 2 from the first group goes beside leaf 3, the
        // last.
        const auto& dragged = workspace.items[workspace.items.size() / 4];
        const auto& target = workspace.leaves[workspace.leaves.size() * 3 / 4];
        workspace.layout->moveItem(dragged, DropPosition::left, target);
    });
}

void BM_RemoveItem(benchmark::State& state) {
    measure(state, [](Workspace& workspace) {
        workspace.layout->removeItem(workspace.items[workspace.items.size() / 2]);
    });
}

BENCHMARK(BM_MoveItem)->RangeMultiplier(10)->Range(10, 1000)->Complexity(benchmark::oN);
BENCHMARK(BM_RemoveItem)->RangeMultiplier(10)->Range(10, 1000)->Complexity(benchmark::oN);

}  // namespace
