#pragma once

#include <memory>
#include <vector>

#include "dock/layout/drop_position.h"
#include "dock/layout/layout_modifier.h"

namespace dock {

// Moves a panel out of its place and next to (top, bottom, left, right) or into
// (center) a panel or tab group.
class DropItem : public LayoutModifier {
public:
    DropItem(std::shared_ptr<DockingItem> draggedItem, std::shared_ptr<DropArea> targetArea,
             DropPosition dropPosition);

    std::shared_ptr<DockingArea> newLayout(const DockingLayout& layout) const override;
    void validateDropItem(const DockingLayout& layout, const DockingArea& area) const;
    void validateTargetArea(const DockingLayout& layout, const DockingArea& area) const;

    const std::shared_ptr<DockingItem> draggedItem;
    const std::shared_ptr<DropArea> targetArea;
    const DropPosition dropPosition;

protected:
    std::shared_ptr<DockingArea> _buildItem(
        const std::shared_ptr<DockingItem>& item) const override;
    std::shared_ptr<DockingArea> _buildTabs(const DockingTabs& tabs) const override;
    std::exception_ptr _unrecognizedArea(const std::string& message) const override;

private:
    // The dropped panel beside `target`, for every position but center.
    std::shared_ptr<DockingArea> _dropBeside(std::shared_ptr<DockingArea> target) const;

    // The target seen as the tree node it is, to recognize it during the walk.
    const DockingArea* _target;
};

}  // namespace dock
