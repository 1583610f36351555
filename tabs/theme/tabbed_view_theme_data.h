#pragma once

#include <memory>

#include "tabs/theme/content_area_theme_data.h"
#include "tabs/theme/tab_theme_data.h"
#include "tabs/theme/tabbed_view_menu_theme_data.h"
#include "tabs/theme/tabs_area_theme_data.h"

namespace tabs {

// Every size, color, padding, border and icon of a tabbed view.
struct TabbedViewThemeData {
    TabsAreaThemeData tabsArea;
    TabThemeData tab;
    ContentAreaThemeData contentArea;
    TabbedViewMenuThemeData menu;

    // Built on the first call; every later call answers the same object.
    static std::shared_ptr<const TabbedViewThemeData> classic();
};

}  // namespace tabs
