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
// Copies share the fields: every tab, button and layer of a tabbed view holds
// one, and copying the callbacks themselves for each of them was most of the
// allocations of a rebuild. The tabbed view keeps one for its whole life and
// gives it the fields of each build: parts it built earlier and did not need
// to build again act on the controller and callbacks it holds now.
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
        // The caller's buttons of the tabs area, as the tabbed view's build
        // asked for them.
        std::vector<TabButton> tabsAreaButtons;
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
    // Every copy of this data answers with the new fields from now on. Throws
    // like the constructor and then changes nothing. Called by builds only,
    // never while a callback of the fields runs.
    void update(Fields fields);

    const std::shared_ptr<TabbedViewController>& controller() const {
        return _fields()->controller;
    }
    const TabCloseCallback& onTabClose() const { return _fields()->onTabClose; }
    const TabCloseInterceptor& tabCloseInterceptor() const {
        return _fields()->tabCloseInterceptor;
    }
    const std::vector<TabButton>& tabsAreaButtons() const { return _fields()->tabsAreaButtons; }
    const DraggableTabBuilder& draggableTabBuilder() const {
        return _fields()->draggableTabBuilder;
    }
    const MenuItemList& menuItems() const { return *_fields()->menuItems; }
    const UpdateMenuItems& updateMenuItems() const { return _fields()->updateMenuItems; }

    // The tab's button as the fields hold it now; null once no such button is
    // left.
    const TabButton* tabButton(int tabIndex, int buttonIndex) const;
    const TabButton* tabsAreaButton(int buttonIndex) const;

private:
    const std::shared_ptr<const Fields>& _fields() const { return *_current; }

    // Shared by every copy.
    std::shared_ptr<std::shared_ptr<const Fields>> _current;
};

}  // namespace tabs
