#include "webview/webview_surface.h"

#include <map>
#include <optional>
#include <utility>

#include "toolkit/core/error_report.h"
#include "toolkit/core/errors.h"
#include "toolkit/platform/window.h"
#include "toolkit/rendering/render_box.h"
#include "toolkit/semantics/semantics.h"
#include "toolkit/widgets/basic.h"
#include "toolkit/widgets/binding.h"
#include "toolkit/widgets/focus.h"
#include "toolkit/widgets/notification.h"
#include "toolkit/widgets/pointer_widgets.h"
#include "toolkit/widgets/texture.h"
#include "webview/clipboard_bridge.h"

namespace webview {
namespace {

// The button that a press with these buttons held reports: a single
// button names itself, any other set (a chord, a side button) none.
PointerButton buttonOf(int buttons) {
    switch (buttons) {
        case tk::kPrimaryButton:
            return PointerButton::primary;
        case tk::kSecondaryButton:
            return PointerButton::secondary;
        case tk::kMiddleButton:
            return PointerButton::tertiary;
        default:
            return PointerButton::none;
    }
}

}  // namespace

// Named as the controller's friend declaration expects, so that it may use
// the operations that the controller keeps for its surface.
class WebviewState : public tk::State<Webview> {
public:
    void initState() override {
        _controller()._permissionRequested = widget().permissionRequested;
        context().binding().addPostFrameCallback([this, alive = std::weak_ptr<bool>(_alive)] {
            if (!alive.expired()) {
                _reportSurfaceSize();
                // A fullscreen page has the keyboard (Escape ends it) also
                // in the surface that shows it maximized.
                if (_controller().isFullscreen()) {
                    tk::requestFocus(_focusNode, context());
                }
            }
        });
        _titleSubscription = _controller().title().listen(
            [this](const std::string& title) { setState([&] { _title = title; }); });
        // A stop of Tab traversal; Tab inside the page is the page's own.
        _focusNode.traversalRect = [this] { return tk::windowRectOf(context()); };
        tk::attachFocus(_focusNode, context());
        _cursorSubscription = _controller()._cursor().listen(
            [this](tk::MouseCursor cursor) { setState([&] { _currentCursor = cursor; }); });
        _selectionSubscription = _controller().selections().listen([this](const std::string& text) {
            context().binding().window().setPrimarySelectionText(text);
        });
        _focusNode.onKey = [this](const tk::KeyEvent& event) { return _onKey(event); };
        _focusNode.onText = [this](const tk::TextInputEvent& text) {
            _forward(_controller()._insertText(text.utf8));
        };
        // The focus also leaves for a dialog and comes back when it closes:
        // typing goes on where it was.
        _focusNode.onFocusChange = [this](bool focused) {
            setState();  // for screen readers
            tk::Window& window = context().binding().window();
            if (focused) {
                window.startTextInput(_caretRect);
            } else {
                window.stopTextInput();
            }
        };
    }

    void dispose() override {
        _cursorSubscription.cancel();
        _titleSubscription.cancel();
        _selectionSubscription.cancel();
        _focusNode.unfocus();
        _alive.reset();
    }

    tk::WidgetPtr build(tk::BuildContext&) override {
        // Screen readers know the page as a document named by its title.
        return std::make_shared<tk::Semantics>(
            [this] {
                return tk::SemanticsProperties{
                    .role = tk::SemanticsRole::documentFrame,
                    .name = _title,
                    .focus = {[this] { tk::requestFocus(_focusNode, context()); }},
                    .focused = _focusNode.hasFocus()};
            },
            std::make_shared<tk::SizedBox>(widget().width, widget().height, _buildInner(), _key));
    }

private:
    WebviewController& _controller() const { return *widget().controller; }

    tk::WidgetPtr _buildInner() {
        // Only real changes count: the watcher says nothing about its first
        // layout, and the notice is ours alone.
        return std::make_shared<tk::NotificationListener<tk::SizeChangedLayoutNotification>>(
            [this](const tk::SizeChangedLayoutNotification&) {
                _reportSurfaceSize();
                return true;
            },
            std::make_shared<tk::SizeChangedLayoutNotifier>(_buildContent()));
    }

