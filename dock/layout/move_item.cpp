/*
 * Replaces the inherited area check with one that also requires membership.
 */
#include "dock/layout/move_item.h"

namespace dock {

void MoveItem::validate(const DockingLayout& layout, const DockingArea& area) const {
    validateMembership(layout, area);
}

}  // namespace dock
