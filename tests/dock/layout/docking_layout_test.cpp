/*
 * Exercises a layout from attaching a tree to disposing it: ids, the list of areas, the single
 * maximized area, rebuilding after a removal, and notifications. Most tests start from the
 * fixture's Workspace, whose listener counts the notifications. A removal replaces the whole tree
 * with clones, so pointers taken earlier refer to disposed areas afterwards. Tests that go on
 * working with the tree therefore look their panels up again by name.
 */
#include "dock/layout/docking_layout.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/dock/layout/layout_fixture.h"
#include "toolkit/core/errors.h"

namespace dock {
namespace {

using test::column;
using test::describe;
using test::failsUntouched;
using test::isConsistent;
using test::item;
using test::row;
using test::tabs;
using test::Workspace;

TEST(DockingLayout, AttachesTheWorkspaceAndListsItsAreasInPreOrder) {
    Workspace w;
    EXPECT_EQ(describe(w.layout), "Row(_, Column(Row(1, 2), Tabs(3, 4, 5), 6))");
    EXPECT_TRUE(isConsistent(w.layout));
    EXPECT_EQ(w.layout.root(), w.root);
    EXPECT_EQ(w.layout.maximizedArea(), nullptr);
    EXPECT_NE(w.layout.id(), -1);
    // A parent comes before its children, and the panels of a tab group are listed like other
    // areas: the group is followed by 3, 4 and 5, then by 6.
    const std::vector<std::shared_ptr<DockingArea>> expected = {
        w.root,  w.browser, w.column, w.rowA,  w.item1, w.item2,
        w.group, w.item3,   w.item4,  w.item5, w.item6};
    EXPECT_EQ(w.layout.layoutAreas(), expected);
    // The listener is added after the layout is built, so zero shows that reading the tree
    // notifies nobody.
    EXPECT_EQ(w.notifications, 0);
}

TEST(DockingLayout, IdsDifferBetweenLivingLayouts) {
    const DockingLayout first(item("A"));
    const DockingLayout second(item("B"));
    // A layout without a root still gets an id of its own, distinct from the -1 of detached areas.
    const DockingLayout empty(nullptr);
    EXPECT_NE(first.id(), second.id());
    EXPECT_NE(empty.id(), first.id());
    EXPECT_NE(empty.id(), -1);
    EXPECT_EQ(first.root()->layoutId(), first.id());
    EXPECT_TRUE(empty.layoutAreas().empty());
}

TEST(DockingLayout, LayoutAreasIsACopy) {
    Workspace w;
    const auto before = w.layout.layoutAreas();
    w.layout.removeItem(w.item6);
    // The column keeps two children without item 6 and so does not collapse: exactly one area
    // goes, from 11 to 10. The old vector still holds the disposed item through its shared
    // pointer.
    EXPECT_EQ(before.size(), 11u);
    EXPECT_EQ(before.back(), w.item6);
    EXPECT_EQ(w.layout.layoutAreas().size(), 10u);
}

TEST(DockingLayout, ConstructionTakesOverOneMaximizedAreaAndRejectsTwo) {
    const auto a = item("A");
    // The flag is set while the item is detached, and the layout picks it up when it attaches the
    // tree.
    a->maximized = true;
    const DockingLayout withItem(row({a, item("B")}));
    EXPECT_EQ(withItem.maximizedArea(), a);

    const auto group = tabs({item("C"), item("D")}, true);
    const DockingLayout withTabs(column({item("E"), group}));
    EXPECT_EQ(withTabs.maximizedArea(), group);

    // Fresh items are needed, because the earlier ones named B and C already belong to living
    // layouts.
    const auto b = item("B");
    const auto c = item("C");
    b->maximized = true;
    c->maximized = true;
    try {
        DockingLayout twice(row({b, c}));
        ADD_FAILURE() << "no error";
    } catch (const tk::ArgumentError& error) {
        EXPECT_EQ(error.message(), "Multiple maximized areas.");
    }
}

TEST(DockingLayout, RejectsATreeHoldingADisposedArea) {
    // A detached area may sit in two trees at once; once the first tree is
    // replaced the area is disposed and the second tree cannot be attached.
    const auto shared = item("A");
    // The column has to be built now, while the shared item is detached; afterwards its own
    // constructor would refuse the child.
    const auto other = column({shared, item("C")});
    DockingLayout first(row({shared, item("B")}));
    first.removeItem(test::findItem(first, "B"));
    ASSERT_TRUE(shared->disposed());

    // The disposed area is met once below the root and once as the root itself.
    const std::vector<std::shared_ptr<DockingArea>> roots = {other, shared};
    for (const auto& root : roots) {
        try {
            DockingLayout second(root);
            ADD_FAILURE() << "no error";
        } catch (const tk::StateError& error) {
            EXPECT_EQ(error.message(), "Disposed area");
        }
    }
    EXPECT_NE(other->layoutId(), -1);  // areas visited before the disposed one keep the id
}

TEST(DockingLayout, DestroyingALayoutDisposesItsTree) {
    const auto a = item("A");
    const auto group = tabs({a, item("B")});
    { const DockingLayout layout(group); }
    // The test's own pointers keep the group and its items alive after the layout is gone, so
    // their state can still be read.
    EXPECT_TRUE(group->disposed());
    EXPECT_TRUE(a->disposed());
    EXPECT_EQ(a->layoutId(), -1);
    // A later layout may live at the same address, hence carry the same id: the old
    // areas must not pass for its own.
    DockingLayout later(item("C"));
    try {
        later.removeItem(a);
        ADD_FAILURE() << "no error";
    } catch (const tk::ArgumentError& error) {
        EXPECT_EQ(error.message(), "DockingArea already has been disposed.");
    }
    EXPECT_EQ(describe(later), "C");
}

TEST(DockingLayout, MaximizeFlagsOneAreaAndNotifiesOnlyOnChange) {
    Workspace w;
    w.layout.maximizeDockingItem(w.item1);  // maximizable false is the view's business
    EXPECT_EQ(w.layout.maximizedArea(), w.item1);
    EXPECT_TRUE(w.item1->maximized);
    EXPECT_EQ(w.notifications, 1);

    // Maximizing the area that is already maximized changes nothing and must stay silent.
    w.layout.maximizeDockingItem(w.item1);
    EXPECT_EQ(w.notifications, 1);

    // Moving the flag from the item to the group clears one and sets the other, yet counts as one
    // change, so the count goes from 1 to 2.
    w.layout.maximizeDockingTabs(w.group);
    EXPECT_EQ(w.layout.maximizedArea(), w.group);
    EXPECT_FALSE(w.item1->maximized);
    EXPECT_TRUE(w.group->maximized);
    EXPECT_EQ(w.notifications, 2);

    w.layout.maximizeDockingTabs(w.group);
    EXPECT_EQ(w.notifications, 2);

    w.layout.maximizeDockingItem(w.item6);
    EXPECT_EQ(w.layout.maximizedArea(), w.item6);
    EXPECT_FALSE(w.group->maximized);
    EXPECT_EQ(w.notifications, 3);
    EXPECT_TRUE(isConsistent(w.layout));
}

TEST(DockingLayout, RestoreClearsEveryFlagAndAlwaysNotifies) {
    Workspace w;
    // Nothing is maximized yet, and still the listener is called. The later count of 3 is this
    // call, the maximize and the second restore.
    w.layout.restore();
    EXPECT_EQ(w.notifications, 1);

    w.layout.maximizeDockingTabs(w.group);
    w.layout.restore();
    EXPECT_EQ(w.layout.maximizedArea(), nullptr);
    EXPECT_FALSE(w.group->maximized);
    EXPECT_EQ(w.notifications, 3);
    EXPECT_TRUE(isConsistent(w.layout));
}

TEST(DockingLayout, MaximizeRejectsAreasItDoesNotHold) {
    Workspace w;
    Workspace other;
    // Item 6 is maximized first so that the rejected calls have a flag they could wrongly clear.
    w.layout.maximizeDockingItem(w.item6);
    w.notifications = 0;
    w.layout.removeItem(w.item3);  // disposes every area of the first tree
    w.notifications = 0;
    // This is the clone of the group in the rebuilt tree; w.group now serves as the disposed one.
    const auto current = test::findTabs(w.layout);

    const std::string notItem = "DockingItem does not belong to this layout.";
    const std::string notTabs = "DockingTabs does not belong to this layout.";
    struct Case {
        std::string name;
        std::function<void()> operation;
        std::string message;
    };
    // Foreign, detached, disposed and null areas all give the same message, which depends only on
    // the method called.
    const Case cases[] = {
        {"item of another layout", [&] { w.layout.maximizeDockingItem(other.item4); }, notItem},
        {"detached item", [&] { w.layout.maximizeDockingItem(item("X")); }, notItem},
        {"disposed item", [&] { w.layout.maximizeDockingItem(w.item3); }, notItem},
        {"null item", [&] { w.layout.maximizeDockingItem(nullptr); }, notItem},
        {"group of another layout", [&] { w.layout.maximizeDockingTabs(other.group); }, notTabs},
        {"detached group",
         [&] {
             w.layout.maximizeDockingTabs(tabs({item("X"), item("Y")}));
         },
         notTabs},
        {"disposed group", [&] { w.layout.maximizeDockingTabs(w.group); }, notTabs},
        {"null group", [&] { w.layout.maximizeDockingTabs(nullptr); }, notTabs},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        EXPECT_TRUE(failsUntouched<tk::ArgumentError>(w, test.operation, test.message));
    }
    ASSERT_NE(current, nullptr);
    EXPECT_FALSE(current->maximized);
    // The flag moved to the clone of 6 during the rebuild and outlived every rejected call.
    EXPECT_TRUE(test::findItem(w.layout, "6")->maximized);
}

TEST(DockingLayout, RebuildReplacesEveryAreaAndNotifiesOnce) {
    Workspace w;
    // The list must be taken before the removal, as afterwards the layout only knows the clones.
    const auto before = w.layout.layoutAreas();
    w.layout.removeItem(w.item4);
    EXPECT_EQ(w.notifications, 1);
    EXPECT_TRUE(test::isReplaced(before, w.layout));
    EXPECT_TRUE(isConsistent(w.layout));
    // The removed item gets no clone but is disposed like the others, so it cannot be used with
    // this layout again.
    EXPECT_TRUE(w.item4->disposed());
    EXPECT_EQ(w.item4->layoutId(), -1);
    EXPECT_TRUE(failsUntouched<tk::ArgumentError>(
        w, [&] { w.layout.maximizeDockingItem(w.item4); },
        "DockingItem does not belong to this layout."));
}

TEST(DockingLayout, MaximizedPanelSurvivesChangesElsewhereButNotItsRemoval) {
    Workspace w;
    w.layout.maximizeDockingItem(w.item6);
    // Taking 1 out leaves 2 alone in its row. A parent needs two children, so the row disappears
    // and the tree changes well beyond the removed panel.
    w.layout.removeItem(w.item1);
    const auto six = test::findItem(w.layout, "6");
    EXPECT_EQ(w.layout.maximizedArea(), six);
    EXPECT_TRUE(isConsistent(w.layout));

    // Here the maximized panel itself goes, and no other area inherits the flag.
    w.layout.removeItem(six);
    EXPECT_EQ(w.layout.maximizedArea(), nullptr);
    EXPECT_TRUE(isConsistent(w.layout));
}

TEST(DockingLayout, RemovingTheLastPanelEmptiesTheLayout) {
    const auto a = item("A");
    DockingLayout layout(a);
    int notifications = 0;
    layout.addListener([&] { ++notifications; });
    layout.removeItem(a);
    // The layout remains usable without a root: the list is empty and nothing is maximized, but
    // the change is announced once as usual.
    EXPECT_EQ(layout.root(), nullptr);
    EXPECT_TRUE(layout.layoutAreas().empty());
    EXPECT_EQ(layout.maximizedArea(), nullptr);
    EXPECT_TRUE(a->disposed());
    EXPECT_EQ(notifications, 1);
}

}  // namespace
}  // namespace dock
