/*
 * Moves panels around a docking tree and compares the tree's text form with the expected one. A
 * test builds a layout, usually a Workspace, calls moveItem with a panel, a drop position and a
 * target, then reads the new tree back from the layout. A successful move replaces the areas with
 * clones and disposes the old ones, so a test that moves again must first look its panels up with
 * findItem or findTabs. Invalid moves must throw and leave the tree, the maximized area and the
 * observers as they were.
 */
#include "dock/layout/move_item.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dock/layout/docking_layout.h"
#include "tests/dock/layout/layout_fixture.h"
#include "toolkit/core/errors.h"

namespace dock {
namespace {

using test::describe;
using test::failsUntouched;
using test::findItem;
using test::findTabs;
using test::isConsistent;
using test::isReplaced;
using test::item;
using test::kMembership;
using test::row;
using test::tabs;
using test::Workspace;

TEST(DropPosition, TextFormIsTypeAndMember) {
    const std::pair<DropPosition, std::string> cases[] = {
        {DropPosition::top, "DropPosition.top"},
        {DropPosition::bottom, "DropPosition.bottom"},
        {DropPosition::left, "DropPosition.left"},
        {DropPosition::right, "DropPosition.right"},
        {DropPosition::center, "DropPosition.center"},
    };
    for (const auto& [position, text] : cases) {
        EXPECT_EQ(toString(position), text);
    }
}

// The dragged panel is a pointer to a member, so the table can name it before any Workspace
// exists; each case then applies it to a Workspace of its own.
struct MoveCase {
    std::shared_ptr<DockingItem> Workspace::*dragged;
    DropPosition position;
    bool ontoGroup;  // the target is the tab group, else item 6
    std::string expected;
};

TEST(MoveItem, RebuildsTheWorkspaceWithThePanelAtItsNewPlace) {
    // A drop beside a target wraps panel and target in a new row or column, which merges into a
    // parent of the same kind. Panel 1 above panel 6 would give Column(2, Tabs(3, 4, 5), Column(1,
    // 6)), and the inner column dissolves into the outer one; to the left of 6 the new Row(1, 6)
    // stays, since its parent is a column.
    const MoveCase cases[] = {
        // Panel 1 onto panel 6: the row of 1 and 2 gives way to panel 2.
        {&Workspace::item1, DropPosition::top, false, "Row(_, Column(2, Tabs(3, 4, 5), 1, 6))"},
        {&Workspace::item1, DropPosition::bottom, false, "Row(_, Column(2, Tabs(3, 4, 5), 6, 1))"},
        {&Workspace::item1, DropPosition::left, false,
         "Row(_, Column(2, Tabs(3, 4, 5), Row(1, 6)))"},
        {&Workspace::item1, DropPosition::right, false,
         "Row(_, Column(2, Tabs(3, 4, 5), Row(6, 1)))"},
        {&Workspace::item1, DropPosition::center, false,
         "Row(_, Column(2, Tabs(3, 4, 5), Tabs(6, 1)))"},
        // Panel 6 onto the tab group.
        {&Workspace::item6, DropPosition::top, true, "Row(_, Column(Row(1, 2), 6, Tabs(3, 4, 5)))"},
        {&Workspace::item6, DropPosition::bottom, true,
         "Row(_, Column(Row(1, 2), Tabs(3, 4, 5), 6))"},
        {&Workspace::item6, DropPosition::left, true,
         "Row(_, Column(Row(1, 2), Row(6, Tabs(3, 4, 5))))"},
        {&Workspace::item6, DropPosition::right, true,
         "Row(_, Column(Row(1, 2), Row(Tabs(3, 4, 5), 6)))"},
        {&Workspace::item6, DropPosition::center, true,
         "Row(_, Column(Row(1, 2), Tabs(3, 4, 5, 6)))"},
        // A tab onto its own group: split out, or moved to the last place.
        {&Workspace::item4, DropPosition::left, true,
         "Row(_, Column(Row(1, 2), Row(4, Tabs(3, 5)), 6))"},
        {&Workspace::item3, DropPosition::center, true,
         "Row(_, Column(Row(1, 2), Tabs(4, 5, 3), 6))"},
        // The browser leaves the root row, which gives way to the column.
        {&Workspace::browser, DropPosition::right, false,
         "Column(Row(1, 2), Tabs(3, 4, 5), Row(6, _))"},
    };
    for (const MoveCase& test : cases) {
        Workspace w;
        SCOPED_TRACE(test.expected);
        // Taken before the move, because layoutAreas afterwards returns the new tree and
        // isReplaced needs the old areas.
        const auto before = w.layout.layoutAreas();
        const std::shared_ptr<DropArea> target =
            test.ontoGroup ? std::shared_ptr<DropArea>(w.group) : w.item6;
        w.layout.moveItem(w.*test.dragged, test.position, target);
        EXPECT_EQ(describe(w.layout), test.expected);
        EXPECT_TRUE(isConsistent(w.layout));
        EXPECT_TRUE(isReplaced(before, w.layout));
        EXPECT_EQ(w.notifications, 1);
    }
}

TEST(MoveItem, MovingPanel6BesideTheGroupKeepsTheColumnWeights) {
    Workspace w;
    // One weight for each of the three children. Panel 6 leaves the column, yet the list is copied
    // whole, neither cut to two entries nor rescaled.
    w.column->weights = {0.5, 0.3, 0.2};
    w.layout.moveItem(w.item6, DropPosition::left, w.group);
    const auto root = std::dynamic_pointer_cast<DockingRow>(w.layout.root());
    const auto column = std::dynamic_pointer_cast<DockingColumn>(root->children()[1]);
    ASSERT_NE(column, nullptr);
    EXPECT_EQ(describe(column), "Column(Row(1, 2), Row(6, Tabs(3, 4, 5)))");
    EXPECT_EQ(column->weights, (std::vector<double>{0.5, 0.3, 0.2}));  // now for two panes
    const auto newRow = std::dynamic_pointer_cast<DockingRow>(column->children()[1]);
    // Weights belong to the row or column they were set on; a row made by the drop starts without.
    EXPECT_TRUE(newRow->weights.empty());
}

TEST(MoveItem, TabGroupsKeepOrTakeTheirSelectedIndex) {
    Workspace w;
    w.group->selectedIndex = 2;
    w.layout.moveItem(w.item6, DropPosition::center, w.group);
    EXPECT_EQ(findTabs(w.layout)->selectedIndex, 2);

    // With tab 3 gone from the front, index 2 now means tab 6 where it meant tab 5 before.
    w.layout.moveItem(findItem(w.layout, "3"), DropPosition::right, findItem(w.layout, "2"));
    EXPECT_EQ(describe(w.layout), "Row(_, Column(Row(1, 2, 3), Tabs(4, 5, 6)))");
    EXPECT_EQ(findTabs(w.layout)->selectedIndex, 2);  // not shifted for the tab that left

    // The new group stands before Tabs(4, 5, 6) in pre-order, so findTabs returns Tabs(1, 2) from
    // here on.
    w.layout.moveItem(findItem(w.layout, "2"), DropPosition::center, findItem(w.layout, "1"));
    EXPECT_EQ(describe(w.layout), "Row(_, Column(Row(Tabs(1, 2), 3), Tabs(4, 5, 6)))");
    EXPECT_EQ(findTabs(w.layout)->selectedIndex, 0);  // the target panel's tab
}

TEST(MoveItem, ARowDroppedIntoARowMergesAndTheRowKeepsItsWeights) {
    const auto a = item("A");
    const auto b = item("B");
    const auto line = row({a, b, item("C")});
    // The weights stay by place and do not follow the panels: A had 1 and B had 2, but after the
    // move B comes first and gets 1.
    line->weights = {1, 2, 3};
    DockingLayout layout(line);
    // Without A the row is Row(B, C); B then becomes Row(B, A), which merges back into the row
    // around it.
    layout.moveItem(a, DropPosition::right, b);
    EXPECT_EQ(describe(layout), "Row(B, A, C)");
    EXPECT_EQ(std::dynamic_pointer_cast<DockingRow>(layout.root())->weights,
              (std::vector<double>{1, 2, 3}));

    // Of a row of two, the new row takes the old row's place.
    DockingLayout pair(row({item("D"), item("E")}));
    pair.moveItem(findItem(pair, "D"), DropPosition::left, findItem(pair, "E"));
    EXPECT_EQ(describe(pair), "Row(D, E)");
    EXPECT_TRUE(isConsistent(pair));
}

TEST(MoveItem, TheMaximizedAreaSurvivesUnlessItIsDissolvedOrReceivesAPanel) {
    Workspace w;
    w.layout.maximizeDockingItem(w.item6);
    // Maximizing only flags an area, so w.item1 and w.item2 are still in the tree here; from this
    // move on the areas must be looked up.
    w.layout.moveItem(w.item1, DropPosition::right, w.item2);
    EXPECT_EQ(describe(w.layout), "Row(_, Column(Row(2, 1), Tabs(3, 4, 5), 6*))");
    EXPECT_EQ(w.layout.maximizedArea(), findItem(w.layout, "6"));

    w.layout.maximizeDockingTabs(findTabs(w.layout));
    w.layout.moveItem(findItem(w.layout, "1"), DropPosition::left, findTabs(w.layout));
    EXPECT_EQ(describe(w.layout), "Row(_, Column(2, Row(1, Tabs(3, 4, 5)*), 6))");
    EXPECT_EQ(w.layout.maximizedArea(), findTabs(w.layout));

    // A drop into the centre builds a new group, which starts out not maximized.
    w.layout.moveItem(findItem(w.layout, "6"), DropPosition::center, findTabs(w.layout));
    EXPECT_EQ(describe(w.layout), "Row(_, Column(2, Row(1, Tabs(3, 4, 5, 6))))");
    EXPECT_EQ(w.layout.maximizedArea(), nullptr);
    EXPECT_TRUE(isConsistent(w.layout));

    DockingLayout pair(row({item("A"), tabs({item("B"), item("C")}, true)}));
    // Tabs(B, C) loses C and is replaced by B alone, so the maximized group no longer exists;
    // Row(C, A) then merges into the root row.
    pair.moveItem(findItem(pair, "C"), DropPosition::left, findItem(pair, "A"));
    EXPECT_EQ(describe(pair), "Row(C, A, B)");
    EXPECT_EQ(pair.maximizedArea(), nullptr);
}

TEST(MoveItem, RejectsInvalidMovesAndLeavesTheLayoutAlone) {
    Workspace w;
    Workspace other;
    const auto removed = w.item2;
    w.layout.removeItem(removed);
    w.notifications = 0;
    const auto one = findItem(w.layout, "1");
    const auto three = findItem(w.layout, "3");
    const auto four = findItem(w.layout, "4");
    const auto six = findItem(w.layout, "6");
    const auto group = findTabs(w.layout);

    const std::string same =
        "Argument draggedItem cannot be the same as argument targetArea. A DockingItem cannot be "
        "rearranged on itself.";
    const std::string disposed = "DockingArea already has been disposed.";
    const std::string nested = "Nested tabbed panels are not allowed.";
    struct Case {
        std::string name;
        std::shared_ptr<DockingItem> dragged;
        std::shared_ptr<DropArea> target;
        DropPosition position;
        std::string message;
    };
    // Some cases fix the order of the checks. A disposed panel dropped on itself reports the
    // same-panel error, so identity is tested before disposal; a foreign panel with a disposed
    // target reports the panel's error, so the panel is examined first.
    const Case cases[] = {
        {"onto itself", six, six, DropPosition::left, same},
        {"disposed onto itself", removed, removed, DropPosition::left, same},
        {"disposed panel", removed, six, DropPosition::left, disposed},
        {"disposed target", six, removed, DropPosition::left, disposed},
        {"panel of another layout", other.item6, six, DropPosition::top, kMembership},
        {"target of another layout", six, other.group, DropPosition::top, kMembership},
        {"detached panel", item("9"), six, DropPosition::top, kMembership},
        {"detached target", six, item("9"), DropPosition::top, kMembership},
        {"panel checked before target", other.item6, removed, DropPosition::top, kMembership},
        {"onto a tab", six, three, DropPosition::left, nested},
        {"tab onto a tab of its group", four, three, DropPosition::center, nested},
        {"unknown position", one, six, static_cast<DropPosition>(9),
         "DropPosition not recognized: DropPosition.9"},
        {"unknown position onto a group", one, group, static_cast<DropPosition>(9),
         "DropPosition not recognized: DropPosition.9"},
        {"null panel", nullptr, six, DropPosition::left, "Argument draggedItem cannot be null."},
        {"null target", six, nullptr, DropPosition::left, "Argument targetArea cannot be null."},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        EXPECT_TRUE(failsUntouched<tk::ArgumentError>(
            w, [&] { w.layout.moveItem(test.dragged, test.position, test.target); }, test.message));
    }
}

TEST(DropItem, TakesAPanelFromOutsideTheLayoutWithoutChangingIt) {
    Workspace w;
    const auto outsider = item("9");
    const DropItem drop(outsider, w.item6, DropPosition::bottom);
    // newLayout returns the root of a new tree and does not install it: the layout keeps its root
    // and the target stays undisposed.
    const auto root = drop.newLayout(w.layout);
    EXPECT_EQ(describe(root), "Row(_, Column(Row(1, 2), Tabs(3, 4, 5), 6, 9))");
    EXPECT_EQ(describe(w.layout), "Row(_, Column(Row(1, 2), Tabs(3, 4, 5), 6))");
    EXPECT_EQ(w.layout.root(), w.root);
    EXPECT_FALSE(w.item6->disposed());

    const MoveItem move(outsider, w.item6, DropPosition::bottom);
    // The same arguments fail for a MoveItem, which needs the panel to be in the layout already.
    EXPECT_THROW(move.newLayout(w.layout), tk::ArgumentError);
}

}  // namespace
}  // namespace dock
