#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "native/downloads.h"
#include "native/engine.h"
#include "native/file_chooser.h"
#include "native/page_popups.h"
#include "native/permission_broker.h"
#include "native/report_limiter.h"
#include "native/view_input.h"
#include "toolkit/painting/texture_source.h"
#include "toolkit/platform/native_channels.h"
#include "webview/enums.h"

namespace tk {
class TextureRegistry;
}  // namespace tk

namespace native {

// One web view: a page target of the engine, its screencast into one
// texture, and the two per-view channels of the controller. The texture id
// and the channels stay when the engine dies; the next "loadUrl" or "reload"
// opens a new page in a new engine under the same id.
//
// Loop thread only.
class WebView : public std::enable_shared_from_this<WebView> {
public:
    // What a view needs from the plugin that holds it.
    class Host {
    public:
        // The running engine, started when there is none. Throws
        // EngineStartError.
        virtual std::shared_ptr<Engine> engine() = 0;
        virtual double devicePixelRatio() const = 0;
        virtual PortalFileChooser& fileChooser() = 0;
        virtual tk::TextureRegistry& textures() = 0;

    protected:
        ~Host() = default;
    };

    using Done = std::function<void(std::optional<std::string> error)>;

    static constexpr const char* kNotRunningMessage =
        "The web browser engine is not running; reload the page to restart it.";

    WebView(int64_t textureId, std::string channelName, tk::BinaryMessenger& messenger, Host& host);
    ~WebView();
    WebView(const WebView&) = delete;
    WebView& operator=(const WebView&) = delete;

    // Creates the page in engine and sets it up; done runs once, with the
    // engine's error when that failed.
    void open(std::shared_ptr<Engine> engine, Done done);
    // Starts answering the per-view method channel.
    void listen();

    // An event of this view's session, or of the browser about its target.
    void onEvent(const EngineEvent& event);
    // A download of this view's page ended.
    void onDownloaded(const Downloads::Finished& finished);
    // The engine died: the page is gone until the next load.
    void onEngineExit();
    // The host's device pixel ratio changed: the page gets its metrics again
    // at it, and its screencast starts again at the size that follows.
    void onDevicePixelRatioChanged();

    int64_t textureId() const { return _textureId; }
    const std::string& sessionId() const { return _sessionId; }
    const std::string& targetId() const { return _targetId; }

private:
    // web_view.cpp: the page target, and what passes to the engine and
    // the controller.
    // Opens a page again after the engine died, then runs then.
    void _reopen(tk::MethodResponder responder, std::function<void()> then);
    void _send(std::vector<EngineCommand> commands, tk::MethodResponder responder);
    void _sendAll(std::vector<EngineCommand> commands, Done done);
    void _emit(const char* type, tk::ChannelValue value);
    void _emitIfChanged(const char* type, std::optional<std::string>& last,
                        const std::string& value);

    // web_view_screencast.cpp: the size and the frames.
    void _setSize(const tk::ChannelValue& arguments, tk::MethodResponder responder);
    // Applies _size and restarts the screencast; done runs once they are in
    // place, which may wait for the page's next commit.
    void _resize(Done done);
    void _resizeAfterCommit();
    // Sends commands that end by starting the screencast anew.
    void _startScreencast(std::vector<EngineCommand> commands, Done done);
    // A frame reached the texture: one of the page's former size makes the
    // screencast start again.
    void _onFrame();
    // The page's renderer died: the view says so in a frame of its own
    // until the next load.
    void _onPageGone();

    // web_view_calls.cpp: the controller's per-view calls.
    void _onCall(const tk::MethodCall& call, tk::MethodResponder responder);
    // A command whose result is the call's reply (clipboard_bridge.h).
    void _runInPage(EngineCommand command, tk::MethodResponder responder);
    void _goInHistory(bool back, tk::MethodResponder responder);
    // Tells the application the page's selection, for the primary selection.
    void _reportSelection();
    void _pickSelectItem(SelectPick pick, tk::MethodResponder responder);

