/*
 * Reduces the toolkit's many mouse cursors to the twelve shapes of SystemCursor and gives those
 * shapes names. SdlWindow::setCursor() casts the chosen shape to SDL's cursor number, and takes an
 * empty result as the order to hide the pointer. Several cursors share a shape, so the mapping
 * cannot be turned back.
 */
#include "toolkit/platform/system_cursor.h"

#include "toolkit/core/enum_text.h"

namespace tk {

std::string toString(SystemCursor cursor) {
    // The names follow SDL's order of shapes, with arrow at 0, sizeNorthWestSouthEast at 5 and
    // hand at 11, as the assertions in sdl_window.cpp demand. A shape added or moved must change
    // here in the same way.
    static constexpr std::array<std::string_view, 12> names = {"arrow",
                                                               "ibeam",
                                                               "wait",
                                                               "crosshair",
                                                               "waitArrow",
                                                               "sizeNorthWestSouthEast",
                                                               "sizeNorthEastSouthWest",
                                                               "sizeWestEast",
                                                               "sizeNorthSouth",
                                                               "sizeAll",
                                                               "no",
                                                               "hand"};
    return enumText("SystemCursor", names, cursor);
}

std::optional<SystemCursor> systemCursorFor(MouseCursor cursor) {
    using S = SystemCursor;
    // There is no default label, so a compiler that warns about unhandled enumerators can point
    // out a new cursor; until it is listed it shows as the arrow.
    switch (cursor) {
        case MouseCursor::none:
            return std::nullopt;
        // There is no shape for an open or closed grabbing hand, so both use the pointing one.
        case MouseCursor::click:
        case MouseCursor::grab:
        case MouseCursor::grabbing:
            return S::hand;
        case MouseCursor::forbidden:
        case MouseCursor::noDrop:
            return S::no;
        case MouseCursor::wait:
            return S::wait;
        case MouseCursor::progress:
            return S::waitArrow;
        case MouseCursor::text:
        case MouseCursor::verticalText:
            return S::ibeam;
        case MouseCursor::cell:
        case MouseCursor::precise:
            return S::crosshair;
        case MouseCursor::move:
        case MouseCursor::allScroll:
            return S::sizeAll;
        // The shapes have two heads only, so resizing to one side looks the same as resizing both
        // ways.
        case MouseCursor::resizeLeftRight:
        case MouseCursor::resizeLeft:
        case MouseCursor::resizeRight:
        case MouseCursor::resizeColumn:
            return S::sizeWestEast;
        case MouseCursor::resizeUpDown:
        case MouseCursor::resizeUp:
        case MouseCursor::resizeDown:
        case MouseCursor::resizeRow:
            return S::sizeNorthSouth;
        // Opposite corners lie on the same diagonal, so up-left and down-right share this shape;
        // the other two corners take the mirrored one.
        case MouseCursor::resizeUpLeftDownRight:
        case MouseCursor::resizeUpLeft:
        case MouseCursor::resizeDownRight:
            return S::sizeNorthWestSouthEast;
        case MouseCursor::resizeUpRightDownLeft:
        case MouseCursor::resizeUpRight:
        case MouseCursor::resizeDownLeft:
            return S::sizeNorthEastSouthWest;
        // No system cursor comes closer to these than the arrow.
        case MouseCursor::basic:
        case MouseCursor::contextMenu:
        case MouseCursor::help:
        case MouseCursor::alias:
        case MouseCursor::copy:
        case MouseCursor::disappearing:
        case MouseCursor::zoomIn:
        case MouseCursor::zoomOut:
            break;
    }
    // Placed after the switch so that a value matching no label also gets a visible pointer.
    return S::arrow;
}

}  // namespace tk
