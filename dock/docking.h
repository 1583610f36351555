#pragma once

#include <memory>

#include "dock/layout/docking_layout.h"
#include "toolkit/widgets/framework.h"

namespace dock {

// Shows a DockingLayout: rows and columns as split views, tab groups and
// panels that stand alone as tabbed views, or only the maximized area while
// there is one. Every notification of the layout, and every start and end of
// a tab drag, rebuilds the whole view; the user's tab selections and divider
// positions are written back into the areas without a notification, so that
// they survive those rebuilds.
class Docking : public tk::StatefulWidget {
public:
    explicit Docking(std::shared_ptr<DockingLayout> layout, bool itemMaximizable = false,
                     bool tabItemMaximizable = false, bool tabsAreaMaximizable = false,
                     tk::KeyPtr key = nullptr);
    std::unique_ptr<tk::StateBase> createState() const override;

    const std::shared_ptr<DockingLayout> layout;
    // Whether panels that stand alone, and panels inside groups, offer a
    // maximize button when their own maximizable is unset.
    const bool itemMaximizable;
    const bool tabItemMaximizable;
    // Whether every tab group offers a maximize button in its tabs area.
    const bool tabsAreaMaximizable;
};

}  // namespace dock
