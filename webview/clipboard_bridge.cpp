/*
 * Moves text between the page and the window's clipboard, by direct call or by keyboard shortcut.
 * Copy and cut ask the controller for text and write it to the window when the future delivers it;
 * paste reads the window first and sends the text to the controller. The shortcut lookup maps a
 * key event to one of these three commands through a table.
 */
#include "webview/clipboard_bridge.h"

#include <optional>
#include <string>

namespace webview {
namespace {

tk::Future<void> putOnClipboard(tk::Future<std::optional<std::string>> copied,
                                tk::Window& window) {
    return copied.then([&window](const std::optional<std::string>& text) {
        // Only an absent value is skipped; a present but empty string is still written.
        if (text) {
            window.setClipboardText(*text);
        }
    });
}

using Command = tk::Future<void> (*)(WebviewController&, tk::Window&);

struct Shortcut {
    tk::KeyEvent::Key key;
    bool ctrl;
    bool shift;
    Command command;
};

// Ctrl and Shift must both match a row exactly: Ctrl+Shift+V has its own row, while Ctrl+Shift+C
// matches none and is left to the caller.
constexpr Shortcut kShortcuts[] = {
    {tk::KeyEvent::Key::c, true, false, copyToClipboard},
    {tk::KeyEvent::Key::x, true, false, cutToClipboard},
    {tk::KeyEvent::Key::v, true, false, pasteFromClipboard},
    // Ctrl+Shift+V pastes as plain text, which is all that crosses.
    {tk::KeyEvent::Key::v, true, true, pasteFromClipboard},
    {tk::KeyEvent::Key::insert, true, false, copyToClipboard},
    {tk::KeyEvent::Key::del, false, true, cutToClipboard},
    {tk::KeyEvent::Key::insert, false, true, pasteFromClipboard},
};

}  // namespace

std::optional<tk::Future<void>> runClipboardShortcut(const tk::KeyEvent& key,
                                                      WebviewController& controller,
                                                      tk::Window& window) {
    // The table has no columns for Alt and Meta, so either one rules out a shortcut here.
    if (key.alt || key.meta) {
        return std::nullopt;
    }
    for (const Shortcut& shortcut : kShortcuts) {
        if (shortcut.key == key.key && shortcut.ctrl == key.ctrl && shortcut.shift == key.shift) {
            // A finished future, unlike nullopt, tells the caller that the release is taken,
            // without running the command a second time.
            if (key.kind == tk::KeyEvent::Kind::up) {
                return tk::Future<void>::value();
            }
            return shortcut.command(controller, window);
        }
    }
    return std::nullopt;
}

tk::Future<void> copyToClipboard(WebviewController& controller, tk::Window& window) {
    return putOnClipboard(controller.copySelection(), window);
}

tk::Future<void> cutToClipboard(WebviewController& controller, tk::Window& window) {
    return putOnClipboard(controller.cutSelection(), window);
}

tk::Future<void> pasteFromClipboard(WebviewController& controller, tk::Window& window) {
    const std::string text = window.clipboardText();
    if (text.empty()) {
        return tk::Future<void>::value();
    }
    return controller.paste(text);
}

}  // namespace webview
