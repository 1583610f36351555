#pragma once

#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "webview/enums.h"

namespace native {

// What the page-side script (page_script.h) reports through its binding. Each
// payload is a JSON object whose "kind" says which message it is:
//   {"kind":"cursor","cursor":<CSS cursor text>}
//   {"kind":"title","title":<text>}
//   {"kind":"permission","id":<integer>,"permission":<kind name>,"userInitiated":<boolean>}
//   {"kind":"message","value":<any JSON value>}
//   {"kind":"contextMenu","link":<text>,"editable":<boolean>,"selection":<boolean>}
//   {"kind":"fullscreen"}
//   {"kind":"tooltip","text":<text>}
//   {"kind":"select","id":<integer>,"left":<number>,"top":<number>,"width":<number>,
//    "height":<number>,"items":[{"label":<text>,"group":<text>,"disabled":<boolean>,
//    "selected":<boolean>}...]}
// with exactly these fields. Any script in the page can call the binding, so a
// payload is only ever a claim of the page about itself: none of these
// carries an origin, and a payload that names one is rejected.

// The pointer is over something whose CSS cursor maps to `name`, one of the
// 36 cursor names ("click" for "pointer", "basic" for any cursor we do not
// know). The host sends "cursorChanged" with `name`.
struct CursorChanged {
    std::string name;
};

// The document's title is now `title`. The host sends "titleChanged" with it
// only when the binding call came from the main frame's execution context.
struct TitleChanged {
    std::string title;
};

// The page waits on the host's answer to a permission request. The host takes
// the requesting origin from the binding call's execution context, asks the
// application with "permissionRequested", grants the permission to that
// origin when allowed (before answering), and then answers the same context
// with pageAnswerExpression(id, allowed) from page_script.h.
struct PermissionAsked {
    int64_t id;
    webview::WebviewPermissionKind kind;
    bool isUserInitiated;
};

// The page posted a value; `json` is its JSON text, written anew by us, which
// the host sends as the value of "webMessageReceived".
struct WebMessage {
    std::string json;
};

// The user asked for the context menu and the page did not call it off: over
// a link to `link` (empty for none), in an editable field or not, with text
// selected or not. The host sends "contextMenuRequested" (page_popups.h).
struct ContextMenuAsked {
    std::string link;
    bool editable = false;
    bool hasSelection = false;
};

// The main document's fullscreen element came or went. Only a claim: the
// host reads the fullscreen state from the document itself (fullscreen.h).
struct FullscreenChanged {};

// The pointer is over an element whose title is `text` (empty: over none).
// The host sends "tooltipChanged" (page_popups.h).
struct TooltipChanged {
    std::string text;
};

// A press on a closed <select> of the main document: the page waits for the
// option to pick, answered like a permission ask (pageAnswerExpression with
// the option's index, or -1). The box is the control's, in the page's
// logical pixels. The host sends "selectPopupRequested" (page_popups.h).
struct SelectOption {
    std::string label;
    // The label of the option's group; empty outside one.
    std::string group;
    bool disabled = false;
    bool selected = false;

    bool operator==(const SelectOption&) const = default;
};
struct SelectOpened {
    int64_t id = 0;
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;
    std::vector<SelectOption> options;
};

// The payload was not a message of the page-side script; the host drops it
// and reports `reason`.
struct RejectedMessage {
    std::string reason;
};

using PageMessage = std::variant<CursorChanged, TitleChanged, PermissionAsked, WebMessage,
                                 ContextMenuAsked, FullscreenChanged, TooltipChanged,
                                 SelectOpened, RejectedMessage>;

// Larger payloads, deeper nesting, longer titles and cursor texts are refused
// before anything of them is kept, so a page cannot make the host hold or
// forward more than this.
inline constexpr size_t kMaxPageMessageBytes = 1 << 20;
inline constexpr int kMaxPageMessageDepth = 64;
inline constexpr size_t kMaxTitleBytes = 4096;
inline constexpr size_t kMaxCursorBytes = 256;
inline constexpr size_t kMaxLinkBytes = 8192;
inline constexpr size_t kMaxTooltipBytes = 4096;
inline constexpr size_t kMaxSelectOptions = 10000;
inline constexpr size_t kMaxOptionBytes = 1024;

// Permission ids are those a page's script can count exactly (1 to 2^53 - 1).
inline constexpr int64_t kMaxPermissionId = (int64_t(1) << 53) - 1;

PageMessage parsePageMessage(std::string_view payload);

// A call of the page script's binding (Runtime.bindingCalled), read and
// parsed where it arrives, off the UI thread: payloads reach 1 MB.
struct PageCall {
    int64_t executionContextId = 0;
    PageMessage message;
};
// Nothing for a call of another binding, or params of another shape.
std::optional<PageCall> readPageCall(const nlohmann::json& params);

// The cursor name for a computed CSS cursor: the keyword after the last comma
// (the fallback of a "url(...)" cursor), ASCII case-insensitive.
std::string_view cursorNameForCss(std::string_view cssCursor);

}  // namespace native
