/*
 * Checks what items, tab groups, rows and columns guarantee by themselves, mostly before a layout
 * owns them. Areas are built through the fixture helpers and compared by pointer or as text from
 * describe. Layouts appear only to bring areas into the attached or disposed state, since an area
 * does not get there alone.
 */
#include "dock/layout/docking_area.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "dock/layout/docking_layout.h"
#include "tests/dock/layout/layout_fixture.h"
#include "toolkit/core/errors.h"

namespace dock {
namespace {

using test::column;
using test::describe;
using test::item;
using test::row;
using test::tabs;

// An id of -1 means that no layout holds the item. Maximizable is optional: left out, it stays
// nullopt, which differs from an explicit false.
TEST(DockingItem, StartsDetachedWithNoButtonsAndNotMaximized) {
    const auto content = test::fakeContent();
    const DockingItem panel(content, "Files", false, true);
    EXPECT_EQ(panel.name, "Files");
    EXPECT_EQ(panel.content, content);
    EXPECT_FALSE(panel.closable);
    EXPECT_EQ(panel.maximizable, true);
    ASSERT_NE(panel.buttons, nullptr);
    EXPECT_TRUE(panel.buttons->empty());
    EXPECT_FALSE(panel.maximized);
    EXPECT_EQ(panel.layoutId(), -1);
    EXPECT_FALSE(panel.disposed());

    const DockingItem plain(content);
    EXPECT_EQ(plain.name, std::nullopt);
    EXPECT_TRUE(plain.closable);
    EXPECT_EQ(plain.maximizable, std::nullopt);
}

TEST(DockingItem, CloneCopiesFieldsSharesContentAndButtonsButNotAttachment) {
    const auto original = item("7", false, false);
    original->maximized = true;
    original->buttons->push_back(
        {.icon = tabs::IconProvider::path([](tk::Size) { return tk::Path(); })});
    // Attaching comes before cloning, so that the original has a real id and the copy's -1 proves
    // that the id was not copied.
    const DockingLayout layout(row({original, item("8")}));

    const auto copy = original->clone();
    EXPECT_NE(copy, original);
    EXPECT_EQ(copy->name, "7");
    EXPECT_EQ(copy->content, original->content);
    EXPECT_FALSE(copy->closable);
    EXPECT_EQ(copy->maximizable, false);
    EXPECT_TRUE(copy->maximized);
    EXPECT_EQ(copy->buttons, original->buttons);  // the same list, not an equal one
    EXPECT_EQ(copy->layoutId(), -1);
    EXPECT_FALSE(copy->disposed());
    EXPECT_EQ(original->layoutId(), layout.id());  // the original is left as it was
}

TEST(DockingParentArea, KeepsChildrenInOrderAndContainsThemByIdentity) {
    const auto a = item("A");
    const auto b = item("B");
    const auto group = tabs({a, b});
    EXPECT_EQ(group->selectedIndex, 0);
    EXPECT_FALSE(group->maximized);
    EXPECT_TRUE(tabs({a, b}, true)->maximized);
    EXPECT_EQ(group->children(), (std::vector<std::shared_ptr<DockingItem>>{a, b}));
    // Through the base class the same children come back as plain areas, while the group itself
    // returns them as items. Both views must agree in order.
    const DockingParentArea& parent = *group;
    EXPECT_EQ(parent.children(), (std::vector<std::shared_ptr<DockingArea>>{a, b}));
    EXPECT_TRUE(group->contains(*a));
    // The clone has equal fields, so a lookup by value would wrongly find it.
    EXPECT_FALSE(group->contains(*a->clone()));
    EXPECT_TRUE(row({a, b})->weights.empty());
}

TEST(DockingParentArea, RowsAndColumnsTakeOverTheChildrenOfTheirOwnKind) {
    const auto a = item("A");
    const auto b = item("B");
    const auto c = item("C");
    const auto d = item("D");

    auto inner = row({a, b});
    // The weights are set only to show that flattening drops them: two weights would not fit the
    // three children of the outer row.
    inner->weights = {1, 2};
    const auto flat = row({inner, c});
    EXPECT_EQ(flat->children(), (std::vector<std::shared_ptr<DockingArea>>{a, b, c}));
    EXPECT_TRUE(flat->weights.empty());
    EXPECT_FALSE(inner->disposed());  // the flattened row is simply not used

    struct Case {
        std::shared_ptr<DockingArea> area;
        std::string expected;
    };
    // The first case passes a single child and still succeeds, because the inner row is replaced
    // by A and B before the children are counted. A child of the other kind stays nested. The same
    // four items can serve in every case, since no layout ever attaches them.
    const Case cases[] = {
        {row({row({a, b})}), "Row(A, B)"},
        {column({a, column({b, c}), d}), "Column(A, B, C, D)"},
        {column({row({a, b}), c}), "Column(Row(A, B), C)"},
        {row({column({row({a, b}), c}), d}), "Row(Column(Row(A, B), C), D)"},
        {row({row({a, b}), row({c, d})}), "Row(A, B, C, D)"},
    };
    for (const Case& test : cases) {
        EXPECT_EQ(describe(test.area), test.expected);
    }
}

// Areas in the three states a child can be in, taken from a live layout.
struct Sources {
    // The members are initialized in declaration order before this body runs, so the layout must
    // stay declared below a, b and c. The disposed member is just a second pointer to a, and
    // becomes true to its name only through the removal here.
    Sources() {
        layout.removeItem(c);  // disposes a, b and c and attaches clones of a and b
        // The clone has to be found by name, as a itself is no longer in the tree.
        attached = test::findItem(layout, "A");
    }

