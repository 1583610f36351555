#pragma once

#include "dock/layout/drop_item.h"

namespace dock {

// The drop of a panel that already belongs to the layout it is moved in.
class MoveItem : public DropItem {
public:
    using DropItem::DropItem;

    // The area must be attached to `layout`.
    void validate(const DockingLayout& layout, const DockingArea& area) const override;
};

}  // namespace dock
