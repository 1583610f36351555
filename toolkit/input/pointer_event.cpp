/*
 * Gives the pointer enums printable names and re-expresses an event in a receiver's coordinates.
 */
#include "toolkit/input/pointer_event.h"

#include "toolkit/core/enum_text.h"

namespace tk {

std::string toString(PointerDeviceKind kind) {
    static constexpr std::array<std::string_view, 4> names = {"mouse", "touch", "stylus",
                                                              "unknown"};
    return enumText("PointerDeviceKind", names, kind);
}

std::string toString(PointerEventKind kind) {
    static constexpr std::array<std::string_view, 6> names = {"down",   "move",  "up",
                                                              "cancel", "hover", "scroll"};
    return enumText("PointerEventKind", names, kind);
}

PointerEvent PointerEvent::transformed(Offset originOfLocal) const {
    // Works on a copy, whose position stays in window coordinates. With position (120, 80) and an
    // origin at (100, 50), localPosition becomes (20, 30).
    PointerEvent event = *this;
    event.localPosition = position - originOfLocal;
    return event;
}

}  // namespace tk
