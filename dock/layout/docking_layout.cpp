/*
 * Holds the tree of areas and replaces it whole on structural changes. Removing and moving a panel
 * each wrap the request in a modifier for _rebuild, which has it derive a new tree from the old
 * one and then switches over. Maximizing and restoring keep the tree and only change flags on its
 * areas. The pointer _maximizedArea mirrors those flags, so the two have to change together.
 */
#include "dock/layout/docking_layout.h"

#include <cstdint>

#include "dock/layout/move_item.h"
#include "dock/layout/remove_item.h"
#include "toolkit/core/errors.h"

namespace dock {

namespace {

// Appends a parent before its children, and one child's subtree before the next child: a row of A
// and a tab group of B and C gives row, A, group, B, C.
void collectPreOrder(const std::shared_ptr<DockingArea>& area,
                     std::vector<std::shared_ptr<DockingArea>>& areas) {
    areas.push_back(area);
    if (const auto* parent = dynamic_cast<const DockingParentArea*>(area.get())) {
        for (const auto& child : parent->children()) {
            collectPreOrder(child, areas);
        }
    }
}

}  // namespace

DockingLayout::DockingLayout(std::shared_ptr<DockingArea> root) : _root(std::move(root)) {
    _reset();
}

DockingLayout::~DockingLayout() {
    if (_root != nullptr) {
        _root->_dispose();
    }
}

int64_t DockingLayout::id() const {
    // An object's address is unique among living objects and, being aligned, never -1.
    return static_cast<int64_t>(reinterpret_cast<intptr_t>(this));
}

std::vector<std::shared_ptr<DockingArea>> DockingLayout::layoutAreas() const {
    std::vector<std::shared_ptr<DockingArea>> areas;
    if (_root != nullptr) {
        collectPreOrder(_root, areas);
    }
    return areas;
}

void DockingLayout::removeItem(const std::shared_ptr<DockingItem>& item) {
    _rebuild(RemoveItem(item));
}

void DockingLayout::moveItem(const std::shared_ptr<DockingItem>& draggedItem,
                             DropPosition dropPosition,
                             const std::shared_ptr<DropArea>& targetArea) {
    _rebuild(MoveItem(draggedItem, targetArea, dropPosition));
}

template <typename Area>
void DockingLayout::_maximize(const std::shared_ptr<Area>& area) {
    if (area->maximized) {
        return;
    }
    // Has to come before the new flag is set, because it clears the flags of the whole tree, this
    // area's included.
    _removesMaximizedStatus();
    area->maximized = true;
    _maximizedArea = area;
    notifyListeners();
}

void DockingLayout::maximizeDockingItem(const std::shared_ptr<DockingItem>& item) {
    // This also turns away areas of a replaced tree: disposal sets their layoutId to -1, which
    // id() never returns.
    if (item == nullptr || item->layoutId() != id()) {
        throw tk::ArgumentError("DockingItem does not belong to this layout.");
    }
    _maximize(item);
}

void DockingLayout::maximizeDockingTabs(const std::shared_ptr<DockingTabs>& tabs) {
    if (tabs == nullptr || tabs->layoutId() != id()) {
        throw tk::ArgumentError("DockingTabs does not belong to this layout.");
    }
    _maximize(tabs);
}

void DockingLayout::restore() {
    _removesMaximizedStatus();
    notifyListeners();
}

void DockingLayout::_updateHierarchy() {
    if (_root != nullptr) {
        _root->_updateHierarchy(id());
    }
}

void DockingLayout::_reset() {
    _updateHierarchy();
    if (_findMaximizedArea() > 1) {
        throw tk::ArgumentError("Multiple maximized areas.");
    }
}

void DockingLayout::_rebuild(const LayoutModifier& modifier) {
    // Collected before _root is replaced. The shared pointers in this list keep the old areas
    // alive until they have been disposed below.
    const auto oldAreas = layoutAreas();
    // Throws before anything here has changed: the modifier only reads the old tree.
    _root = modifier.newLayout(*this);
    // _findMaximizedArea assigns the pointer only when it meets a flagged area, so without this
    // reset it could still refer to the old tree.
    _maximizedArea = nullptr;
    _findMaximizedArea();
    _updateHierarchy();
    // Everything that was in the old tree is marked disposed here, so a modifier must return
    // clones and new parents; a reused area would end up disposed inside the new tree.
    for (const auto& area : oldAreas) {
        area->_dispose();
    }
    // Comes last, so that listeners see the new root, its maximized area and its layout ids
    // already in place.
    notifyListeners();
}

void DockingLayout::_removesMaximizedStatus() {
    for (const auto& area : layoutAreas()) {
        if (auto* item = dynamic_cast<DockingItem*>(area.get())) {
            item->maximized = false;
        } else if (auto* tabs = dynamic_cast<DockingTabs*>(area.get())) {
            tabs->maximized = false;
        }
    }
    _maximizedArea = nullptr;
}

int DockingLayout::_findMaximizedArea() {
    int count = 0;
    for (const auto& area : layoutAreas()) {
        if (const auto* item = dynamic_cast<const DockingItem*>(area.get())) {
            if (item->maximized) {
                _maximizedArea = std::static_pointer_cast<DockingItem>(area);
                ++count;
            }
        } else if (const auto* tabs = dynamic_cast<const DockingTabs*>(area.get());
                   tabs && tabs->maximized) {
            _maximizedArea = std::static_pointer_cast<DockingTabs>(area);
            ++count;
        }
    }
    return count;
}

}  // namespace dock
