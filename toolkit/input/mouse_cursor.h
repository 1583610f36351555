#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace tk {

// The mouse cursor kinds a region can ask for. `none` hides the cursor,
// `basic` is the ordinary arrow. toolkit/platform maps each to the nearest
// cursor the window system offers.
enum class MouseCursor {
    none,
    basic,
    click,
    forbidden,
    wait,
    progress,
    contextMenu,
    help,
    text,
    verticalText,
    cell,
    precise,
    move,
    grab,
    grabbing,
    noDrop,
    alias,
    copy,
    disappearing,
    allScroll,
    resizeLeftRight,
    resizeUpDown,
    resizeUpLeftDownRight,
    resizeUpRightDownLeft,
    resizeUp,
    resizeDown,
    resizeLeft,
    resizeRight,
    resizeUpLeft,
    resizeUpRight,
    resizeDownLeft,
    resizeDownRight,
    resizeColumn,
    resizeRow,
    zoomIn,
    zoomOut,
};

// Member names in declaration order.
inline constexpr std::array<std::string_view, 36> kMouseCursorNames = {
    "none",
    "basic",
    "click",
    "forbidden",
    "wait",
    "progress",
    "contextMenu",
    "help",
    "text",
    "verticalText",
    "cell",
    "precise",
    "move",
    "grab",
    "grabbing",
    "noDrop",
    "alias",
    "copy",
    "disappearing",
    "allScroll",
    "resizeLeftRight",
    "resizeUpDown",
    "resizeUpLeftDownRight",
    "resizeUpRightDownLeft",
    "resizeUp",
    "resizeDown",
    "resizeLeft",
    "resizeRight",
    "resizeUpLeft",
    "resizeUpRight",
    "resizeDownLeft",
    "resizeDownRight",
    "resizeColumn",
    "resizeRow",
    "zoomIn",
    "zoomOut",
};

// "MouseCursor.resizeColumn".
std::string toString(MouseCursor cursor);
// The bare member name: "resizeColumn".
std::string_view mouseCursorName(MouseCursor cursor);
// Exact, case-sensitive match of a bare member name.
std::optional<MouseCursor> mouseCursorFromName(std::string_view name);

}  // namespace tk