    tk::WidgetPtr _buildContent() {
        if (!_controller().value().isInitialized) {
            return tk::SizedBox::expand();
        }
        return std::make_shared<tk::Listener>(
            tk::PointerHandlers{
                .onPointerDown = [this](const tk::PointerEvent& e) { _onPointerDown(e); },
                .onPointerMove = [this](const tk::PointerEvent& e) { _onPointerMove(e); },
                .onPointerUp = [this](const tk::PointerEvent& e) { _onPointerUp(e); },
                .onPointerCancel = [this](const tk::PointerEvent& e) { _onPointerCancel(e); },
                .onPointerHover = [this](const tk::PointerEvent& e) { _onPointerHover(e); },
                .onPointerSignal = [this](const tk::PointerEvent& e) { _onPointerSignal(e); },
            },
            std::make_shared<tk::MouseRegion>(
                tk::MouseRegionHandlers{.cursor = _currentCursor},
                std::make_shared<tk::Texture>(_controller().textureId())),
            tk::HitTestBehavior::opaque);
    }

    // Reads the size when the view is ready, not now: it may still change
    // in the meantime, and only the newest matters.
    void _reportSurfaceSize() {
        if (_key->currentRenderBox() == nullptr) {
            return;
        }
        const std::shared_ptr<WebviewController> controller = widget().controller;
        // Through a future, so that a controller never initialized fails
        // the report like a failed view does, and never the layout that
        // asked for it.
        // The wait is kept by the controller's ready signal, so it holds the
        // controller weakly: one never answered is freed with the rest.
        tk::Future<void>::value()
            .then([controller] { return controller->ready(); })
            .then([key = _key, weak = std::weak_ptr<WebviewController>(controller)] {
                const std::shared_ptr<WebviewController> controller = weak.lock();
                const tk::RenderBox* box = key->currentRenderBox();
                if (controller && box != nullptr) {
                    controller->_setSize(box->size());
                }
            });
    }

    // Input is sent without waiting. While the view is gone (the browser
    // died and nothing has brought it back yet) every call fails, and a
    // report for each pointer move would bury everything else: one report
    // per spell of failures, which a call that gets through ends.
    void _forward(const tk::Future<void>& call) {
        call.then([failing = _failing] { *failing = false; })
            .catchError([failing = _failing](std::exception_ptr error) {
                if (!std::exchange(*failing, true)) {
                    tk::reportError(error, "while sending input to the web view");
                }
            });
    }

    static bool _isTouch(const tk::PointerEvent& event) {
        return event.device == tk::PointerDeviceKind::touch;
    }

    void _sendTouch(WebviewPointerEventKind kind, const tk::PointerEvent& event) {
        _forward(_controller()._setPointerUpdate(kind, event.pointer, event.localPosition,
                                                 event.radiusMajor, event.pressure));
    }

    void _releaseButton(int pointer) {
        const auto entry = _downButtons.find(pointer);
        if (entry == _downButtons.end()) {
            return;
        }
        const PointerButton button = entry->second;
        _downButtons.erase(entry);
        _forward(_controller()._setPointerButtonState(button, false));
    }

    // Keys the page cannot be told about are left to the rest of the window.
    // The clipboard's shortcuts go to the desktop's clipboard instead: the
    // engine would copy to a clipboard of its own.
    bool _onKey(const tk::KeyEvent& event) {
        if (auto shortcut =
                runClipboardShortcut(event, _controller(), context().binding().window())) {
            _forward(*shortcut);
            return true;
        }
        const std::optional<DomKeyEvent> dom = domKeyEventFor(event);
        if (dom) {
            _forward(_controller()._sendKeyEvent(*dom));
        }
        return dom.has_value();
    }

