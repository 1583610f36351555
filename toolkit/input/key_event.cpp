/*
 * Turns key event kinds and keys into readable text, using name tables that follow the order of
 * the enums.
 */
#include "toolkit/input/key_event.h"

#include "toolkit/core/enum_text.h"

namespace tk {

std::string toString(KeyEvent::Kind kind) {
    static constexpr std::array<std::string_view, 3> names = {"down", "up", "repeat"};
    return enumText("KeyEvent.Kind", names, kind);
}

// Names go by position, so a key added to the enum needs its name at the same place here.
std::string toString(KeyEvent::Key key) {
    // clang-format off
    static constexpr std::array<std::string_view, 75> names = {
        "unknown", "backspace", "del", "left", "right", "up", "down", "home", "end", "enter",
        "escape", "tab", "space",
        "a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m",
        "n", "o", "p", "q", "r", "s", "t", "u", "v", "w", "x", "y", "z",
        "digit0", "digit1", "digit2", "digit3", "digit4",
        "digit5", "digit6", "digit7", "digit8", "digit9",
        "minus", "equal", "bracketLeft", "bracketRight", "backslash", "semicolon", "quote",
        "backquote", "comma", "period", "slash",
        "pageUp", "pageDown", "insert",
        "f1", "f2", "f3", "f4", "f5", "f6", "f7", "f8", "f9", "f10", "f11", "f12"};
    // clang-format on
    static_assert(names.size() == static_cast<size_t>(KeyEvent::Key::f12) + 1);
    // f12 has the value 74, so the table holds 75 names; the assertion catches a key added before
    // f12, but not two swapped names.
    return enumText("KeyEvent.Key", names, key);
}

}  // namespace tk