    std::shared_ptr<DockingItem> a = item("A");
    std::shared_ptr<DockingItem> b = item("B");
    std::shared_ptr<DockingItem> c = item("C");
    DockingLayout layout{row({a, b, c})};
    std::shared_ptr<DockingItem> detached = item("D");
    std::shared_ptr<DockingItem> disposed = a;
    std::shared_ptr<DockingItem> attached;
};

TEST(DockingParentArea, ValidatesEachChildInOrderThenTheirNumber) {
    const Sources s;
    ASSERT_TRUE(s.disposed->disposed());
    ASSERT_EQ(s.attached->layoutId(), s.layout.id());

    struct Case {
        std::string name;
        std::function<void()> construct;
        std::string message;
    };
    const std::string insufficient = "Insufficient number of children";
    const std::string disposed = "DockingParentArea cannot have disposed child";
    const std::string attached = "Child already belongs to another layout";
    // Each construction is wrapped in a lambda so that it throws inside the try block below and
    // not while the table is built. Children are checked from first to last and counted
    // afterwards: a row with one disposed child reports the disposal, not the number. With two bad
    // children the message depends on which one comes first.
    const Case cases[] = {
        {"empty row", [&] { row({}); }, insufficient},
        {"row of one", [&] { row({s.detached}); }, insufficient},
        {"column of one", [&] { column({s.detached}); }, insufficient},
        {"tab group of one", [&] { tabs({s.detached}); }, insufficient},
        {"only child disposed", [&] { row({s.disposed}); }, disposed},
        {"attached child",
         [&] {
             column({s.detached, s.attached});
         },
         attached},
        {"attached tab",
         [&] {
             tabs({s.attached, s.detached});
         },
         attached},
        {"disposed tab",
         [&] {
             tabs({s.detached, s.disposed});
         },
         disposed},
        {"first bad child wins",
         [&] {
             row({s.disposed, s.attached});
         },
         disposed},
        {"first bad child wins again",
         [&] {
             row({s.attached, s.disposed});
         },
         attached},
        {"attached tree",
         [&] {
             // The root is a row, so the column does not flatten it and meets the attached row
             // itself as its child.
             column({s.layout.root(), s.detached});
         },
         attached},
        {"null child",
         [&] {
             row({s.detached, nullptr});
         },
         "DockingParentArea cannot have null child"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        try {
            test.construct();
            // Reached only when the constructor accepted the children. An exception of another
            // type leaves the loop and fails the whole test.
            ADD_FAILURE() << "no error";
        } catch (const tk::ArgumentError& error) {
            EXPECT_EQ(error.message(), test.message);
        }
    }
}

}  // namespace
}  // namespace dock