    // A press into the page is where the user means to type next. The
    // window sends typed text only while it takes text input; the caret is
    // the page's own, so the input method shows its candidates at the press.
    void _onPointerDown(const tk::PointerEvent& event) {
        _caretRect = tk::Rect::fromLTWH(event.position.dx, event.position.dy, 1, kCaretHeight);
        tk::requestFocus(_focusNode, context());
        context().binding().window().startTextInput(_caretRect);
        _pointerKind = event.device;
        if (_isTouch(event)) {
            _sendTouch(WebviewPointerEventKind::down, event);
            return;
        }
        const PointerButton button = buttonOf(event.buttons);
        _downButtons[event.pointer] = button;
        _forward(_controller()._setPointerButtonState(button, true));
        // The middle button pastes the primary selection where it is
        // pressed, and the side buttons walk the history, as in any browser.
        if (event.buttons == tk::kMiddleButton) {
            _pastePrimarySelection(event.localPosition);
        } else if (event.buttons == tk::kBackButton) {
            _forward(_controller().goBack());
        } else if (event.buttons == tk::kForwardButton) {
            _forward(_controller().goForward());
        }
    }

    void _pastePrimarySelection(tk::Offset position) {
        const std::string text = context().binding().window().primarySelectionText();
        if (!text.empty()) {
            _forward(_controller().pasteAt(text, position));
        }
    }

    void _onPointerMove(const tk::PointerEvent& event) {
        _pointerKind = event.device;
        if (_isTouch(event)) {
            _sendTouch(WebviewPointerEventKind::update, event);
        } else {
            _forward(_controller()._setCursorPos(event.localPosition));
        }
    }

    void _onPointerUp(const tk::PointerEvent& event) {
        _pointerKind = event.device;
        if (_isTouch(event)) {
            _sendTouch(WebviewPointerEventKind::up, event);
        } else {
            _releaseButton(event.pointer);
        }
    }

    void _onPointerCancel(const tk::PointerEvent& event) {
        _pointerKind = event.device;
        _releaseButton(event.pointer);
    }

    // A touch screen makes hover events of its own as the finger lifts;
    // they must not move the page's mouse.
    void _onPointerHover(const tk::PointerEvent& event) {
        if (_pointerKind != tk::PointerDeviceKind::touch) {
            _forward(_controller()._setCursorPos(event.localPosition));
        }
    }

    // The page scrolls the other way round from our deltas.
    void _onPointerSignal(const tk::PointerEvent& event) {
        if (event.kind == tk::PointerEventKind::scroll) {
            _forward(_controller()._setScrollDelta(-event.scrollDelta.dx, -event.scrollDelta.dy));
        }
    }

    static constexpr double kCaretHeight = 16;

    const tk::GlobalKeyPtr _key = tk::makeGlobalKey();
    std::map<int, PointerButton> _downButtons;
    tk::PointerDeviceKind _pointerKind = tk::PointerDeviceKind::unknown;
    tk::MouseCursor _currentCursor = tk::MouseCursor::basic;
    tk::StreamSubscription _cursorSubscription;
    tk::StreamSubscription _titleSubscription;
    std::string _title;
    tk::StreamSubscription _selectionSubscription;
    tk::FocusNode _focusNode;
    tk::Rect _caretRect;
    // Shared with the replies, which may come after the state is gone.
    std::shared_ptr<bool> _failing = std::make_shared<bool>(false);
    // Gone with the state; the first frame's callback may come later.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

Webview::Webview(std::shared_ptr<WebviewController> controller,
                 PermissionRequestedCallback permissionRequested, double width, double height,
                 tk::KeyPtr key)
    : tk::StatefulWidget(std::move(key)),
      controller(std::move(controller)),
      permissionRequested(std::move(permissionRequested)),
      width(width),
      height(height) {
    if (!this->controller) {
        throw tk::ArgumentError("A Webview needs a controller.");
    }
}

std::unique_ptr<tk::StateBase> Webview::createState() const {
    return std::make_unique<WebviewState>();
}

}  // namespace webview
