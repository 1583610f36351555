#include "app/browser_panel.h"

#include <optional>
#include <string>
#include <utility>

#include "app/download_notice.h"
#include "app/file_chooser_dialog.h"
#include "app/navigator_key.h"
#include "app/page_context_menu.h"
#include "app/page_dialog.h"
#include "app/page_select_list.h"
#include "app/page_tooltip.h"
#include "toolkit/controls/buttons.h"
#include "toolkit/controls/card.h"
#include "toolkit/controls/dialog.h"
#include "toolkit/controls/progress_indicator.h"
#include "toolkit/controls/text_editing.h"
#include "toolkit/controls/text_field.h"
#include "toolkit/core/errors.h"
#include "toolkit/focus/focus_node.h"
#include "toolkit/semantics/semantics.h"
#include "toolkit/widgets/basic.h"
#include "toolkit/widgets/focus.h"
#include "toolkit/widgets/text.h"
#include "webview/webview_surface.h"

namespace app {
namespace {

using webview::LoadingState;
using webview::WebviewController;
using webview::WebviewPermissionDecision;
using webview::WebviewPermissionKind;

constexpr double kSurfaceWidth = 1024;
constexpr double kSurfaceHeight = 768;

// Asks the user whether the page may use a permission. The page's address
// and whether the user started the request play no part in the question.
// The question is about the document that asked: when the page moves to
// another (the view tells a new address), the dialog closes unanswered.
tk::Future<WebviewPermissionDecision> _onPermissionRequested(
    const std::weak_ptr<WebviewController>& controller, const std::string& /*url*/,
    WebviewPermissionKind kind, bool /*isUserInitiated*/) {
    auto* navigator = navigatorKey()->currentStateAs<tk::NavigatorState>();
    const auto view = controller.lock();
    if (navigator == nullptr || !view) {
        return tk::Future<WebviewPermissionDecision>::error(
            tk::StateError("No navigator to show the permission dialog in."));
    }
    // A button answers only while its own dialog is on top: a second click
    // that arrives before the dialog has gone must not close what lies below.
    auto dialog = std::make_shared<std::weak_ptr<tk::Route>>();
    const auto answer = [dialog](WebviewPermissionDecision decision) {
        return [dialog, decision] {
            if (const auto route = dialog->lock(); route && route->isCurrent()) {
                route->navigator()->pop(decision);
            }
        };
    };
    // The question wraps within the dialog: its end names the permission.
    // No button has the focus at first, so that no key answers unseen.
    auto route = std::make_shared<tk::ModalRoute>(
        [kind, answer](tk::BuildContext&) {
            return std::make_shared<tk::AlertDialog>(
                std::make_shared<tk::Text>("WebView permission requested"),
                std::make_shared<tk::Text>(
                    "WebView has requested permission '" + toString(kind) + "'", tk::TextStyle{},
                    std::nullopt),
                std::vector<tk::WidgetPtr>{
                    std::make_shared<tk::TextButton>("Deny",
                                                     answer(WebviewPermissionDecision::deny)),
                    std::make_shared<tk::TextButton>("Allow",
                                                     answer(WebviewPermissionDecision::allow)),
                });
        },
        true, tk::ModalRoute::kBarrierColor, kPermissionPromptInputDelay);
    *dialog = route;
    const auto leaving =
        std::make_shared<tk::StreamSubscription>(view->urlChanges().listen([dialog](const auto&) {
            if (const auto route = dialog->lock(); route && route->isActive()) {
                route->navigator()->removeRoute(*route);
            }
        }));
    return navigator->push<WebviewPermissionDecision>(std::move(route))
        .then([leaving](const std::optional<WebviewPermissionDecision>& decision) {
            leaving->cancel();
            return decision.value_or(WebviewPermissionDecision::none);
        });
}

// The panel's PermissionRequestedCallback for the page of controller.
webview::PermissionRequestedCallback permissionPrompt(
    const std::shared_ptr<WebviewController>& controller) {
    return [controller = std::weak_ptr(controller)](
               const std::string& url, WebviewPermissionKind kind, bool isUserInitiated) {
        return _onPermissionRequested(controller, url, kind, isUserInitiated);
    };
}

// The thin bar over the page while it loads. It listens to the loading
// states afresh each time the panel is made; the controller serves every new
// listener the state of the moment.
class LoadingBar : public tk::StatefulWidget {
public:
    explicit LoadingBar(std::shared_ptr<WebviewController> controller)
        : controller(std::move(controller)) {}
    std::unique_ptr<tk::StateBase> createState() const override;

