#include "native/page_popups.h"

namespace native {

tk::ChannelValue contextMenuEvent(const ContextMenuAsked& asked, PointerPosition pointer,
                                  bool canGoBack, bool canGoForward) {
    return tk::ChannelValue::Map{
        {"x", pointer.x},
        {"y", pointer.y},
        {"link", asked.link},
        {"editable", asked.editable},
        {"hasSelection", asked.hasSelection},
        {"canGoBack", canGoBack},
        {"canGoForward", canGoForward},
    };
}

tk::ChannelValue tooltipEvent(const TooltipChanged& tooltip, PointerPosition pointer) {
    return tk::ChannelValue::Map{{"text", tooltip.text}, {"x", pointer.x}, {"y", pointer.y}};
}

}  // namespace native
