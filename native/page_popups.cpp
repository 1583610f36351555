/*
 * Translates between the structs that describe a page's popups and the channel values exchanged
 * with the application. Three functions build event values from what the page reported, and
 * readSelectPick checks and reads what comes back. Nothing is kept between calls: the id sent out
 * with a list is what ties a later pick to it.
 */
#include "native/page_popups.h"

#include "toolkit/core/errors.h"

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

tk::ChannelValue selectPopupEvent(const SelectOpened& select) {
    tk::ChannelValue::List items;
    // Options are copied in order, disabled ones included, so an item's position in the list
    // equals its option's index.
    for (const SelectOption& option : select.options) {
        items.emplace_back(tk::ChannelValue::Map{{"label", option.label},
                                                 {"group", option.group},
                                                 {"disabled", option.disabled},
                                                 {"selected", option.selected}});
    }
    return tk::ChannelValue::Map{{"id", select.id},         {"left", select.left},
                                 {"top", select.top},       {"width", select.width},
                                 {"height", select.height}, {"items", std::move(items)}};
}

SelectPick readSelectPick(const tk::ChannelValue& arguments) {
    // The map test comes first so that the key lookups run only on a map. Only kinds are checked:
    // {"id": 4, "index": -1} is read as {4, -1}.
    if (arguments.kind() != tk::ChannelValue::Kind::map ||
        arguments["id"].kind() != tk::ChannelValue::Kind::integer ||
        arguments["index"].kind() != tk::ChannelValue::Kind::integer) {
        throw tk::ArgumentError("\"pickSelectItem\" takes a map of the integers \"id\" and "
                                "\"index\", got " +
                                arguments.toString());
    }
    return {arguments["id"].asInt(), arguments["index"].asInt()};
}

}  // namespace native