    const std::shared_ptr<WebviewController> controller;
};

class LoadingBarState : public tk::State<LoadingBar> {
public:
    void initState() override {
        _subscription = widget().controller->loadingState().listen(
            [this](LoadingState state) { setState([&] { _state = state; }); });
    }

    void dispose() override { _subscription.cancel(); }

    // Nothing at all while idle, so that the page gets every pointer event.
    tk::WidgetPtr build(tk::BuildContext&) override {
        if (_state != LoadingState::loading) {
            return tk::SizedBox::shrink();
        }
        return std::make_shared<tk::Semantics>(
            [] {
                return tk::SemanticsProperties{.role = tk::SemanticsRole::progressBar,
                                               .name = "Loading"};
            },
            std::make_shared<tk::LinearProgressIndicator>());
    }

private:
    std::optional<LoadingState> _state;
    tk::StreamSubscription _subscription;
};

std::unique_ptr<tk::StateBase> LoadingBar::createState() const {
    return std::make_unique<LoadingBarState>();
}

// A shade darker than the panel, as browsers draw their address bars: a
// white card hardly stands out from the panel's near-white.
constexpr tk::CardStyle kAddressCardStyle{.color = tk::Color(0xFFE8EAED), .radius = 8};

tk::WidgetPtr addressField(const std::shared_ptr<WebviewController>& controller,
                           const std::shared_ptr<tk::TextEditingController>& textController,
                           const std::shared_ptr<tk::FocusNode>& focus) {
    return std::make_shared<tk::Card>(
        std::make_shared<tk::TextField>(tk::TextFieldOptions{
            .controller = textController,
            .hintText = "URL",
            .contentPadding = tk::EdgeInsets::all(10),
            .suffix = std::make_shared<tk::IconButton>(
                tk::icons::refresh, [controller] { controller->reload(); }, "Reload"),
            // Exactly as typed: what an address means is the engine's business.
            .onSubmitted = [controller](const std::string& text) { controller->loadUrl(text); },
            .focusNode = focus,
        }),
        kAddressCardStyle);
}

tk::WidgetPtr page(const std::shared_ptr<WebviewController>& controller) {
    return std::make_shared<tk::Card>(
        std::make_shared<tk::Stack>(std::vector<tk::WidgetPtr>{
            std::make_shared<PageContextMenuArea>(
                controller,
                std::make_shared<PageSelectArea>(
                    controller, std::make_shared<PageTooltipArea>(
                                    controller, std::make_shared<webview::Webview>(
                                                    controller, permissionPrompt(controller),
                                                    kSurfaceWidth, kSurfaceHeight)))),
            std::make_shared<tk::Positioned>(tk::PositionedEdges{.left = 0, .top = 0, .right = 0},
                                             std::make_shared<LoadingBar>(controller)),
            std::make_shared<tk::Positioned>(tk::PositionedEdges{.left = 8, .bottom = 8},
                                             std::make_shared<DownloadNotice>(controller)),
        }),
        tk::CardStyle{.color = tk::colors::transparent, .clipsChild = true});
}

// The keys the browser panel takes before whatever has the focus (the page
// among them), as browsers do: Ctrl+L puts the focus in the address field
// with its text selected, F5 and Ctrl+R reload.
class BrowserKeys : public tk::StatefulWidget {
public:
    using Builder = std::function<tk::WidgetPtr(const std::shared_ptr<tk::FocusNode>& address)>;

