#pragma once

#include "toolkit/core/change_notifier.h"

namespace dock {

// Whether a tab of the docking view is being dragged: the view shows its drop
// zones exactly while enable is true. One per docking view, shared with all
// its panel and group views.
class DockingDrag : public tk::ChangeNotifier {
public:
    bool enable() const { return _enable; }
    // Notifies also when the value does not change.
    void setEnable(bool enable);

private:
    bool _enable = false;
};

}  // namespace dock
