/*
 * Converts mouse cursors to and from their names through one shared table, where a cursor's enum
 * value is its index.
 */
#include "toolkit/input/mouse_cursor.h"

#include <algorithm>

#include "toolkit/core/enum_text.h"

namespace tk {

std::string toString(MouseCursor cursor) {
    return enumText("MouseCursor", kMouseCursorNames, cursor);
}

std::string_view mouseCursorName(MouseCursor cursor) {
    // at() throws std::out_of_range for a value cast from outside 0 to 35.
    return kMouseCursorNames.at(static_cast<size_t>(cursor));
}

std::optional<MouseCursor> mouseCursorFromName(std::string_view name) {
    const auto found = std::find(kMouseCursorNames.begin(), kMouseCursorNames.end(), name);
    if (found == kMouseCursorNames.end()) {
        return std::nullopt;
    }
    // The index is the enum value: "click" is found at 2, which is MouseCursor::click.
    return static_cast<MouseCursor>(found - kMouseCursorNames.begin());
}

}  // namespace tk
