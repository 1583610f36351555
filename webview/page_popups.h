#pragma once

#include <cstdint>
#include <string>
#include <vector>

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

// A press on a closed <select>: its options to show under it.
struct SelectOptionItem {
    std::string label;
    // The label of the option's group; empty outside one.
    std::string group;
    bool disabled = false;
    bool selected = false;

    bool operator==(const SelectOptionItem&) const = default;
};
struct SelectPopupRequest {
    // Names the list in the answer (WebviewController::pickSelectItem).
    int64_t id = 0;
    // The control, in logical pixels from the surface's top-left corner.
    tk::Rect box;
    std::vector<SelectOptionItem> options;

    bool operator==(const SelectPopupRequest&) const = default;
};

}  // namespace webview
