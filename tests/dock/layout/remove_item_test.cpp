/*
 * Takes panels out of a docking tree with removeItem and checks the rebuilt tree: its text form,
 * the weights, selected index and flags carried over, and what a panel shares with its clone. A
 * removal disposes the old areas, so after it the tests reach panels and groups through findItem,
 * findTabs or the new root. Panels the layout does not hold must be refused without any change.
 */
#include "dock/layout/remove_item.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "dock/layout/docking_layout.h"
#include "tests/dock/layout/layout_fixture.h"
#include "toolkit/core/errors.h"

namespace dock {
namespace {

using test::column;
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

TEST(RemoveItem, RebuildsTheWorkspaceWithoutThePanel) {
    struct Case {
        std::shared_ptr<DockingItem> Workspace::*removed;
        std::string expected;
    };
    // A row, column or tab group left with one child is replaced by that child. Without the
    // browser the root row holds only the column, which becomes the root. Item 2 is built with
    // closable false and is removed all the same: the flag does not stop removeItem.
    const Case cases[] = {
        {&Workspace::browser, "Column(Row(1, 2), Tabs(3, 4, 5), 6)"},
        {&Workspace::item1, "Row(_, Column(2, Tabs(3, 4, 5), 6))"},
        {&Workspace::item2, "Row(_, Column(1, Tabs(3, 4, 5), 6))"},
        {&Workspace::item3, "Row(_, Column(Row(1, 2), Tabs(4, 5), 6))"},
        {&Workspace::item4, "Row(_, Column(Row(1, 2), Tabs(3, 5), 6))"},
        {&Workspace::item6, "Row(_, Column(Row(1, 2), Tabs(3, 4, 5)))"},
    };
    for (const Case& test : cases) {
        Workspace w;
        SCOPED_TRACE(test.expected);
        const auto before = w.layout.layoutAreas();
        w.layout.removeItem(w.*test.removed);
        EXPECT_EQ(describe(w.layout), test.expected);
        EXPECT_TRUE(isConsistent(w.layout));
        EXPECT_TRUE(isReplaced(before, w.layout));
        EXPECT_EQ(w.notifications, 1);
    }
}

TEST(RemoveItem, ClonesShareContentAndButtons) {
    Workspace w;
    w.layout.removeItem(w.item1);
    const auto two = findItem(w.layout, "2");
    // Compares identity, so the clone must hold the very same content object; w.item2 is disposed
    // but still readable.
    EXPECT_EQ(two->content, w.item2->content);
    EXPECT_EQ(two->buttons, w.item2->buttons);
    EXPECT_FALSE(two->closable);
}

TEST(RemoveItem, KeepsTheSelectedIndexUnshiftedAndTheGroupFlag) {
    Workspace w;
    w.group->selectedIndex = 2;
    w.layout.maximizeDockingTabs(w.group);
    // Tab 5 is the selected one, at index 2; two tabs remain, at 0 and 1.
    w.layout.removeItem(w.item5);
    const auto group = findTabs(w.layout);
    EXPECT_EQ(describe(group), "Tabs(3, 4)*");
    EXPECT_EQ(group->selectedIndex, 2);  // past the end: the view shows the last tab
    EXPECT_EQ(w.layout.maximizedArea(), group);

    w.layout.removeItem(findItem(w.layout, "3"));  // the group dissolves, its flag with it
    EXPECT_EQ(describe(w.layout), "Row(_, Column(Row(1, 2), 4, 6))");
    EXPECT_EQ(w.layout.maximizedArea(), nullptr);
    EXPECT_TRUE(isConsistent(w.layout));
}

TEST(RemoveItem, RowsAndColumnsKeepTheirWeights) {
    Workspace w;
    w.root->weights = {0.25, 0.75};
    w.column->weights = {1, 2, 3};
    w.layout.removeItem(w.item6);
    const auto root = std::dynamic_pointer_cast<DockingRow>(w.layout.root());
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->weights, (std::vector<double>{0.25, 0.75}));
    const auto inner = std::dynamic_pointer_cast<DockingColumn>(root->children()[1]);
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->weights, (std::vector<double>{1, 2, 3}));  // now for two panes
}

TEST(RemoveItem, ARemainingColumnMergesIntoTheOuterColumn) {
    const auto a = item("A");
    const auto outer = column({item("X"), row({a, column({item("B"), item("C")})})});
    outer->weights = {1, 1};
    DockingLayout layout(outer);
    // Without A its row holds only Column(B, C) and gives way to it; a column within a column then
    // merges, so B and C become direct children of the outer one, whose two weights now stand
    // beside three children.
    layout.removeItem(a);
    EXPECT_EQ(describe(layout), "Column(X, B, C)");
    EXPECT_EQ(std::dynamic_pointer_cast<DockingColumn>(layout.root())->weights,
              (std::vector<double>{1, 1}));
    EXPECT_TRUE(isConsistent(layout));
}

TEST(RemoveItem, RejectsPanelsTheLayoutDoesNotHold) {
    Workspace w;
    Workspace other;
    const auto removed = w.item5;
    // Disposes item 5, so the first case can offer it again.
    w.layout.removeItem(removed);
    w.notifications = 0;

    struct Case {
        std::string name;
        std::shared_ptr<DockingItem> item;
        std::string message;
    };
    // A disposed panel gets its own message; one that is live but foreign or never attached gets
    // the membership message.
    const Case cases[] = {
        {"already removed", removed, "DockingArea already has been disposed."},
        {"of another layout", other.item5, kMembership},
        {"detached", item("5"), kMembership},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        EXPECT_TRUE(failsUntouched<tk::ArgumentError>(
            w, [&] { w.layout.removeItem(test.item); }, test.message));
    }
    EXPECT_TRUE(failsUntouched<tk::ArgumentError>(
        w, [&] { w.layout.removeItem(nullptr); }, "Argument item cannot be null."));
}

}  // namespace
}  // namespace dock
