#pragma once

#include <memory>

#include "dock/layout/docking_area.h"
#include "dock/layout/docking_layout.h"
#include "toolkit/widgets/framework.h"

namespace dock {

// The drop zones over one panel view or tab group view while a tab is being
// dragged. The view keeps its place in the tree whether the zones show or not,
// so that its content keeps its state when a drag starts or ends. The zones: the centre over the
// whole view, then left and right bands of 30 % of the width, then top and bottom bands of 30 % of
// the height, each later one above the earlier ones. A view too narrow (or too low) to leave 30
// pixels between its bands has no side (or top and bottom) zones, and
// neither has a view whose width (or height) is unbounded.
//
// A zone darkens while it holds a panel it takes; dropping the panel there
// moves it in the layout. A panel is never taken by its own view, nor by the
// centre of its own group.
class DropWidget : public tk::StatelessWidget {
public:
    static std::shared_ptr<const DropWidget> item(std::shared_ptr<DockingLayout> layout,
                                                  std::shared_ptr<DockingItem> dockingItem,
                                                  tk::WidgetPtr tabbedView, bool showsZones = true);
    static std::shared_ptr<const DropWidget> tabs(std::shared_ptr<DockingLayout> layout,
                                                  std::shared_ptr<DockingTabs> dockingTabs,
                                                  tk::WidgetPtr tabbedView, bool showsZones = true);

    tk::WidgetPtr build(tk::BuildContext& context) const override;

    const std::shared_ptr<DockingLayout> layout;
    // Exactly one of the two is set.
    const std::shared_ptr<DockingItem> dockingItem;
    const std::shared_ptr<DockingTabs> dockingTabs;
    const tk::WidgetPtr tabbedView;
    // False while no drag goes on.
    const bool showsZones;

    // Use item() or tabs().
    DropWidget(std::shared_ptr<DockingLayout> layout, std::shared_ptr<DockingItem> dockingItem,
               std::shared_ptr<DockingTabs> dockingTabs, tk::WidgetPtr tabbedView, bool showsZones);
};

}  // namespace dock
