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

// The value of the "selectPopupRequested" event: {"id", "left", "top",
// "width", "height" (the control's box, logical pixels), "items": [{"label",
// "group", "disabled", "selected"}...]}.
tk::ChannelValue selectPopupEvent(const SelectOpened& select);

// "pickSelectItem": {"id": the event's id, "index": the option, or -1 when
// the list closed without a choice}. Throws ArgumentError.
struct SelectPick {
    int64_t id = 0;
    int64_t index = -1;
};
SelectPick readSelectPick(const tk::ChannelValue& arguments);

}  // namespace native
