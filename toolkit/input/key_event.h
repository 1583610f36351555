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
        // By their place on a US keyboard, for whoever forwards keys
        // elsewhere (a web page wants Ctrl+1, Ctrl+- and F5 too).
        digit0, digit1, digit2, digit3, digit4, digit5, digit6, digit7, digit8, digit9,
        minus, equal, bracketLeft, bracketRight, backslash, semicolon, quote, backquote,
        comma, period, slash,
        pageUp, pageDown, insert,
        f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12,
        // clang-format on
    };

    Kind kind = Kind::down;
    Key key = Key::unknown;
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
    // The Windows, Command or Super key.
    bool meta = false;
};

std::string toString(KeyEvent::Kind kind);
std::string toString(KeyEvent::Key key);

// Committed text, UTF-8 (one character or a whole IME composition).
struct TextInputEvent {
    std::string utf8;
};

}  // namespace tk
