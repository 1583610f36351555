/*
 * Walks a layout tree depth first and rebuilds it from the bottom up. _buildLayout sorts each node
 * by its dynamic type: panels and tab groups go to the hooks of the concrete modifier, while rows
 * and columns recurse through buildLine. A null result means the subtree vanished, and parents
 * shrink or collapse accordingly on the way back up.
 */
#include "dock/layout/layout_modifier.h"

#include <string>
#include <typeinfo>
#include <vector>

#include "dock/layout/docking_layout.h"
#include "toolkit/core/errors.h"

namespace dock {

void LayoutModifier::validate(const DockingLayout&, const DockingArea& area) const {
    if (area.disposed()) {
        throw tk::ArgumentError("DockingArea already has been disposed.");
    }
}

void LayoutModifier::validateMembership(const DockingLayout& layout,
                                        const DockingArea& area) const {
    // Qualified on purpose: overrides of validate call this method, so a virtual call would
    // recurse without end.
    LayoutModifier::validate(layout, area);
    if (area.layoutId() != layout.id()) {
        throw tk::ArgumentError(
            "DockingArea belongs to another layout. Keep the DockingLayout in the state of the "
            "component that shows it instead of creating a new one in each build.");
    }
}

std::shared_ptr<DockingArea> LayoutModifier::regroup(
    const DockingTabs& tabs, std::vector<std::shared_ptr<DockingItem>> remaining) {
    // The single panel is returned bare, so the group's maximized flag and selected index end
    // here.
    if (remaining.size() == 1) {
        return remaining.front();
    }
    auto group = std::make_shared<DockingTabs>(std::move(remaining), tabs.maximized);
    // Not shifted for a tab that left: the view clamps an index past the end.
    group->selectedIndex = tabs.selectedIndex;
    return group;
}

std::shared_ptr<DockingArea> LayoutModifier::_buildLayout(
    const std::shared_ptr<DockingArea>& area) const {
    // The area must not be null, since the fallback below dereferences it; the newLayout methods
    // test the root before they start the walk.
    if (auto item = std::dynamic_pointer_cast<DockingItem>(area)) {
        return _buildItem(item);
    }
    if (const auto* tabs = dynamic_cast<const DockingTabs*>(area.get())) {
        return _buildTabs(*tabs);
    }
    if (const auto* row = dynamic_cast<const DockingRow*>(area.get())) {
        return buildLine(*row);
    }
    if (const auto* column = dynamic_cast<const DockingColumn*>(area.get())) {
        return buildLine(*column);
    }
    // typeid on a reference to a polymorphic class gives the dynamic type, so the message names
    // the actual class.
    const DockingArea& unknown = *area;
    std::rethrow_exception(_unrecognizedArea(std::string("DockingArea class not recognized: ") +
                                             typeid(unknown).name()));
}

template <typename Line>
std::shared_ptr<DockingArea> LayoutModifier::buildLine(const Line& line) const {
    std::vector<std::shared_ptr<DockingArea>> results;
    results.reserve(line.children().size());
    for (const auto& child : line.children()) {
        if (auto result = _buildLayout(child)) {
            results.push_back(std::move(result));
        }
    }
    // Collapsing works level by level: in row A, (column B, C), losing B turns the column into C
    // and the row into A, C. Losing A instead leaves the column as the result.
    if (results.size() < 2) {
        return results.empty() ? nullptr : results.front();
    }
    auto rebuilt = std::make_shared<Line>(results);
    rebuilt->weights = line.weights;
    return rebuilt;
}

// The template's body is visible only in this source file; these instantiations let derived
// modifiers elsewhere link against it.
template std::shared_ptr<DockingArea> LayoutModifier::buildLine(const DockingRow&) const;
template std::shared_ptr<DockingArea> LayoutModifier::buildLine(const DockingColumn&) const;

}  // namespace dock
