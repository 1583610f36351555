#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "dock/layout/docking_layout.h"
#include "toolkit/core/errors.h"

namespace dock::test {

// A distinct content object per call; tests compare contents by identity only.
// What a modifier says of a panel from another layout.
inline const std::string kMembership =
    "DockingArea belongs to another layout. Keep the DockingLayout in the state of the component "
    "that shows it instead of creating a new one in each build.";

std::shared_ptr<const tk::Widget> fakeContent();

std::shared_ptr<DockingItem> item(std::optional<std::string> name, bool closable = true,
                                  std::optional<bool> maximizable = std::nullopt);
std::shared_ptr<DockingRow> row(const std::vector<std::shared_ptr<DockingArea>>& children);
std::shared_ptr<DockingColumn> column(const std::vector<std::shared_ptr<DockingArea>>& children);
std::shared_ptr<DockingTabs> tabs(const std::vector<std::shared_ptr<DockingItem>>& children,
                                  bool maximized = false);

// The tree as text: "Row(_, Column(Row(1, 2), Tabs(3, 4, 5), 6))". Items show their
// name ("_" for none); a maximized item or group is marked with "*".
std::string describe(const std::shared_ptr<DockingArea>& area);
std::string describe(const DockingLayout& layout);

// Checks what every layout guarantees after a change: every area is attached to
// the layout, appears once, and parents have two or more children, none of the
// parent's own kind; the maximized area is the one flagged area, if any.
::testing::AssertionResult isConsistent(const DockingLayout& layout);

// Checks that every old area is disposed and detached, and that none lives on in the tree.
::testing::AssertionResult isReplaced(const std::vector<std::shared_ptr<DockingArea>>& oldAreas,
                                      const DockingLayout& layout);

// The application's initial workspace, with a count of the layout's notifications:
// Row(browser, Column(Row(1, 2), Tabs(3, 4, 5), 6)).
struct Workspace {
    Workspace();

    std::shared_ptr<DockingItem> browser = item(std::nullopt);
    std::shared_ptr<DockingItem> item1 = item("1", true, false);
    std::shared_ptr<DockingItem> item2 = item("2", false);
    std::shared_ptr<DockingRow> rowA = row({item1, item2});
    std::shared_ptr<DockingItem> item3 = item("3");
    std::shared_ptr<DockingItem> item4 = item("4");
    std::shared_ptr<DockingItem> item5 = item("5");
    std::shared_ptr<DockingTabs> group = tabs({item3, item4, item5});
    std::shared_ptr<DockingItem> item6 = item("6");
    std::shared_ptr<DockingColumn> column = test::column({rowA, group, item6});
    std::shared_ptr<DockingRow> root = row({browser, column});
    DockingLayout layout{root};
    int notifications = 0;
};

// The first item with that name and the first tab group of the current tree, in pre-order.
std::shared_ptr<DockingItem> findItem(const DockingLayout& layout, const std::string& name);
std::shared_ptr<DockingTabs> findTabs(const DockingLayout& layout);

// Checks that `operation` fails with an error of kind Error and exactly `message`,
// and that the workspace's tree, maximized area and observers saw nothing of it.
template <typename Error>
::testing::AssertionResult failsUntouched(Workspace& workspace,
                                          const std::function<void()>& operation,
                                          const std::string& message) {
    const DockingLayout& layout = workspace.layout;
    const auto areas = layout.layoutAreas();
    const std::string tree = describe(layout);
    const auto maximized = layout.maximizedArea();
    const int notifications = workspace.notifications;
    try {
        operation();
        return ::testing::AssertionFailure() << "no error";
    } catch (const Error& error) {
        if (error.message() != message) {
            return ::testing::AssertionFailure() << "the message was: " << error.message();
        }
    } catch (const tk::Exception& error) {
        return ::testing::AssertionFailure() << "an error of another kind: " << error.message();
    }
    if (layout.layoutAreas() != areas || describe(layout) != tree ||
        layout.maximizedArea() != maximized || !isConsistent(layout)) {
        return ::testing::AssertionFailure() << "the layout changed to " << describe(layout);
    }
    if (workspace.notifications != notifications) {
        return ::testing::AssertionFailure() << "the observers were notified";
    }
    return ::testing::AssertionSuccess();
}

}  // namespace dock::test
