/*
 * Drives one native web view over message channels: initialize() asks the plugin for a view, and
 * the texture id in the reply names the two channels that the view is then worked through.
 * Requests to the view pass through _callOnView, which refuses them until a view is attached and
 * again after dispose(). In the other direction _onEvent decodes page events onto the streams,
 * while _onMethodCall puts the native side's questions to the application's callbacks and returns
 * their answers. dispose() resets _alive, which both refuses later requests and keeps an
 * initialize() still waiting for its reply from touching the controller.
 */
#include "webview/webview.h"

#include <exception>
#include <utility>
#include <variant>

#include "toolkit/core/error_report.h"
#include "toolkit/core/errors.h"
#include "webview/cursor.h"
#include "webview/view_calls.h"

namespace webview {
namespace {

namespace calls = webview::calls;

// Not owned. initialize() reads it when it runs, so whoever installs a messenger must keep it
// alive for the controllers that picked it up.
tk::BinaryMessenger* installedMessenger = nullptr;

constexpr const char* kDisposedMessage = "A WebviewController was used after being disposed.";
constexpr const char* kNoMessengerMessage =
    "No messenger reaches the web view plugin: install one with webview::setPluginMessenger.";

// What the create call brought: the new view's reply, or the error reply by
// which the native side says that it made no view.
using CreateOutcome = std::variant<tk::ChannelValue, tk::PlatformException>;

// Turns a PlatformException into an ordinary outcome, so that initialize() can tell a refusal by
// the native side from the other failures. Those, a missing messenger included, stay errors of the
// returned future and skip the caller's continuation.
tk::Future<CreateOutcome> requestView(tk::BinaryMessenger* messenger) {
    if (!messenger) {
        return tk::Future<CreateOutcome>::error(tk::StateError(kNoMessengerMessage));
    }
    return tk::MethodChannel(std::string(kPluginChannelName), *messenger)
        .invokeMethod("initialize")
        .then([](const tk::ChannelValue& reply) { return CreateOutcome(reply); })
        .onError<tk::PlatformException>(
            [](const tk::PlatformException& refused) { return CreateOutcome(refused); });
}

// For texture id 7 this gives the base name followed by "/7"; _attachView adds "/events" to that
// for the event channel. Both names must match the ones the native side uses for the same view.
std::string viewChannelName(int64_t textureId) {
    return std::string(kPluginChannelName) + "/" + std::to_string(textureId);
}

// Three answers on the wire: true for allow, false for deny, and the empty value for none, which
// is also what a request gets when no callback is set.
tk::ChannelValue replyFor(WebviewPermissionDecision decision) {
    switch (decision) {
        case WebviewPermissionDecision::allow:
            return true;
        case WebviewPermissionDecision::deny:
            return false;
        case WebviewPermissionDecision::none:
            break;
    }
    return {};
}

}  // namespace

// Takes effect at the next initialize() of a controller made without a messenger. A controller
// that already sent its request keeps the messenger it took then.
void setPluginMessenger(tk::BinaryMessenger* messenger) {
    installedMessenger = messenger;
}

WebviewValue WebviewValue::copyWith(std::optional<bool> isInitialized) const {
    // An absent argument keeps the current state. The parameter hides the field of the same name,
    // so the field has to be read through this.
    return {.isInitialized = isInitialized.value_or(this->isInitialized)};
}

WebviewController::WebviewController() = default;

WebviewController::WebviewController(tk::BinaryMessenger& messenger) : _messenger(&messenger) {}

WebviewController::~WebviewController() {
    // Telling the native side that we stop listening may fail; a destructor
    // must not throw, so the failure goes where every unhandled one goes.
    tk::guarded("while disposing a web view controller", [this] { dispose(); });
}

tk::Future<void> WebviewController::initialize() {
    // Checked before the completer is replaced, so a call after dispose() leaves the future that
    // ready() gives out as it was.
    if (!_alive) {
        return tk::Future<void>::error(tk::StateError(kDisposedMessage));
    }
    // Each call starts a new completer, and ready() reports on the latest one. The continuation
    // below holds its own copy, so a reply settles the completer of the call that asked for it,
    // even if initialize() ran again meanwhile.
    _creatingCompleter = tk::Completer<void>();
    // Chosen now rather than in the constructor, so a controller may be made before
    // setPluginMessenger is called. The controller's own messenger wins over the installed one.
    tk::BinaryMessenger* messenger = _messenger ? _messenger : installedMessenger;
    // The reply may come after the controller is gone. The weak pointer to _alive tells whether
    // this may still be used, and the completer travels by copy because the member may no longer
    // exist.
    return requestView(messenger).then([this, alive = std::weak_ptr<bool>(_alive),
                                        creating = *_creatingCompleter,
                                        messenger](const CreateOutcome& outcome) mutable {
        if (const auto* refused = std::get_if<tk::PlatformException>(&outcome)) {
            // Uses only the captured copy and not this, so the refusal reaches those waiting on
            // ready() even when the controller has been disposed meanwhile.
            creating.completeError(*refused);
        } else {
            // From here on the controller itself is changed, so it must still be alive. Throwing
            // fails the future of initialize() and leaves the completer unsettled.
            if (alive.expired()) {
                throw tk::StateError(kDisposedMessage);
            }
            // The messenger cannot be null here: requestView fails without one, and then this
            // continuation does not run. ready() completes only after the attach, so whoever
            // waited for it can send requests at once.
            _attachView(std::get<tk::ChannelValue>(outcome), *messenger);
            creating.complete();
        }
        return creating.future();
    });
}

tk::Future<void> WebviewController::ready() const {
    if (!_creatingCompleter) {
        // Thrown from the call itself, not delivered through the future as the failures of the
        // requests are.
        throw tk::StateError("Field '_creatingCompleter' has not been initialized.");
    }
    return _creatingCompleter->future();
}

tk::Future<void> WebviewController::loadUrl(const std::string& url) {
    return _invokeOnView("loadUrl", url);
}

tk::Future<void> WebviewController::reload() {
    return _invokeOnView("reload");
}

tk::Future<std::optional<std::string>> WebviewController::copySelection() {
    return _askForText(calls::kCopy);
}

tk::Future<std::optional<std::string>> WebviewController::cutSelection() {
    return _askForText(calls::kCut);
}

tk::Future<void> WebviewController::paste(const std::string& text) {
    return _invokeOnView(calls::kPaste, tk::ChannelValue::Map{{"text", text}});
}

tk::Future<void> WebviewController::pasteAt(const std::string& text, tk::Offset position) {
    return _invokeOnView(calls::kPasteAt,
                         tk::ChannelValue::Map{{"text", text}, {"x", position.dx}, {"y", position.dy}});
}

tk::Future<void> WebviewController::selectAll() {
    return _invokeOnView(calls::kSelectAll);
}

tk::Future<std::optional<std::string>> WebviewController::selectedText() {
    return _askForText(calls::kSelectedText);
}

tk::Future<void> WebviewController::goBack() {
    return _invokeOnView(calls::kGoBack);
}

tk::Future<void> WebviewController::goForward() {
    return _invokeOnView(calls::kGoForward);
}

void WebviewController::dispose() {
    if (!_alive) {
        return;
    }
    // Goes first: it makes a second dispose() return early, fails new requests, and expires the
    // weak pointer that a pending initialize() checks.
    _alive.reset();
    // Comes before the streams are closed, so that the event handler no longer feeds them when
    // they close.
    _detachView();
    _urls.close();
    _urlChanges.close();
    _loadingStates.close();
    _loadErrors.close();
    _histories.close();
    _securityStates.close();
    _titles.close();
    _cursors.close();
    _webMessages.close();
    _contextMenus.close();
    _tooltips.close();
    _selectPopups.close();
    _downloads.close();
    _fullscreens.close();
    _selections.close();
}

tk::Future<void> WebviewController::_setSize(tk::Size size) {
    // Sent as a bare list, so the order of the elements is the whole contract with the native
    // side: width, then height.
    return _invokeOnView("setSize", tk::ChannelValue::List{size.width, size.height});
}

tk::Future<void> WebviewController::_setCursorPos(tk::Offset position) {
    return _invokeOnView("setCursorPos", tk::ChannelValue::List{position.dx, position.dy});
}

tk::Future<void> WebviewController::_setPointerUpdate(WebviewPointerEventKind kind, int64_t pointer,
                                                      tk::Offset position, double size,
                                                      double pressure) {
    // Positional as well: pointer, kind, x, y, size, pressure. The kind travels as the number of
    // its enumerator, so reordering WebviewPointerEventKind would change what is sent.
    return _invokeOnView("setPointerUpdate",
                         tk::ChannelValue::List{pointer, static_cast<int64_t>(kind), position.dx,
                                                position.dy, size, pressure});
}

tk::Future<void> WebviewController::_setScrollDelta(double dx, double dy) {
    return _invokeOnView("setScrollDelta", tk::ChannelValue::List{dx, dy});
}

tk::Future<void> WebviewController::_setPointerButtonState(PointerButton button, bool isDown) {
    // The button goes out as its enumerator's number, so the order of PointerButton is part of the
    // protocol.
    return _invokeOnView(
        "setPointerButton",
        tk::ChannelValue::Map{{"button", static_cast<int64_t>(button)}, {"isDown", isDown}});
}

tk::Future<void> WebviewController::_sendKeyEvent(const DomKeyEvent& event) {
    return _invokeOnView("sendKeyEvent", tk::ChannelValue::Map{
                                             {"type", event.isDown ? "keyDown" : "keyUp"},
                                             {"key", event.key},
                                             {"code", event.code},
                                             {"windowsVirtualKeyCode", event.windowsVirtualKeyCode},
                                             {"modifiers", event.modifiers}});
}

tk::Future<void> WebviewController::_insertText(const std::string& text) {
    return _invokeOnView("insertText", tk::ChannelValue::Map{{"text", text}});
}

// Reads the reply before touching anything, so that a malformed one leaves
// the controller as it was.
void WebviewController::_attachView(const tk::ChannelValue& reply, tk::BinaryMessenger& messenger) {
    const int64_t textureId = reply["textureId"].asInt();
    // Lets go of the view of an earlier initialize(), if there was one, before its id and channels
    // are replaced.
    _detachView();
    _textureId = textureId;
    const std::string name = viewChannelName(textureId);
    _methodChannel.emplace(name, messenger);
    _eventChannel.emplace(name + "/events", messenger);
    // Without an error handler, error events and events we cannot read go to
    // the error report, and the events after them are still handled.
    _eventSubscription = _eventChannel->receiveBroadcastStream().listen(
        [this](const tk::ChannelValue& event) { _onEvent(event); });
    // The handler holds a bare this, so it must be taken off before the controller dies;
    // _detachView does that, by way of dispose().
    _methodChannel->setMethodCallHandler(
        [this](const tk::MethodCall& call) { return _onMethodCall(call); });
    // Set once both channels are in place, because a listener may send a request from within the
    // notification and _callOnView needs the method channel.
    _value = _value.copyWith(true);
    notifyListeners();
}

// Also runs with nothing attached: at the first _attachView and when a controller that was never
// initialized is disposed. The handlers are removed before the channels are dropped, since both
// capture this.
void WebviewController::_detachView() {
    _eventSubscription.cancel();
    _eventSubscription = {};
    if (_methodChannel) {
        _methodChannel->setMethodCallHandler(nullptr);
    }
    // An empty _methodChannel is what makes _callOnView refuse requests.
    _methodChannel.reset();
    _eventChannel.reset();
}

tk::Future<void> WebviewController::_invokeOnView(std::string_view method,
                                                  tk::ChannelValue arguments) {
    // Drops the content of the reply but not its outcome: an error reply still fails the returned
    // future.
    return _callOnView(method, std::move(arguments)).then([](const tk::ChannelValue&) {});
}

tk::Future<tk::ChannelValue> WebviewController::_callOnView(std::string_view method,
                                                            tk::ChannelValue arguments) {
    // Asked before the channel check, because dispose() empties the channel too and the caller
    // should be told of the disposal, not of a missing initialize().
    if (!_alive) {
        return tk::Future<tk::ChannelValue>::error(tk::StateError(kDisposedMessage));
    }
    if (!_methodChannel) {
        return tk::Future<tk::ChannelValue>::error(
            tk::StateError("Field '_methodChannel' has not been initialized."));
    }
    return _methodChannel->invokeMethod(method, std::move(arguments));
}

tk::Future<std::optional<std::string>> WebviewController::_askForText(std::string_view method) {
    return _callOnView(method).then([](const tk::ChannelValue& reply) {
        // Only the null value means no text; an empty string comes back as a present, empty text.
        return reply.isNull() ? std::nullopt : std::optional<std::string>(reply.asString());
    });
}

// Sorts events by their "type" and reads their "value" in the shape that type has. An unknown type
// matches no branch and is ignored. A value that cannot be read throws before it is added to a
// stream, and the subscription made in _attachView passes that to the error report.
void WebviewController::_onEvent(const tk::ChannelValue& event) {
    const std::string& type = event["type"].asString();
    const tk::ChannelValue& value = event["value"];
    if (type == "urlChanged") {
        // The same address goes to two streams: _urls holds it for a listener yet to come,
        // _urlChanges gives it to those listening now.
        _urls.add(value.asString());
        _urlChanges.add(value.asString());
    } else if (type == "onLoadError") {
        _loadErrors.add(
            enumAt<WebErrorStatus>(value.asInt(), kWebErrorStatusNames, "WebErrorStatus"));
    } else if (type == "loadingStateChanged") {
        _loadingStates.add(enumAt<LoadingState>(value.asInt(), kLoadingStateNames, "LoadingState"));
    } else if (type == "historyChanged") {
        _histories.add({.canGoBack = value["canGoBack"].asBool(),
                        .canGoForward = value["canGoForward"].asBool()});
    } else if (type == "securityStateChanged") {
        _securityStates.add(value.asString());
    } else if (type == "titleChanged") {
        _titles.add(value.asString());
    } else if (type == "cursorChanged") {
        _cursors.add(getCursorByName(value.asString()));
    } else if (type == "webMessageReceived") {
        _addWebMessage(value);
    } else if (type == calls::kContextMenuRequested) {
        _contextMenus.add({.position = {value["x"].asDouble(), value["y"].asDouble()},
                           .link = value["link"].asString(),
                           .editable = value["editable"].asBool(),
                           .hasSelection = value["hasSelection"].asBool(),
                           .canGoBack = value["canGoBack"].asBool(),
                           .canGoForward = value["canGoForward"].asBool()});
    } else if (type == calls::kSelectPopupRequested) {
        _addSelectPopup(value);
    } else if (type == calls::kTooltipChanged) {
        _tooltips.add({.text = value["text"].asString(),
                       .position = {value["x"].asDouble(), value["y"].asDouble()}});
    } else if (type == calls::kDownloadCompleted) {
        _downloads.add({.fileName = value["fileName"].asString(), .path = value["path"].asString()});
    } else if (type == calls::kDownloadFailed) {
        // The path stays empty, which is how succeeded() tells a failed download from a completed
        // one on the same stream.
        _downloads.add({.fileName = value["fileName"].asString()});
    } else if (type == calls::kSelectionChanged) {
        _selections.add(value["text"].asString());
    } else if (type == calls::kFullscreenChanged) {
        // Stored before it is announced, so that a listener that calls isFullscreen() sees the new
        // state.
        _isFullscreen = value.asBool();
        _fullscreens.add(_isFullscreen);
    }
}

// Builds the whole request before adding it, so an item that cannot be read means no popup, not a
// partial list. The box comes as a corner and a size: left 10, top 20, width 100, height 30 spans
// from (10, 20) to (110, 50).
void WebviewController::_addSelectPopup(const tk::ChannelValue& value) {
    SelectPopupRequest request{
        .id = value["id"].asInt(),
        .box = tk::Rect::fromLTWH(value["left"].asDouble(), value["top"].asDouble(),
                                  value["width"].asDouble(), value["height"].asDouble())};
    for (const tk::ChannelValue& item : value["items"].asList()) {
        // Disabled items are kept too, so a position in options equals the position in the page's
        // list, which is the index pickSelectItem sends back.
        request.options.push_back({.label = item["label"].asString(),
                                   .group = item["group"].asString(),
                                   .disabled = item["disabled"].asBool(),
                                   .selected = item["selected"].asBool()});
    }
    _selectPopups.add(std::move(request));
}

tk::Future<void> WebviewController::pickSelectItem(int64_t id, int64_t index) {
    // The id is the one from the SelectPopupRequest. The index is passed on as it is, -1 for a
    // closed list included.
    return _invokeOnView(calls::kPickSelectItem,
                         tk::ChannelValue::Map{{"id", id}, {"index", index}});
}

// A message the page got wrong belongs to whoever listens for messages, not
// to the error report.
void WebviewController::_addWebMessage(const tk::ChannelValue& value) {
    try {
        // The text must be one complete JSON document: {"a":1} arrives as an object and a bare 5
        // as a number, while the bare word hello fails to parse and reaches the listener as an
        // error.
        _webMessages.add(nlohmann::json::parse(value.asString()));
    } catch (...) {
        _webMessages.addError(std::current_exception());
    }
}

tk::Future<tk::ChannelValue> WebviewController::_onMethodCall(const tk::MethodCall& call) {
    if (call.method == "permissionRequested") {
        return _onPermissionRequested(call.arguments);
    }
    if (call.method == calls::kChooseFiles) {
        return _onFilesRequested(call.arguments);
    }
    if (call.method == calls::kPageDialog) {
        return _onPageDialog(call.arguments);
    }
    // Thrown rather than answered with the empty value, which the handlers above use for a request
    // that got no answer.
    throw tk::MissingPluginException("Unknown method " + call.method);
}

tk::Future<tk::ChannelValue> WebviewController::_onPermissionRequested(
    const tk::ChannelValue& arguments) {
    // A copy: the callback may replace itself while it runs.
    const PermissionRequestedCallback ask = _permissionRequested;
    if (!ask) {
        return tk::Future<tk::ChannelValue>::value({});
    }
    const tk::ChannelValue& url = arguments["url"];
    const tk::ChannelValue& kind = arguments["permissionKind"];
    const tk::ChannelValue& isUserInitiated = arguments["isUserInitiated"];
    // A request with a part missing is answered without a decision and the application is not
    // asked, as if no callback were set.
    if (url.isNull() || kind.isNull() || isUserInitiated.isNull()) {
        return tk::Future<tk::ChannelValue>::value({});
    }
    const auto permission = enumAt<WebviewPermissionKind>(kind.asInt(), kWebviewPermissionKindNames,
                                                          "WebviewPermissionKind");
    // The reply waits until the application's future completes. The continuation captures nothing,
    // so a decision that comes after the controller is gone can still be converted.
    return ask(url.asString(), permission, isUserInitiated.asBool())
        .then([](WebviewPermissionDecision decision) { return replyFor(decision); });
}

tk::Future<tk::ChannelValue> WebviewController::_onFilesRequested(const tk::ChannelValue& arguments) {
    // Copied for the same reason as the permission callback: calling setFilesRequested from inside
    // it would otherwise replace the function that is running.
    const FilesRequestedCallback ask = _filesRequested;
    if (!ask) {
        return tk::Future<tk::ChannelValue>::value({});
    }
    FileRequest request{.multiple = arguments["multiple"].asBool()};
    // The types are optional: without a list, accept stays empty, which stands for any file.
    // Elements that are not strings are skipped, so [".txt", 5, "text/plain"] leaves two types.
    if (arguments["accept"].kind() == tk::ChannelValue::Kind::list) {
        for (const tk::ChannelValue& type : arguments["accept"].asList()) {
            if (type.kind() == tk::ChannelValue::Kind::string) {
                request.accept.push_back(type.asString());
            }
        }
    }
    // The callback gets a reference to a local that ends with this method, so one that answers
    // later must copy what it needs from the request.
    return ask(request).then([](const std::vector<std::string>& paths) {
        // No paths, as after a cancel, give the empty value and not an empty list, the same reply
        // as when no callback is set.
        if (paths.empty()) {
            return tk::ChannelValue();
        }
        tk::ChannelValue::List list(paths.begin(), paths.end());
        return tk::ChannelValue(std::move(list));
    });
}

tk::Future<tk::ChannelValue> WebviewController::_onPageDialog(const tk::ChannelValue& arguments) {
    // A copy: the callback may replace itself while it runs.
    const PageDialogCallback ask = _pageDialogRequested;
    if (!ask) {
        // The empty value, unlike the map below, tells the native side that nobody was asked.
        return tk::Future<tk::ChannelValue>::value({});
    }
    const PageDialogRequest request{
        .kind = enumAt<PageDialogKind>(arguments["kind"].asInt(), kPageDialogKindNames,
                                       "PageDialogKind"),
        .origin = arguments["origin"].asString(),
        .message = arguments["message"].asString(),
        .defaultText = arguments["defaultText"].asString(),
    };
    // Both fields are sent whatever the answer, so the text goes along even when accepted is
    // false.
    return ask(request).then([](const PageDialogAnswer& answer) {
        return tk::ChannelValue(
            tk::ChannelValue::Map{{"accepted", answer.accepted}, {"text", answer.text}});
    });
}

}  // namespace webview
