/*
 * Stores the drag flag before notifying, so that listeners read the new value.
 */
#include "dock/docking_drag.h"

namespace dock {

void DockingDrag::setEnable(bool enable) {
    _enable = enable;
    notifyListeners();
}

}  // namespace dock
