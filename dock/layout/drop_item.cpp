/*
 * Builds the tree that results from dropping one panel on a panel or tab group. newLayout checks
 * both ends of the drop, then the inherited _buildLayout walks the old tree and calls back into
 * _buildItem and _buildTabs. One pass does both halves of the move: the dragged panel's old place
 * yields nothing, and the target's place yields the target combined with a clone of the dragged
 * panel. Both are recognized by pointer, so an equal-looking clone does not match.
 */
#include "dock/layout/drop_item.h"

#include <utility>

#include "dock/layout/docking_layout.h"
#include "toolkit/core/errors.h"

namespace dock {

DropItem::DropItem(std::shared_ptr<DockingItem> draggedItem, std::shared_ptr<DropArea> targetArea,
                   DropPosition dropPosition)
    : draggedItem(std::move(draggedItem)),
      targetArea(std::move(targetArea)),
      dropPosition(dropPosition),
      _target(dynamic_cast<const DockingArea*>(this->targetArea.get())) {
    // The parameters have been moved from by now, so the checks read the members. _target is null
    // for a null targetArea and also for a DropArea that is not a DockingArea.
    if (this->draggedItem == nullptr) {
        throw tk::ArgumentError("Argument draggedItem cannot be null.");
    }
    if (_target == nullptr) {
        throw tk::ArgumentError("Argument targetArea cannot be null.");
    }
}

std::shared_ptr<DockingArea> DropItem::newLayout(const DockingLayout& layout) const {
    if (draggedItem.get() == _target) {
        throw tk::ArgumentError(
            "Argument draggedItem cannot be the same as argument targetArea. A DockingItem "
            "cannot be rearranged on itself.");
    }
    // Both checks end in the virtual validate, so an override such as MoveItem's tightens them for
    // the dragged panel and the target alike.
    validateDropItem(layout, *draggedItem);
    validateTargetArea(layout, *_target);
    return layout.root() == nullptr ? nullptr : _buildLayout(layout.root());
}

void DropItem::validateDropItem(const DockingLayout& layout, const DockingArea& area) const {
    validate(layout, area);
}

void DropItem::validateTargetArea(const DockingLayout& layout, const DockingArea& area) const {
    validate(layout, area);
}

// Only creates the error; _buildLayout is what throws it.
std::exception_ptr DropItem::_unrecognizedArea(const std::string& message) const {
    return std::make_exception_ptr(tk::StateError(message));
}

std::shared_ptr<DockingArea> DropItem::_buildItem(const std::shared_ptr<DockingItem>& item) const {
    if (item == draggedItem) {
        if (item.get() == _target) {
            throw tk::StateError("DockingItem is dragged and target at same time.");
        }
        // A null result makes the enclosing row or column leave this child out.
        return nullptr;
    }
    if (item.get() != _target) {
        return item->clone();
    }
    if (dropPosition == DropPosition::center) {
        return std::make_shared<DockingTabs>(
            std::vector<std::shared_ptr<DockingItem>>{item->clone(), draggedItem->clone()});
    }
    return _dropBeside(item->clone());
}

std::shared_ptr<DockingArea> DropItem::_buildTabs(const DockingTabs& tabs) const {
    std::vector<std::shared_ptr<DockingItem>> remaining;
    remaining.reserve(tabs.children().size() + 1);
    for (const auto& child : tabs.children()) {
        // A panel inside a group is refused as a target for every position, not just center: with
        // tabs A and B, dropping on the left of B throws too.
        if (child.get() == _target) {
            throw tk::ArgumentError("Nested tabbed panels are not allowed.");
        }
        if (child != draggedItem) {
            remaining.push_back(child->clone());
        }
    }
    // The dragged panel may still have come from this group: A and B without A collapse to a bare
    // B.
    if (&tabs != _target) {
        return regroup(tabs, std::move(remaining));
    }
    if (dropPosition == DropPosition::center) {
        // The dropped panel becomes the last tab; a drop never carries the
        // group's maximized flag over.
        remaining.push_back(draggedItem->clone());
        auto group = std::make_shared<DockingTabs>(std::move(remaining));
        // The index is copied, not moved to the new tab: dropping D on A, B, C with index 1 gives
        // A, B, C, D and still selects B.
        group->selectedIndex = tabs.selectedIndex;
        return group;
    }
    // Here the dragged panel may be one of the group's own tabs: B dropped on the right of its
    // group A, B gives a row of A and B.
    return _dropBeside(regroup(tabs, std::move(remaining)));
}

std::shared_ptr<DockingArea> DropItem::_dropBeside(std::shared_ptr<DockingArea> target) const {
    // Typed as the base class, not auto, so that std::vector deduces one element type from dropped
    // and target.
    std::shared_ptr<DockingArea> dropped = draggedItem->clone();
    switch (dropPosition) {
        case DropPosition::top:
            return std::make_shared<DockingColumn>(std::vector{dropped, target});
        case DropPosition::bottom:
            return std::make_shared<DockingColumn>(std::vector{target, dropped});
        case DropPosition::left:
            // The new row is nested, not merged into a parent row: D dropped left of B in row A, B
            // gives row A, (row D, B).
            return std::make_shared<DockingRow>(std::vector{dropped, target});
        case DropPosition::right:
            return std::make_shared<DockingRow>(std::vector{target, dropped});
        // Both callers handle center themselves, so reaching it here is an error and falls through
        // to the throw.
        case DropPosition::center:
            break;
    }
    throw tk::ArgumentError("DropPosition not recognized: " + toString(dropPosition));
}

}  // namespace dock
