#pragma once

#include "native/page_messages.h"
#include "toolkit/platform/channel_value.h"

namespace native {

// The popups that a browser draws over its page and a headless engine does
// not: the host learns of them from the page-side script and hands them to
// the application, which draws them.

// Where the context menu opens and what it offers: the value of the
// "contextMenuRequested" event, {"x", "y" (the pointer, logical pixels),
// "link", "editable", "hasSelection", "canGoBack", "canGoForward"}.
struct PointerPosition {
    double x = 0;
    double y = 0;
};
tk::ChannelValue contextMenuEvent(const ContextMenuAsked& asked, PointerPosition pointer,
                                  bool canGoBack, bool canGoForward);

// The value of the "tooltipChanged" event: {"text" (empty: hide it), "x",
// "y" (the pointer, logical pixels)}.
tk::ChannelValue tooltipEvent(const TooltipChanged& tooltip, PointerPosition pointer);

}  // namespace native
