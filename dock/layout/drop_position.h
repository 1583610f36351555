#pragma once

#include <array>
#include <string>
#include <string_view>

#include "toolkit/core/enum_text.h"

namespace dock {

// Where a dragged panel lands relative to the panel or tab group it is dropped on.
enum class DropPosition { top, bottom, left, right, center };

inline constexpr std::array<std::string_view, 5> kDropPositionNames = {"top", "bottom", "left",
                                                                       "right", "center"};

// "DropPosition.left".
inline std::string toString(DropPosition position) {
    return tk::enumText("DropPosition", kDropPositionNames, position);
}

}  // namespace dock
