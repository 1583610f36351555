/*
 * Builds small docking trees, turns them into text and checks the rules that a layout must keep.
 * The tests compose areas with the builders, compare shapes through describe, and call
 * isConsistent and isReplaced after a change. The lookups walk the layout's current areas, so they
 * return the living clones after a rebuild.
 */
#include "tests/dock/layout/layout_fixture.h"

#include <set>

namespace dock::test {

std::shared_ptr<const tk::Widget> fakeContent() {
    // The widget type is opaque to the layout; an aliasing pointer gives a distinct,
    // never dereferenced address whose lifetime is tied to a real object.
    auto owner = std::make_shared<int>(0);
    // The result shares ownership of the int, so its address cannot be reused while a panel holds
    // it. Equal content pointers therefore mean shared content.
    return {owner, reinterpret_cast<const tk::Widget*>(owner.get())};
}

std::shared_ptr<DockingItem> item(std::optional<std::string> name, bool closable,
                                  std::optional<bool> maximizable) {
    return std::make_shared<DockingItem>(fakeContent(), std::move(name), closable, maximizable);
}

std::shared_ptr<DockingRow> row(const std::vector<std::shared_ptr<DockingArea>>& children) {
    return std::make_shared<DockingRow>(children);
}

std::shared_ptr<DockingColumn> column(const std::vector<std::shared_ptr<DockingArea>>& children) {
    return std::make_shared<DockingColumn>(children);
}

std::shared_ptr<DockingTabs> tabs(const std::vector<std::shared_ptr<DockingItem>>& children,
                                  bool maximized) {
    return std::make_shared<DockingTabs>(children, maximized);
}

namespace {

// Calls describe for each child, which comes back here for nested parents, so the text follows the
// tree to its leaves.
std::string describeChildren(const std::string& kind, const DockingParentArea& parent) {
    std::string text = kind + "(";
    for (size_t i = 0; i < parent.children().size(); ++i) {
        text += (i == 0 ? "" : ", ") + describe(parent.children()[i]);
    }
    return text + ")";
}

}  // namespace

// A star marks a maximized area and an underscore an item without a name: a row of an unnamed item
// and a maximized B gives "Row(_, B*)". A null area, such as the root of an empty layout, gives
// "none".
std::string describe(const std::shared_ptr<DockingArea>& area) {
    if (area == nullptr) {
        return "none";
    }
    if (const auto* item = dynamic_cast<const DockingItem*>(area.get())) {
        return item->name.value_or("_") + (item->maximized ? "*" : "");
    }
    // Groups must be handled before the general case below, which calls every parent that is not a
    // row a column.
    if (const auto* group = dynamic_cast<const DockingTabs*>(area.get())) {
        return describeChildren("Tabs", *group) + (group->maximized ? "*" : "");
    }
    const auto& parent = dynamic_cast<const DockingParentArea&>(*area);
    return describeChildren(dynamic_cast<const DockingRow*>(&parent) ? "Row" : "Column", parent);
}

std::string describe(const DockingLayout& layout) {
    return describe(layout.root());
}

namespace {

// Only items and tab groups carry the flag; rows and columns always answer false.
bool isFlagged(const DockingArea& area) {
    if (const auto* item = dynamic_cast<const DockingItem*>(&area)) {
        return item->maximized;
    }
    const auto* group = dynamic_cast<const DockingTabs*>(&area);
    return group != nullptr && group->maximized;
}

// Returns an empty text when the area is fine, and for items, which have no children.
std::string childProblem(const DockingArea& area) {
    const auto* parent = dynamic_cast<const DockingParentArea*>(&area);
    if (parent == nullptr) {
        return "";
    }
    if (parent->children().size() < 2) {
        return "a parent with fewer than two children";
    }
    for (const auto& child : parent->children()) {
        // Compares the exact runtime types: a row inside a column passes, a row inside a row
        // should have been flattened.
        if (typeid(*child.get()) == typeid(area)) {
            return "a parent with a child of its own kind";
        }
    }
    return "";
}

}  // namespace

::testing::AssertionResult isConsistent(const DockingLayout& layout) {
    std::set<const DockingArea*> seen;
    std::shared_ptr<DockingArea> flagged;
    int flags = 0;
    for (const auto& area : layout.layoutAreas()) {
        // The insert reports false for an address already in the set, so an area reachable by two
        // paths is caught.
        if (!seen.insert(area.get()).second) {
            return ::testing::AssertionFailure() << "an area appears twice in " << describe(layout);
        }
        if (area->layoutId() != layout.id() || area->disposed()) {
            return ::testing::AssertionFailure()
                   << "an area is not attached in " << describe(layout);
        }
        if (const std::string problem = childProblem(*area); !problem.empty()) {
            return ::testing::AssertionFailure() << problem << " in " << describe(layout);
        }
        if (isFlagged(*area)) {
            flagged = area;
            ++flags;
        }
    }
    // Has to come before the comparison below, because flagged remembers only the last flagged
    // area.
    if (flags > 1) {
        return ::testing::AssertionFailure() << flags << " maximized areas in " << describe(layout);
    }
    // The cast makes the two pointers comparable and keeps null as null, so a tree without a flag
    // demands that maximizedArea is null too.
    if (dynamic_cast<const DropArea*>(flagged.get()) != layout.maximizedArea().get()) {
        return ::testing::AssertionFailure() << "maximizedArea is not the flagged area";
    }
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult isReplaced(const std::vector<std::shared_ptr<DockingArea>>& oldAreas,
                                      const DockingLayout& layout) {
    const auto current = layout.layoutAreas();
    // The set compares pointers, not contents: a clone with equal fields does not count as the old
    // area.
    const std::set<std::shared_ptr<DockingArea>> alive(current.begin(), current.end());
    for (const auto& area : oldAreas) {
        // Applies to removed areas as well as to replaced ones. Both must be disposed and have
        // lost their id.
        if (!area->disposed() || area->layoutId() != -1) {
            return ::testing::AssertionFailure() << "an old area is not disposed";
        }
        if (alive.contains(area)) {
            return ::testing::AssertionFailure() << "an old area lives on in " << describe(layout);
        }
    }
    return ::testing::AssertionSuccess();
}

Workspace::Workspace() {
    // The layout member is complete before this body runs. The listener captures this, so the
    // workspace must stay at its address while the layout can notify.
    layout.addListener([this] { ++notifications; });
}

// Returns the first match in pre-order, or null. Items without a name never match, not even an
// empty one. The result is good until the next rebuild disposes it.
std::shared_ptr<DockingItem> findItem(const DockingLayout& layout, const std::string& name) {
    for (const auto& area : layout.layoutAreas()) {
        if (auto found = std::dynamic_pointer_cast<DockingItem>(area);
            found && found->name == name) {
            return found;
        }
    }
    return nullptr;
}

// With several groups the first in pre-order wins; without one the result is null.
std::shared_ptr<DockingTabs> findTabs(const DockingLayout& layout) {
    for (const auto& area : layout.layoutAreas()) {
        if (auto found = std::dynamic_pointer_cast<DockingTabs>(area)) {
            return found;
        }
    }
    return nullptr;
}

}  // namespace dock::test
