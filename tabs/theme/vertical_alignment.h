#pragma once

#include <array>
#include <string>
#include <string_view>

namespace tabs {

// Where a flow layout places children that are lower than their row.
enum class VerticalAlignment { top, center, bottom };

inline constexpr std::array<std::string_view, 3> kVerticalAlignmentNames{"top", "center", "bottom"};

// "VerticalAlignment.top" and so on.
std::string toString(VerticalAlignment alignment);

}  // namespace tabs
