#pragma once

#include <string>

#include "toolkit/core/geometry.h"

namespace webview {

// The popups that a browser draws over its page, which the application
// draws for the embedded one.

// The user asked for the context menu (and the page did not call it off).
struct ContextMenuRequest {
    // The pointer, in logical pixels from the surface's top-left corner.
    tk::Offset position;
    // The address of the link under the pointer; empty when there is none.
    std::string link;
    // In a field the user can type into.
    bool editable = false;
    bool hasSelection = false;
    bool canGoBack = false;
    bool canGoForward = false;

    bool operator==(const ContextMenuRequest&) const = default;
};

// The pointer came over an element with a title, or left it.
struct TooltipRequest {
    // Empty: no tooltip.
    std::string text;
    // The pointer, in logical pixels from the surface's top-left corner.
    tk::Offset position;

    bool operator==(const TooltipRequest&) const = default;
};

}  // namespace webview