    BrowserKeys(std::shared_ptr<WebviewController> controller,
                std::shared_ptr<tk::TextEditingController> textController, Builder builder)
        : controller(std::move(controller)),
          textController(std::move(textController)),
          builder(std::move(builder)) {}
    std::unique_ptr<tk::StateBase> createState() const override;

    const std::shared_ptr<WebviewController> controller;
    const std::shared_ptr<tk::TextEditingController> textController;
    const Builder builder;
};

class BrowserKeysState : public tk::State<BrowserKeys> {
public:
    void initState() override {
        _scope->onShortcut = [this](const tk::KeyEvent& event) { return _onShortcut(event); };
    }

    tk::WidgetPtr build(tk::BuildContext&) override {
        return std::make_shared<tk::FocusScope>(_scope, widget().builder(_address));
    }

private:
    bool _onShortcut(const tk::KeyEvent& event) {
        using Key = tk::KeyEvent::Key;
        if (event.alt || event.meta || event.shift) {
            return false;
        }
        // The whole key is taken, its release too, so that the page never
        // hears half of it.
        const bool down = event.kind == tk::KeyEvent::Kind::down;
        if (event.ctrl && event.key == Key::l) {
            if (!down) {
                return true;
            }
            const std::string text = widget().textController->value().text;
            widget().textController->setValue({text, tk::TextSelection{0, text.size()}});
            tk::requestFocus(*_address, context());
            return true;
        }
        if ((!event.ctrl && event.key == Key::f5) || (event.ctrl && event.key == Key::r)) {
            if (down) {
                widget().controller->reload();
            }
            return true;
        }
        return false;
    }

    const std::shared_ptr<tk::FocusScopeNode> _scope = std::make_shared<tk::FocusScopeNode>();
    const std::shared_ptr<tk::FocusNode> _address = std::make_shared<tk::FocusNode>();
};

std::unique_ptr<tk::StateBase> BrowserKeys::createState() const {
    return std::make_unique<BrowserKeysState>();
}

}  // namespace

tk::WidgetPtr compositeView(const std::shared_ptr<WebviewController>& controller,
                            const std::shared_ptr<tk::TextEditingController>& textController) {
    if (!controller->value().isInitialized) {
        return std::make_shared<tk::Text>(
            "Not Initialized", tk::TextStyle{.fontSize = 24, .fontWeight = tk::FontWeight::w900});
    }
    return std::make_shared<BrowserKeys>(
        controller, textController,
        [controller, textController](const std::shared_ptr<tk::FocusNode>& address) {
            return std::make_shared<tk::Padding>(
                tk::EdgeInsets::all(20),
                std::make_shared<tk::Column>(
                    std::vector<tk::WidgetPtr>{
                        addressField(controller, textController, address),
                        std::make_shared<tk::Expanded>(page(controller)),
                    },
                    tk::MainAxisAlignment::start, tk::CrossAxisAlignment::stretch));
        });
}

tk::Future<void> initPlatformState(const std::shared_ptr<WebviewController>& controller,
                                   const std::shared_ptr<tk::TextEditingController>& textController,
                                   std::function<void()> rebuildRoot) {
    controller->setPageDialogCallback(askPageDialog);
    return controller->initialize()
        .then([controller, textController] {
            // The pages' file inputs, wherever the desktop has no chooser.
            controller->setFilesRequested(chooseFilesInDialog);
            // For the life of the application: the handle is never needed.
            controller->url().listen(
                [textController](const std::string& url) { textController->setText(url); });
            return controller->loadUrl(std::string(kStartAddress));
        })
        .then([rebuildRoot = std::move(rebuildRoot)] { rebuildRoot(); });
}

}  // namespace app
