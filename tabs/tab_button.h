#pragma once

#include <functional>
#include <vector>

#include "tabs/icon_provider.h"
#include "tabs/tabbed_view_menu_item.h"

namespace tk {
class BuildContext;
}

namespace tabs {

// A button inside a tab or in the tabs area. A button with neither callback
// is drawn disabled; one with a menuBuilder opens and closes the tabbed view's
// menu instead of calling onPressed.
struct TabButton {
    IconProvider icon;
    std::function<void()> onPressed;
    std::function<std::vector<TabbedViewMenuItem>(tk::BuildContext&)> menuBuilder;
    // What screen readers call it ("Close"); a tab offers the press of a
    // named button of its own as an action of this name in lower case.
    std::string name;
};

}  // namespace tabs
