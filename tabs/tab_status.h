#pragma once

#include <array>
#include <string>
#include <string_view>

namespace tabs {

// How a tab is drawn; the first that applies wins: the selected tab, the tab
// under the mouse pointer, any other tab.
enum class TabStatus { selected, highlighted, normal };

inline constexpr std::array<std::string_view, 3> kTabStatusNames{"selected", "highlighted",
                                                                 "normal"};

// "TabStatus.selected" and so on.
std::string toString(TabStatus status);

}  // namespace tabs
