/*
 * Builds the tree that is left when one panel is taken out. After validation the inherited walk
 * clones each other panel, and the removed one is left out either as a lone panel or as a tab of
 * its group.
 */
#include "dock/layout/remove_item.h"

#include <utility>
#include <vector>

#include "dock/layout/docking_layout.h"
#include "toolkit/core/errors.h"

namespace dock {

RemoveItem::RemoveItem(std::shared_ptr<DockingItem> item) : item(std::move(item)) {
    if (this->item == nullptr) {
        throw tk::ArgumentError("Argument item cannot be null.");
    }
}

std::shared_ptr<DockingArea> RemoveItem::newLayout(const DockingLayout& layout) const {
    // Runs before the root test, so an unsuitable item is rejected even when the layout is empty.
    validate(layout, *item);
    return layout.root() == nullptr ? nullptr : _buildLayout(layout.root());
}

void RemoveItem::validate(const DockingLayout& layout, const DockingArea& area) const {
    validateMembership(layout, area);
}

std::shared_ptr<DockingArea> RemoveItem::_buildItem(
    const std::shared_ptr<DockingItem>& old) const {
    // Compared by pointer, so a clone of the item does not count as it. If the item is the root
    // itself, the null becomes the whole result.
    return old == item ? nullptr : old->clone();
}

std::exception_ptr RemoveItem::_unrecognizedArea(const std::string& message) const {
    return std::make_exception_ptr(tk::ArgumentError(message));
}

std::shared_ptr<DockingArea> RemoveItem::_buildTabs(const DockingTabs& tabs) const {
    std::vector<std::shared_ptr<DockingItem>> remaining;
    remaining.reserve(tabs.children().size());
    for (const auto& child : tabs.children()) {
        if (child != item) {
            remaining.push_back(child->clone());
        }
    }
    // Groups that never held the item pass through here too and come back as copies.
    return regroup(tabs, std::move(remaining));
}

}  // namespace dock
