/*
 * Shows a page's context menu as a popup route and carries out the entry the user taps. A state
 * object wraps the page's widget and listens to the controller's requests; each one becomes a list
 * of entries and then a transparent modal route, whose builder makes the rows and keeps them
 * within the window. Commands act on the controller, on the window's clipboard, or on both. The
 * listener lasts from initState to dispose, while a pushed route captures what it needs and does
 * not refer back to the state object.
 */
#include "app/page_context_menu.h"

#include <algorithm>
#include <utility>

#include "app/navigator_key.h"
#include "toolkit/controls/navigator.h"
#include "toolkit/controls/pressable.h"
#include "toolkit/core/error_report.h"
#include "toolkit/rendering/render_box.h"
#include "toolkit/widgets/basic.h"
#include "toolkit/widgets/binding.h"
#include "toolkit/widgets/layout_builder.h"
#include "toolkit/widgets/text.h"
#include "webview/clipboard_bridge.h"

namespace app {
namespace {

using webview::ContextMenuRequest;
using webview::WebviewController;

constexpr double kMenuWidth = 220;
// menuAt computes the menu's height from this instead of measuring it, so a row of any other
// height would put the clamping off.
constexpr double kEntryHeight = 32;
constexpr double kMenuPadding = 6;
constexpr tk::Color kHoverColor{0xFFE8EAED};
constexpr tk::Color kEnabledText{0xFF202124};
constexpr tk::Color kDisabledText{0xFF9AA0A6};
constexpr tk::Color kBorderColor{0xFFBDC1C6};

// The switch has no default and names every PageCommand, so a new command needs its own case here
// or it does nothing. Only copyLinkAddress reads link.
void run(PageCommand command, WebviewController& controller, tk::Window& window,
         const std::string& link) {
    switch (command) {
        case PageCommand::back:
            controller.goBack();
            return;
        case PageCommand::forward:
            controller.goForward();
            return;
        case PageCommand::reload:
            controller.reload();
            return;
        case PageCommand::cut:
            webview::cutToClipboard(controller, window);
            return;
        case PageCommand::copy:
            webview::copyToClipboard(controller, window);
            return;
        case PageCommand::paste:
            webview::pasteFromClipboard(controller, window);
            return;
        case PageCommand::selectAll:
            controller.selectAll();
            return;
        case PageCommand::copyLinkAddress:
            // The link comes from the request that opened the menu, not from whatever the page has
            // under the pointer by now.
            window.setClipboardText(link);
            return;
    }
}

// A disabled entry gets a null tap callback and grey text. The builder keeps its own copies of the
// label and the flag, so it does not depend on how long entry lives.
tk::WidgetPtr entryView(const ContextMenuEntry& entry, std::function<void()> onTap) {
    const bool enabled = entry.enabled;
    return std::make_shared<tk::Pressable>(
        enabled ? std::move(onTap) : nullptr, [label = entry.label, enabled](bool hovered, bool) {
            return std::make_shared<tk::DecoratedBox>(
                tk::BoxDecoration{.color = hovered ? kHoverColor : tk::colors::transparent},
                std::make_shared<tk::SizedBox>(
                    std::nullopt, kEntryHeight,
                    std::make_shared<tk::Padding>(
                        tk::EdgeInsets::symmetric(16, 0),
                        std::make_shared<tk::Align>(
                            tk::Alignment::centerLeft,
                            std::make_shared<tk::Text>(
                                label, tk::TextStyle{.color = enabled ? kEnabledText
                                                                      : kDisabledText})))));
        });
}

class PageContextMenuState : public tk::State<PageContextMenuArea> {
public:
    void initState() override {
        _subscription = widget().controller->contextMenuRequested().listen(
            [this](const ContextMenuRequest& request) {
                tk::guarded("while opening the page's context menu", [&] { _open(request); });
            });
    }

    // The listener captures this, so it must not outlive the state.
    void dispose() override { _subscription.cancel(); }

