/*
 * Shows a tab group as a tabbed view with drop zones around it. Tabs are built in the order of the
 * group's children, and the callbacks rely on that to turn a tab index back into a panel. The
 * selected index lives in the group, not in the widget: build reads it and the selection callback
 * writes it, so it survives a rebuild of the view.
 */
#include "dock/widgets/docking_tabs_widget.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "dock/widgets/docking_item_widget.h"
#include "dock/widgets/drop_widget.h"
#include "tabs/tabbed_view.h"

namespace dock {

DockingTabsWidget::DockingTabsWidget(std::shared_ptr<DockingLayout> layout,
                                     std::shared_ptr<DockingDrag> dragModel,
                                     std::shared_ptr<DockingTabs> dockingTabs,
                                     bool tabItemMaximizable, bool tabsAreaMaximizable)
    : DraggableWidget(std::move(dragModel)),
      layout(std::move(layout)),
      dockingTabs(std::move(dockingTabs)),
      tabItemMaximizable(tabItemMaximizable),
      tabsAreaMaximizable(tabsAreaMaximizable) {}

tk::WidgetPtr DockingTabsWidget::build(tk::BuildContext&) const {
    auto self = std::static_pointer_cast<const DockingTabsWidget>(shared_from_this());
    auto tabList = std::make_shared<tabs::TabList>();
    for (const std::shared_ptr<DockingItem>& item : dockingTabs->children()) {
        tabList->push_back(buildTabData(layout, item, tabItemMaximizable));
    }
    // Taken before tabList is moved into the controller, which leaves the pointer null.
    const int lastIndex = static_cast<int>(tabList->size()) - 1;
    auto controller = std::make_shared<tabs::TabbedViewController>(std::move(tabList));
    // The stored index may be stale after tabs left: with three tabs, 5 becomes 2 and -1 becomes
    // 0. std::clamp requires lastIndex to be at least 0, so the group must have a panel.
    controller->setSelectedIndex(std::clamp(dockingTabs->selectedIndex, 0, lastIndex));

    auto tabbedView = std::make_shared<tabs::TabbedView>(tabs::TabbedView::Options{
        .controller = std::move(controller),
        .onTabClose =
            [self](int tabIndex, const std::shared_ptr<tabs::TabData>&) {
                // The panel is looked up when the tab is closed, not when it is built; at() throws
                // for an index past the end.
                self->layout->removeItem(self->dockingTabs->children().at(tabIndex));
            },
        .tabCloseInterceptor = [](int) { return true; },
        // Written back without a notification: the tabbed view already shows
        // it.
        .onTabSelection =
            [self](std::optional<int> tabIndex) {
                // Without a selection the stored index is left as it was.
                if (tabIndex) {
                    // Modifiers copy this value into the group they build next, which is how the
                    // selection reaches the new tree.
                    self->dockingTabs->selectedIndex = *tabIndex;
                }
            },
        .tabsAreaButtonsBuilder = [self](tk::BuildContext&,
                                         int) { return self->_tabsAreaButtonsBuilder(); },
        .draggableTabBuilder =
            [self](int tabIndex, const std::shared_ptr<tabs::TabData>&, tk::WidgetPtr tab) {
                // The drag carries the panel itself, not its index, so it does not depend on later
                // changes of the tab order.
                return self->buildDraggable(self->dockingTabs->children().at(tabIndex),
                                            std::move(tab));
            },
    });
    return DropWidget::tabs(layout, dockingTabs, std::move(tabbedView), dragModel->enable());
}

std::vector<tabs::TabButton> DockingTabsWidget::_tabsAreaButtonsBuilder() const {
    // This switch concerns the group's button only; the tabs follow tabItemMaximizable or their
    // panel's own setting.
    if (!tabsAreaMaximizable) {
        return {};
    }
    // Captures the two pointers instead of this, so the button still works when the widget has
    // been replaced.
    return {maximizeOrRestoreButton(layout, dockingTabs, [layout = layout, group = dockingTabs] {
        layout->maximizeDockingTabs(group);
    })};
}

}  // namespace dock
