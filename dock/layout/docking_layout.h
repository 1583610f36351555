#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "dock/layout/docking_area.h"
#include "dock/layout/drop_position.h"
#include "toolkit/core/change_notifier.h"

namespace dock {

class LayoutModifier;

// Owns one tree of areas and is the only way to change it. Every structural
// change builds a new tree, attaches it and disposes the old one, then notifies
// the observers once. A failing operation leaves the tree and the observers alone.
class DockingLayout : public tk::ChangeNotifier {
public:
    // Attaches `root` (which may be null). Fails with a state error if the tree holds a
    // disposed area, and with an argument error if more than one area is maximized.
    explicit DockingLayout(std::shared_ptr<DockingArea> root);
    // Disposes the tree: the id of a destroyed layout may be taken by a new one, and an
    // area of the old tree must not pass for a member of the new layout.
    ~DockingLayout() override;

    // Identifies this layout among the living ones; never -1. Attached areas carry it.
    int64_t id() const;
    // Null once the last panel has been removed.
    const std::shared_ptr<DockingArea>& root() const { return _root; }
    // The maximized item or tab group; null in the normal state.
    const std::shared_ptr<DropArea>& maximizedArea() const { return _maximizedArea; }

    // Every area of the tree in pre-order; a copy that later changes do not alter.
    std::vector<std::shared_ptr<DockingArea>> layoutAreas() const;

    void removeItem(const std::shared_ptr<DockingItem>& item);
    // Moves a panel next to (top, bottom, left, right) or into (center) an item or tab group.
    void moveItem(const std::shared_ptr<DockingItem>& draggedItem, DropPosition dropPosition,
                  const std::shared_ptr<DropArea>& targetArea);

    // Maximizing the area that is already maximized changes nothing and does not notify.
    void maximizeDockingItem(const std::shared_ptr<DockingItem>& item);
    void maximizeDockingTabs(const std::shared_ptr<DockingTabs>& tabs);
    // Leaves the maximized state; notifies even when nothing was maximized.
    void restore();

private:
    void _updateHierarchy();
    void _reset();
    void _rebuild(const LayoutModifier& modifier);
    void _removesMaximizedStatus();
    // Flags `area` (an item or a tab group of this tree) as the one maximized area.
    template <typename Area>
    void _maximize(const std::shared_ptr<Area>& area);
    // Makes the flagged item or tab group the maximized area (the last one in
    // pre-order wins) and answers how many are flagged.
    int _findMaximizedArea();

    std::shared_ptr<DockingArea> _root;
    std::shared_ptr<DropArea> _maximizedArea;
};

}  // namespace dock
