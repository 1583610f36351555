#pragma once

#include <string>

namespace tk {

// A key that commands something. Letters, digits and other characters reach
// text fields as TextInputEvent; the letters are here for shortcuts
// (ctrl+c and the like).
struct KeyEvent {
    enum class Kind { down, up, repeat };
    enum class Key {
        unknown,
        backspace,
        del,
        left,
        right,
        up,
        down,
        home,
        end,
        enter,
        escape,
        tab,
        space,
        // clang-format off
        a, b, c, d, e, f, g, h, i, j, k, l, m,
        n, o, p, q, r, s, t, u, v, w, x, y, z,
        // clang-format on
    };

    Kind kind = Kind::down;
    Key key = Key::unknown;
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
};

std::string toString(KeyEvent::Kind kind);
std::string toString(KeyEvent::Key key);

// Committed text, UTF-8 (one character or a whole IME composition).
struct TextInputEvent {
    std::string utf8;
};

}  // namespace tk
