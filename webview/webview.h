#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "toolkit/async/future.h"
#include "toolkit/async/stream.h"
#include "toolkit/core/change_notifier.h"
#include "toolkit/core/geometry.h"
#include "toolkit/input/mouse_cursor.h"
#include "toolkit/platform/method_channel.h"
#include "webview/dom_key.h"
#include "webview/enums.h"
#include "webview/page_dialog.h"
#include "webview/page_popups.h"
#include "webview/resubscribable_stream.h"

namespace webview {

// The native plugin's own channel. Each view's channels are named after it:
// "<base>/<texture id>" for calls and "<base>/<texture id>/events" for events.
inline constexpr std::string_view kPluginChannelName = "dev.workspace.webview";

// The messenger over which controllers made without one reach the native
// plugin. The application installs it once at start-up, before any
// controller initializes; nullptr removes it.
void setPluginMessenger(tk::BinaryMessenger* messenger);

struct WebviewValue {
    // The native view exists and both of its channels are set up.
    bool isInitialized = false;

    WebviewValue copyWith(std::optional<bool> isInitialized = std::nullopt) const;
    bool operator==(const WebviewValue&) const = default;
};

struct HistoryChanged {
    bool canGoBack = false;
    bool canGoForward = false;

    bool operator==(const HistoryChanged&) const = default;
};

// A download of the page ended: it landed in the user's download folder at
// path under fileName, or it failed (path empty, fileName as the page gave
// it).
struct DownloadFinished {
    std::string fileName;
    std::string path;

    bool succeeded() const { return !path.empty(); }
    bool operator==(const DownloadFinished&) const = default;
};

// What a page's file input asks for: several files or one, and the types its
// accept attribute names, lowercased (extensions such as ".txt", MIME types
// such as "text/plain" or "image/*"); none for any file.
struct FileRequest {
    bool multiple = false;
    std::vector<std::string> accept;

    bool operator==(const FileRequest&) const = default;
};

// Asked which files the page's file input gets, when the desktop has no
// file chooser of its own to ask. Answers the chosen files' paths, none when
// the user cancelled.
using FilesRequestedCallback =
    std::function<tk::Future<std::vector<std::string>>(const FileRequest& request)>;

// Asked whether the page at url may use a permission; isUserInitiated tells
// whether the user started the request.
using PermissionRequestedCallback = std::function<tk::Future<WebviewPermissionDecision>(
    const std::string& url, WebviewPermissionKind kind, bool isUserInitiated)>;

// The application's half of one web view that the native plugin renders into
// a texture. Its value (listen through the ChangeNotifier) tells whether the
// view exists; page events arrive on its streams; every request completes
// when the native side answers and fails with its error reply.
//
// Loop thread only. A controller must not outlive its messenger.
class WebviewController : public tk::ChangeNotifier {
public:
    // Talks over the messenger installed with setPluginMessenger.
    WebviewController();
    explicit WebviewController(tk::BinaryMessenger& messenger);
    ~WebviewController() override;

    // Asks the native side for a view and sets up its channels. Fails with
    // the native side's error reply, which ready() then reports too; any
    // other failure (nothing answers, a malformed reply) fails only this
    // call and leaves ready() pending.
    tk::Future<void> initialize();
    // StateError before the first initialize().
    tk::Future<void> ready() const;

    // Fail at once with a StateError, sending nothing, until initialize()
    // has received the view.
    tk::Future<void> loadUrl(const std::string& url);
    tk::Future<void> reload();

    // The page's half of the one clipboard (clipboard_bridge.h joins it to
    // the desktop's). Each runs in the page's focused document, whose copy,
    // cut and paste handlers see it as the user's own. Copying and cutting
    // give the text the page copied, nothing when it copied none.
    tk::Future<std::optional<std::string>> copySelection();
    tk::Future<std::optional<std::string>> cutSelection();
    tk::Future<void> paste(const std::string& text);
    // Into the editable element at position (logical pixels from the
    // surface's top-left corner), as a middle click pastes.
    tk::Future<void> pasteAt(const std::string& text, tk::Offset position);
    tk::Future<void> selectAll();
    // The page's selected text, nothing when none is selected.
    tk::Future<std::optional<std::string>> selectedText();

