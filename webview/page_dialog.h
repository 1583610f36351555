#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>

#include "toolkit/async/future.h"

namespace webview {

// The dialogs a page opens by script. Crosses the channel as its index.
enum class PageDialogKind { alert, confirm, prompt, beforeUnload };
inline constexpr std::array<std::string_view, 4> kPageDialogKindNames = {
    "alert", "confirm", "prompt", "beforeUnload"};

struct PageDialogRequest {
    PageDialogKind kind = PageDialogKind::alert;
    // Who speaks, as the engine tells it: host and port ("127.0.0.1:8123"),
    // empty for a page without a host (data:, about:).
    std::string origin;
    std::string message;
    // What a prompt's field holds at first.
    std::string defaultText;

    bool operator==(const PageDialogRequest&) const = default;
};

struct PageDialogAnswer {
    // OK rather than Cancel (an alert has only OK).
    bool accepted = false;
    // The prompt's text when accepted.
    std::string text;
};

// Asked for each dialog a page opens; the page waits for the answer.
using PageDialogCallback = std::function<tk::Future<PageDialogAnswer>(const PageDialogRequest&)>;

}  // namespace webview
