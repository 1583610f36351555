#pragma once

#include <optional>
#include <string>

#include "toolkit/input/mouse_cursor.h"

namespace tk {

// The cursors every window system offers, in SDL's order of its system
// cursors.
enum class SystemCursor {
    arrow,
    ibeam,
    wait,
    crosshair,
    waitArrow,
    sizeNorthWestSouthEast,
    sizeNorthEastSouthWest,
    sizeWestEast,
    sizeNorthSouth,
    sizeAll,
    no,
    hand,
};

std::string toString(SystemCursor cursor);

// The nearest system cursor; none for MouseCursor::none, which hides it.
std::optional<SystemCursor> systemCursorFor(MouseCursor cursor);

}  // namespace tk