    // web_view_navigation.cpp: loads and the page's documents.
    void _loadUrl(const tk::ChannelValue& arguments, tk::MethodResponder responder);
    void _reload(tk::MethodResponder responder);
    void _navigate(const std::string& url, tk::MethodResponder responder);
    void _onMainFrameUrl(const std::string& url);
    void _onNavigated(const nlohmann::json& result);
    // One report per failed load, whether our navigation's reply or the
    // network tells first.
    void _reportLoadError(const std::string& loaderId, const std::string& errorText);
    void _onRequestPaused(const nlohmann::json& params);
    void _refreshHistory();

    // web_view_page_requests.cpp: what the page asks of the view.
    void _onPageCall(const PageCall& call);
    void _onCursorReported(const std::string& frameId, std::string name);
    void _reportPageProblem(std::string_view kind, const std::string& problem);
    void _askPageDialog(const nlohmann::json& params);
    // The page says its fullscreen changed: its document tells (fullscreen.h).
    void _checkFullscreen();
    // The page's file input was clicked: the desktop's chooser, else the
    // application's, picks the files it gets.
    void _onFileChooserOpened(const nlohmann::json& params);
    void _chooseFiles(int64_t inputNode, FileRequest request);
    void _askApplicationForFiles(int64_t inputNode, const FileRequest& request);
    void _giveFiles(int64_t inputNode, bool multiple, std::vector<std::string> paths);

    // web_view_permissions.cpp: the page's permission requests.
    void _askPermission(const ExecutionContext& context, int64_t askId,
                        webview::WebviewPermissionKind kind, bool isUserInitiated);
    void _onPermissionAnswer(uint64_t ticket, std::optional<nlohmann::json> grant, bool allowed);
    // permissionGrant() for the document of context in this page.
    std::optional<nlohmann::json> _grantFor(const ExecutionContext& context,
                                            webview::WebviewPermissionKind kind) const;
    void _answerPermission(int64_t contextId, int64_t askId, bool allowed);

    int64_t _textureId;
    tk::NativeMethodChannel _methods;
    tk::NativeEventChannel _events;
    tk::BinaryMessenger& _messenger;
    Host& _host;
    std::shared_ptr<Engine> _engine;  // null while there is no page
    std::string _targetId;
    std::string _sessionId;
    ViewInput _input;
    ViewSize _size;
    // Resizes that met the page between two documents, waiting for the new
    // one to commit, and the main frame's commits so far.
    std::vector<Done> _waitingResizes;
    int64_t _commits = 0;
    // Screencast starts not yet answered, whether a frame came meanwhile,
    // and the listener of the frames.
    int _screencastStarts = 0;
    bool _frameWhileStarting = false;
    tk::TextureListenerId _frameListener = 0;

    // What the view last reported, so that each event is sent on a change.
    std::optional<std::string> _url;
    std::optional<std::string> _title;
    std::optional<std::string> _securityState;
    std::optional<std::pair<bool, bool>> _history;
    bool _loading = false;
    bool _pageGone = false;
    // The address inside the view-source: address asked for or shown, which
    // the engine reports without its prefix; empty for other pages.
    std::string _viewSource;
    // The main frame's document request in flight, and the last load whose
    // failure was reported (a navigation's request id is its loader id).
    std::string _documentRequest;
    std::string _failedLoader;
    // The page's execution contexts by id: a binding call's context, never
    // its payload, says which frame and origin spoke.
    std::map<int64_t, ExecutionContext> _contexts;
    // The <select> whose list the application shows: its context and ask id.
    std::optional<std::pair<int64_t, int64_t>> _openSelect;
    // A key pressed with Shift or Ctrl since the last release: the next
    // release tells the selection.
    bool _keysMaySelect = false;
    bool _fullscreen = false;
    PermissionBroker _permissions;
    // Permission asks in front of the user, not answered yet.
    int _asksShown = 0;
    // The newest cursor report of each frame whose check is unanswered: only
    // the newest one of a frame may set the cursor.
    std::map<std::string, uint64_t> _cursorReports;
    ReportLimiter _reports;
};

}  // namespace native
