#include "toolkit/input/key_event.h"

#include "toolkit/core/enum_text.h"

namespace tk {

std::string toString(KeyEvent::Kind kind) {
    static constexpr std::array<std::string_view, 3> names = {"down", "up", "repeat"};
    return enumText("KeyEvent.Kind", names, kind);
}

std::string toString(KeyEvent::Key key) {
    static constexpr std::array<std::string_view, 39> names = {
        "unknown", "backspace", "del",   "left", "right", "up", "down", "home", "end", "enter",
        "escape",  "tab",       "space", "a",    "b",     "c",  "d",    "e",    "f",   "g",
        "h",       "i",         "j",     "k",    "l",     "m",  "n",    "o",    "p",   "q",
        "r",       "s",         "t",     "u",    "v",     "w",  "x",    "y",    "z"};
    return enumText("KeyEvent.Key", names, key);
}

}  // namespace tk