    // Answers the page's file inputs from now on; without one they get no
    // files.
    void setFilesRequested(FilesRequestedCallback callback) {
        _filesRequested = std::move(callback);
    }

    // One step in the page's history; nothing at its end.
    tk::Future<void> goBack();
    tk::Future<void> goForward();

    const WebviewValue& value() const { return _value; }
    int64_t textureId() const { return _textureId; }

    // Single-subscriber streams: events that arrive while nobody listens
    // wait for the next listener.
    tk::Stream<std::string> url() const { return _urls.stream(); }
    // Broadcast: the same addresses, to whoever listens at the moment. Every
    // new document of the page's main frame tells one, its address
    // unchanged too, so what was asked for the document before ends on it.
    tk::Stream<std::string> urlChanges() const { return _urlChanges.stream(); }
    // Listened to anew each time the browser panel is made again: each
    // stream handed out serves one listener; the first gets every state
    // since the start, every later one starts from the current state (see
    // ResubscribableStream).
    tk::Stream<LoadingState> loadingState() const { return _loadingStates.stream(); }
    tk::Stream<WebErrorStatus> onLoadError() const { return _loadErrors.stream(); }
    tk::Stream<HistoryChanged> historyChanged() const { return _histories.stream(); }
    tk::Stream<std::string> securityStateChanged() const { return _securityStates.stream(); }
    // Served like loadingState: the surface names its page by it.
    tk::Stream<std::string> title() const { return _titles.stream(); }
    // Decoded JSON documents; a message that is not JSON arrives as an error.
    tk::Stream<nlohmann::json> webMessage() const { return _webMessages.stream(); }
    // Broadcast: whoever shows downloads at the moment hears of them.
    tk::Stream<DownloadFinished> downloads() const { return _downloads.stream(); }
    // Broadcast: the text the user selected in the page, for the primary
    // selection (the surface puts it there).
    tk::Stream<std::string> selections() const { return _selections.stream(); }
    // Broadcast: true when the page went fullscreen, false when it left.
    tk::Stream<bool> fullscreen() const { return _fullscreens.stream(); }
    bool isFullscreen() const { return _isFullscreen; }

    // Broadcast: a menu is shown for the request of the moment or not at all.
    tk::Stream<ContextMenuRequest> contextMenuRequested() const {
        return _contextMenus.stream();
    }

    // Broadcast, as the context menu.
    tk::Stream<TooltipRequest> tooltipChanged() const { return _tooltips.stream(); }
    tk::Stream<SelectPopupRequest> selectPopupRequested() const {
        return _selectPopups.stream();
    }
    // Picks the option at index of the list that request id showed (-1: the
    // list closed without a choice); the page gets its input and change
    // events when the value changed.
    tk::Future<void> pickSelectItem(int64_t id, int64_t index);

    // Answers the dialogs that pages open (alert, confirm, prompt, leaving
    // a page that asks first); without one they are dismissed unseen.
    // Replaces the earlier callback; an empty one removes it.
    void setPageDialogCallback(PageDialogCallback callback) {
        _pageDialogRequested = std::move(callback);
    }

    // Stops handling events and calls from the native side, closes the
    // streams and fails every later request with a StateError. The
    // destructor does it too.
    void dispose();

private:
    // The surface shows the texture, answers permission requests and feeds
    // the user's input through the operations below; the tests play the
    // surface.
    friend class WebviewState;
    friend class WebviewControllerTest;

