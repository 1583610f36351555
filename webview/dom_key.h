#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "toolkit/input/key_event.h"

namespace webview {

// A key press or release as a web page sees it.
struct DomKeyEvent {
    // Bits of modifiers.
    static constexpr int64_t kAlt = 1;
    static constexpr int64_t kCtrl = 2;
    static constexpr int64_t kMeta = 4;
    static constexpr int64_t kShift = 8;

    bool isDown = true;
    std::string key;   // DOM key value: "a", "A", "Enter", "ArrowLeft", "!", ...
    std::string code;  // DOM code of the physical key: "KeyA", "Digit1", "Enter", ...
    int64_t windowsVirtualKeyCode = 0;
    int64_t modifiers = 0;

    bool operator==(const DomKeyEvent&) const = default;
};

// The page's view of a toolkit key event, as on a US keyboard; a held key's
// repeats are presses again. Nothing for a key the toolkit does not know:
// what such a key types reaches the page as committed text instead.
std::optional<DomKeyEvent> domKeyEventFor(const tk::KeyEvent& event);

}  // namespace webview
