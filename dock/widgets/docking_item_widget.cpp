/*
 * Shows a lone panel as a tabbed view with a single tab, wrapped in the widget that adds drop
 * zones. It also supplies the tab and button builders that the tab group view shares. User actions
 * go from the callbacks to the layout or, for a drag, to the drag model; the widget itself holds
 * no changing state.
 */
#include "dock/widgets/docking_item_widget.h"

#include <optional>
#include <vector>

#include "dock/docking_icons.h"
#include "dock/widgets/drop_widget.h"
#include "tabs/tabbed_view.h"
#include "toolkit/painting/icon_data.h"

namespace dock {

DockingItemWidget::DockingItemWidget(std::shared_ptr<DockingLayout> layout,
                                     std::shared_ptr<DockingDrag> dragModel,
                                     std::shared_ptr<DockingItem> dockingItem, bool itemMaximizable)
    : DraggableWidget(std::move(dragModel)),
      layout(std::move(layout)),
      dockingItem(std::move(dockingItem)),
      itemMaximizable(itemMaximizable) {}

tabs::TabButton maximizeOrRestoreButton(const std::shared_ptr<DockingLayout>& layout,
                                        const std::shared_ptr<DropArea>& area,
                                        std::function<void()> maximize) {
    // Compared by pointer, so area must be the instance the layout currently holds as maximized.
    // In the restore case the maximize callback is dropped unused.
    if (layout->maximizedArea() == area) {
        return {.icon = tabs::IconProvider::path(&DockingIcons::restore),
                .onPressed = [layout] { layout->restore(); },
                .name = "Restore"};
    }
    return {.icon = tabs::IconProvider::data(tk::icons::webAsset),
            .onPressed = std::move(maximize),
            .name = "Maximize"};
}

std::shared_ptr<tabs::TabData> buildTabData(const std::shared_ptr<DockingLayout>& layout,
                                            const std::shared_ptr<DockingItem>& dockingItem,
                                            bool maximizableByDefault) {
    // Stays unset, rather than an empty list, when the panel has no buttons of its own and cannot
    // be maximized.
    std::optional<std::vector<tabs::TabButton>> buttons;
    if (!dockingItem->buttons->empty()) {
        // A copy, because the item shares its list with its clones: appending to the original
        // would add another maximize button at each build.
        buttons = *dockingItem->buttons;
    }
    // The panel's own setting wins in both directions: false hides the button even when
    // maximizableByDefault is true.
    if (dockingItem->maximizable.value_or(maximizableByDefault)) {
        if (!buttons) {
            buttons.emplace();
        }
        buttons->push_back(maximizeOrRestoreButton(layout, dockingItem, [layout, dockingItem] {
            layout->maximizeDockingItem(dockingItem);
        }));
    }
    // Keyed by the content, which the item shares with its clones: the
    // content keeps its state through the rebuilds that leave its panel in
    // the same place of the view.
    return std::make_shared<tabs::TabData>(
        dockingItem->name.value_or(""), dockingItem->closable, dockingItem->content,
        std::move(buttons), false, dockingItem->semanticLabel,
        std::make_shared<const tk::ObjectKey>(dockingItem->content));
}

tk::WidgetPtr DockingItemWidget::build(tk::BuildContext&) const {
    // Needs the widget to be owned by a shared_ptr. The callbacks capture self, so the widget and
    // its panel stay alive as long as the view can call them.
    auto self = std::static_pointer_cast<const DockingItemWidget>(shared_from_this());
    auto tabList = std::make_shared<tabs::TabList>(
        tabs::TabList{buildTabData(layout, dockingItem, itemMaximizable)});
    auto tabbedView = std::make_shared<tabs::TabbedView>(tabs::TabbedView::Options{
        .controller = std::make_shared<tabs::TabbedViewController>(std::move(tabList)),
        .onTabClose =
            [self](int, const std::shared_ptr<tabs::TabData>&) {
                // The tab index is ignored, as the only tab is this panel.
                self->layout->removeItem(self->dockingItem);
            },
        .tabCloseInterceptor = [](int) { return true; },
        .tabsAreaButtonsBuilder = [](tk::BuildContext&,
                                     int) { return std::vector<tabs::TabButton>{}; },
        .draggableTabBuilder =
            [self](int, const std::shared_ptr<tabs::TabData>&, tk::WidgetPtr tab) {
                return self->buildDraggable(self->dockingItem, std::move(tab));
            },
    });
    // The drag flag is read once, at build time, so a change of it shows only after this widget is
    // built again.
    return DropWidget::item(layout, dockingItem, std::move(tabbedView), dragModel->enable());
}

}  // namespace dock
