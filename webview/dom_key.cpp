/*
 * Translates toolkit key events into the key value, code and virtual key code that a web page
 * expects. domKeyEventFor fills in direction and modifiers, then describe() supplies the rest:
 * letters and function keys are computed from their position in the Key enumeration, and the
 * others are looked up in kDomKeys. A key found by neither way yields no event.
 */
#include "webview/dom_key.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace webview {
namespace {

using Key = tk::KeyEvent::Key;

struct DomKey {
    Key key;
    std::string_view value;
    std::string_view shiftedValue;  // what the key gives with Shift held
    std::string_view code;
    int64_t windowsVirtualKeyCode;
};

// Every key but the letters and the function keys, which follow a rule.
// Values with Shift are those of a US keyboard.
constexpr std::array kDomKeys = {
    DomKey{Key::backspace, "Backspace", "Backspace", "Backspace", 8},
    DomKey{Key::tab, "Tab", "Tab", "Tab", 9},
    DomKey{Key::enter, "Enter", "Enter", "Enter", 13},
    DomKey{Key::escape, "Escape", "Escape", "Escape", 27},
    DomKey{Key::space, " ", " ", "Space", 32},
    DomKey{Key::pageUp, "PageUp", "PageUp", "PageUp", 33},
    DomKey{Key::pageDown, "PageDown", "PageDown", "PageDown", 34},
    DomKey{Key::end, "End", "End", "End", 35},
    DomKey{Key::home, "Home", "Home", "Home", 36},
    DomKey{Key::left, "ArrowLeft", "ArrowLeft", "ArrowLeft", 37},
    DomKey{Key::up, "ArrowUp", "ArrowUp", "ArrowUp", 38},
    DomKey{Key::right, "ArrowRight", "ArrowRight", "ArrowRight", 39},
    DomKey{Key::down, "ArrowDown", "ArrowDown", "ArrowDown", 40},
    DomKey{Key::insert, "Insert", "Insert", "Insert", 45},
    DomKey{Key::del, "Delete", "Delete", "Delete", 46},
    DomKey{Key::digit0, "0", ")", "Digit0", 48},
    DomKey{Key::digit1, "1", "!", "Digit1", 49},
    DomKey{Key::digit2, "2", "@", "Digit2", 50},
    DomKey{Key::digit3, "3", "#", "Digit3", 51},
    DomKey{Key::digit4, "4", "$", "Digit4", 52},
    DomKey{Key::digit5, "5", "%", "Digit5", 53},
    DomKey{Key::digit6, "6", "^", "Digit6", 54},
    DomKey{Key::digit7, "7", "&", "Digit7", 55},
    DomKey{Key::digit8, "8", "*", "Digit8", 56},
    DomKey{Key::digit9, "9", "(", "Digit9", 57},
    DomKey{Key::semicolon, ";", ":", "Semicolon", 186},
    DomKey{Key::equal, "=", "+", "Equal", 187},
    DomKey{Key::comma, ",", "<", "Comma", 188},
    DomKey{Key::minus, "-", "_", "Minus", 189},
    DomKey{Key::period, ".", ">", "Period", 190},
    DomKey{Key::slash, "/", "?", "Slash", 191},
    DomKey{Key::backquote, "`", "~", "Backquote", 192},
    DomKey{Key::bracketLeft, "[", "{", "BracketLeft", 219},
    DomKey{Key::backslash, "\\", "|", "Backslash", 220},
    DomKey{Key::bracketRight, "]", "}", "BracketRight", 221},
    DomKey{Key::quote, "'", "\"", "Quote", 222},
};

// Both ends are included. This and the subtractions in describe() rely on the toolkit declaring a
// to z, and f1 to f12, consecutively and in order.
bool within(Key key, Key first, Key last) {
    return key >= first && key <= last;
}

// Ctrl and Shift held together give 2 | 8 = 10; no modifier gives 0.
int64_t modifiersOf(const tk::KeyEvent& event) {
    return (event.alt ? DomKeyEvent::kAlt : 0) | (event.ctrl ? DomKeyEvent::kCtrl : 0) |
           (event.meta ? DomKeyEvent::kMeta : 0) | (event.shift ? DomKeyEvent::kShift : 0);
}

// Key value, code and virtual key code; false for a key the page cannot be told.
bool describe(const tk::KeyEvent& event, DomKeyEvent& dom) {
    if (within(event.key, Key::a, Key::z)) {
        // Key::c has offset 2: with Shift the value is "C", without it "c". The code "KeyC" and
        // the virtual key code 67 are the same either way, since they name the key and not the
        // character.
        const int offset = static_cast<int>(event.key) - static_cast<int>(Key::a);
        dom.key = std::string(1, static_cast<char>((event.shift ? 'A' : 'a') + offset));
        dom.code = "Key" + std::string(1, static_cast<char>('A' + offset));
        dom.windowsVirtualKeyCode = 'A' + offset;
        return true;
    }
    if (within(event.key, Key::f1, Key::f12)) {
        // Counted from one: Key::f5 gives 4 + 1 = 5, hence "F5" for both value and code, and
        // virtual key code 116.
        const int number = static_cast<int>(event.key) - static_cast<int>(Key::f1) + 1;
        dom.key = dom.code = "F" + std::to_string(number);
        dom.windowsVirtualKeyCode = 111 + number;  // VK_F1 is 112
        return true;
    }
    const auto* found = std::find_if(kDomKeys.begin(), kDomKeys.end(),
                                     [&](const DomKey& entry) { return entry.key == event.key; });
    if (found == kDomKeys.end()) {
        return false;
    }
    // Shift chooses between the two values and nothing else: digit1 gives "!" with Shift and "1"
    // without, but "Digit1" and 49 in both cases.
    dom.key = event.shift ? found->shiftedValue : found->value;
    dom.code = found->code;
    dom.windowsVirtualKeyCode = found->windowsVirtualKeyCode;
    return true;
}

}  // namespace

std::optional<DomKeyEvent> domKeyEventFor(const tk::KeyEvent& event) {
    // Every kind other than up counts as down, so a repeat looks the same as the first press.
    DomKeyEvent dom{.isDown = event.kind != tk::KeyEvent::Kind::up,
                    .modifiers = modifiersOf(event)};
    // On failure dom holds just direction and modifiers, so it is dropped instead of being sent
    // without a key.
    if (!describe(event, dom)) {
        return std::nullopt;
    }
    return dom;
}

}  // namespace webview
