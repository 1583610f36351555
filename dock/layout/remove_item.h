#pragma once

#include <memory>

#include "dock/layout/layout_modifier.h"

namespace dock {

// Removes one panel. A tab group left with one panel and a row or column left
// with one child give way to that panel or child.
class RemoveItem : public LayoutModifier {
public:
    explicit RemoveItem(std::shared_ptr<DockingItem> item);

    std::shared_ptr<DockingArea> newLayout(const DockingLayout& layout) const override;
    // The area must be attached to `layout`.
    void validate(const DockingLayout& layout, const DockingArea& area) const override;

    const std::shared_ptr<DockingItem> item;

protected:
    std::shared_ptr<DockingArea> _buildItem(
        const std::shared_ptr<DockingItem>& item) const override;
    std::shared_ptr<DockingArea> _buildTabs(const DockingTabs& tabs) const override;
    std::exception_ptr _unrecognizedArea(const std::string& message) const override;
};

}  // namespace dock