    // Broadcast: only the cursor of the moment matters.
    tk::Stream<tk::MouseCursor> _cursor() const { return _cursors.stream(); }
    // Logical pixels; positions from the surface's top-left corner.
    tk::Future<void> _setSize(tk::Size size);
    tk::Future<void> _setCursorPos(tk::Offset position);
    tk::Future<void> _setPointerUpdate(WebviewPointerEventKind kind, int64_t pointer,
                                       tk::Offset position, double size, double pressure);
    tk::Future<void> _setScrollDelta(double dx, double dy);
    tk::Future<void> _setPointerButtonState(PointerButton button, bool isDown);
    // Keys and committed text, once the surface has the keyboard focus: the
    // native view has no window of its own to receive them. A key press
    // carries no text; what it types comes through _insertText.
    tk::Future<void> _sendKeyEvent(const DomKeyEvent& event);
    tk::Future<void> _insertText(const std::string& text);

    void _attachView(const tk::ChannelValue& reply, tk::BinaryMessenger& messenger);
    void _detachView();
    tk::Future<void> _invokeOnView(std::string_view method, tk::ChannelValue arguments = {});
    tk::Future<tk::ChannelValue> _callOnView(std::string_view method,
                                             tk::ChannelValue arguments = {});
    // A call whose reply is a text or the absent value.
    tk::Future<std::optional<std::string>> _askForText(std::string_view method);
    void _onEvent(const tk::ChannelValue& event);
    void _addSelectPopup(const tk::ChannelValue& value);
    void _addWebMessage(const tk::ChannelValue& value);
    tk::Future<tk::ChannelValue> _onMethodCall(const tk::MethodCall& call);
    tk::Future<tk::ChannelValue> _onPermissionRequested(const tk::ChannelValue& arguments);
    tk::Future<tk::ChannelValue> _onFilesRequested(const tk::ChannelValue& arguments);
    tk::Future<tk::ChannelValue> _onPageDialog(const tk::ChannelValue& arguments);

    static constexpr size_t kUnwatchedBacklog = 64;

    std::optional<tk::Completer<void>> _creatingCompleter;
    int64_t _textureId = 0;
    // Empty: no callback, every request is answered without a decision.
    PermissionRequestedCallback _permissionRequested;
    FilesRequestedCallback _filesRequested;
    PageDialogCallback _pageDialogRequested;
    std::optional<tk::MethodChannel> _methodChannel;
    std::optional<tk::EventChannel> _eventChannel;
    tk::StreamController<std::string> _urls;
    tk::StreamController<std::string> _urlChanges = tk::StreamController<std::string>::broadcast();
    ResubscribableStream<LoadingState> _loadingStates;
    ResubscribableStream<std::string> _titles;
    // Nothing of ours listens to these four, so that their backlog would
    // grow for the life of the application: a late listener gets only the
    // newest events.
    tk::StreamController<WebErrorStatus> _loadErrors{kUnwatchedBacklog};
    tk::StreamController<HistoryChanged> _histories{kUnwatchedBacklog};
    tk::StreamController<std::string> _securityStates{kUnwatchedBacklog};
    tk::StreamController<tk::MouseCursor> _cursors =
        tk::StreamController<tk::MouseCursor>::broadcast();
    tk::StreamController<nlohmann::json> _webMessages{kUnwatchedBacklog};
    tk::StreamController<ContextMenuRequest> _contextMenus =
        tk::StreamController<ContextMenuRequest>::broadcast();
    tk::StreamController<TooltipRequest> _tooltips =
        tk::StreamController<TooltipRequest>::broadcast();
    tk::StreamController<SelectPopupRequest> _selectPopups =
        tk::StreamController<SelectPopupRequest>::broadcast();
    tk::StreamController<DownloadFinished> _downloads =
        tk::StreamController<DownloadFinished>::broadcast();
    tk::StreamController<bool> _fullscreens = tk::StreamController<bool>::broadcast();
    tk::StreamController<std::string> _selections =
        tk::StreamController<std::string>::broadcast();
    bool _isFullscreen = false;

    WebviewValue _value;
    // Null: the one installed with setPluginMessenger.
    tk::BinaryMessenger* _messenger = nullptr;
    tk::StreamSubscription _eventSubscription;
    // Reset by dispose(); callbacks that outlive the controller check it.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace webview
