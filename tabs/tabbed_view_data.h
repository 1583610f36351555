#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "tabs/tab_button.h"
#include "tabs/tabbed_view_controller.h"
#include "tabs/tabbed_view_menu_item.h"
#include "toolkit/widgets/framework.h"

namespace tabs {

using MenuItemList = std::vector<TabbedViewMenuItem>;

// What a tabbed view hands to each of its parts (tabs area, tabs, buttons,
// content area, menu), so that none of them needs the tabbed view itself.
// Made anew on every build of the tabbed view. Copies share the fields: every
// tab, button and layer of a tabbed view holds one, and copying the callbacks
// themselves for each of them was most of the allocations of a rebuild.
class TabbedViewData {
public:
    using TabCloseCallback = std::function<void(int tabIndex, const std::shared_ptr<TabData>& tab)>;
    using TabCloseInterceptor = std::function<bool(int tabIndex)>;
    using TabsAreaButtonsBuilder =
        std::function<std::vector<TabButton>(tk::BuildContext& context, int tabsCount)>;
    using DraggableTabBuilder = std::function<tk::WidgetPtr(
        int tabIndex, const std::shared_ptr<TabData>& tab, tk::WidgetPtr tabWidget)>;
    using UpdateMenuItems = std::function<void(MenuItemList items)>;

    struct Fields {
        std::shared_ptr<TabbedViewController> controller;
        // Told after a tab was removed by its close button. Optional.
        TabCloseCallback onTabClose;
        // Asked before a close; only true lets it proceed. Optional.
        TabCloseInterceptor tabCloseInterceptor;
        // The caller's buttons of the tabs area. Optional.
        TabsAreaButtonsBuilder tabsAreaButtonsBuilder;
        // Wraps every tab, for example into a drag source.
        DraggableTabBuilder draggableTabBuilder;
        // The entries of the open menu, owned by the tabbed view's state;
        // empty while the menu is closed.
        std::shared_ptr<const MenuItemList> menuItems;
        // Replaces the entries and rebuilds the tabbed view; an empty list
        // closes the menu.
        UpdateMenuItems updateMenuItems;
    };

    // Throws tk::ArgumentError when the controller, the tab wrapper, the menu
    // entries or their update is missing: every part relies on them.
    explicit TabbedViewData(Fields fields);

    const std::shared_ptr<TabbedViewController>& controller() const { return _fields->controller; }
    const TabCloseCallback& onTabClose() const { return _fields->onTabClose; }
    const TabCloseInterceptor& tabCloseInterceptor() const { return _fields->tabCloseInterceptor; }
    const TabsAreaButtonsBuilder& tabsAreaButtonsBuilder() const {
        return _fields->tabsAreaButtonsBuilder;
    }
    const DraggableTabBuilder& draggableTabBuilder() const { return _fields->draggableTabBuilder; }
    const MenuItemList& menuItems() const { return *_fields->menuItems; }
    const UpdateMenuItems& updateMenuItems() const { return _fields->updateMenuItems; }

private:
    std::shared_ptr<const Fields> _fields;
};

}  // namespace tabs
