/*
 * Rebuilds the tree without one panel by walking it from the root and cloning the other panels.
 * The removed panel is recognized by identity and answered with null, which buildLine then leaves
 * out of its row or column; inside a group, _buildTabs skips it before regroup.
 */
#include "dock/layout/remove_item.h"

#include <typeinfo>
#include <utility>
#include <vector>

#include "dock/layout/docking_layout.h"
#include "toolkit/core/errors.h"

namespace dock {

RemoveItem::RemoveItem(std::shared_ptr<DockingItem> item) : item(std::move(item)) {
    // Tests the member, since the parameter of the same name has been moved from.
    if (this->item == nullptr) {
        throw tk::ArgumentError("Argument item cannot be null.");
    }
}

std::shared_ptr<DockingArea> RemoveItem::newLayout(const DockingLayout& layout) const {
    // Comes before the walk: a panel of another layout would match nothing, and the result would
    // be a full copy of the tree.
    validate(layout, *item);
    return layout.root() == nullptr ? nullptr : _buildLayout(layout.root());
}

void RemoveItem::validate(const DockingLayout& layout, const DockingArea& area) const {
    validateMembership(layout, area);
}

std::shared_ptr<DockingArea> RemoveItem::_buildLayout(
    const std::shared_ptr<DockingArea>& area) const {
    if (const auto* old = dynamic_cast<const DockingItem*>(area.get())) {
        return old == item.get() ? nullptr : old->clone();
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
    // typeid needs the object, not the pointer, to report the runtime class.
    const DockingArea& unknown = *area;
    throw tk::ArgumentError(std::string("DockingArea class not recognized: ") +
                            typeid(unknown).name());
}

// A group of A, B and C without B becomes a new group of two clones; A and B without B becomes the
// clone of A alone.
std::shared_ptr<DockingArea> RemoveItem::_buildTabs(const DockingTabs& tabs) const {
    std::vector<std::shared_ptr<DockingItem>> remaining;
    remaining.reserve(tabs.children().size());
    for (const auto& child : tabs.children()) {
        if (child != item) {
            remaining.push_back(child->clone());
        }
    }
    return regroup(tabs, std::move(remaining));
}

}  // namespace dock
