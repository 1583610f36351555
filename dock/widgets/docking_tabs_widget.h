#pragma once

#include <memory>
#include <vector>

#include "dock/layout/docking_area.h"
#include "dock/layout/docking_layout.h"
#include "dock/widgets/draggable_widget.h"
#include "tabs/tab_button.h"

namespace dock {

// A tab group: a tabbed view with one tab per panel, showing the tab the user
// last selected (the last one when that index no longer exists). Each tab has
// its own maximize or restore button; the group has one in its tabs area.
class DockingTabsWidget : public DraggableWidget {
public:
    DockingTabsWidget(std::shared_ptr<DockingLayout> layout, std::shared_ptr<DockingDrag> dragModel,
                      std::shared_ptr<DockingTabs> dockingTabs, bool tabItemMaximizable,
                      bool tabsAreaMaximizable);

    tk::WidgetPtr build(tk::BuildContext& context) const override;

    const std::shared_ptr<DockingLayout> layout;
    const std::shared_ptr<DockingTabs> dockingTabs;
    // Decides for a panel of the group whose own maximizable is unset.
    const bool tabItemMaximizable;
    const bool tabsAreaMaximizable;

private:
    std::vector<tabs::TabButton> _tabsAreaButtonsBuilder() const;
};

}  // namespace dock
