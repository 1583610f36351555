#include "native/web_view.h"

#include <algorithm>
#include <filesystem>
#include <string_view>
#include <utility>

#include "native/browser_process.h"
#include "native/clipboard_bridge.h"
#include "native/fullscreen.h"
#include "native/load_errors.h"
#include "native/new_window_policy.h"
#include "native/page_gone_frame.h"
#include "native/page_dialogs.h"
#include "native/page_messages.h"
#include "native/page_popups.h"
#include "native/page_script.h"
#include "native/start_page.h"
#include "native/typed_address.h"
#include "toolkit/core/error_report.h"
#include "toolkit/core/errors.h"
#include "toolkit/platform/texture_registry.h"
#include "webview/view_calls.h"

namespace native {
namespace {

using nlohmann::json;
using tk::ChannelValue;
using tk::PlatformException;

constexpr const char* kEngineErrorCode = "engine-error";
constexpr const char* kBadArgumentsCode = "bad-arguments";
constexpr const char* kUnavailableCode = "engine-unavailable";

// The highest frame size we ask for; the frames follow the device metrics.
constexpr int kScreencastMaxSide = 8192;

// LoadingState indexes.
constexpr int kLoadingNone = 0;
constexpr int kLoading = 1;
constexpr int kNavigationCompleted = 2;

// Applies the view's size, then restarts the screencast. The engine scales
// each captured frame to a capture size that it adapts to the source only
// over later frames, and more slowly the busier the machine is; a page that
// does not change sends no later frames, so the first frame after a resize
// could stay the only one, of the wrong size, for good. A new screencast
// starts from the page's current size and sends a frame of it at once.
std::vector<EngineCommand> resizeCommands(ViewSize size, double ratio) {
    size = fitFrameLimit(size, ratio);
    return {
        {"Emulation.setDeviceMetricsOverride",
         {{"width", size.width},
          {"height", size.height},
          {"deviceScaleFactor", ratio},
          {"mobile", false}}},
        {"Page.stopScreencast", json::object()},
        {"Page.startScreencast",
         // Lossless, so that text shows as the engine drew it; for the
         // engine a PNG frame costs what a JPEG one does.
         {{"format", "png"}, {"maxWidth", kScreencastMaxSide}, {"maxHeight", kScreencastMaxSide}}}};
}

// The engine's answer to a page command that came while a navigation moved
// the page to a new renderer: the page has no document to act on until the
// navigation commits.
constexpr std::string_view kBetweenDocumentsError = "Not attached to an active page";

const ChannelValue kPrimaryRelease = ChannelValue::Map{{"button", 1}, {"isDown", false}};

PlatformException engineError(const std::string& message) {
    return PlatformException(kEngineErrorCode, message);
}

// Answers the call once the engine is done: with its error, or success.
WebView::Done answering(tk::MethodResponder responder) {
    return [responder](std::optional<std::string> error) {
        if (error) {
            return responder.error(engineError(*error));
        }
        responder.success();
    };
}

// The engine reports no security state in headless mode (its events belong
// to the browser window's address bar). A document that committed over
// HTTPS passed the engine's certificate checks, which headless enforces
// without exception; plain HTTP is insecure; everything else (about:, data:,
// error pages) is neutral.
std::string securityStateOf(std::string_view url) {
    if (url.starts_with("https://")) {
        return "secure";
    }
    if (url.starts_with("http://")) {
        return "insecure";
    }
    return "neutral";
}

}  // namespace

WebView::WebView(int64_t textureId, std::string channelName, tk::BinaryMessenger& messenger,
                 Host& host)
    : _textureId(textureId),
      _methods(channelName, messenger),
      _events(channelName + "/events", messenger),
      _messenger(messenger),
      _host(host) {}

WebView::~WebView() {
    if (_frameListener != 0) {
        _host.textures().removeFrameListener(_frameListener);
    }
    _methods.setMethodCallHandler(nullptr);
    tk::NativeMethodChannel(_events.name(), _messenger).setMethodCallHandler(nullptr);
    if (_engine && !_sessionId.empty()) {
        _engine->unrouteFrames(_sessionId);
        _engine->call("Target.closeTarget", {{"targetId", _targetId}}, "");
    }
}

void WebView::listen() {
    // Events go out whether or not the controller listens at the moment.
    _events.setStreamHandler([](const ChannelValue&) {}, [](const ChannelValue&) {});
    std::weak_ptr<WebView> weak = weak_from_this();
    _frameListener = _host.textures().addFrameListener(_textureId, [weak] {
        if (auto view = weak.lock()) {
            view->_onFrame();
        }
    });
    _methods.setMethodCallHandler(
        [weak](const tk::MethodCall& call, tk::MethodResponder responder) {
            if (auto view = weak.lock()) {
                view->_onCall(call, std::move(responder));
            } else {
                responder.notImplemented();
            }
        });
}

void WebView::open(std::shared_ptr<Engine> engine, Done done) {
    _engine = std::move(engine);
    _sessionId.clear();
    _targetId.clear();
    std::weak_ptr<WebView> weak = weak_from_this();
    _engine->call(
        "Target.createTarget", {{"url", "about:blank"}}, "",
        [weak, done](const EngineReply& created) {
            auto view = weak.lock();
            if (!view) {
                return;
            }
            const auto targetId =
                created.error ? std::nullopt : readStringField(created.result, "targetId");
            if (!targetId) {
                return done(created.error.value_or("The engine made no page."));
            }
            view->_targetId = *targetId;
            view->_engine->call(
                "Target.attachToTarget", {{"targetId", *targetId}, {"flatten", true}}, "",
                [weak, done](const EngineReply& attached) {
                    auto view = weak.lock();
                    if (!view) {
                        return;
                    }
                    const auto sessionId = attached.error
                                               ? std::nullopt
                                               : readStringField(attached.result, "sessionId");
                    if (!sessionId) {
                        return done(attached.error.value_or("The engine gave no session."));
                    }
                    view->_sessionId = *sessionId;
                    view->_engine->routeFrames(*sessionId, view->_textureId);
                    std::vector<EngineCommand> setUp = {
                        {"Page.enable", json::object()},
                        {"Runtime.enable", json::object()},
                        // Tells when the page's renderer dies.
                        {"Inspector.enable", json::object()},
                        {"Runtime.addBinding", {{"name", kPageBindingName}}},
                        // Loads that the page starts (links, forms,
                        // scripts) fail only where the network says so.
                        // Nothing asks for bodies, so the engine keeps
                        // none for us.
                        {"Network.enable",
                         {{"maxTotalBufferSize", 0}, {"maxResourceBufferSize", 0}}},
                        {"Page.addScriptToEvaluateOnNewDocument", {{"source", pageScript()}}},
                        // The start page is ours to serve; nothing else
                        // is intercepted.
                        {"Fetch.enable",
                         {{"patterns",
                           {{{"urlPattern", kStartPageRequestPattern},
                             {"requestStage", "Request"}}}}}},
                        // A docked page counts as focused, so that carets
                        // blink and focus events fire as in a window.
                        {"Emulation.setFocusEmulationEnabled", {{"enabled", true}}},
                        // The machine has no location source: a page that
                        // was allowed geolocation hears so at once rather
                        // than never.
                        {"Emulation.setGeolocationOverride", json::object()},
                        // A file input asks us rather than a chooser that
                        // headless does not have.
                        {"Page.setInterceptFileChooserDialog", {{"enabled", true}}},
                    };
                    // The first screencast starts with the size; stopping a
                    // screencast not yet started is harmless.
                    for (EngineCommand& command :
                         resizeCommands(view->_size, view->_host.devicePixelRatio())) {
                        setUp.push_back(std::move(command));
                    }
                    view->_startScreencast(std::move(setUp), done);
                });
        });
}

void WebView::onDownloaded(const Downloads::Finished& finished) {
    if (finished.path.empty()) {
        return _emit(webview::calls::kDownloadFailed.data(),
                     ChannelValue::Map{{"fileName", finished.fileName}});
    }
    _emit(webview::calls::kDownloadCompleted.data(),
          ChannelValue::Map{{"fileName", finished.fileName}, {"path", finished.path.string()}});
}

void WebView::onEngineExit() {
    _engine.reset();
    for (const Done& done : std::exchange(_waitingResizes, {})) {
        done(std::string(kNotRunningMessage));
    }
    _documentRequest.clear();
    if (std::exchange(_fullscreen, false)) {
        _emit(webview::calls::kFullscreenChanged.data(), false);
    }
    _contexts.clear();
    _permissions.forgetAll();
    _sessionId.clear();
    _targetId.clear();
    _loading = false;
    _emit("loadingStateChanged", kLoadingNone);
}

void WebView::_onCall(const tk::MethodCall& call, tk::MethodResponder responder) {
    const std::string& method = call.method;
    try {
        if (method == "loadUrl") {
            return _loadUrl(call.arguments, responder);
        }
        if (method == "reload") {
            return _reload(responder);
        }
        if (method == "setSize") {
            return _setSize(call.arguments, responder);
        }
        if (method == "setCursorPos") {
            return _send({_input.cursorMoved(call.arguments)}, responder);
        }
        if (method == "setPointerButton") {
            _send(_input.buttonChanged(call.arguments, std::chrono::steady_clock::now()),
                  responder);
            if (call.arguments == kPrimaryRelease) {
                _reportSelection();
            }
            return;
        }
        if (method == "setScrollDelta") {
            return _send({_input.scrolled(call.arguments)}, responder);
        }
        if (method == "setPointerUpdate") {
            return _send({_input.touched(call.arguments)}, responder);
        }
        if (method == "sendKeyEvent") {
            return _send(_input.keyChanged(call.arguments), responder);
        }
        if (method == "insertText") {
            return _send({ViewInput::textInserted(call.arguments)}, responder);
        }
        if (auto command = clipboardCommand(method, call.arguments)) {
            return _runInPage(std::move(*command), responder);
        }
        if (method == webview::calls::kGoBack || method == webview::calls::kGoForward) {
            return _goInHistory(method == webview::calls::kGoBack, responder);
        }
        if (method == webview::calls::kPickSelectItem) {
            return _pickSelectItem(readSelectPick(call.arguments), responder);
        }
    } catch (const tk::ArgumentError& refused) {
        return responder.error(PlatformException(kBadArgumentsCode, refused.message()));
    }
    responder.notImplemented();
}

void WebView::_loadUrl(const ChannelValue& arguments, tk::MethodResponder responder) {
    if (arguments.kind() != ChannelValue::Kind::string) {
        return responder.error(PlatformException(
            kBadArgumentsCode,
            "\"loadUrl\" takes the address as a text, got " + arguments.toString()));
    }
    const std::string url = arguments.asString();
    if (!runsInThePage(url)) {
        _viewSource = viewSourceTarget(url).value_or("");
    }
    if (!_engine) {
        std::weak_ptr<WebView> weak = weak_from_this();
        return _reopen(responder, [weak, url, responder] {
            if (auto view = weak.lock()) {
                view->_navigate(url, responder);
            }
        });
    }
    _navigate(url, std::move(responder));
}

void WebView::_navigate(const std::string& url, tk::MethodResponder responder) {
    // A new renderer takes the page: its screencast starts again once the
    // document commits.
    if (std::exchange(_pageGone, false)) {
        _waitingResizes.push_back([](std::optional<std::string>) {});
    }
    std::weak_ptr<WebView> weak = weak_from_this();
    _engine->call("Page.navigate", {{"url", url}}, _sessionId,
                  [weak, responder, script = runsInThePage(url)](const EngineReply& reply) {
                      if (reply.error) {
                          return responder.error(engineError(*reply.error));
                      }
                      // A network error is the page's outcome, not a refusal
                      // of the call: the call succeeds and the error is an
                      // event.
                      if (auto view = weak.lock(); view && !script) {
                          view->_onNavigated(reply.result);
                      }
                      responder.success();
                  });
}

void WebView::_onNavigated(const json& result) {
    const auto errorText = readStringField(result, "errorText");
    if (errorText && !errorText->empty()) {
        _reportLoadError(readStringField(result, "loaderId").value_or(""), *errorText);
    }
}

void WebView::_reportLoadError(const std::string& loaderId, const std::string& errorText) {
    if (!loaderId.empty()) {
        if (loaderId == _failedLoader) {
            return;
        }
        _failedLoader = loaderId;
    }
    _emit("onLoadError", int(webErrorStatusForEngineError(errorText)));
}

void WebView::_reload(tk::MethodResponder responder) {
    if (!_engine) {
        std::weak_ptr<WebView> weak = weak_from_this();
        return _reopen(responder, [weak, responder] {
            auto view = weak.lock();
            if (!view) {
                return;
            }
            if (view->_url) {
                return view->_navigate(*view->_url, responder);
            }
            responder.success();
        });
    }
    // The address is told again when the page is back: the field may show
    // what the user typed since.
    if (_pageGone && _url) {
        return _navigate(*std::exchange(_url, std::nullopt), std::move(responder));
    }
    _send({{"Page.reload", json::object()}}, std::move(responder));
}

void WebView::_setSize(const ChannelValue& arguments, tk::MethodResponder responder) {
    _size = readViewSize(arguments);
    if (!_engine) {
        // Applied when the page opens again.
        return responder.success();
    }
    _resize(answering(std::move(responder)));
}

// A resize that meets the page between two documents stops the screencast
// and cannot start it again: no frame would come until the next resize.
// It is done again once the new document has committed, which the engine
// may tell before its refusal or after it.
void WebView::_resize(Done done) {
    std::weak_ptr<WebView> weak = weak_from_this();
    _startScreencast(resizeCommands(_size, _host.devicePixelRatio()),
                     [weak, done, commits = _commits](std::optional<std::string> error) {
                         auto view = weak.lock();
                         if (!view || !error || *error != kBetweenDocumentsError) {
                             return done(error);
                         }
                         if (view->_commits != commits) {
                             return view->_resize(done);
                         }
                         view->_waitingResizes.push_back(done);
                     });
}

void WebView::_startScreencast(std::vector<EngineCommand> commands, Done done) {
    ++_screencastStarts;
    _sendAll(std::move(commands),
             [weak = weak_from_this(), done](std::optional<std::string> error) {
                 if (auto view = weak.lock()) {
                     --view->_screencastStarts;
                 }
                 done(error);
             });
}

// After a resize the engine sends frames captured from the page's former
// layout, fitted into the new size: the first one of the new screencast, and
// on a busy machine also some that come after a frame of the new layout. A
// page that does not change sends nothing after them, and the former layout
// would stay stretched over the view. A new screencast captures the page as
// it is now. While one is starting, such frames are still to be expected;
// while the page loads, its new document brings frames of its own, and a
// restart would meet it between two documents, so the last frame of the load
// is looked at when it ends.
void WebView::_onFrame() {
    if (_screencastStarts > 0 || _loading || _pageGone || !_engine || _sessionId.empty()) {
        return;
    }
    const tk::Image frame = _host.textures().frame(_textureId);
    if (frame.isEmpty() ||
        frameFitsView(frame.width, frame.height, _size, _host.devicePixelRatio())) {
        return;
    }
    // It fails only when the page or its engine went, which tells of itself.
    _resize([](std::optional<std::string>) {});
}

void WebView::_resizeAfterCommit() {
    if (_waitingResizes.empty()) {
        return;
    }
    _resize([waiting = std::exchange(_waitingResizes, {})](std::optional<std::string> error) {
        for (const Done& done : waiting) {
            done(error);
        }
    });
}

void WebView::onDevicePixelRatioChanged() {
    // A page still opening takes the host's ratio when its session comes.
    if (!_engine || _sessionId.empty()) {
        return;
    }
    _resize([](std::optional<std::string> error) {
        if (error) {
            tk::reportError(std::make_exception_ptr(tk::Exception(*error)),
                            "while sending a web view's device metrics at a new ratio");
        }
    });
}

void WebView::_reopen(tk::MethodResponder responder, std::function<void()> then) {
    std::shared_ptr<Engine> engine;
    try {
        engine = _host.engine();
    } catch (const EngineStartError& failed) {
        return responder.error(PlatformException(kUnavailableCode, failed.message()));
    }
    open(std::move(engine), [responder, then = std::move(then)](std::optional<std::string> error) {
        if (error) {
            return responder.error(engineError(*error));
        }
        then();
    });
}

void WebView::_send(std::vector<EngineCommand> commands, tk::MethodResponder responder) {
    if (!_engine) {
        return responder.error(PlatformException(kUnavailableCode, kNotRunningMessage));
    }
    _sendAll(std::move(commands), answering(std::move(responder)));
}

void WebView::_runInPage(EngineCommand command, tk::MethodResponder responder) {
    if (!_engine) {
        return responder.error(PlatformException(kUnavailableCode, kNotRunningMessage));
    }
    _engine->call(command.method, std::move(command.params), _sessionId,
                  [responder](const EngineReply& reply) {
                      if (reply.error) {
                          return responder.error(engineError(*reply.error));
                      }
                      try {
                          responder.success(clipboardReply(reply.result));
                      } catch (const tk::ArgumentError& refused) {
                          responder.error(engineError(refused.message()));
                      }
                  });
}

// The engine's own history, not the page's: a page cannot keep the user
// from leaving it by replacing its history functions.
void WebView::_goInHistory(bool back, tk::MethodResponder responder) {
    if (!_engine) {
        return responder.error(PlatformException(kUnavailableCode, kNotRunningMessage));
    }
    std::weak_ptr<WebView> weak = weak_from_this();
    _engine->call(
        "Page.getNavigationHistory", json::object(), _sessionId,
        [weak, back, responder](const EngineReply& reply) {
            auto view = weak.lock();
            if (!view || !view->_engine) {
                return responder.error(PlatformException(kUnavailableCode, kNotRunningMessage));
            }
            if (reply.error) {
                return responder.error(engineError(*reply.error));
            }
            const auto history = readNavigationHistory(reply.result);
            const auto entry = !history ? std::nullopt
                               : back   ? history->backEntryId
                                        : history->forwardEntryId;
            if (!entry) {
                return responder.success();
            }
            view->_send({{"Page.navigateToHistoryEntry", {{"entryId", *entry}}}}, responder);
        });
}

// Asked of the page only after the user's own release, which is what ends
// a selection by mouse: a page cannot fill the primary selection whenever it
// likes.
void WebView::_reportSelection() {
    if (!_engine) {
        return;
    }
    auto command = clipboardCommand(webview::calls::kSelectedText, {});
    std::weak_ptr<WebView> weak = weak_from_this();
    _engine->call(command->method, std::move(command->params), _sessionId,
                  [weak](const EngineReply& reply) {
                      auto view = weak.lock();
                      if (!view || reply.error) {
                          return;
                      }
                      try {
                          const ChannelValue text = clipboardReply(reply.result);
                          if (!text.isNull()) {
                              view->_emit(webview::calls::kSelectionChanged.data(),
                                          ChannelValue::Map{{"text", text}});
                          }
                      } catch (const tk::ArgumentError& refused) {
                          view->_reportPageProblem("selection", refused.message());
                      }
                  });
}

void WebView::_checkFullscreen() {
    std::weak_ptr<WebView> weak = weak_from_this();
    const EngineCommand world = isolatedWorld(_targetId);
    _engine->call(world.method, world.params, _sessionId, [weak](const EngineReply& made) {
        auto view = weak.lock();
        const auto context = made.error ? std::nullopt : readIsolatedWorld(made.result);
        if (!view || !view->_engine || !context) {
            return;
        }
        const EngineCommand query = fullscreenQuery(*context);
        view->_engine->call(query.method, query.params, view->_sessionId,
                            [weak](const EngineReply& answered) {
                                auto view = weak.lock();
                                const auto fullscreen = answered.error
                                                            ? std::nullopt
                                                            : readFullscreen(answered.result);
                                if (view && fullscreen && *fullscreen != view->_fullscreen) {
                                    view->_fullscreen = *fullscreen;
                                    view->_emit(webview::calls::kFullscreenChanged.data(),
                                                *fullscreen);
                                }
                            });
    });
}

void WebView::_onFileChooserOpened(const json& params) {
    const auto input = params.find("backendNodeId");
    const auto mode = params.find("mode");
    // Only file inputs have a node to give files to.
    if (input == params.end() || !input->is_number_integer() || mode == params.end() ||
        !mode->is_string()) {
        return;
    }
    const int64_t inputNode = input->get<int64_t>();
    const bool multiple = *mode == "selectMultiple";
    std::weak_ptr<WebView> weak = weak_from_this();
    _host.fileChooser().choose(
        multiple, [weak, inputNode, multiple](std::optional<std::vector<std::string>> paths) {
            auto view = weak.lock();
            if (!view || !view->_engine) {
                return;
            }
            if (!paths) {
                return view->_askApplicationForFiles(inputNode, multiple);
            }
            view->_giveFiles(inputNode, multiple, std::move(*paths));
        });
}

void WebView::_askApplicationForFiles(int64_t inputNode, bool multiple) {
    std::weak_ptr<WebView> weak = weak_from_this();
    _methods.invokeMethod(
        std::string(webview::calls::kChooseFiles), ChannelValue::Map{{"multiple", multiple}},
        [weak, inputNode, multiple](const ChannelValue& result, std::exception_ptr error) {
            auto view = weak.lock();
            if (!view || !view->_engine || error || result.kind() != ChannelValue::Kind::list) {
                return;
            }
            std::vector<std::string> paths;
            for (const ChannelValue& path : result.asList()) {
                if (path.kind() == ChannelValue::Kind::string) {
                    paths.push_back(path.asString());
                }
            }
            view->_giveFiles(inputNode, multiple, std::move(paths));
        });
}

// Cancelled: the input keeps what it had and the page hears nothing.
void WebView::_giveFiles(int64_t inputNode, bool multiple, std::vector<std::string> paths) {
    json files = json::array();
    for (const std::string& path : paths) {
        std::error_code failed;
        if (std::filesystem::path(path).is_absolute() &&
            std::filesystem::is_regular_file(path, failed)) {
            files.push_back(path);
        }
    }
    if (files.empty()) {
        return;
    }
    if (!multiple) {
        files.erase(files.begin() + 1, files.end());
    }
    std::weak_ptr<WebView> weak = weak_from_this();
    _engine->call("DOM.setFileInputFiles",
                  {{"files", std::move(files)}, {"backendNodeId", inputNode}}, _sessionId,
                  [weak](const EngineReply& reply) {
                      if (auto view = weak.lock(); view && reply.error) {
                          view->_reportPageProblem(
                              "file input", "The page's file input took no files: " + *reply.error);
                      }
                  });
}

void WebView::_sendAll(std::vector<EngineCommand> commands, Done done) {
    if (commands.empty()) {
        return done(std::nullopt);
    }
    // The session runs its commands in order, so the last reply comes last;
    // the first error is the one that counts.
    struct Progress {
        size_t waiting;
        std::optional<std::string> error;
        Done done;
    };
    auto progress = std::make_shared<Progress>(Progress{commands.size(), {}, std::move(done)});
    for (EngineCommand& command : commands) {
        _engine->call(command.method, std::move(command.params), _sessionId,
                      [progress](const EngineReply& reply) {
                          if (reply.error && !progress->error) {
                              progress->error = reply.error;
                          }
                          if (--progress->waiting == 0) {
                              progress->done(progress->error);
                          }
                      });
    }
}

void WebView::onEvent(const EngineEvent& event) {
    const std::string& method = event.method;
    if (method == "Page.frameNavigated") {
        if (const auto navigated = readFrameNavigated(event.params);
            navigated && navigated->isMainFrame) {
            ++_commits;
            _resizeAfterCommit();
            // A new document is never fullscreen; the old one said nothing.
            if (_fullscreen) {
                _fullscreen = false;
                _emit(webview::calls::kFullscreenChanged.data(), false);
            }
            _emitIfChanged("securityStateChanged", _securityState, securityStateOf(navigated->url));
            // An error page stands for the address that failed to load.
            std::string shown =
                navigated->unreachableUrl.empty() ? navigated->url : navigated->unreachableUrl;
            if (shown == _viewSource) {
                shown = "view-source:" + shown;
            } else {
                _viewSource.clear();
            }
            _onMainFrameUrl(shown);
        }
    } else if (method == "Page.navigatedWithinDocument") {
        if (const auto moved = readFrameEvent(event.params, true);
            moved && moved->frameId == _targetId) {
            _onMainFrameUrl(moved->url);
        }
    } else if (method == "Page.frameStartedLoading" || method == "Page.frameStoppedLoading") {
        const auto frame = readFrameEvent(event.params, false);
        if (!frame || frame->frameId != _targetId) {
            return;
        }
        _loading = method == "Page.frameStartedLoading";
        _emit("loadingStateChanged", _loading ? kLoading : kNavigationCompleted);
        if (!_loading) {
            _refreshHistory();
            _onFrame();
        }
    } else if (method == "Inspector.targetCrashed") {
        _onPageGone();
    } else if (method == "Page.javascriptDialogOpening") {
        _askPageDialog(event.params);
    } else if (method == "Page.windowOpen") {
        // New windows open in this view (the engine's own window for them is
        // closed by the plugin).
        if (const auto url = readWindowOpenUrl(event.params); url && opensInView(*url)) {
            std::weak_ptr<WebView> weak = weak_from_this();
            _engine->call("Page.navigate", {{"url", *url}}, _sessionId,
                          [weak](const EngineReply& reply) {
                              if (auto view = weak.lock(); view && !reply.error) {
                                  view->_onNavigated(reply.result);
                              }
                          });
        }
    } else if (method == "Network.requestWillBeSent") {
        if (const auto sent = readRequestWillBeSent(event.params);
            sent && sent->frameId == _targetId && sent->type == "Document") {
            _documentRequest = sent->requestId;
        }
    } else if (method == "Network.loadingFailed") {
        const auto failed = readLoadingFailed(event.params);
        // A load that another one replaced was canceled, not failed.
        if (failed && !_documentRequest.empty() && failed->requestId == _documentRequest) {
            _documentRequest.clear();
            if (!failed->canceled) {
                _reportLoadError(failed->requestId, failed->errorText);
            }
        }
    } else if (method == "Page.fileChooserOpened") {
        _onFileChooserOpened(event.params);
    } else if (method == "Fetch.requestPaused") {
        _onRequestPaused(event.params);
    } else if (method == "Runtime.executionContextCreated") {
        if (auto context = readExecutionContextCreated(event.params)) {
            _contexts[context->id] = std::move(*context);
        }
    } else if (method == "Runtime.executionContextDestroyed") {
        if (const auto id = readExecutionContextDestroyed(event.params)) {
            _contexts.erase(*id);
            _permissions.forget(*id);
        }
    } else if (method == "Runtime.executionContextsCleared") {
        _contexts.clear();
        _permissions.forgetAll();
    } else if (method == "Runtime.bindingCalled") {
        _onBindingCalled(event.params);
    }
}

void WebView::_onRequestPaused(const json& params) {
    const auto request = readRequestPaused(params);
    if (!request) {
        return _reportPageProblem("paused request",
                                  "The engine paused a request without its address.");
    }
    const auto answer = answerStartPageRequest(request->url);
    if (!answer) {
        _engine->call("Fetch.continueRequest", {{"requestId", request->requestId}}, _sessionId);
        return;
    }
    json headers = json::array();
    for (const auto& [name, value] : answer->headers) {
        headers.push_back({{"name", name}, {"value", value}});
    }
    _engine->call("Fetch.fulfillRequest",
                  {{"requestId", request->requestId},
                   {"responseCode", answer->status},
                   {"responsePhrase", answer->reason},
                   {"responseHeaders", std::move(headers)},
                   {"body", encodeBase64(answer->body)}},
                  _sessionId);
}

void WebView::_onBindingCalled(const json& params) {
    const auto call = readBindingCalled(params);
    if (!call || call->name != kPageBindingName) {
        return;
    }
    const auto found = _contexts.find(call->executionContextId);
    if (found == _contexts.end()) {
        return _reportPageProblem("unknown context",
                                  "A page message came from an unknown execution context.");
    }
    const ExecutionContext& context = found->second;
    const bool fromMainFrame = context.frameId == _targetId;
    PageMessage message = parsePageMessage(call->payload);
    if (auto* cursor = std::get_if<CursorChanged>(&message)) {
        _onCursorReported(context.frameId, std::move(cursor->name));
    } else if (const auto* title = std::get_if<TitleChanged>(&message)) {
        if (fromMainFrame) {
            _emitIfChanged("titleChanged", _title, title->title);
        }
    } else if (const auto* web = std::get_if<WebMessage>(&message)) {
        if (fromMainFrame) {
            _emit("webMessageReceived", web->json);
        }
    } else if (const auto* asked = std::get_if<PermissionAsked>(&message)) {
        _askPermission(context, asked->id, asked->kind, asked->isUserInitiated);
    } else if (const auto* menu = std::get_if<ContextMenuAsked>(&message)) {
        const auto [canGoBack, canGoForward] = _history.value_or(std::pair{false, false});
        const auto [x, y] = _input.pointer();
        _emit(webview::calls::kContextMenuRequested.data(),
              contextMenuEvent(*menu, {x, y}, canGoBack, canGoForward));
    } else if (std::holds_alternative<FullscreenChanged>(message)) {
        _checkFullscreen();
    } else if (const auto* select = std::get_if<SelectOpened>(&message)) {
        // Only the main document's controls: their box is in the view's
        // pixels.
        if (fromMainFrame) {
            _openSelect = {context.id, select->id};
            _emit(webview::calls::kSelectPopupRequested.data(), selectPopupEvent(*select));
        }
    } else if (const auto* tooltip = std::get_if<TooltipChanged>(&message)) {
        const auto [x, y] = _input.pointer();
        _emit(webview::calls::kTooltipChanged.data(), tooltipEvent(*tooltip, {x, y}));
    } else if (const auto* rejected = std::get_if<RejectedMessage>(&message)) {
        _reportPageProblem("page message", "Dropped a page message: " + rejected->reason);
    }
}

// Only the frame under the pointer decides the cursor. Any script of any
// frame can report what it likes through the binding, so the engine's own
// hit test at the pointer says whose report counts.
void WebView::_onCursorReported(const std::string& frameId, std::string name) {
    const uint64_t report = ++_cursorReports;
    const auto [x, y] = _input.pointer();
    std::weak_ptr<WebView> weak = weak_from_this();
    _engine->call("DOM.getNodeForLocation",
                  {{"x", int(x)},
                   {"y", int(y)},
                   {"includeUserAgentShadowDOM", true},
                   {"ignorePointerEventsNone", true}},
                  _sessionId,
                  [weak, report, frameId, name = std::move(name)](const EngineReply& reply) {
                      auto view = weak.lock();
                      if (!view || report != view->_cursorReports || reply.error) {
                          return;
                      }
                      if (readStringField(reply.result, "frameId") == frameId) {
                          view->_emit("cursorChanged", name);
                      }
                  });
}

void WebView::_askPermission(const ExecutionContext& context, int64_t askId,
                             webview::WebviewPermissionKind kind, bool isUserInitiated) {
    auto grant = _grantFor(context, kind);
    const auto decision = grant ? _permissions.request(kind, context.id, askId)
                                : PermissionBroker::Decision{PermissionBroker::Action::refuse};
    if (decision.action == PermissionBroker::Action::refuse) {
        return _answerPermission(context.id, askId, false);
    }
    if (decision.action == PermissionBroker::Action::wait) {
        return;
    }
    const std::string url = context.frameId == _targetId && _url ? *_url : context.origin;
    std::weak_ptr<WebView> weak = weak_from_this();
    _methods.invokeMethod(
        "permissionRequested",
        ChannelValue::Map{
            {"url", url}, {"permissionKind", int(kind)}, {"isUserInitiated", isUserInitiated}},
        [weak, ticket = decision.ticket, grant = std::move(grant)](const ChannelValue& result,
                                                                   std::exception_ptr error) {
            if (auto view = weak.lock(); view && view->_engine) {
                view->_onPermissionAnswer(ticket, grant, !error && result == ChannelValue(true));
            }
        });
}

void WebView::_onPermissionAnswer(uint64_t ticket, std::optional<json> grant, bool allowed) {
    const auto waiters = _permissions.answer(ticket, allowed);
    if (!waiters) {
        return;
    }
    const auto answerAll = [weak = weak_from_this(), waiters = *waiters](bool allowed) {
        if (auto view = weak.lock(); view && view->_engine) {
            for (const PermissionBroker::Waiter& waiter : waiters) {
                view->_answerPermission(waiter.contextId, waiter.askId, allowed);
            }
        }
    };
    if (!allowed) {
        return answerAll(false);
    }
    // Granted to the document that the engine says asked, before the page's
    // request goes on.
    _engine->call("Browser.setPermission", std::move(*grant), "",
                  [answerAll](const EngineReply& granted) { answerAll(!granted.error); });
}

std::optional<json> WebView::_grantFor(const ExecutionContext& context,
                                       webview::WebviewPermissionKind kind) const {
    const auto top = std::ranges::find_if(_contexts, [this](const auto& entry) {
        return entry.second.isDefault && entry.second.frameId == _targetId;
    });
    return permissionGrant(kind, context, top == _contexts.end() ? nullptr : &top->second);
}

void WebView::_answerPermission(int64_t contextId, int64_t askId, bool allowed) {
    // The context may be gone by now (the page navigated); then nobody waits.
    _engine->call("Runtime.evaluate",
                  {{"expression", pageAnswerExpression(askId, allowed)}, {"contextId", contextId}},
                  _sessionId);
}

// Something a page sent that we drop: it goes to the error report, the page
// goes on.
void WebView::_reportPageProblem(std::string_view kind, const std::string& problem) {
    if (auto report = _reports.admit(kind, problem, ReportLimiter::Clock::now())) {
        tk::reportError(std::make_exception_ptr(tk::ArgumentError(*report)),
                        "while reading a message from a web page");
    }
}

void WebView::_onPageGone() {
    _pageGone = true;
    _loading = false;
    _documentRequest.clear();
    _contexts.clear();
    _permissions.forgetAll();
    _emit("loadingStateChanged", kLoadingNone);
    _emit("onLoadError", int(webview::WebErrorStatus::WebErrorStatusUnexpectedError));
    PageGoneFrame frame = paintPageGoneFrame(_size, _host.devicePixelRatio());
    _host.textures().publishFrame(_textureId, std::move(frame.pixels), frame.width, frame.height,
                                  frame.width);
}

void WebView::_pickSelectItem(SelectPick pick, tk::MethodResponder responder) {
    // A list whose page went, or that another one replaced, picks nothing.
    if (_engine && _openSelect && _openSelect->second == pick.id) {
        _engine->call("Runtime.evaluate",
                      {{"expression", pageSelectAnswerExpression(pick.id, pick.index)},
                       {"contextId", _openSelect->first}},
                      _sessionId);
        _openSelect.reset();
    }
    responder.success();
}

// The page waits until its dialog is answered; whatever goes wrong on the
// way dismisses it, so that the page never hangs.
void WebView::_askPageDialog(const json& params) {
    const auto call = pageDialogCall(params);
    if (!call) {
        const EngineCommand dismiss = pageDialogAnswer({});
        return _engine->call(dismiss.method, dismiss.params, _sessionId);
    }
    std::weak_ptr<WebView> weak = weak_from_this();
    _methods.invokeMethod(webview::calls::kPageDialog, *call,
                          [weak, session = _sessionId](const ChannelValue& reply,
                                                       std::exception_ptr error) {
                              auto view = weak.lock();
                              // A page of another engine or session has no
                              // dialog waiting.
                              if (!view || !view->_engine || view->_sessionId != session) {
                                  return;
                              }
                              const EngineCommand answer =
                                  pageDialogAnswer(error ? ChannelValue() : reply);
                              view->_engine->call(answer.method, answer.params, session);
                          });
}

void WebView::_onMainFrameUrl(const std::string& url) {
    _emitIfChanged("urlChanged", _url, url);
    _refreshHistory();
}

void WebView::_refreshHistory() {
    std::weak_ptr<WebView> weak = weak_from_this();
    _engine->call(
        "Page.getNavigationHistory", json::object(), _sessionId, [weak](const EngineReply& reply) {
            auto view = weak.lock();
            if (!view || reply.error) {
                return;
            }
            const auto history = readNavigationHistory(reply.result);
            if (!history) {
                return;
            }
            const std::pair flags{history->canGoBack, history->canGoForward};
            if (view->_history != flags) {
                view->_history = flags;
                view->_emit("historyChanged", ChannelValue::Map{{"canGoBack", flags.first},
                                                                {"canGoForward", flags.second}});
            }
            if (!history->title.empty()) {
                view->_emitIfChanged("titleChanged", view->_title, history->title);
            }
        });
}

void WebView::_emit(const char* type, ChannelValue value) {
    _events.success(ChannelValue::Map{{"type", type}, {"value", std::move(value)}});
}

void WebView::_emitIfChanged(const char* type, std::optional<std::string>& last,
                             const std::string& value) {
    if (last != value) {
        last = value;
        _emit(type, value);
    }
}

}  // namespace native
