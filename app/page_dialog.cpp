#include "app/page_dialog.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/navigator_key.h"
#include "toolkit/controls/buttons.h"
#include "toolkit/controls/card.h"
#include "toolkit/controls/dialog.h"
#include "toolkit/controls/text_editing.h"
#include "toolkit/controls/text_field.h"
#include "toolkit/core/errors.h"
#include "toolkit/widgets/basic.h"
#include "toolkit/widgets/text.h"

namespace app {
namespace {

using webview::PageDialogAnswer;
using webview::PageDialogKind;
using webview::PageDialogRequest;

// A page may say a lot; the dialog shows the first lines of it.
constexpr size_t kMaxMessageLines = 20;

// The browser's own words before a page is left: pages cannot choose them,
// so that none can talk the user into staying.
constexpr const char* kLeaveQuestion = "Leave this page? Changes that you made may not be saved.";

// Grey, as the address field is, so that the field shows on the white card.
constexpr tk::CardStyle kFieldStyle{.color = tk::Color(0xFFE8EAED), .margin = {}};

std::string speaker(const PageDialogRequest& request) {
    return (request.origin.empty() ? std::string("This page") : request.origin) + " says";
}

// One text per line of the message: a text shows a single line.
std::vector<tk::WidgetPtr> messageLines(const std::string& message) {
    std::vector<tk::WidgetPtr> lines;
    size_t start = 0;
    while (start <= message.size() && lines.size() < kMaxMessageLines) {
        const size_t end = std::min(message.find('\n', start), message.size());
        lines.push_back(std::make_shared<tk::Text>(message.substr(start, end - start)));
        start = end + 1;
    }
    return lines;
}

}  // namespace

tk::Future<PageDialogAnswer> askPageDialog(const PageDialogRequest& request) {
    auto* navigator = navigatorKey()->currentStateAs<tk::NavigatorState>();
    if (navigator == nullptr) {
        return tk::Future<PageDialogAnswer>::error(
            tk::StateError("No navigator to show the page's dialog in."));
    }
    auto text = std::make_shared<tk::TextEditingController>();
    text->setText(request.defaultText);
    // A button answers only while its own dialog is on top: a second click
    // that arrives before the dialog has gone must not close what lies below.
    auto dialog = std::make_shared<std::weak_ptr<tk::Route>>();
    const auto answer = [dialog, text](bool accepted) {
        return [dialog, text, accepted] {
            if (const auto route = dialog->lock(); route && route->isCurrent()) {
                route->navigator()->pop(
                    PageDialogAnswer{.accepted = accepted, .text = accepted ? text->text() : ""});
            }
        };
    };
    auto route = std::make_shared<tk::ModalRoute>(
        [request, text, answer](tk::BuildContext&) {
            std::vector<tk::WidgetPtr> content = messageLines(
                request.kind == PageDialogKind::beforeUnload ? kLeaveQuestion : request.message);
            if (request.kind == PageDialogKind::prompt) {
                content.push_back(std::make_shared<tk::SizedBox>(std::nullopt, 12.0));
                content.push_back(std::make_shared<tk::Card>(
                    std::make_shared<tk::TextField>(tk::TextFieldOptions{
                        .controller = text,
                        .contentPadding = tk::EdgeInsets::all(8),
                        .onSubmitted = [ok = answer(true)](const std::string&) { ok(); },
                        .autofocus = true,
                    }),
                    kFieldStyle));
            }
            std::vector<tk::WidgetPtr> actions;
            if (request.kind != PageDialogKind::alert) {
                actions.push_back(std::make_shared<tk::TextButton>("Cancel", answer(false)));
            }
            actions.push_back(std::make_shared<tk::TextButton>("OK", answer(true)));
            return std::make_shared<tk::AlertDialog>(
                std::make_shared<tk::Text>(speaker(request)),
                std::make_shared<tk::Column>(std::move(content), tk::MainAxisAlignment::start,
                                             tk::CrossAxisAlignment::stretch,
                                             tk::MainAxisSize::min),
                std::move(actions));
        });
    *dialog = route;
    return navigator->push<PageDialogAnswer>(std::move(route))
        .then([](const std::optional<PageDialogAnswer>& given) {
            // Gone without an answer (Escape, a tap beside it, the navigator
            // went away): Cancel.
            return given.value_or(PageDialogAnswer{});
        });
}

}  // namespace app
