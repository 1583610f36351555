#pragma once

#include <optional>

#include "toolkit/async/future.h"
#include "toolkit/input/key_event.h"
#include "toolkit/platform/window.h"
#include "webview/webview.h"

// One clipboard for the page and the application: the desktop's. The engine
// keeps a clipboard of its own, which these keep out of the way: what the
// page copies lands on the window's clipboard, and what is pasted into the
// page comes from it. The surface runs them for Ctrl+C, Ctrl+X and Ctrl+V,
// the context menu for its entries.
//
// Loop thread only; the window must outlive the operations.
namespace webview {

// Put what the page copies (or cuts) on the clipboard; a copy of nothing
// leaves the clipboard as it was.
tk::Future<void> copyToClipboard(WebviewController& controller, tk::Window& window);
tk::Future<void> cutToClipboard(WebviewController& controller, tk::Window& window);
// Pastes the clipboard's text where the page has the focus; an empty
// clipboard pastes nothing.
tk::Future<void> pasteFromClipboard(WebviewController& controller, tk::Window& window);

// When key is a clipboard shortcut (Ctrl+C, Ctrl+X, Ctrl+V, and the older
// Ctrl+Insert, Shift+Delete, Shift+Insert), its command: run for a press or
// a repeat, done at once for the release, which belongs to it too.
// Nothing for any other key.
std::optional<tk::Future<void>> runClipboardShortcut(const tk::KeyEvent& key,
                                                      WebviewController& controller,
                                                      tk::Window& window);

}  // namespace webview
