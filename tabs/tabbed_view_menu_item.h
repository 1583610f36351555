#pragma once

#include <functional>
#include <string>

namespace tabs {

// One entry of a tabbed view's menu.
struct TabbedViewMenuItem {
    std::string text;
    std::function<void()> onSelection;
};

}  // namespace tabs
