// Feeds arbitrary bytes to the reader of binding payloads, as a hostile page
// can. It must never fail in any way but a rejection, and what it accepts
// must stay within the limits the host relies on: a cursor name of the
// table, a title, link, tooltip and option texts within their caps, ids the
// page can count, a select list within its length, and a web message that
// is one valid JSON document within the payload cap.

#include <cstdint>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <string_view>
#include <variant>

#include "native/page_messages.h"
#include "toolkit/input/mouse_cursor.h"

namespace {

void check(bool holds) {
    if (!holds) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view payload(reinterpret_cast<const char*>(data), size);
    const native::PageMessage message = native::parsePageMessage(payload);
    if (const auto* cursor = std::get_if<native::CursorChanged>(&message)) {
        check(tk::mouseCursorFromName(cursor->name).has_value());
    } else if (const auto* title = std::get_if<native::TitleChanged>(&message)) {
        check(title->title.size() <= native::kMaxTitleBytes);
    } else if (const auto* ask = std::get_if<native::PermissionAsked>(&message)) {
        check(ask->id >= 1 && ask->id <= native::kMaxPermissionId);
    } else if (const auto* web = std::get_if<native::WebMessage>(&message)) {
        check(web->json.size() <= native::kMaxPageMessageBytes);
        check(nlohmann::json::accept(web->json));
    } else if (const auto* menu = std::get_if<native::ContextMenuAsked>(&message)) {
        check(menu->link.size() <= native::kMaxLinkBytes);
    } else if (const auto* tooltip = std::get_if<native::TooltipChanged>(&message)) {
        check(tooltip->text.size() <= native::kMaxTooltipBytes);
    } else if (const auto* select = std::get_if<native::SelectOpened>(&message)) {
        check(select->id >= 1 && select->id <= native::kMaxPermissionId);
        check(select->options.size() <= native::kMaxSelectOptions);
        for (const native::SelectOption& option : select->options) {
            check(option.label.size() <= native::kMaxOptionBytes);
            check(option.group.size() <= native::kMaxOptionBytes);
        }
    } else if (!std::holds_alternative<native::FullscreenChanged>(message)) {
        check(!std::get<native::RejectedMessage>(message).reason.empty());
    }
    return 0;
}