    // The page's widget is passed through unchanged; the menu lives in the navigator's route, not
    // in this subtree.
    tk::WidgetPtr build(tk::BuildContext&) override { return widget().child; }

private:
    void _open(const ContextMenuRequest& request) {
        auto* navigator = navigatorKey()->currentStateAs<tk::NavigatorState>();
        const tk::RenderBox* page = context().findRenderObject();
        // Without a navigator to push on, or a render object to measure from, the request is
        // dropped and no menu opens.
        if (navigator == nullptr || page == nullptr) {
            return;
        }
        // The request's position is relative to the page, but the menu is placed in the whole
        // window: with the page's corner at (300, 80), a request at (10, 20) opens at (310, 100).
        const tk::Offset at = page->localToGlobal(request.position);
        std::vector<ContextMenuEntry> entries = contextMenuEntries(request);
        tk::Window& window = context().binding().window();
        // An entry answers only while its own menu is on top.
        auto menu = std::make_shared<std::weak_ptr<tk::Route>>();
        // The builder needs to refer to the route that owns it, so it holds a shared slot that is
        // filled once the route exists and before it is pushed. The slot is weak because a strong
        // pointer would make the route keep itself alive.
        auto route = std::make_shared<tk::ModalRoute>(
            [entries, at, request, controller = widget().controller, &window,
             menu](tk::BuildContext&) {
                std::vector<tk::WidgetPtr> views;
                for (const ContextMenuEntry& entry : entries) {
                    // Capturing by value copies the entry itself, although the loop variable is a
                    // reference, so the callback stays valid after the loop ends.
                    views.push_back(entryView(entry, [=, &window] {
                        if (const auto route = menu->lock(); route && route->isCurrent()) {
                            route->navigator()->pop();
                        }
                        run(entry.command, *controller, window, request.link);
                    }));
                }
                return menuAt(at, std::move(views));
            },
            /*barrierDismissible=*/true, tk::colors::transparent);
        *menu = route;
        navigator->push(std::move(route));
    }

    // At the pointer, moved left or up where it would stick out of the window.
    static tk::WidgetPtr menuAt(tk::Offset at, std::vector<tk::WidgetPtr> entries) {
        // Three entries give 3 * 32 + 2 * 6 = 108.
        const double height = double(entries.size()) * kEntryHeight + 2 * kMenuPadding;
        // A white page would swallow a white menu without its line.
        auto menu = std::make_shared<tk::DecoratedBox>(
            tk::BoxDecoration{.color = tk::colors::white,
                              .border = tk::Border::all({.color = kBorderColor})},
            std::make_shared<tk::Padding>(
                tk::EdgeInsets::symmetric(0, kMenuPadding),
                std::make_shared<tk::Column>(std::move(entries), tk::MainAxisAlignment::start,
                                             tk::CrossAxisAlignment::stretch,
                                             tk::MainAxisSize::min)));
        // The space available is known only at layout, so the position is worked out there.
        return std::make_shared<tk::LayoutBuilder>(
            [at, height, menu](tk::BuildContext&, const tk::BoxConstraints& constraints) {
                // In a window 800 wide, a click at 700 gives min(700, 800 - 220) = 580. The outer
                // max matters when the window is smaller than the menu: it then starts at 0 and
                // sticks out at the far side, keeping the first entries in view.
                const double left = std::max(0.0, std::min(at.dx, constraints.maxWidth - kMenuWidth));
                const double top = std::max(0.0, std::min(at.dy, constraints.maxHeight - height));
                return std::make_shared<tk::Stack>(std::vector<tk::WidgetPtr>{
                    std::make_shared<tk::Positioned>(
                        tk::PositionedEdges{.left = left, .top = top, .width = kMenuWidth}, menu),
                });
            });
    }

    tk::StreamSubscription _subscription;
};

}  // namespace

std::vector<ContextMenuEntry> contextMenuEntries(const ContextMenuRequest& request) {
    using enum PageCommand;
    std::vector<ContextMenuEntry> entries = {
        {"Back", back, request.canGoBack},
        {"Forward", forward, request.canGoForward},
        {"Reload", reload},
    };
    if (request.editable) {
        // In a field, Cut and Copy stay listed without a selection but greyed out; Paste is
        // enabled without looking at what the clipboard holds.
        entries.push_back({"Cut", cut, request.hasSelection});
        entries.push_back({"Copy", copy, request.hasSelection});
        entries.push_back({"Paste", paste});
        entries.push_back({"Select all", selectAll});
    } else if (request.hasSelection) {
        entries.push_back({"Copy", copy});
    }
    // Independent of the branches above: selected text over a link outside a field gives five
    // entries, with Copy before Copy link address.
    if (!request.link.empty()) {
        entries.push_back({"Copy link address", copyLinkAddress});
    }
    return entries;
}

PageContextMenuArea::PageContextMenuArea(std::shared_ptr<WebviewController> controller,
                                         tk::WidgetPtr child)
    : controller(std::move(controller)), child(std::move(child)) {}

std::unique_ptr<tk::StateBase> PageContextMenuArea::createState() const {
    return std::make_unique<PageContextMenuState>();
}

}  // namespace app
